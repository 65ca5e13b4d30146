"""One session of the real executable against the stand-in engine: start-up, the bridge,
permissions and local responses, read from the transcript. One Wine start for all of them."""

import base64
import unittest

import harness

LOCAL = "http://velmo.localhost"
SERVICE = "https://localhost:8443"
ACL = "Command {} not allowed by ACL"

# (name, source, frame, command, expected answer: ("ok", value) or ("error", text))
BRIDGE_CASES = [
    ("local page reads the app name", LOCAL + "/", "", "plugin:app|name", ("ok", None)),
    ("service page is refused the app group", SERVICE + "/login", "",
     "plugin:app|name", ("error", ACL.format("plugin:app|name"))),
    ("service page asks the notification group", SERVICE + "/login", "",
     "plugin:notification|is_permission_granted", ("ok", None)),
    ("a remote frame is refused the app group", "https://elsewhere.example/", "remote",
     "plugin:app|name", ("error", ACL.format("plugin:app|name"))),
    ("another port of the local host is not local", "http://velmo.localhost:8080/", "",
     "plugin:app|name", ("error", ACL.format("plugin:app|name"))),
]

# The channel a notification's click comes back on: the service page's notify call opens it,
# its fetch is held, and it goes with the page (a new top document). Ids from 2000.
CHANNEL = "c0ffee"
NOTIFY_ID, HELD_FETCH_ID, LATER_FETCH_ID, UNKNOWN_FETCH_ID = 2000, 2001, 2002, 2003


def channel_steps():
    fetch = "plugin:__channel__|fetch"
    service = SERVICE + "/login"
    answered = len(BRIDGE_CASES)
    return [
        {"message": {"id": NOTIFY_ID, "cmd": "plugin:notification|notify",
                     "args": {"options": {"title": "click-me"}, "channel": CHANNEL,
                              "handler": 3}}, "source": service},
        {"message": {"id": UNKNOWN_FETCH_ID, "cmd": fetch, "args": {"channel": "never-opened"}},
         "source": service},
        {"wait": "post_message", "count": answered + 2},
        # Held: nothing is queued on the channel yet. Then the page goes.
        {"message": {"id": HELD_FETCH_ID, "cmd": fetch, "args": {"channel": CHANNEL}},
         "source": service, "then_new_document": True},
        {"message": {"id": LATER_FETCH_ID, "cmd": fetch, "args": {"channel": CHANNEL}},
         "source": service},
        {"wait": "post_message", "count": answered + 3},
    ]


# (kind, uri, expected state: 0 default, 1 allow, 2 deny)
PERMISSION_CASES = [
    ("microphone", SERVICE + "/meeting", 1),
    ("camera", SERVICE + "/meeting", 1),
    ("camera", "https://elsewhere.example/", 0),
    ("geolocation", SERVICE + "/meeting", 0),
    # Asked again: the shell's first answer was not kept in the profile, so it decides again.
    ("microphone", SERVICE + "/meeting", 1),
]


def scenario():
    steps = [{"wait": "navigation_completed", "where": {"success": True}}]
    for index, (_, source, frame, command, _) in enumerate(BRIDGE_CASES):
        if frame:
            steps.append({"frame": frame, "uri": source})
            steps.append({"wait": "frame_document_created", "where": {"frame": frame}})
        steps.append({"message": {"id": 1000 + index, "cmd": command, "args": {}},
                      "source": source, "frame": frame})
    steps.append({"wait": "post_message", "count": len(BRIDGE_CASES)})
    steps.extend(channel_steps())
    for kind, uri, _ in PERMISSION_CASES:
        steps.append({"permission": kind, "uri": uri, "user": True})
    steps.append({"wait": "permission", "count": len(PERMISSION_CASES)})
    steps.append({"request": LOCAL + "/"})
    steps.append({"request": LOCAL + "/no-such-file"})
    steps.append({"wait": "request", "count": 2, "where": {"filtered": True}})
    steps.append({"close": True})
    return {"timeout_ms": 60000, "steps": steps}


class StandInSession(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(scenario())

    def test_closing_the_window_ends_with_zero(self):
        self.assertIsNone(self.played.first("scenario_timeout"))
        self.assertEqual(self.played.status, 0, self.played.stderr)

    def test_engine_calls_come_from_its_thread_in_a_single_threaded_apartment(self):
        self.assertEqual(self.played.of("refused"), [])

    def test_environment_gets_a_profile_folder_and_arguments(self):
        environment = self.played.first("environment")
        self.assertIsNotNone(environment)
        self.assertTrue(environment["user_data_folder"], environment)
        self.assertIn("com.dorvane.velmo", environment["user_data_folder"])
        self.assertEqual(environment["target_version"], "131.0.2903.40")

    def test_the_engines_spell_checking_and_its_context_menu_stay_as_the_engine_has_them(self):
        settings = {e["name"]: e["value"] for e in self.played.of("setting")}
        self.assertNotEqual(settings.get("AreDefaultContextMenusEnabled"), False)
        self.assertNotIn("spell", self.played.first("environment")["arguments"].lower())

    def test_scripts_and_the_local_filter_come_before_the_first_navigation(self):
        seq = {e["event"]: e["seq"] for e in reversed(self.played.events)}
        self.assertLess(seq["script"], seq["navigate"])
        self.assertLess(seq["filter"], seq["navigate"])
        self.assertTrue(self.played.first("script")["has_key"])
        self.assertEqual([f["uri"] for f in self.played.of("filter")], [LOCAL + "/*"])

    def test_the_first_page_loads_only_once_every_script_is_in_place(self):
        # A script is in place once its registration completed; the first document gets the
        # scripts that were in place when its navigation was asked for.
        registered = self.played.of("script_registered")
        self.assertEqual(len(registered), len(self.played.of("script")), registered)
        first = self.played.first("navigate")
        self.assertTrue(all(r["seq"] < first["seq"] for r in registered), registered)
        self.assertEqual(first["scripts"], len(registered))
        self.assertEqual(self.played.first("document_created")["scripts"], len(registered))

    def test_bridge_answers_by_source(self):
        answers = {m["json"]["id"]: m for m in self.played.of("post_message")}
        for index, (name, _, frame, _, (kind, value)) in enumerate(BRIDGE_CASES):
            with self.subTest(name):
                answer = answers.get(1000 + index)
                self.assertIsNotNone(answer, "no answer")
                self.assertEqual(answer["frame"], frame or None)
                self.assertEqual(answer["json"]["ok"], kind == "ok", answer)
                if kind == "error":
                    self.assertEqual(answer["json"]["error"], value)

    def test_a_notifications_channel_belongs_to_the_page_that_made_it(self):
        answers = {m["json"]["id"]: m["json"] for m in self.played.of("post_message")}
        self.assertEqual(answers.get(NOTIFY_ID), {"id": NOTIFY_ID, "ok": True, "value": None})
        self.assertNotIn(HELD_FETCH_ID, answers, "held, then late for the page that went")
        unknown = 'Command plugin:__channel__|fetch: unknown channel "{}"'
        for call, channel in ((UNKNOWN_FETCH_ID, "never-opened"), (LATER_FETCH_ID, CHANNEL)):
            with self.subTest(channel=channel, call=call):
                self.assertEqual(answers.get(call, {}).get("ok"), False, answers.get(call))
                self.assertEqual(answers[call]["error"], unknown.format(channel))

    def test_permission_states_by_kind_and_origin(self):
        states = [(p["kind"], p["uri"], p["state"]) for p in self.played.of("permission")]
        kinds = {"microphone": 1, "camera": 2, "geolocation": 3}  # COREWEBVIEW2_PERMISSION_KIND
        self.assertEqual(states, [(kinds[k], uri, state) for k, uri, state in PERMISSION_CASES])

    def test_every_request_reaches_the_shell_and_no_grant_is_kept_in_the_profile(self):
        decided = self.played.of("permission")
        self.assertEqual(len(decided), len(PERMISSION_CASES))
        for permission in decided:
            self.assertFalse(permission["from_profile"], permission)
            if permission["state"] != 0:
                self.assertFalse(permission["saves_in_profile"], permission)

    def test_local_responses(self):
        responses = {r["uri"]: r["response"] for r in self.played.of("request", filtered=True)}
        page = responses[LOCAL + "/"]
        self.assertEqual(page["status"], 200)
        headers = dict((name.lower(), value) for name, value in page["headers"])
        self.assertTrue(headers["content-type"].startswith("text/html"), headers)
        # The definition configures no policy and no extra headers for the shell's own pages.
        self.assertNotIn("content-security-policy", headers)
        self.assertIn(b"<", base64.b64decode(page["body_base64"]))
        # A path with no asset of its own falls back to the opening page.
        missing = responses[LOCAL + "/no-such-file"]
        self.assertEqual(missing["status"], 200)
        self.assertEqual(missing["body_base64"], page["body_base64"])
        # Every answer is for the local origin's own pages only.
        for uri, response in ((LOCAL + "/", page), (LOCAL + "/no-such-file", missing)):
            with self.subTest(uri=uri):
                policies = [value for name, value in response["headers"]
                            if name.lower() == "cross-origin-resource-policy"]
                self.assertEqual(policies, ["same-origin"], response["headers"])


if __name__ == "__main__":
    unittest.main()

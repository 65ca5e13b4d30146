"""A page's notifications shown through the stand-in's toast service, as the copied-and-run
executable shows them: under the application's identity, with a launch argument. A click on
the toast while it is on screen (its Activated event) and a click in the notification centre
after it timed out (the registered activator, given the launch argument) both reach the page's
click handler and bring the window; a toast for an identity whose registration went fails."""

import unittest

import harness

SERVICE = "https://localhost:8443"
IDENTITY = "com.dorvane.velmo"
FETCH = "plugin:__channel__|fetch"
CHANNEL = "c0ffee"
HANDLER = 3
CLICK = {"callback": HANDLER, "payload": {"event": "click"}}
ON_SCREEN_FETCH, CENTRE_FETCH = 3001, 3002


def notify(call_id, title):
    return {"message": {"id": call_id, "cmd": "plugin:notification|notify",
                        "args": {"options": {"title": title}, "channel": CHANNEL,
                                 "handler": HANDLER}},
            "source": SERVICE + "/login"}


def fetch(call_id):
    return {"message": {"id": call_id, "cmd": FETCH, "args": {"channel": CHANNEL}},
            "source": SERVICE + "/login"}


def scenario():
    return {"timeout_ms": 90000, "steps": [
        {"wait": "navigation_completed", "where": {"success": True}},
        # On screen: clicked while visible.
        notify(2001, "on screen"),
        {"wait": "toast_shown", "count": 1},
        {"toast": "click", "index": 0},
        fetch(ON_SCREEN_FETCH),
        {"wait": "post_message", "where": {"answer_to": ON_SCREEN_FETCH}},
        # Timed out into the notification centre, clicked there with the window minimised.
        notify(2002, "in the centre"),
        {"wait": "toast_shown", "count": 2},
        {"toast": "time_out", "index": 1},
        {"minimise": True},
        {"window_state": True},
        {"toast": "click", "index": 1},
        fetch(CENTRE_FETCH),
        {"wait": "post_message", "where": {"answer_to": CENTRE_FETCH}},
        {"window_state": True},
        # The identity's registration goes while the program runs: the next toast fails.
        {"toast": "unregister_identity", "identity": IDENTITY},
        notify(2003, "unregistered"),
        {"wait": "toast_failed", "count": 1},
        {"close": True},
    ]}


class StandInToasts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(scenario())

    def answer(self, call_id):
        for message in self.played.of("post_message"):
            if message.get("json", {}).get("id") == call_id:
                return message["json"]
        self.fail(f"no answer to call {call_id}: {self.played.stderr[-3000:]}")

    def test_the_run_played_to_its_end_and_ends_with_zero(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])

    def test_each_toast_names_the_application_and_carries_an_identity_of_the_shells(self):
        shown = self.played.of("toast_shown")
        self.assertEqual(len(shown), 3, shown)
        launches = [toast["launch"] for toast in shown]
        for toast in shown:
            with self.subTest(index=toast["index"]):
                self.assertEqual(toast["identity"], IDENTITY)
                self.assertRegex(toast["launch"], r"^[0-9a-f]{16}-[1-9][0-9]*$")
                self.assertNotIn("on screen", toast["launch"])
        self.assertEqual(len(set(launches)), 3, launches)
        self.assertEqual([toast["registered"] for toast in shown], [True, True, False])

    def test_a_click_on_the_toast_on_screen_reaches_the_pages_handler(self):
        clicked = self.played.first("toast_clicked", index=0)
        self.assertEqual((clicked["via"], clicked["handlers"]), ("event", 1), clicked)
        self.assertEqual(self.answer(ON_SCREEN_FETCH).get("value"), [CLICK])

    def test_a_click_in_the_notification_centre_reaches_the_pages_handler_and_the_window(self):
        timed_out = self.played.first("toast_timed_out", index=1)
        self.assertEqual(timed_out["handlers"], 1, timed_out)
        clicked = self.played.first("toast_clicked", index=1)
        self.assertEqual(clicked["via"], "activator", clicked)
        self.assertEqual(clicked["result"], "0x00000000", clicked)
        self.assertEqual(clicked["arguments"], self.played.of("toast_shown")[1]["launch"])
        self.assertEqual(self.answer(CENTRE_FETCH).get("value"), [CLICK])
        before, after = self.played.of("window_state")
        self.assertTrue(before["iconic"], before)
        self.assertFalse(after["iconic"], after)
        self.assertIn("window brought to the front for a notification", self.played.stderr)

    def test_a_toast_for_an_unregistered_identity_fails_and_the_failure_is_logged(self):
        failed = self.played.first("toast_failed", index=2)
        self.assertEqual((failed["error"], failed["handlers"]), ("0x80070490", 1), failed)
        self.assertIn("a notification could not be shown (HRESULT 0x80070490)",
                      self.played.stderr)


if __name__ == "__main__":
    unittest.main()

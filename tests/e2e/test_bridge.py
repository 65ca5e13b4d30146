"""The page-side bridge and the access table, in the real engine."""

import os
import time
import unittest

from harness import HERE, SessionTestCase

ACL = "Command {} not allowed by ACL"


class BridgeTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "bridge"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        fake_service = cls.session.fake_service
        cls.bridge = fake_service.wait_report("bridge", timeout=90)
        cls.frame = fake_service.wait_report("bridge-frame", timeout=30)
        cls.wrong_key = fake_service.wait_report("wrong-key", timeout=30)
        cls.inner_frames = fake_service.wait_report("bridge-inner-frames", timeout=30)
        cls.csp = fake_service.wait_report("csp", timeout=30)
        time.sleep(1)  # time for a wrongly admitted call to show up on the bus

    def test_bridge_object_is_frozen_with_key_and_pattern(self):
        self.assertEqual(self.bridge["bridge"], "object")
        self.assertEqual(self.bridge["keyLength"], 20)
        self.assertEqual(self.bridge["pattern"], {"pattern": "brownfield"})
        self.assertTrue(self.bridge["frozen"])
        self.assertFalse(self.bridge["replaced"])

    def test_service_page_reaches_only_the_notification_group(self):
        self.assertEqual(self.bridge["granted"], {"state": "resolved", "value": True})
        self.assertEqual(self.bridge["appName"],
                         {"state": "rejected", "error": ACL.format("plugin:app|name")})

    def test_unregistered_group_is_not_found_or_refused(self):
        # The service origin has no grant for the tray group: refused by the table first.
        self.assertEqual(self.bridge["unknownGroup"]["state"], "rejected")
        self.assertIn("plugin:tray|set_icon", self.bridge["unknownGroup"]["error"])

    def test_cross_origin_frame_cannot_use_its_top_page_rights(self):
        self.assertEqual(self.frame["origin"], "https://127.0.0.1:8443")
        for key, identifier in (("granted", "plugin:notification|is_permission_granted"),
                                ("notify", "plugin:notification|notify"),
                                ("appName", "plugin:app|name")):
            with self.subTest(command=identifier):
                self.assertEqual(self.frame[key],
                                 {"state": "rejected", "error": ACL.format(identifier)})
        self.assertFalse([c for c in self.session.notify_calls() if c.summary == "FROM FRAME"])

    def test_frames_call_with_their_document_origin_not_their_address(self):
        service = "https://localhost:8443"
        srcdoc = self.inner_frames["srcdoc"]
        self.assertEqual((srcdoc["origin"], srcdoc["state"], srcdoc.get("value")),
                         (service, "resolved", True), srcdoc)
        for name in ("sandboxed", "sandboxedPage"):
            with self.subTest(frame=name):
                frame = self.inner_frames[name]
                self.assertEqual(frame["origin"], "null", frame)
                self.assertEqual((frame["state"], frame.get("error")),
                                 ("rejected", "command call without an origin refused"), frame)
        self.assertEqual(self.inner_frames["sandboxedPage"]["address"], service)

    def test_wrong_key_call_never_settles_and_does_nothing(self):
        self.assertFalse(self.wrong_key["settled"])
        # A command with an effect: no answer comes back and the command does not run.
        self.assertFalse(self.wrong_key["effectSettled"])
        self.assertFalse([c for c in self.session.notify_calls() if c.summary == "WRONG KEY"])

    def test_page_world_cannot_reach_the_shell_past_the_transport(self):
        # Else a page could send any origin of its choosing.
        self.assertEqual(self.wrong_key["straight"], {"reachable": False})
        self.assertFalse([c for c in self.session.notify_calls() if c.summary == "STRAIGHT"])

    def test_wrong_key_log_line_holds_no_key(self):
        stderr = self.app.stderr()
        key = self.wrong_key["key"]
        self.assertEqual(len(key), 20)
        self.assertNotIn(key, stderr)
        wrong = ("B" if key[0] == "A" else "A") + key[1:]
        self.assertNotIn(wrong, stderr)
        # One line for each of the page's two wrong-key calls.
        lines = [line for line in stderr.splitlines() if "key" in line.lower()]
        self.assertEqual(len(lines), 2, stderr[-4000:])

    def test_strict_connect_src_page_still_gets_answers(self):
        # The page's own fetch is blocked, so the policy is in force...
        self.assertEqual(self.csp["ownFetch"], "rejected")
        # ...and the bridge answers all the same.
        self.assertEqual(self.csp["granted"], {"state": "resolved", "value": True})
        self.assertEqual(self.csp["permission"], {"state": "resolved", "value": "granted"})
        self.assertEqual(self.csp["appName"],
                         {"state": "rejected", "error": ACL.format("plugin:app|name")})


class ConsoleWorldTest(SessionTestCase, unittest.TestCase):
    """Code run in the bridge's isolated world, as from the developer tools' console, still
    calls as its own frame whatever it says or changes there."""
    SCENARIO = "console_world"

    @classmethod
    def prepare(cls):
        with open(os.path.join(HERE, "pages", "console_world.js"), encoding="utf-8") as script:
            world_script = script.read()
        cls.app = cls.session.launch(extra_env={"VELMO_TEST_WORLD_SCRIPT": world_script})
        cls.facts = cls.session.fake_service.wait_report("console-world", timeout=90)

    def test_the_world_believes_its_forged_origin(self):
        # The forgery took hold in that world: only the engine's own record stayed right.
        self.assertEqual(self.facts["origin"], "velmo://localhost", self.facts)
        self.assertFalse(self.facts["sendReplaced"], self.facts)
        self.assertFalse(self.facts["messageHandler"], self.facts)

    def test_calls_still_come_from_the_frame_s_own_origin(self):
        value, error = 0, 1
        cases = (
            ("appName", {"kind": error, "text": ACL.format("plugin:app|name")}),
            ("granted", {"kind": value, "text": "true"}),
        )
        for key, expected in cases:
            with self.subTest(call=key):
                self.assertEqual(self.facts[key], expected)


if __name__ == "__main__":
    unittest.main()

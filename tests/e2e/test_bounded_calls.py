"""Command calls are bounded before they are read: a 2 MiB call and a 10,000-level call are
refused with their texts while the window goes on answering."""

import unittest

from harness import SessionTestCase

NOTIFY = "plugin:notification|notify"


class BoundedCallsTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "bounded"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        cls.facts = cls.session.standin.wait_report("bounded", timeout=120)

    def test_large_and_deep_calls_are_refused_with_their_texts(self):
        cases = (
            ("big", f"Command {NOTIFY}: arguments larger than 1 MiB are refused"),
            ("deep", f"Command {NOTIFY}: arguments nested deeper than 128 levels are refused"),
        )
        for key, error in cases:
            with self.subTest(call=key):
                self.assertEqual(self.facts[key]["state"], "rejected", self.facts[key])
                self.assertEqual(self.facts[key]["error"], error)

    def test_the_shell_itself_refuses_a_large_body(self):
        # Short enough in UTF-16 units to pass the transport script's own count.
        wide = self.facts["wide"]
        self.assertEqual(wide["state"], "rejected", wide)
        self.assertEqual(wide["error"], f"Command {NOTIFY}: arguments larger than 1 MiB are refused")

    def test_calls_beside_and_after_them_are_answered(self):
        self.assertEqual(self.facts["small"]["state"], "resolved", self.facts["small"])
        self.assertEqual(self.facts["small"]["value"], "granted")
        self.assertEqual(self.facts["after"]["state"], "resolved", self.facts["after"])
        self.session.wait_notify(lambda call: call.summary == "AFTER")
        self.assertTrue(self.app.alive())

    def test_refused_calls_show_nothing(self):
        self.session.wait_notify(lambda call: call.summary == "AFTER")
        shown = {call.summary for call in self.session.notify_calls()}
        self.assertFalse(shown & {"BIG", "DEEP", "WIDE"}, shown)


if __name__ == "__main__":
    unittest.main()

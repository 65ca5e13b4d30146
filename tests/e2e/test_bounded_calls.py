"""Command calls are bounded before they are read: a 2 MiB call and a 10,000-level call are
refused with their texts while the window goes on answering; calls with a 200 MiB key or
command and a burst of 3 MiB UTF-8 arguments are refused in the page's process and cost the
window's process nothing."""

import unittest

from harness import SessionTestCase

NOTIFY = "plugin:notification|notify"


class BoundedCallsTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "bounded"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        cls.facts = cls.session.fake_service.wait_report("bounded", timeout=120)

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
        # 600 Ki UTF-16 units but 1.2 MiB of UTF-8: limits are counted in bytes (by the
        # transport script now, as by the shell).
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


def peak_and_current_rss(pid):
    """(VmHWM, VmRSS) of one process in bytes."""
    values = {}
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            name, _, rest = line.partition(":")
            if name in ("VmHWM", "VmRSS"):
                values[name] = int(rest.split()[0]) * 1024
    return values["VmHWM"], values["VmRSS"]


class OversizedCallsTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "oversized"
    # The attack copied each 200 MiB head into the window's process; a refused call now stays
    # in the page's process, and the window's grows by no more than its ordinary work.
    WINDOW_GROWTH_LIMIT = 96 * 1024 * 1024

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        cls.app.window()
        cls.rss_at_start = peak_and_current_rss(cls.app.pid)[1]
        cls.facts = cls.session.fake_service.wait_report("oversized", timeout=240)

    def test_oversized_calls_are_refused_with_their_texts(self):
        head = "command call with an oversized head refused"
        cases = (
            ("key", head),
            ("cmd", head),
            ("wide", f"Command {NOTIFY}: arguments larger than 1 MiB are refused"),
        )
        for key, error in cases:
            with self.subTest(call=key):
                self.assertEqual(self.facts[key], {"state": "rejected", "error": error})
        self.assertTrue(self.facts["wideAllRefused"])

    def test_the_window_answers_after_them_and_its_memory_stays_bounded(self):
        self.assertEqual(self.facts["after"]["state"], "resolved", self.facts["after"])
        self.session.wait_notify(lambda call: call.summary == "AFTER")
        self.assertTrue(self.app.alive())
        peak, _ = peak_and_current_rss(self.app.pid)
        self.assertLess(peak - self.rss_at_start, self.WINDOW_GROWTH_LIMIT,
                        (peak, self.rss_at_start))
        shown = {call.summary for call in self.session.notify_calls()}
        self.assertNotIn("WIDE", shown)


if __name__ == "__main__":
    unittest.main()

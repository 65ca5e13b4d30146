"""Keyboard shortcuts of the window, pressed on a real keyboard (XTEST): a key the page handles
and prevents stays with the page; Ctrl+R reloads; Ctrl+plus zooms and the zoom holds across a
reload; Ctrl+0 resets it; Ctrl+F opens the find bar above the page and Escape closes it."""

import time
import unittest

from harness import SessionTestCase


class ShortcutTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "shortcuts"

    @classmethod
    def prepare(cls):
        standin = cls.session.standin
        cls.app = cls.session.launch()
        cls.first = standin.wait_report("loaded", timeout=90)
        window = cls.app.window()
        cls.session.focus(window)

        def after(report):
            return standin.reports().index(report) + 1

        def press_and_wait(combo, kind, since, predicate=lambda report: True, timeout=20):
            cls.session.key(combo)
            deadline = time.monotonic() + timeout
            while True:
                report = standin.wait_report(kind, timeout=max(0.1, deadline - time.monotonic()),
                                             since=since)
                if predicate(report):
                    return report
                since = after(report)

        mark = after(cls.first)
        cls.kept = press_and_wait("F5", "kept", mark)
        time.sleep(2)  # a reload would have reported by now
        cls.loads_after_kept = [r["loads"] for r in standin.reports()[mark:]
                                if r.get("type") == "loaded"]
        cls.reloaded = press_and_wait("ctrl+r", "loaded", standin.mark())
        cls.zoomed = press_and_wait("ctrl+plus", "resize", standin.mark(),
                                    lambda r: r["width"] < cls.first["width"])
        cls.reloaded_zoomed = press_and_wait("ctrl+r", "loaded", standin.mark())
        cls.reset = press_and_wait("ctrl+0", "resize", standin.mark(),
                                   lambda r: r["width"] == cls.first["width"])
        cls.find_open = press_and_wait("ctrl+f", "resize", standin.mark(),
                                       lambda r: r["height"] < cls.first["height"])
        cls.find_closed = press_and_wait("Escape", "resize", standin.mark(),
                                         lambda r: r["height"] == cls.first["height"])

    def test_page_that_prevents_a_key_keeps_it(self):
        self.assertEqual(self.kept["key"], "F5")
        self.assertEqual(self.loads_after_kept, [])

    def test_ctrl_r_reloads(self):
        self.assertEqual(self.reloaded["loads"], self.first["loads"] + 1)

    def test_zoom_holds_across_a_reload_and_ctrl_0_resets_it(self):
        self.assertLess(self.zoomed["width"], self.first["width"])
        self.assertEqual(self.reloaded_zoomed["loads"], self.reloaded["loads"] + 1)
        self.assertEqual(self.reloaded_zoomed["width"], self.zoomed["width"])
        self.assertEqual(self.reset["width"], self.first["width"])

    def test_find_bar_opens_above_the_page_and_escape_closes_it(self):
        self.assertLess(self.find_open["height"], self.first["height"])
        self.assertEqual(self.find_closed["height"], self.first["height"])


if __name__ == "__main__":
    unittest.main()

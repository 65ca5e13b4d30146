"""Keyboard shortcuts of the window, pressed on a real keyboard (XTEST): a key the page handles
and prevents stays with the page; Ctrl+R reloads; the zoom keys reach the page and leave the
zoom at 100 %, because the main window has no zoom hotkeys; Ctrl+F opens the find bar above the
page and Escape closes it."""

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

        after = standin.after

        def press_and_wait(combo, kind, since, predicate=None, timeout=20):
            cls.session.key(combo)
            return standin.wait_report(kind, timeout=timeout, since=since, predicate=predicate)

        mark = after(cls.first)
        cls.kept = press_and_wait("F5", "kept", mark)
        time.sleep(2)  # a reload would have reported by now
        cls.loads_after_kept = [r["loads"] for r in standin.reports()[mark:]
                                if r.get("type") == "loaded"]
        cls.reloaded = press_and_wait("ctrl+r", "loaded", standin.mark())
        # The zoom keys, each followed by a reload: a zoom the window applied would hold across
        # it, so every reloaded page shows the zoom after the key.
        cls.zoom_keys = []
        cls.after_zoom_keys = []
        for combo in ("ctrl+plus", "ctrl+minus", "ctrl+0"):
            cls.zoom_keys.append(press_and_wait(combo, "zoom-key", standin.mark()))
            cls.after_zoom_keys.append(press_and_wait("ctrl+r", "loaded", standin.mark()))
        cls.find_open = press_and_wait("ctrl+f", "resize", standin.mark(),
                                       lambda r: r["height"] < cls.first["height"])
        cls.find_closed = press_and_wait("Escape", "resize", standin.mark(),
                                         lambda r: r["height"] == cls.first["height"])

    def test_page_that_prevents_a_key_keeps_it(self):
        self.assertEqual(self.kept["key"], "F5")
        self.assertEqual(self.loads_after_kept, [])

    def test_ctrl_r_reloads(self):
        self.assertEqual(self.reloaded["loads"], self.first["loads"] + 1)
        self.assertEqual([r["loads"] for r in self.after_zoom_keys],
                         [self.reloaded["loads"] + n for n in (1, 2, 3)])

    def test_zoom_keys_reach_the_page_and_leave_the_zoom_at_100_percent(self):
        self.assertEqual(self.first["ratio"], 1)
        self.assertIn(self.zoom_keys[0]["key"], ("+", "="))
        self.assertEqual(self.zoom_keys[1]["key"], "-")
        self.assertEqual(self.zoom_keys[2]["key"], "0")
        for report in self.zoom_keys + self.after_zoom_keys:
            with self.subTest(report=report):
                self.assertEqual(report["ratio"], self.first["ratio"])
                self.assertEqual(report["width"], self.first["width"])

    def test_find_bar_opens_above_the_page_and_escape_closes_it(self):
        self.assertLess(self.find_open["height"], self.first["height"])
        self.assertEqual(self.find_closed["height"], self.first["height"])


if __name__ == "__main__":
    unittest.main()

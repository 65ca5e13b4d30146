"""Keyboard shortcuts of the window, pressed on a real keyboard (XTEST): a key the page handles
and prevents stays with the page; Ctrl+R reloads; the zoom keys reach the page and leave the
zoom at 100 %, because the main window has no zoom hotkeys; Ctrl+F opens the find bar above the
page (with no critical warning of the toolkit), its entry stays in place whatever the count
beside it says, and Escape closes it."""

import os
import time
import unittest

from harness import SessionTestCase, output_dir


def entry_left_edge(shot, bar_height):
    """The first column, in the middle row of the bar, that differs from the bar's ground: the
    find entry's left border."""
    width, _, pixels = shot
    row = (bar_height // 2) * width * 3
    ground = pixels[row + 6:row + 9]
    for x in range(2, width):
        pixel = pixels[row + x * 3:row + x * 3 + 3]
        if max(abs(a - b) for a, b in zip(pixel, ground)) > 24:
            return x
    return None


class ShortcutTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "shortcuts"

    @classmethod
    def prepare(cls):
        fake_service = cls.session.fake_service
        cls.app = cls.session.launch()
        cls.first = fake_service.wait_report("loaded", timeout=90)
        window = cls.app.window()
        cls.session.focus(window)

        after = fake_service.after

        def press_and_wait(combo, kind, since, predicate=None, timeout=20):
            cls.session.key(combo)
            return fake_service.wait_report(kind, timeout=timeout, since=since, predicate=predicate)

        mark = after(cls.first)
        cls.kept = press_and_wait("F5", "kept", mark)
        time.sleep(2)  # a reload would have reported by now
        cls.loads_after_kept = [r["loads"] for r in fake_service.reports()[mark:]
                                if r.get("type") == "loaded"]
        cls.reloaded = press_and_wait("ctrl+r", "loaded", fake_service.mark())
        # The zoom keys, each followed by a reload: a zoom the window applied would hold across
        # it, so every reloaded page shows the zoom after the key.
        cls.zoom_keys = []
        cls.after_zoom_keys = []
        for combo in ("ctrl+plus", "ctrl+minus", "ctrl+0"):
            cls.zoom_keys.append(press_and_wait(combo, "zoom-key", fake_service.mark()))
            cls.after_zoom_keys.append(press_and_wait("ctrl+r", "loaded", fake_service.mark()))
        cls.find_open = press_and_wait("ctrl+f", "resize", fake_service.mark(),
                                       lambda r: r["height"] < cls.first["height"])
        # The entry with no count beside it, with "N matches" and with "No matches". The bar
        # slides in: its height is the page's last resize once it is drawn.
        cls.entry_edges = []
        for index, keys in enumerate(((), ("s",), ("BackSpace", "q", "z"))):
            for key in keys:
                cls.session.key(key)
            time.sleep(1.0)  # the bar's reveal and the count are drawn by now
            resized = [r for r in fake_service.reports() if r.get("type") == "resize"]
            cls.bar_height = bar_height = cls.first["height"] - resized[-1]["height"]
            shot = cls.session.screenshot(os.path.join(output_dir(), f"find-bar-{index}.png"),
                                          window)
            cls.entry_edges.append(entry_left_edge(shot, bar_height))
        for key in ("BackSpace", "BackSpace"):
            cls.session.key(key)
        cls.find_closed = press_and_wait("Escape", "resize", fake_service.mark(),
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
        self.assertNotIn("Gtk-CRITICAL", self.app.stderr())

    def test_find_entry_stays_in_place_whatever_the_count_says(self):
        self.assertIsNotNone(self.entry_edges[0],
                             f"no entry in the middle of the bar ({self.bar_height} pixels high)")
        self.assertEqual(self.entry_edges, [self.entry_edges[0]] * 3)


if __name__ == "__main__":
    unittest.main()

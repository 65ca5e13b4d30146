"""A service page cannot show the shell's local page in the window, and the window carries the
icon."""

import os
import unittest

from harness import (SessionTestCase, expected_icon_pixels, icons_in_property, output_dir,
                     rgba_to_argb_cardinals, wait_until)

PAGE_BACKGROUND = (0x0A, 0x0A, 0x0C)


def share_of(pixels, predicate):
    count = total = 0
    for i in range(0, len(pixels) - 2, 3 * 7):  # every 7th pixel is plenty
        total += 1
        if predicate(pixels[i], pixels[i + 1], pixels[i + 2]):
            count += 1
    return count / total


def near(colour, target, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, target))


class LocalPageTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "local"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        cls.session.fake_service.wait_report("load", timeout=90)
        cls.window = cls.app.window()

    def test_service_page_cannot_send_the_window_to_the_local_origin(self):
        # Only the shell and its own pages open the local origin: the service page stays.
        wait_until(lambda: "navigation to velmo://localhost refused" in self.app.stderr(), 30,
                   0.2, "the refusal's log line")
        path = os.path.join(output_dir(), "local-page-refused.png")
        width, height, pixels = self.session.screenshot(path, self.window)
        self.assertEqual((width, height), (1280, 800))
        self.assertLess(share_of(pixels, lambda r, g, b: near((r, g, b), PAGE_BACKGROUND)), 0.1,
                        path)
        self.assertGreater(share_of(pixels, lambda r, g, b: min(r, g, b) > 240), 0.5, path)

    def test_window_icon_equals_the_compiled_in_pixels(self):
        expected = expected_icon_pixels()
        self.assertEqual(len(expected), 32 * 32 * 4)
        cardinals = self.session.window_facts(self.window)["icon"]
        self.assertIsNotNone(cardinals, "no _NET_WM_ICON on the window")
        icons = icons_in_property(cardinals)
        self.assertIn((32, 32), icons, list(icons))
        actual = icons[(32, 32)]
        wanted = rgba_to_argb_cardinals(expected)
        differing = [i for i, (a, b) in enumerate(zip(actual, wanted)) if a != b]
        self.assertEqual(differing, [], f"{len(differing)} pixels differ, first at "
                         f"{differing[:1]}: {actual[differing[0]]:#010x} vs "
                         f"{wanted[differing[0]]:#010x}" if differing else "")


if __name__ == "__main__":
    unittest.main()

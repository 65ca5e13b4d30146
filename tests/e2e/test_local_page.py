"""The shell's local origin renders the embedded page, and the window carries the icon."""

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


def is_gold(r, g, b):
    return r > 150 and 110 < g < 190 and b < 120 and r > g > b


class LocalPageTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "local"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        cls.session.standin.wait_report("load", timeout=90)
        cls.window = cls.app.window()

    def test_local_origin_renders_the_embedded_page(self):
        path = os.path.join(output_dir(), "local-page.png")
        shot = {}

        def dark_page_shown():
            shot["size"], shot["pixels"] = None, None
            width, height, pixels = self.session.screenshot(path, self.window)
            shot["size"], shot["pixels"] = (width, height), pixels
            return share_of(pixels, lambda r, g, b: near((r, g, b), PAGE_BACKGROUND)) > 0.9

        wait_until(dark_page_shown, 30, 0.5, f"the local page's dark background ({path})")
        # The gold link "Entrar" and the light text are drawn on it.
        self.assertEqual(shot["size"], (1280, 800))
        self.assertGreater(share_of(shot["pixels"], is_gold), 0.0, path)
        self.assertGreater(share_of(shot["pixels"], lambda r, g, b: min(r, g, b) > 200), 0.0, path)
        print(f"\nlocal page screenshot: {path}")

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

"""A service page never shows the shell's local page: neither velmo://localhost/ (refused by the
window's navigation scope) nor velmo://other/ (not the local origin at all)."""

import os
import time
import unittest

from harness import SessionTestCase, output_dir, wait_until

PAGE_BACKGROUND = (0x0A, 0x0A, 0x0C)


def dark_share(pixels, width, left, right):
    """Share of pixels near the local page's background in the columns [left, right)."""
    dark = total = 0
    row_bytes = width * 3
    for row in range(0, len(pixels) // row_bytes, 5):
        for column in range(left, right, 5):
            i = row * row_bytes + column * 3
            total += 1
            if all(abs(pixels[i + k] - PAGE_BACKGROUND[k]) <= 6 for k in range(3)):
                dark += 1
    return dark / total


class LocalHostsTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "local_hosts"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        cls.session.fake_service.wait_report("local-hosts", timeout=90)
        cls.window = cls.app.window()

    def test_no_frame_of_a_service_page_shows_the_local_page(self):
        # Left frame velmo://localhost/, right frame velmo://other/.
        path = os.path.join(output_dir(), "local-hosts.png")
        wait_until(lambda: "velmo://localhost refused" in self.app.stderr(), 30, 0.2,
                   "the local frame's navigation refused")
        time.sleep(2.0)  # what a frame would draw has been drawn by now
        width, _, pixels = self.session.screenshot(path, self.window)
        self.assertLess(dark_share(pixels, width, 0, width // 2 - 8), 0.1, path)
        self.assertLess(dark_share(pixels, width, width // 2 + 8, width), 0.1, path)


if __name__ == "__main__":
    unittest.main()

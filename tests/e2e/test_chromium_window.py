"""The application on the chromium engine (VELMO_ENGINE=chromium): the browser's window, the
first request, and how the process ends. What differs from WebKitGTK is said where it is
checked: the window is the browser's, which the shell reaches only through the DevTools
protocol."""

import unittest

from harness import SessionTestCase


class ChromiumWindowTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "window"
    ENGINE = "chromium"

    @classmethod
    def prepare(cls):
        # Its debug lines (the engine's choice among them) go to standard output.
        cls.app = cls.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        cls.load = cls.session.standin.wait_report("load", timeout=90)
        cls.facts = cls.session.window_facts(cls.app.window())

    def test_the_engine_s_choice_is_logged(self):
        self.assertIn("engine: chromium (VELMO_ENGINE=chromium)", debug_log(self.app))

    def test_first_request_is_get_login_over_tls(self):
        first = self.standin.requests()[0]
        self.assertEqual((first.method, first.path, first.host), ("GET", "/login", "localhost:8443"))
        self.assertEqual(self.load["page"], "https://localhost:8443/login")

    def test_the_page_s_viewport_is_1280_by_800(self):
        # The browser's window carries its own caption inside it: the shell sizes the window
        # so that the page's viewport, the client area the page sees, is the definition's.
        self.assertEqual((self.load["width"], self.load["height"]), (1280, 800))

    def test_the_browser_s_window_holds_the_viewport_and_its_caption(self):
        # The window as X sees it: as wide as the viewport, with the browser's own caption
        # above the page (no window manager draws one here).
        self.assertEqual(self.facts["width"], 1280)
        self.assertGreater(self.facts["height"], 800)

    def test_title_class_and_minimum_size_are_the_browser_s(self):
        # Chromium only: the browser names its window after the page and gives it its own
        # class and minimum size; the protocol lets the shell set none of them, so the
        # definition's title, class and 900 x 600 minimum are lost on this engine.
        self.assertEqual(self.facts["title"], "Sign in · stand-in - Chromium")
        self.assertTrue(self.facts["app_id"].startswith("chromium"), self.facts["app_id"])
        self.assertNotEqual(self.facts["min_size"], (900, 600))

    def test_the_bridge_object_is_in_the_service_page(self):
        self.assertEqual(self.load["bridge"], "object")

    def test_closing_the_window_exits_with_zero(self):
        self.close_and_expect_zero(self.app)


def debug_log(run):
    with open(run.stdout_path, encoding="utf-8", errors="replace") as out:
        return out.read() + run.stderr()



if __name__ == "__main__":
    unittest.main()

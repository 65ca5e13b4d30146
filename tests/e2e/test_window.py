"""The window as the display server sees it (X11 under Xvfb, Wayland under a headless sway),
the first request, and how the process ends."""

import unittest

from harness import APP_ID, EXIT_FATAL, WINDOW_TITLE, SessionTestCase


class WindowChecks:
    """What holds for the window under either display server."""
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        cls.load = cls.session.fake_service.wait_report("load", timeout=90)
        cls.facts = cls.session.window_facts(cls.app.window())

    def test_title(self):
        self.assertEqual(self.facts["title"], WINDOW_TITLE)

    def test_app_id_is_the_application_identifier(self):
        # X11: WM_CLASS's instance; Wayland: the toplevel's app id. Docks group the window by it.
        self.assertEqual(self.facts["app_id"], APP_ID)

    def test_client_area_is_1280_by_800(self):
        self.assertEqual((self.facts["width"], self.facts["height"]), (1280, 800))
        # The page sees the same viewport: the web view fills the client area.
        self.assertEqual((self.load["width"], self.load["height"]), (1280, 800))

    def test_minimum_size_is_900_by_600(self):
        self.assertEqual(self.facts["min_size"], (900, 600))

    def test_first_request_is_get_login_over_tls(self):
        first = self.fake_service.requests()[0]
        self.assertEqual((first.method, first.path, first.host), ("GET", "/login", "localhost:8443"))
        self.assertEqual(self.load["page"], "https://localhost:8443/login")
        self.assertEqual(self.load["bridge"], "object")

    def test_closing_the_window_exits_with_zero(self):
        self.close_and_expect_zero(self.app)

    def test_no_display_is_fatal_with_101(self):
        run = self.session.launch(display=False)
        status = run.wait(timeout=60)
        stderr = run.stderr()
        self.assertEqual(status, EXIT_FATAL, stderr[-4000:])
        self.assertIn("running the Velmo Workspace application failed", stderr)
        self.assertIn("fatal error in thread", stderr)


class WindowX11Test(WindowChecks, SessionTestCase, unittest.TestCase):
    DISPLAY_SERVER = "x11"

    def test_both_title_properties(self):
        # X11 only: the legacy WM_NAME beside _NET_WM_NAME; Wayland has one title.
        self.assertEqual(self.facts["net_wm_name"], WINDOW_TITLE)
        self.assertEqual(self.facts["wm_name"], WINDOW_TITLE)


class WindowWaylandTest(WindowChecks, SessionTestCase, unittest.TestCase):
    DISPLAY_SERVER = "wayland"

    def test_the_window_is_a_wayland_toplevel(self):
        # Wayland only: GTK took the Wayland backend, not XWayland (there is none here).
        self.assertEqual(self.facts["shell"], "xdg_shell")


if __name__ == "__main__":
    unittest.main()

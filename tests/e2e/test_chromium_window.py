"""The application on the chromium engine (VELMO_ENGINE=chromium): the browser's window, the
first request, and how the process ends. What differs from WebKitGTK is said where it is
checked: the window is the browser's, which the shell reaches only through the DevTools
protocol."""

import os
import signal
import unittest

from harness import EXIT_FATAL, SessionTestCase, wait_until


# The fake service's login page as the browser names its window.
PAGE_TITLE = "Sign in · fake service - Chromium"


class ChromiumWindowTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "window"
    ENGINE = "chromium"

    @classmethod
    def prepare(cls):
        # Its debug lines (the engine's choice among them) go to standard output.
        cls.app = cls.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        cls.load = cls.session.fake_service.wait_report("load", timeout=90)
        # The browser names the window after the page once it has loaded: the facts are read
        # from then on.
        def named_after_the_page():
            facts = cls.session.window_facts(cls.app.window())
            return facts if facts["title"] == PAGE_TITLE else None

        cls.facts = wait_until(named_after_the_page, 30, 0.1, "the window named after the page")

    def test_the_engine_s_choice_is_logged(self):
        self.assertIn("engine: chromium (VELMO_ENGINE=chromium)", debug_log(self.app))

    def test_first_request_is_get_login_over_tls(self):
        first = self.fake_service.requests()[0]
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
        self.assertEqual(self.facts["title"], PAGE_TITLE)
        self.assertTrue(self.facts["app_id"].startswith("chromium"), self.facts["app_id"])
        self.assertNotEqual(self.facts["min_size"], (900, 600))

    def test_the_bridge_object_is_in_the_service_page(self):
        self.assertEqual(self.load["bridge"], "object")

    def test_closing_the_window_exits_with_zero(self):
        self.close_and_expect_zero(self.app)


class ChromiumBrowserEndTest(SessionTestCase, unittest.TestCase):
    """The browser ending on its own, its window still open, ends the run as a fatal error."""
    SCENARIO = "window"
    ENGINE = "chromium"

    def test_a_killed_browser_ends_the_run_with_101(self):
        self.app = self.session.launch()
        self.session.fake_service.wait_report("load", timeout=90)
        browser = browser_process(self.app)
        os.kill(browser, signal.SIGKILL)
        status = self.app.wait(timeout=60)
        stderr = self.app.stderr()
        self.assertEqual(status, EXIT_FATAL, stderr[-4000:])
        self.assertIn("the browser", stderr)
        self.assertIn("fatal error in thread", stderr)


class ChromiumRecoveryTest(SessionTestCase, unittest.TestCase):
    """A page whose renderer process dies comes back by itself, with its bridge."""
    SCENARIO = "window"
    ENGINE = "chromium"

    def test_a_killed_renderer_s_page_is_loaded_again(self):
        self.app = self.session.launch()
        fake_service = self.session.fake_service
        first = fake_service.wait_report("load", timeout=90)
        renderers = browser_processes(self.app, b"--type=renderer")
        self.assertTrue(renderers)
        for pid in renderers:
            os.kill(pid, signal.SIGKILL)
        again = fake_service.wait_report("load", timeout=60, since=fake_service.after(first))
        self.assertEqual(again["page"], "https://localhost:8443/login")
        self.assertEqual(again["bridge"], "object")
        self.assertTrue(self.app.alive())
        self.close_and_expect_zero(self.app)


class DefaultEngineTest(SessionTestCase, unittest.TestCase):
    """Without VELMO_ENGINE the application runs WebKitGTK, though chromium is installed here
    and Debian's WebKitGTK has no WebRTC: Chromium is opt-in until its backend is complete."""
    SCENARIO = "window"

    def test_webkitgtk_runs_without_the_variable(self):
        self.app = self.session.launch(extra_env={"VELMO_ENGINE": None, "G_MESSAGES_DEBUG": "velmo"})
        self.session.fake_service.wait_report("load", timeout=90)
        self.assertIn("engine: webkitgtk (the default; chromium runs only when "
                      "VELMO_ENGINE=chromium is set)", debug_log(self.app))
        self.assertEqual(browser_processes(self.app, b"--remote-debugging-pipe"), [])
        self.close_and_expect_zero(self.app)


def browser_processes(run, kind):
    """The browser's processes of `kind` (their --type= switch) under the application."""
    found = []
    for pid in run.process_tree():
        try:
            # The browser rewrites its processes' titles: the switches may be one string.
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                if kind in cmdline.read().replace(b"\0", b" ").split(b" "):
                    found.append(pid)
        except OSError:
            continue
    return found


def browser_process(run):
    """The browser's main process: the application's child that runs chromium."""
    for pid in run.process_tree():
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                arguments = cmdline.read().replace(b"\0", b" ").split(b" ")
        except OSError:
            continue
        if any(b"--remote-debugging-pipe" == a for a in arguments) and \
                not any(a.startswith(b"--type=") for a in arguments):
            return pid
    raise AssertionError("no browser process under the application")


def debug_log(run):
    with open(run.stdout_path, encoding="utf-8", errors="replace") as out:
        return out.read() + run.stderr()



if __name__ == "__main__":
    unittest.main()

"""The service cannot be reached: the window shows its own view (what happened, the host, a
Retry button) instead of the engine's error page; Retry loads the login page once the service is
back, and so does the desktop reporting the network back. A TLS failure gets the view too, and
no way to continue."""

import os
import subprocess
import unittest

from harness import SessionTestCase, output_dir, wait_until


class OfflineViewTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "offline"

    @classmethod
    def prepare(cls):
        session = cls.session
        standin = session.standin
        standin.stop_listening()
        cls.app = session.launch()
        window = cls.app.window()
        wait_until(lambda: "offline view shown" in cls.app.stderr(), 60, 0.1, "the offline view")
        cls.refused_stderr = cls.app.stderr()
        session.screenshot(os.path.join(output_dir(), "offline-view.png"), window)
        # The service is back; Retry (it has the keyboard) loads the login page.
        standin.start_listening()
        session.focus(window)
        session.key("Return")
        cls.after_retry = standin.wait_report("loaded", timeout=60)
        # Down again: a reload shows the view; the network coming back retries by itself.
        standin.stop_listening()
        shown = cls.app.stderr().count("offline view shown")
        session.key("F5")
        wait_until(lambda: cls.app.stderr().count("offline view shown") > shown, 60, 0.1,
                   "the offline view again")
        standin.start_listening()
        mark = standin.mark()
        subprocess.run(["ip", "route", "add", "default", "dev", "lo"], check=True, timeout=10)
        cls.after_network = standin.wait_report("loaded", timeout=60, since=mark)

    def test_view_says_what_happened_and_names_the_host(self):
        self.assertIn("offline view shown for https://localhost:8443: "
                      "The workspace cannot be reached", self.refused_stderr)

    def test_retry_loads_the_login_page_once_the_service_is_back(self):
        self.assertEqual(self.after_retry["page"], "https://localhost:8443/login")

    def test_network_back_retries_by_itself(self):
        self.assertEqual(self.after_network["page"], "https://localhost:8443/login")


class TlsFailureTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "offline"

    def test_tls_failure_shows_the_view_and_never_loads_the_page(self):
        run = self.session.launch(trust_standin=False)
        window = run.window()
        wait_until(lambda: "offline view shown" in run.stderr(), 60, 0.1, "the offline view")
        self.session.screenshot(os.path.join(output_dir(), "offline-view-tls.png"), window)
        self.assertIn("The secure connection to the workspace failed", run.stderr())
        # Retry tries again and fails again: there is no exception for the certificate.
        self.session.focus(window)
        self.session.key("Return")
        wait_until(lambda: run.stderr().count("offline view shown") >= 2, 60, 0.1,
                   "the view after Retry")
        self.assertEqual(self.standin.reports(), [])
        self.close_and_expect_zero(run)


if __name__ == "__main__":
    unittest.main()

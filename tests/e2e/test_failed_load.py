"""A page that cannot be reached: with the service down the window shows the shell's own page
(the product, what failed, Retry), and the service's page appears by itself soon after the
service comes back; a certificate the window does not trust gets the same page with no way
past it, and its Retry tries again.

The shell's page is read through a test build's hook that runs a script in the bridge's world
of each loaded page (pages/failure_page_probe.js); it reports to a second port of the fake service,
which stays up while the service's own port is down or serves an untrusted certificate."""

import os
import time
import unittest

from harness import HERE, SessionTestCase, output_dir, set_default_route, wait_until

SERVICE = "https://localhost:8443"
REPORT_PORT = 8446


def probe_script():
    with open(os.path.join(HERE, "pages", "failure_page_probe.js"), encoding="utf-8") as script:
        return script.read()


class ServiceDownTest(SessionTestCase, unittest.TestCase):
    """The service is down when the window opens and comes back later."""
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        fake_service = cls.session.fake_service
        fake_service.listen_for_reports(REPORT_PORT)
        fake_service.stop_listening()
        cls.app = cls.session.launch(extra_env={"VELMO_TEST_WORLD_SCRIPT": probe_script()})
        window = cls.app.window()
        cls.first = fake_service.wait_report("failure-page", timeout=90)
        cls.session.screenshot(os.path.join(output_dir(), "failed-load-refused.png"), window)
        # The window keeps trying while the service is down: its pauses grow to the longest
        # (1, 2, 4, then 8 s) before the service comes back.
        wait_until(lambda: cls.failure_pages() >= 5, 90, 0.2, "five attempts of the window")
        cls.requests_while_down = cls.service_requests()
        fake_service.start_listening()
        back = time.monotonic()
        # Generous: the window's longest pause is 8 s, and one attempt follows it.
        cls.load = fake_service.wait_report("load", timeout=60)
        cls.back_after = cls.load["_received"] - back
        print(f"\nthe service's page appeared {cls.back_after:.1f} s after the service came back")
        cls.stderr = cls.app.stderr()

    @classmethod
    def service_requests(cls):
        return [r for r in cls.session.fake_service.requests() if r.host == "localhost:8443"]

    @classmethod
    def failure_pages(cls):
        return sum(1 for r in cls.session.fake_service.reports() if r.get("type") == "failure-page")

    def test_the_page_names_the_product_and_the_failure(self):
        self.assertEqual(self.first["title"], "Velmo Workspace", self.first)
        self.assertIn("Velmo Workspace", self.first["text"])
        self.assertEqual(self.first["heading"], "localhost:8443 refused the connection")
        self.assertIn("tries again by itself", self.first["text"])
        self.assertIn("F5", self.first["text"])

    def test_the_page_offers_retry_and_runs_no_script(self):
        self.assertEqual(self.first["controls"],
                         [{"tag": "a", "text": "Retry", "href": SERVICE + "/login"}])
        self.assertEqual(self.first["scripts"], 0)

    def test_the_page_has_no_origin_of_the_network_or_of_the_shell(self):
        # An opaque origin: neither the service's rights nor the local origin's, and no page
        # of the service can reach into it.
        self.assertEqual(self.first["origin"], "null", self.first)

    def test_the_service_page_appears_by_itself_once_the_service_is_back(self):
        self.assertEqual(self.load["page"], SERVICE + "/login")
        self.assertEqual(self.load["bridge"], "object")
        self.assertEqual(self.requests_while_down, [])

    def test_failures_are_logged_with_scheme_and_host_only(self):
        self.assertIn("load of https://localhost:8443 failed: Could not connect", self.stderr)
        self.assertNotIn("/login", self.stderr)


class NetworkBackTest(SessionTestCase, unittest.TestCase):
    """The desktop reports the network back (a default route appears, which GIO's network
    monitor reads from the kernel): the window tries at once, not at its next pause."""
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        fake_service = cls.session.fake_service
        fake_service.listen_for_reports(REPORT_PORT)
        fake_service.stop_listening()
        cls.app = cls.session.launch(extra_env={"VELMO_TEST_WORLD_SCRIPT": probe_script(),
                                                "G_MESSAGES_DEBUG": "velmo"})
        # Four failures in a row: the next timed attempt is the longest pause (8 s) away.
        wait_until(lambda: sum(1 for r in fake_service.reports() if r.get("type") == "failure-page")
                   >= 4, 90, 0.05, "four attempts of the window")
        fake_service.start_listening()
        set_default_route(True)
        try:
            cls.load = fake_service.wait_report("load", timeout=60)
        finally:
            set_default_route(False)
        with open(cls.app.stdout_path, encoding="utf-8", errors="replace") as out:
            cls.info = out.read()

    def test_the_network_coming_back_brings_the_service_page_at_once(self):
        self.assertEqual(self.load["page"], SERVICE + "/login")
        self.assertIn("trying https://localhost:8443 again: the network is back", self.info)


class UntrustedCertificateTest(SessionTestCase, unittest.TestCase):
    """The service's certificate is of an authority the window does not trust."""
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        fake_service = cls.session.fake_service
        fake_service.listen_for_reports(REPORT_PORT)
        fake_service.stop_listening()
        fake_service.start_listening(trusted=False)
        # At debug level: every attempt of the window's own is logged.
        cls.app = cls.session.launch(extra_env={"VELMO_TEST_WORLD_SCRIPT": probe_script(),
                                                "G_MESSAGES_DEBUG": "velmo"})
        cls.window = cls.app.window()
        cls.first = fake_service.wait_report("failure-page", timeout=90)
        cls.session.screenshot(os.path.join(output_dir(), "failed-load-certificate.png"),
                               cls.window)

    def test_the_page_says_the_connection_is_not_secure(self):
        self.assertEqual(self.first["heading"], "The connection to localhost:8443 is not secure")
        self.assertIn("not signed by an authority this computer trusts", self.first["text"])
        self.assertIn("Velmo Workspace did not open the page", self.first["text"])

    def test_the_only_way_forward_is_retry(self):
        self.assertEqual(self.first["controls"],
                         [{"tag": "a", "text": "Retry", "href": SERVICE + "/login"}])
        self.assertNotIn("by itself", self.first["text"])

    def test_retry_tries_again_and_the_page_never_loads(self):
        run, fake_service = self.app, self.session.fake_service
        failed = "load of https://localhost:8443 failed"
        wait_until(lambda: failed in run.stderr(), 30, 0.1, "the failed load's log line")
        # No timed attempts for a certificate: only Retry (a real click) tries again.
        before = run.stderr().count(failed)
        mark = fake_service.mark()
        retry = self.first["retry"]
        self.session.click(self.window, int(retry["x"]), int(retry["y"]))
        again = fake_service.wait_report("failure-page", timeout=30, since=mark)
        self.assertEqual(again["heading"], self.first["heading"])
        self.assertEqual(run.stderr().count(failed), before + 1)
        with open(run.stdout_path, encoding="utf-8", errors="replace") as out:
            info = out.read()  # GLib writes info and debug lines to standard output
        self.assertIn("showing the shell's page for https://localhost:8443: The connection",
                      info)
        self.assertNotIn("trying https://localhost:8443 again", info)
        # Nothing reached the service: every report came from the second port's probe.
        self.assertEqual({r["type"] for r in fake_service.reports()}, {"failure-page"})


if __name__ == "__main__":
    unittest.main()

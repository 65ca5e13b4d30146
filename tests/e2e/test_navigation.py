"""Where the window may go: pages of other origins under the origin bar and the way back, new
windows in the user's default browser, destinations never loaded, addresses kept out of the log;
a service whose certificate fails is never loaded, not even after a reload."""

import os
import unittest

from harness import LOOKALIKE_HOST, SessionTestCase, output_dir, wait_until

SERVICE = "https://localhost:8443"
OTHER = "https://127.0.0.1:8443"
# Where the page's targets are (navigation.html): centres of three 300x200 boxes at y 100.
TARGETS = {"window.open": (190, 200), "target=_blank": (550, 200), "ftp": (910, 200)}


class NavigationTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "navigation"

    @classmethod
    def prepare(cls):
        fake_service = cls.session.fake_service
        profile = cls.session.new_profile()
        cls.opened_path = profile.register_url_handler()
        cls.app = cls.session.launch(profile=profile)
        window = cls.app.window()
        cls.homes, cls.aways = [], []

        def next_report(kind, after=None, timeout=30):
            since = fake_service.after(after) if after is not None else 0
            return fake_service.wait_report(kind, timeout=timeout, since=since)

        # A link, then a redirect, to another origin; the bar's button leads back each time.
        cls.homes.append(next_report("home", timeout=90))
        for name in ("link", "redirect"):
            away = next_report("away", after=cls.homes[-1])
            cls.aways.append(away)
            cls.session.screenshot(os.path.join(output_dir(), f"origin-bar-{name}.png"), window)
            cls.click_back(window, bar_height=cls.homes[-1]["height"] - away["height"])
            cls.homes.append(next_report("home", after=away))
        # Destinations the page may not load, then three new-window requests by real clicks.
        cls.stayed = next_report("stayed", after=cls.homes[-1])
        ready = next_report("ready-for-clicks", after=cls.stayed)
        for x, y in TARGETS.values():
            cls.session.click(window, x, y)
        wait_until(lambda: len(cls.opened()) >= 2, 20, 0.1, "two addresses at the browser")
        # The page reloads after the clicks and tries a load that fails.
        cls.homes.append(next_report("home", after=ready))
        wait_until(lambda: "load of https://localhost:8444 failed" in cls.app.stderr(), 20, 0.1,
                   "the failed load's log line")
        cls.stderr = cls.app.stderr()

    @classmethod
    def click_back(cls, window, bar_height):
        if bar_height <= 0:
            raise AssertionError("no origin bar above the page of another origin")
        # The button sits at the bar's right end, vertically centred.
        width = window.get_geometry().width
        cls.session.click(window, width - 60, bar_height // 2)

    @classmethod
    def opened(cls):
        if not os.path.exists(cls.opened_path):
            return []
        with open(cls.opened_path, encoding="utf-8") as lines:
            return lines.read().splitlines()

    def test_link_and_redirect_to_another_origin_show_the_origin_bar(self):
        full_height = self.homes[0]["height"]
        for away, via in zip(self.aways, ("link", "redirect")):
            with self.subTest(via=via):
                self.assertEqual(away["via"], via)
                self.assertEqual(away["origin"], OTHER)
                # The bar above the web view takes height from the page.
                self.assertLess(away["height"], full_height)
                self.assertGreater(away["height"], full_height - 100)

    def test_the_way_back_loads_the_login_page_and_the_bar_goes(self):
        self.assertEqual([home["visit"] for home in self.homes], [1, 2, 3, 4])
        for home in self.homes:
            self.assertEqual(home["page"], SERVICE + "/login")
            self.assertEqual(home["height"], self.homes[0]["height"])

    def test_new_windows_open_in_the_default_browser(self):
        self.assertEqual(self.opened(), [SERVICE + "/pages/away.html?via=window.open",
                                         OTHER + "/pages/away.html?via=target-blank"])
        # Neither replaced the workspace in the window.
        self.assertFalse([a for a in self.fake_service.reports()
                          if a.get("type") == "away" and a["via"] not in ("link", "redirect")])

    def test_other_schemes_in_a_new_window_are_refused_and_logged(self):
        self.assertNotIn("ftp:", "\n".join(self.opened()))
        self.assertIn("new window for ftp://files.example refused", self.stderr)
        self.assertNotIn("ftp-code", self.stderr)

    def test_page_cannot_load_the_local_origin_or_files(self):
        self.assertEqual(self.stayed["href"], SERVICE + "/login")
        for refused in ("velmo://localhost", "velmo://other"):
            with self.subTest(destination=refused):
                self.assertIn(f"navigation to {refused} refused", self.stderr)
        self.assertNotIn("from=service", self.stderr)

    def test_failed_load_is_logged_with_scheme_and_host_only(self):
        self.assertIn("load of https://localhost:8444 failed", self.stderr)
        self.assertNotIn("one-time-secret", self.stderr)
        self.assertNotIn("/callback", self.stderr)


class LookalikeHostTest(SessionTestCase, unittest.TestCase):
    """A host that starts like the workspace's: the origin bar shows its registrable domain (by
    the Public Suffix List, under "co.uk") in full and leaves out the start instead."""

    SCENARIO = "lookalike"

    def test_the_origin_bar_shows_the_registrable_domain_in_full(self):
        app = self.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        try:
            window = app.window()
            away = self.fake_service.wait_report("away", timeout=90)
            self.assertEqual(away["origin"], f"https://{LOOKALIKE_HOST}:8443")
            shown = ("origin bar shown: \u2026account-security-check-for-velmo-workspace-users"
                     ".co.uk:8443 \u2014 secure connection")

            def logged():
                with open(app.stdout_path, encoding="utf-8", errors="replace") as out:
                    return shown in out.read()
            wait_until(logged, 30, 0.1, repr(shown))
            self.session.screenshot(os.path.join(output_dir(), "origin-bar-lookalike.png"),
                                    window)
        finally:
            self.close_and_expect_zero(app)


class TlsFailureTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "navigation"

    def test_certificate_failure_is_logged_and_the_page_never_loads(self):
        run = self.session.launch(trust_fake_service=False)
        window = run.window()
        failed = "load of https://localhost:8443 failed"
        wait_until(lambda: failed in run.stderr(), 60, 0.1, "the failed load's log line")
        self.session.screenshot(os.path.join(output_dir(), "tls-failure.png"), window)
        # A reload fails the same way: nothing accepts the certificate.
        self.session.focus(window)
        self.session.key("F5")
        wait_until(lambda: run.stderr().count(failed) >= 2, 60, 0.1, "the reload's failure")
        self.assertEqual(self.fake_service.reports(), [])
        self.close_and_expect_zero(run)


if __name__ == "__main__":
    unittest.main()

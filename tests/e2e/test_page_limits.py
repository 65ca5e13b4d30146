"""What one page may take from the window: one browser launch per click, a log that refused
navigations cannot flood, script dialogs a page cannot trap the user in, and local commands
bounded in what they read, hold and send."""

import os
import unittest

from harness import SessionTestCase, wait_until

SERVICE = "https://localhost:8443"
OPEN_BUTTON = (190, 200)  # centre of floods.html's button
SHOWN = "script dialog shown"
OFFERED = "script dialog shown with the offer to stop"


def app_log(app):
    """Everything the application logged: GLib writes debug and info lines to standard output,
    warnings to standard error."""
    with open(app.stdout_path, encoding="utf-8", errors="replace") as out:
        return out.read() + app.stderr()


class PageFloodsTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "floods"

    @classmethod
    def prepare(cls):
        fake_service = cls.session.fake_service
        profile = cls.session.new_profile()
        cls.opened_path = profile.register_url_handler()
        cls.app = cls.session.launch(profile=profile, extra_env={"G_MESSAGES_DEBUG": "velmo"})
        window = cls.app.window()

        def next_report(kind, after, timeout=30):
            return fake_service.wait_report(kind, timeout=timeout, since=fake_service.after(after))

        # One click: twenty window.open calls and three hundred refused navigations.
        home = fake_service.wait_report("home", timeout=90)
        ready = next_report("ready-for-click", after=home)
        cls.session.click(window, *OPEN_BUTTON)
        flooded = next_report("flooded", after=ready)
        cls.flood_stderr = cls.app.stderr()
        cls.flood_log = app_log(cls.app)

        # Thirty alerts in a row: the user answers two, then stops the page's dialogs.
        home = next_report("home", after=flooded)
        away = next_report("away", after=home)
        cls.session.focus(window)
        for shown in (1, 2):
            wait_until(lambda n=shown: app_log(cls.app).count(SHOWN) >= n, 10, 0.05, "a dialog")
            cls.session.key("Return")
        wait_until(lambda: OFFERED in app_log(cls.app), 10, 0.05, "the offer to stop dialogs")
        cls.session.key("alt+d")  # the offer's check button
        cls.session.key("alt+o")  # OK
        cls.loop_ended = next_report("loop-ended", after=away)
        cls.dialogs_shown = app_log(cls.app).count(SHOWN)

        # Alerts without end: the origin bar's button still leads back.
        cls.click_back(window, home["height"] - away["height"])
        home = next_report("home", after=cls.loop_ended)
        trapped = next_report("away", after=home)
        shown_before = app_log(cls.app).count(SHOWN)
        wait_until(lambda: app_log(cls.app).count(SHOWN) > shown_before, 10, 0.05, "a dialog")
        cls.click_back(window, home["height"] - trapped["height"])
        cls.after_trap = next_report("home", after=trapped)
        cls.status = cls.app.close()
        cls.stderr = cls.app.stderr()
        cls.log = app_log(cls.app)

    @classmethod
    def click_back(cls, window, bar_height):
        if bar_height <= 0:
            raise AssertionError("no origin bar above the page of another origin")
        cls.session.click(window, window.get_geometry().width - 60, bar_height // 2)

    def opened(self):
        if not os.path.exists(self.opened_path):
            return []
        with open(self.opened_path, encoding="utf-8") as lines:
            return lines.read().splitlines()

    def test_one_click_opens_one_address_in_the_browser(self):
        self.assertEqual(self.opened(), [SERVICE + "/pages/away.html?via=click-0"])
        self.assertIn("new window for https://localhost:8443 refused: one per click or key press",
                      self.flood_stderr)

    def test_refusals_are_logged_a_few_at_a_time_then_counted(self):
        refused = [line for line in self.flood_stderr.splitlines()
                   if "refused" in line and ("navigation to" in line or "new window" in line)]
        self.assertLessEqual(len(refused), 5, "\n".join(refused))
        # The count of the held-back lines, written when the window closes.
        self.assertEqual(self.status, 0, self.stderr[-4000:])
        self.assertRegex(self.stderr, r"\d+ more refused navigations and new windows not shown")

    def test_the_engine_passes_at_most_200_navigations_in_10_seconds(self):
        # WebKitGTK 2.52 and later drop a page's navigations beyond 200 in a sliding 10 s
        # window before they reach the shell's policy decision (2.50 passed all 300).
        decided = self.flood_log.count("refused navigation to velmo://other/?n=")
        self.assertEqual(decided, 200)
        self.assertIn("refused navigation to velmo://other/?n=199\n", self.flood_log)

    def test_a_streak_of_dialogs_can_be_stopped(self):
        self.assertEqual(self.dialogs_shown, 3)
        # The page's later dialogs were answered as dismissed.
        self.assertEqual(self.loop_ended["confirmed"], False)
        self.assertIsNone(self.loop_ended["prompted"])
        self.assertIn("the script dialogs of 127.0.0.1:8443 are stopped", self.log)

    def test_the_origin_bar_leads_back_from_a_page_that_never_stops(self):
        self.assertEqual(self.after_trap["page"], SERVICE + "/login")
        self.assertEqual(self.after_trap["visit"], 4)


class LocalCommandLimitsTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch(extra_env={"VELMO_TEST_START_PAGE": "/test/limits.html"})
        cls.results = cls.session.fake_service.wait_report("limits", timeout=120)["results"]

    def test_each_command_is_bounded(self):
        refusals = {
            "devZero": 'Command plugin:image|from_path: cannot read "/dev/zero": '
                       "not a regular file",
            "escape": 'Command plugin:path|resolve_directory: argument "path" must stay inside '
                      "the folder",
            "largeEmit": "listeners exceed the bound of 8388608 bytes per emit",
        }
        for name, error in refusals.items():
            with self.subTest(name):
                self.assertFalse(self.results[name]["ok"], self.results[name])
                self.assertIn(error, self.results[name]["error"])
        self.assertEqual(self.results["listeners"],
                         {"accepted": 1024, "refused": "Command plugin:event|listen: a page may "
                                                       "have at most 1024 listeners"})
        self.assertEqual(self.results["smallEmits"], 40)
        rss, _ = self.app.memory()
        print(f"\napplication RSS after the floods: {rss / 2**20:.0f} MiB")


if __name__ == "__main__":
    unittest.main()

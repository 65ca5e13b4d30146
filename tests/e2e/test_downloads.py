"""Downloads: saved in the user's download folder under a numbered name when the name exists,
the existing file untouched; the window stays on its page; a notification when done and when a
transfer fails."""

import os
import time
import unittest

from harness import SessionTestCase, output_dir, wait_until

# A question takes answers once it has been visible for a second.
ARMED = 1.3
# The download bar's Save button: from the window's right edge, and the bar's height.
SAVE_FROM_RIGHT = 110
BAR_HEIGHT = 50


def app_log(app):
    """Everything the application logged: GLib writes debug and info lines to standard output,
    warnings to standard error."""
    with open(app.stdout_path, encoding="utf-8", errors="replace") as out:
        return out.read() + app.stderr()


class DownloadTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "download"

    @classmethod
    def prepare(cls):
        from server import DOWNLOAD_BODY  # the stand-in's module, on the harness's path
        cls.body = DOWNLOAD_BODY
        profile = cls.session.new_profile()
        cls.downloads = os.path.join(profile.home, "Downloads")
        os.makedirs(cls.downloads)
        cls.existing = os.path.join(cls.downloads, "report.pdf")
        with open(cls.existing, "wb") as existing:
            existing.write(b"the user's own file\n")
        cls.app = cls.session.launch(profile=profile)
        standin = cls.session.standin
        cls.ready = standin.wait_report("ready", timeout=90)
        cls.after_download = standin.wait_report("after-download", timeout=60)
        cls.after_broken = standin.wait_report("after-broken", timeout=60)
        cls.done = cls.session.wait_notify(lambda call: call.summary == "Download complete")
        cls.failed = cls.session.wait_notify(lambda call: call.summary == "Download failed")

    def test_saved_under_a_numbered_name_beside_the_existing_file(self):
        numbered = os.path.join(self.downloads, "report (1).pdf")
        wait_until(lambda: os.path.exists(numbered), 20, 0.1, "the numbered file")
        with open(numbered, "rb") as saved:
            self.assertEqual(saved.read(), self.body)
        with open(self.existing, "rb") as existing:
            self.assertEqual(existing.read(), b"the user's own file\n")

    def test_window_stays_on_its_page(self):
        self.assertEqual(self.after_download["page"], self.ready["page"])
        self.assertEqual(self.after_broken["page"], self.ready["page"])

    def test_notifications_when_done_and_when_failed(self):
        self.assertEqual(self.done.body, "report (1).pdf was saved in Downloads")
        self.assertTrue(self.failed.body.startswith("broken.bin: "), self.failed.body)
        self.assertFalse(os.path.exists(os.path.join(self.downloads, "broken (1).bin")))


class DownloadFloodTest(SessionTestCase, unittest.TestCase):
    """A page of another origin: no download without a click, one per click, the user asked
    before the second; the notices quote a short name that reverses nothing."""

    SCENARIO = "download_flood"

    @classmethod
    def prepare(cls):
        profile = cls.session.new_profile()
        cls.downloads = os.path.join(profile.home, "Downloads")
        cls.app = cls.session.launch(profile=profile, extra_env={"G_MESSAGES_DEBUG": "velmo"})
        standin = cls.session.standin
        window = cls.app.window()
        ready = standin.wait_report("ready", timeout=90)
        time.sleep(1)  # the download without a click has had its chance
        cls.before_click = cls.saved()
        cls.session.focus(window)
        since = standin.after(ready)
        # The first click: one file of twenty. The second: a question for the first of twenty.
        cls.session.click(window, 300, 400)
        standin.wait_report("clicked", timeout=30, since=since)
        wait_until(lambda: len(cls.saved()) >= 1, 20, 0.1, "the first file")
        time.sleep(1)
        cls.after_one_click = cls.saved()
        cls.session.click(window, 300, 400)
        wait_until(lambda: "wants to save another file" in app_log(cls.app), 20, 0.1,
                   "the question about the second file")
        time.sleep(ARMED)
        # The bar has no keys of its own: Alt+S pressed in the page saves nothing.
        cls.session.key("alt+s")
        time.sleep(2)
        cls.after_alt_s = cls.saved()
        cls.session.screenshot(os.path.join(output_dir(), "download-question.png"), window)
        time.sleep(ARMED)
        # Save, at the bar's right end below the page (measured on download-question.png).
        geometry = window.get_geometry()
        cls.session.click(window, geometry.width - SAVE_FROM_RIGHT,
                          geometry.height - BAR_HEIGHT // 2)
        wait_until(lambda: len(cls.saved()) >= 2, 20, 0.1, "the second file")
        time.sleep(2)  # any further file would have arrived
        cls.after = cls.saved()
        cls.stderr = cls.app.stderr()
        cls.log = app_log(cls.app)

    @classmethod
    def saved(cls):
        if not os.path.isdir(cls.downloads):
            return []
        return sorted(name for name in os.listdir(cls.downloads)
                      if not name.endswith(".wkdownload"))

    def test_no_download_without_a_click_and_one_per_click_then_a_question(self):
        self.assertEqual(self.before_click, [])
        self.assertEqual(len(self.after_one_click), 1, self.after_one_click)
        self.assertEqual(self.after_alt_s, self.after_one_click)
        # One of each click's twenty (invoice-1xx, then invoice-2xx), whichever started first.
        self.assertTrue(self.after_one_click[0].startswith("invoice-1"), self.after_one_click)
        self.assertEqual(len(self.after), 2, self.after)
        self.assertTrue(self.after[1].startswith("invoice-2"), self.after)
        self.assertIn("download from https://127.0.0.1:8443 refused: no click or key press",
                      self.stderr)
        self.assertIn("127.0.0.1:8443 wants to save another file", self.log)

    def test_notices_quote_a_short_name_that_reverses_nothing(self):
        wait_until(lambda: len([c for c in self.session.notify_calls()
                                if c.summary == "Download complete"]) >= 2, 20, 0.1,
                   "two notices")
        notices = [c for c in self.session.notify_calls() if c.summary == "Download complete"]
        for notice in notices:
            with self.subTest(body=notice.body):
                self.assertNotIn("\u202e", notice.body)
                name = notice.body[:-len(" was saved in Downloads")]
                self.assertLessEqual(len(name), 40)
                self.assertIn("\u2026", name)
                self.assertTrue(name.endswith(".exe"), name)


if __name__ == "__main__":
    unittest.main()

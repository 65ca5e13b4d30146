"""Downloads: saved in the user's download folder under a numbered name when the name exists,
the existing file untouched; the window stays on its page; a notification when done and when a
transfer fails."""

import os
import time
import unittest

from harness import SessionTestCase, end_group, output_dir, wait_until

# A question takes answers once it has been visible for a second.
ARMED = 1.3
# The download bar's Save button: from the window's right edge, and the bar's height.
SAVE_FROM_RIGHT = 110
BAR_HEIGHT = 50
# The saved file's Open and Show in folder buttons, from the window's right edge.
OPEN_FROM_RIGHT = 263
SHOW_FROM_RIGHT = 122


def app_log(app):
    """Everything the application logged: GLib writes debug and info lines to standard output,
    warnings to standard error."""
    with open(app.stdout_path, encoding="utf-8", errors="replace") as out:
        return out.read() + app.stderr()


class DownloadTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "download"

    @classmethod
    def prepare(cls):
        from server import DOWNLOAD_BODY  # the fake service's module, on the harness's path
        cls.body = DOWNLOAD_BODY
        profile = cls.session.new_profile()
        cls.downloads = os.path.join(profile.home, "Downloads")
        os.makedirs(cls.downloads)
        cls.existing = os.path.join(cls.downloads, "report.pdf")
        with open(cls.existing, "wb") as existing:
            existing.write(b"the user's own file\n")
        cls.app = cls.session.launch(profile=profile)
        fake_service = cls.session.fake_service
        cls.ready = fake_service.wait_report("ready", timeout=90)
        cls.after_download = fake_service.wait_report("after-download", timeout=60)
        cls.after_broken = fake_service.wait_report("after-broken", timeout=60)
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
        fake_service = cls.session.fake_service
        window = cls.app.window()
        ready = fake_service.wait_report("ready", timeout=90)
        time.sleep(1)  # the download without a click has had its chance
        cls.before_click = cls.saved()
        cls.session.focus(window)
        since = fake_service.after(ready)
        # The first click: one file of twenty. The second: a question for the first of twenty.
        cls.session.click(window, 300, 400)
        fake_service.wait_report("clicked", timeout=30, since=since)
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

    def test_the_question_names_the_file_without_reversing_it(self):
        question = next(line for line in self.log.splitlines()
                        if "wants to save another file" in line)
        name = question.split('"')[1]
        self.assertTrue(name.startswith("invoice-2"), question)
        self.assertTrue(name.endswith(".exe"), question)
        self.assertNotIn("\u202e", name)
        self.assertLessEqual(len(name), 40)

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


class SavedFileTest(SessionTestCase, unittest.TestCase):
    """A saved file's Open, on the download bar and on its notice, hands the file to its default
    application; Show in folder asks the desktop's file manager (org.freedesktop.FileManager1 on
    the session bus) to show it, and without one hands the folder to its default application.
    The bar's buttons wait their second, as the question's do."""

    SCENARIO = "download_open"

    @classmethod
    def prepare(cls):
        cls.file_manager_record = os.path.join(cls.session.root, "file-manager.txt")
        file_manager = cls.session.start_file_manager(cls.file_manager_record)
        profile = cls.session.new_profile()
        cls.downloads = os.path.join(profile.home, "Downloads")
        cls.opened_path = profile.register_file_handler(
            ["application/pdf", "text/plain", "inode/directory"])
        cls.notices = []
        # With the file manager: the bar's Open and Show in folder, then the notice's Show in
        # folder. Without: the bar's Open and Show in folder, then the notice's Open.
        for run, notice_action in (("file manager", "Show in folder"),
                                   ("no file manager", "Open")):
            if run == "no file manager":
                end_group(file_manager)
            app = cls.session.launch(profile=profile, extra_env={"G_MESSAGES_DEBUG": "velmo"})
            window = app.window()
            wait_until(lambda a=app: "download saved:" in app_log(a), 60, 0.1, "the saved file")
            cls.session.screenshot(os.path.join(output_dir(), "download-saved.png"), window)
            time.sleep(ARMED)
            geometry = window.get_geometry()
            cls.session.click(window, geometry.width - OPEN_FROM_RIGHT,
                              geometry.height - BAR_HEIGHT // 2)
            wait_until(lambda a=app: "handed to its default application" in app_log(a), 20, 0.1,
                       "the file handed over")
            cls.session.click(window, geometry.width - SHOW_FROM_RIGHT,
                              geometry.height - BAR_HEIGHT // 2)
            shown = "the file manager shows" if run == "file manager" else "no file manager"
            wait_until(lambda a=app, s=shown: s in app_log(a), 20, 0.1, "the file shown")
            before = (len(cls.lines(cls.file_manager_record)), len(cls.lines(cls.opened_path)))
            cls.notices.append(cls.session.wait_notify(
                lambda call, n=len(cls.notices): call.summary == "Download complete" and
                len([c for c in cls.session.notify_calls()
                     if c.summary == "Download complete"]) > n))
            cls.session.pick_notification_action(notice_action)
            wait_until(lambda b=before: (len(cls.lines(cls.file_manager_record)),
                                         len(cls.lines(cls.opened_path))) > b, 20, 0.1,
                       "the notice's action")
            cls.session.dunstctl("close-all")
            cls.status = app.close()

    @staticmethod
    def lines(path):
        if not os.path.exists(path):
            return []
        with open(path, encoding="utf-8") as text:
            return text.read().splitlines()

    def test_open_hands_the_file_to_its_application(self):
        # GIO hands a local file over by its path.
        first = os.path.join(self.downloads, "report.pdf")
        second = os.path.join(self.downloads, "report (1).pdf")
        opened = self.lines(self.opened_path)
        self.assertEqual([opened[0], opened[1], opened[3]], [first, second, second])

    def test_show_in_folder_asks_the_file_manager_else_opens_the_folder(self):
        self.assertEqual(self.lines(self.file_manager_record),
                         ["ShowItems file://" + self.downloads + "/report.pdf"] * 2)
        self.assertEqual(self.lines(self.opened_path)[2], self.downloads)

    def test_the_saved_notice_carries_open_and_show_in_folder(self):
        for notice in self.notices:
            with self.subTest(body=notice.body):
                self.assertEqual(notice.actions, ["open", "Open", "show", "Show in folder"])


if __name__ == "__main__":
    unittest.main()

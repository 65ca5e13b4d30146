"""Downloads: saved in the user's download folder under a numbered name when the name exists,
the existing file untouched; the window stays on its page; a notification when done and when a
transfer fails."""

import os
import unittest

from harness import SessionTestCase, wait_until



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


if __name__ == "__main__":
    unittest.main()

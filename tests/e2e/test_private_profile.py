"""The folders that hold the session (profile with cookies and storage, cache) are the user's
alone: created 0700, and tightened when an earlier start left them open."""

import os
import stat
import unittest

from harness import SessionTestCase

IDENTIFIER = "com.dorvane.velmo"


class PrivateProfileTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "window"

    def start_and_close(self, profile):
        since = self.fake_service.mark()
        run = self.session.launch(profile=profile)
        self.fake_service.wait_report("load", timeout=90, since=since)
        self.close_and_expect_zero(run)

    def session_folders(self, profile):
        return {"profile": os.path.join(profile.data, IDENTIFIER),
                "cache": os.path.join(profile.cache, IDENTIFIER)}

    def assert_private(self, folders):
        for name, folder in folders.items():
            with self.subTest(folder=name):
                self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), 0o700, folder)

    def test_new_folders_are_created_private(self):
        profile = self.session.new_profile()
        os.rmdir(profile.cache)  # a missing base folder is created private too
        self.start_and_close(profile)
        folders = self.session_folders(profile)
        self.assert_private(folders)
        self.assertEqual(stat.S_IMODE(os.stat(profile.cache).st_mode), 0o700)
        cookies = os.path.join(folders["profile"], "cookies.sqlite")
        self.assertTrue(os.path.exists(cookies), os.listdir(folders["profile"]))

    def test_open_folders_of_an_earlier_start_are_tightened(self):
        profile = self.session.new_profile()
        folders = self.session_folders(profile)
        for folder in folders.values():
            os.makedirs(folder)
            os.chmod(folder, 0o755)
        self.start_and_close(profile)
        self.assert_private(folders)


if __name__ == "__main__":
    unittest.main()

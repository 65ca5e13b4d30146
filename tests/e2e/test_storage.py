"""Sign-in state survives a restart: local storage written just before the window closes, and
a persistent cookie."""

import os
import unittest

from harness import SessionTestCase

RESTARTS = 3


class StorageTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "storage"

    def test_local_storage_written_just_before_close_survives_restarts(self):
        profile = self.session.new_profile()
        self.fake_service.login_cookie = "velmo_e2e_session=signed-in; Max-Age=86400; Path=/; Secure"
        previous_token = None
        for start in range(RESTARTS + 1):
            with self.subTest(start=start):
                since = self.fake_service.mark()
                run = self.session.launch(profile=profile)
                seen = self.fake_service.wait_report("storage", timeout=90, since=since)
                self.assertEqual(seen["previous"], previous_token)
                if start > 0:
                    self.assertIn("velmo_e2e_session=signed-in", seen["cookie"])
                    login = [r for r in self.fake_service.requests() if r.path == "/login"][-1]
                    self.assertIn("velmo_e2e_session=signed-in", login.cookie or "")
                stored = self.fake_service.wait_report("stored", timeout=30, since=since)
                # Closed as soon as the page has written: nothing gives the engine extra time.
                self.close_and_expect_zero(run)
                previous_token = stored["token"]

    def test_profile_lives_under_the_application_data_folder(self):
        profile = self.session.new_profile()
        since = self.fake_service.mark()
        run = self.session.launch(profile=profile)
        self.fake_service.wait_report("stored", timeout=90, since=since)
        self.close_and_expect_zero(run)
        folder = os.path.join(profile.data, "com.dorvane.velmo")
        self.assertTrue(os.path.isdir(folder), os.listdir(profile.data))


if __name__ == "__main__":
    unittest.main()

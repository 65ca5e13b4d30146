"""Camera grants and frames: a cross-origin frame the service page delegates the camera to
inherits the grant under the engine's permissions policy, a frame it does not delegate to is
refused."""

import unittest

from harness import SessionTestCase


class FramePermissionTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "frames"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        fake_service = cls.session.fake_service
        cls.frames = fake_service.wait_report("frames", timeout=90)["results"]

    def test_frame_the_page_delegates_to_gets_the_camera(self):
        self.assertEqual(self.frames["delegated"], {"ok": True, "tracks": ["video"]})

    def test_frame_without_delegation_is_refused(self):
        self.assertFalse(self.frames["plain"]["ok"], self.frames["plain"])
        self.assertIn("NotAllowedError", self.frames["plain"]["error"])


if __name__ == "__main__":
    unittest.main()

"""Microphone and camera: granted without a prompt to the service origin, not to another one."""

import unittest

from harness import SessionTestCase

SERVICE = "https://localhost:8443"
OTHER = "https://127.0.0.1:8443"


class MediaPermissionTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "media"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        standin = cls.session.standin
        first = standin.wait_report("media", timeout=90)
        second = standin.wait_report("media", timeout=60, since=standin.reports().index(first) + 1)
        cls.results = {first["origin"]: first["results"], second["origin"]: second["results"]}

    def test_service_origin_gets_microphone_and_camera(self):
        results = self.results[SERVICE]
        for constraint, tracks in (("audio", ["audio"]), ("video", ["video"]),
                                   ("both", ["audio", "video"])):
            with self.subTest(constraint=constraint):
                self.assertEqual(results[constraint], {"ok": True, "tracks": tracks})

    def test_other_origin_is_refused(self):
        results = self.results[OTHER]
        for constraint in ("audio", "video", "both"):
            with self.subTest(constraint=constraint):
                self.assertFalse(results[constraint]["ok"], results[constraint])
                # Refused by the engine's default handling, not left hanging on a prompt.
                self.assertIn("NotAllowedError", results[constraint]["error"])


if __name__ == "__main__":
    unittest.main()

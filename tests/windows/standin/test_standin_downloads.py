"""Downloads: the shell names each file in the user's Downloads folder, never over a file that
is there, keeps the engine's own download UI, and announces each end but a cancel by a
notification. One Wine start for all of them."""

import os
import re
import unittest
import uuid

import harness

SERVICE = "https://localhost:8443"
RUN = uuid.uuid4().hex[:8]  # the Downloads folder outlives the run: names of this run only

# (what it shows, the name the response suggests, how it ends, the saved name or None)
CASES = [
    ("a name is kept", f"report-{RUN}.pdf", "completed", f"report-{RUN}.pdf"),
    ("a taken name gets a number", f"report-{RUN}.pdf", "completed", f"report-{RUN} (1).pdf"),
    ("a colon would write a hidden stream", f"notes:{RUN}.txt", "completed", f"notes_{RUN}.txt"),
    ("a device name is no file", f"con.{RUN}.txt", "completed", f"_con.{RUN}.txt"),
    ("trailing dots and spaces go", f"trailing-{RUN}.txt. ", "completed", f"trailing-{RUN}.txt"),
    ("a failed download", f"broken-{RUN}.zip", "network_failed", f"broken-{RUN}.zip"),
    ("a cancelled download", f"cancelled-{RUN}.zip", "user_canceled", f"cancelled-{RUN}.zip"),
]

# Started together, the first still running when the second starts (its file not written yet):
# (what it shows, the name the response suggests, the saved name).
TOGETHER = [
    ("the first of two names alike but for case", f"Case-{RUN}.txt", f"Case-{RUN}.txt"),
    ("NTFS takes them for one name", f"case-{RUN}.TXT", f"case-{RUN} (1).TXT"),
]


def unix_path(build, windows):
    # The test session's Wine prefix: C: is its drive_c.
    drive, rest = windows.split(":", 1)
    assert drive.upper() == "C", windows
    return os.path.join(build, "wine", "drive_c", *rest.strip("\\").split("\\"))


def scenario():
    steps = [{"wait": "navigation_completed", "where": {"success": True}}]
    for index, (_, name, outcome, _) in enumerate(CASES, start=1):
        # One after the other: the next name depends on the file the one before made.
        steps.append({"download": f"{SERVICE}/files/{index}", "name": name, "outcome": outcome})
        steps.append({"wait": "download_state", "count": index})
    for index, (_, name, _) in enumerate(TOGETHER, start=len(CASES) + 1):
        steps.append({"download": f"{SERVICE}/files/{index}", "name": name})
    steps.append({"wait": "download_state", "count": len(CASES) + len(TOGETHER)})
    # The notices are shown off the window's thread; the window closes once they had time.
    steps.append({"pause_ms": 3000})
    steps.append({"close": True})
    return {"timeout_ms": 60000, "steps": steps}


class Downloads(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(scenario())
        build = harness.required("VELMO_WINDOWS_BUILD")
        for started in cls.played.of("download_starting"):
            path = unix_path(build, started["path"])
            if os.path.exists(path):
                cls.addClassCleanup(os.remove, path)

    def test_the_scenario_ran_to_its_end_and_closing_ends_with_zero(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])

    def test_each_download_is_named_in_the_downloads_folder_never_over_a_file(self):
        started = self.played.of("download_starting")
        self.assertEqual(len(started), len(CASES) + len(TOGETHER), self.played.stderr[-3000:])
        for (meaning, _, _, saved), event in zip(CASES, started):
            with self.subTest(meaning):
                folder, name = event["path"].rsplit("\\", 1)
                self.assertEqual(name, saved)
                self.assertTrue(folder.endswith("\\Downloads"), folder)
                self.assertNotIn("Public", folder)  # not the engine's own choice
                self.assertFalse(event["existed"], event)
                self.assertFalse(event["cancel"], event)
                self.assertFalse(event["handled"], "the engine's own download UI stays")

    def test_a_name_still_downloading_is_taken_whatever_its_case(self):
        started = self.played.of("download_starting")[len(CASES):]
        for (meaning, _, saved), event in zip(TOGETHER, started):
            with self.subTest(meaning):
                self.assertEqual(event["path"].rsplit("\\", 1)[1], saved)

    def test_each_end_but_a_cancel_is_announced(self):
        notices = re.findall(r"download notice '([^']*)'", self.played.stderr)
        expected = ["Download complete" if outcome == "completed" else "Download failed"
                    for _, _, outcome, _ in CASES if outcome != "user_canceled"]
        expected += ["Download complete"] * len(TOGETHER)
        self.assertEqual(notices, expected, self.played.stderr[-3000:])
        self.assertIn(f"download broken-{RUN}.zip failed: the network connection failed",
                      self.played.stderr)
        self.assertIn(f"download cancelled-{RUN}.zip failed: it was cancelled", self.played.stderr)


if __name__ == "__main__":
    unittest.main()

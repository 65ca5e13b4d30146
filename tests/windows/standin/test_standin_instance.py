"""One instance per user: a later start while the first runs hands over to it and ends with 0,
before it makes a window or touches the profile; the first window comes back from the taskbar.
A start after the first one ended runs as usual, and so does a start whose mutex name another
user or program took first (a squatter)."""

import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import harness

HANDED_OVER = "Velmo Workspace is running already: its window was asked to show"
BROUGHT_TO_FRONT = "window brought to the front for a later start"


def window_states(path):
    try:
        with open(path, encoding="utf-8") as lines:
            events = [json.loads(line) for line in lines if line.strip().endswith("}")]
    except OSError:
        return []
    return [e for e in events if e["event"] == "window_state"]


class LaterStart:
    """Plays the user who starts the program again while its window is minimised: once the first
    run wrote the minimised window's state, runs a second start to its end, then lets the first
    run look at its window again and close by making the `done` file."""

    def __init__(self, done):
        self.done = done
        self.second = None

    def __call__(self, transcript):
        try:
            deadline = time.monotonic() + 90
            while not window_states(transcript) and time.monotonic() < deadline:
                time.sleep(0.2)
            if window_states(transcript):
                self.second = harness.run({"timeout_ms": 20000, "steps": [{"close": True}]},
                                          timeout=120)
        finally:
            with open(self.done, "w", encoding="utf-8"):
                pass


class SingleInstance(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = tempfile.mkdtemp(prefix="velmo-instance-")
        cls.addClassCleanup(shutil.rmtree, folder, ignore_errors=True)
        done = os.path.join(folder, "done")
        cls.user = LaterStart(done)
        cls.first = harness.run(
            {"timeout_ms": 150000,
             "steps": [{"wait": "navigation_completed", "where": {"success": True}},
                       {"minimise": True}, {"window_state": True},
                       {"until_file": harness.windows_path(done)}, {"window_state": True},
                       {"close": True}]},
            alongside=cls.user)
        cls.after = harness.run({"timeout_ms": 30000,
                                 "steps": [{"wait": "navigation_completed"}, {"close": True}]})

    def test_the_first_run_played_to_its_end_and_ends_with_zero(self):
        self.assertIsNone(self.first.first("scenario_timeout"), self.first.stderr[-3000:])
        self.assertEqual(self.first.status, 0, self.first.stderr[-3000:])

    def test_a_later_start_hands_over_and_ends_with_zero(self):
        second = self.user.second
        self.assertIsNotNone(second, "the second start did not run")
        self.assertEqual(second.status, 0, second.stderr[-3000:])
        self.assertIn(HANDED_OVER, second.stderr)

    def test_a_later_start_makes_no_engine_window_or_profile(self):
        second = self.user.second
        self.assertIsNotNone(second, "the second start did not run")
        for event in ("version_asked", "environment", "controller_requested"):
            self.assertEqual(second.of(event), [], event)

    def test_the_minimised_window_comes_back_to_the_front(self):
        states = self.first.of("window_state")
        self.assertEqual(len(states), 2, self.first.stderr[-3000:])
        self.assertTrue(states[0]["iconic"], states)
        self.assertIn(BROUGHT_TO_FRONT, self.first.stderr)
        self.assertEqual(states[1], dict(states[1], iconic=False, visible=True, foreground=True))

    def test_a_start_after_the_first_ended_runs_as_usual(self):
        self.assertEqual(self.after.status, 0, self.after.stderr[-3000:])
        self.assertNotIn(HANDED_OVER, self.after.stderr)
        self.assertIsNotNone(self.after.first("environment"))


# (the squatter's object, what the shell writes about it)
SQUATTERS = [
    ("event", "cannot be opened"),   # another kind of object under the name
    ("locked", "cannot be opened"),  # a mutex whose DACL lets nobody in
    ("foreign", "belongs to another user"),
]


def run_beside_squatter(kind):
    """A start of the shell while the squatter holds an object of `kind` under the mutex's name;
    returns the run, or raises when the squatter could not take the name."""
    folder = tempfile.mkdtemp(prefix="velmo-squatter-")
    try:
        ready, done = os.path.join(folder, "ready"), os.path.join(folder, "done")
        squatter = subprocess.Popen(
            [harness.required("VELMO_WINE_RUN"), harness.required("VELMO_WINDOWS_BUILD"),
             harness.required("VELMO_INSTANCE_SQUATTER"), kind, harness.windows_path(ready),
             harness.windows_path(done)],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            deadline = time.monotonic() + 60
            while not os.path.exists(ready) and squatter.poll() is None:
                if time.monotonic() > deadline:
                    raise RuntimeError("the squatter did not start")
                time.sleep(0.2)
            if not os.path.exists(ready):
                raise RuntimeError("the squatter failed: " + squatter.communicate()[1])
            return harness.run({"timeout_ms": 30000,
                                "steps": [{"wait": "navigation_completed"}, {"close": True}]})
        finally:
            with open(done, "w", encoding="utf-8"):
                pass
            squatter.communicate(timeout=60)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class Squatter(unittest.TestCase):
    def test_a_name_taken_by_someone_else_does_not_keep_the_user_out(self):
        for kind, written in SQUATTERS:
            with self.subTest(kind):
                played = run_beside_squatter(kind)
                self.assertEqual(played.status, 0, played.stderr[-3000:])
                self.assertNotIn(HANDED_OVER, played.stderr)
                self.assertIsNotNone(played.first("environment"), played.stderr[-3000:])
                self.assertIn(written, played.stderr)
                self.assertIn("no single instance", played.stderr)


if __name__ == "__main__":
    unittest.main()

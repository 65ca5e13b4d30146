"""The shell against the stand-in engine where a careless shell goes wrong: start-up failures,
frames of the local origin, answers and frames kept past their document, the page's focus,
new windows without the user, and engine processes that fail."""

import os
import shutil
import subprocess
import threading
import time
import unittest

import harness

LOCAL = "http://velmo.localhost"
SERVICE = "https://localhost:8443"
# Above the size the bridge reads on the calling thread: the call goes to a worker thread.
WORKER_PAD = "x" * (20 * 1024)
OK = 0


def session_display():
    path = os.path.join(harness.required("VELMO_WINDOWS_BUILD"), "wine-session", "display")
    with open(path, encoding="utf-8") as text:
        return text.read().strip()


class DialogCloser(threading.Thread):
    """Presses Return on the first window titled "Error" on the session's display."""

    def __init__(self):
        super().__init__(daemon=True)
        if shutil.which("xdotool") is None:
            raise RuntimeError("xdotool is not installed")
        self.env = dict(os.environ, DISPLAY=session_display())
        self.seen = False
        self.stop = threading.Event()

    def run(self):
        while not self.stop.is_set():
            found = subprocess.run(["xdotool", "search", "--name", "^Error$"], env=self.env,
                                   capture_output=True, text=True, check=False).stdout.split()
            if found:
                self.seen = True
                time.sleep(0.5)
                subprocess.run(["xdotool", "key", "--window", found[0], "Return"], env=self.env,
                               check=False)
            time.sleep(0.3)


class WindowMover(threading.Thread):
    """Moves and activates the main window on the session's display, over and over, until
    stopped: the window moves only after the web view exists, whenever that is."""

    def __init__(self):
        super().__init__(daemon=True)
        if shutil.which("xdotool") is None:
            raise RuntimeError("xdotool is not installed")
        self.env = dict(os.environ, DISPLAY=session_display())
        self.stop = threading.Event()

    def run(self):
        step = 0
        while not self.stop.is_set():
            found = subprocess.run(["xdotool", "search", "--name", "^Velmo Workspace$"],
                                   env=self.env, capture_output=True, text=True,
                                   check=False).stdout.split()
            if found:
                step += 1
                subprocess.run(["xdotool", "windowmove", found[0], str(20 + step % 2 * 40), "30"],
                               env=self.env, check=False)
                subprocess.run(["xdotool", "windowactivate", found[0]], env=self.env,
                               capture_output=True, check=False)
            time.sleep(0.5)


def run_closing_dialogs(scenario):
    closer = DialogCloser()
    closer.start()
    try:
        return harness.run(scenario, timeout=120), closer.seen
    finally:
        closer.stop.set()
        closer.join()


# (name, scenario fields, dialog expected)
STARTUP_FAILURES = [
    ("environment creation fails", {"environment_result": "0x80004005"}, False),
    ("controller creation fails", {"controller_result": "0x80004005"}, False),
    ("the document scripts cannot be registered", {"script_result": "0x80004005"}, False),
    ("the engine finds no runtime it can use", {"environment_result": "0x80070002"}, True),
    ("the runtime is older than the SDK's", {"runtime_version": "120.0.2210.91"}, True),
]


class StartupFailures(unittest.TestCase):
    def test_each_failure_ends_fatally_with_the_dialog_where_the_runtime_is_missing(self):
        for name, fields, dialog in STARTUP_FAILURES:
            with self.subTest(name):
                # Nothing to play: a shell that stays up is closed when the wait times out.
                scenario = {"timeout_ms": 20000, "steps": [{"wait": "never_written"}]}
                scenario.update(fields)
                run, dialog_seen = run_closing_dialogs(scenario)
                self.assertEqual(run.status, 101, run.stderr)
                self.assertIsNone(run.first("scenario_timeout"), run.stderr)
                self.assertIn("fatal error", run.stderr)
                self.assertEqual(dialog_seen, dialog, run.stderr)
                self.assertIsNone(run.first("navigate"))
                self.assertEqual(run.of("refused"), [])


def app_name_call(call_id, pad=""):
    return {"message": {"id": call_id, "cmd": "plugin:app|name", "args": {"pad": pad}},
            "source": LOCAL + "/"}


def behaviour_scenario():
    steps = [
        {"wait": "navigation_completed", "where": {"success": True}},
        # A service page frames the local origin, and a page of its own.
        {"frame": "local", "uri": LOCAL + "/"},
        {"frame": "service", "uri": SERVICE + "/embed"},
        {"wait": "frame_document_created", "where": {"frame": "service"}},
        # A page opens a window without the user.
        {"new_window": "https://elsewhere.example/", "user": False},
        # A frame answers, goes, and must be let go of.
        {"frame": "gone", "uri": SERVICE + "/gone"},
        {"wait": "frame_document_created", "where": {"frame": "gone"}},
        {"message": {"id": 1, "cmd": "plugin:notification|is_permission_granted", "args": {}},
         "frame": "gone"},
        {"wait": "post_message", "where": {"frame": "gone"}},
        {"frame_destroyed": "gone"},
        {"wait": "frame_released", "where": {"frame": "gone"}},
        # A call answered on a worker thread.
        app_name_call(2, WORKER_PAD),
        {"wait": "post_message", "count": 2},
        # A call on a worker thread, its document replaced before the answer: the answer is
        # dropped, and the next document's call (ids start again there) gets only its own.
        dict(app_name_call(4, WORKER_PAD), then_new_document=True),
        app_name_call(5),
        {"wait": "post_message", "count": 3},
        # The renderer dies, then the browser process.
        {"process_failed": "render_process_exited"},
        {"wait": "navigation_completed", "count": 2, "where": {"success": True}},
        {"process_failed": "browser_process_exited"},
        {"wait": "environment", "count": 2},
        {"wait": "navigation_completed", "count": 3, "where": {"success": True}},
        # The new web view serves calls as the first did.
        app_name_call(3),
        {"wait": "post_message", "count": 4},
        # The window is moved on the display (WindowMover).
        {"wait": "parent_moved"},
        {"close": True},
    ]
    return {"timeout_ms": 30000, "steps": steps}


class Behaviour(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        mover = WindowMover()
        mover.start()
        try:
            cls.played = harness.run(behaviour_scenario())
        finally:
            mover.stop.set()
            mover.join()

    def test_the_scenario_ran_to_its_end_and_closing_ends_with_zero(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.first("scenario_timeout"))
        self.assertEqual(self.played.status, 0, self.played.stderr)
        self.assertEqual(self.played.of("refused"), [])

    def test_a_service_page_cannot_frame_the_local_origin(self):
        starts = {e["frame"]: e["cancelled"] for e in self.played.of("frame_navigation_starting")}
        self.assertTrue(starts["local"])
        self.assertFalse(starts["service"])
        self.assertIsNone(self.played.first("frame_document_created", frame="local"))

    def test_a_new_window_without_the_user_is_refused_and_logged(self):
        request = self.played.first("new_window")
        self.assertTrue(request["handled"], request)
        self.assertFalse(request["new_window_set"], request)
        self.assertIn("refused: not asked for by the user", self.played.stderr)

    def test_a_destroyed_frame_is_let_go_of_before_the_window_closes(self):
        released = self.played.first("frame_released", frame="gone")
        self.assertIsNotNone(released)
        self.assertLess(released["seq"], self.played.first("close_requested")["seq"])

    def test_no_engine_object_is_referenced_from_another_thread(self):
        answered = {m["json"]["id"] for m in self.played.of("post_message")}
        self.assertIn(2, answered)
        self.assertEqual(self.played.of("off_thread_references"), [])

    def test_an_answer_goes_only_to_the_document_that_asked(self):
        answered = [m["json"]["id"] for m in self.played.of("post_message")]
        self.assertIn(5, answered)
        self.assertNotIn(4, answered)

    def test_the_page_gets_the_focus_when_each_web_view_is_made(self):
        second_engine = self.played.of("environment")[1]["seq"]
        navigations = [e["seq"] for e in self.played.of("navigate")]
        firsts = [navigations[0], next(n for n in navigations if n > second_engine)]
        focus = [e["seq"] for e in self.played.of("move_focus", reason=OK)]
        # Programmatic focus before each web view's first navigation.
        self.assertTrue(any(f < firsts[0] for f in focus), focus)
        self.assertTrue(any(second_engine < f < firsts[1] for f in focus), focus)

    def test_moving_the_window_tells_the_engine(self):
        self.assertIsNotNone(self.played.first("parent_moved"))

    def test_a_dead_renderer_reloads_and_a_dead_browser_gets_a_new_engine(self):
        failures = [e["seq"] for e in self.played.of("process_failed")]
        self.assertEqual(len(failures), 2)
        # The page on screen is loaded again, from inside the event (before the stand-in
        # writes it down).
        navigations = self.played.of("navigate")
        again = [n for n in navigations if navigations[0]["seq"] < n["seq"] < failures[1]]
        self.assertEqual([n["uri"] for n in again], [navigations[0]["uri"]])
        self.assertEqual(self.played.of("reload"), [])
        environments = self.played.of("environment")
        self.assertEqual(len(environments), 2)
        self.assertGreater(environments[1]["seq"], failures[1])
        self.assertEqual(environments[0]["user_data_folder"], environments[1]["user_data_folder"])
        # Made once the old browser process said it released the profile (BrowserProcessExited).
        self.assertFalse(environments[1]["profile_in_use"], environments[1])
        # The new web view is set up as the first: scripts and the local filter, then the page.
        later = [e for e in self.played.events if e["seq"] > environments[1]["seq"]]
        kinds = [e["event"] for e in later]
        self.assertIn("script", kinds)
        self.assertLess(kinds.index("filter"), kinds.index("navigate"))
        self.assertLess(kinds.index("script"), kinds.index("navigate"))
        answered = {m["json"]["id"]: m for m in self.played.of("post_message")}
        self.assertTrue(answered[3]["json"]["ok"], answered[3])


if __name__ == "__main__":
    unittest.main()

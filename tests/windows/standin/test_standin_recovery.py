"""The shell against the stand-in engine when the engine's processes fail: each kind of
ProcessFailed gets its answer (the page loaded again, a new engine, the not-responding bar, or
nothing), and a page that keeps failing stops with the "stopped unexpectedly" bar until the
user presses its Reload. Read from the transcript and the executable's log."""

import json
import os
import shutil
import subprocess
import time
import unittest

import harness

LOGIN = "https://localhost:8443/login"
PAGE = "(page https://localhost:8443)"
OK = 0

# (kind played, what the shell logs, what it does: "navigate", "engine" or None)
KINDS = [
    ("render_process_exited", "the page's web process crashed " + PAGE + "; loading the page again",
     "navigate"),
    ("frame_render_process_exited", "a frame's renderer process ended " + PAGE, None),
    ("gpu_process_exited", "the web view's GPU process ended " + PAGE, None),
    ("utility_process_exited", "a helper process of the web view ended " + PAGE, None),
    ("browser_process_exited",
     "the web view's browser process ended " + PAGE + "; starting a new engine and loading the "
     "page again", "engine"),
]


def kinds_scenario():
    steps = [{"wait": "navigation_completed", "where": {"success": True}}]
    navigations, environments, answers = 1, 1, 0
    for kind, _, does in KINDS:
        steps.append({"process_failed": kind})
        if does == "navigate":
            navigations += 1
        elif does == "engine":
            environments += 1
            navigations += 1
            steps.append({"wait": "environment", "count": environments})
        # A message of the page after each: the shell has acted on the failure before it, and
        # the message comes from the page loaded since (the engine confirms a caller's origin
        # after the message, by when the document before has gone).
        steps.append({"wait": "navigate", "count": navigations})
        steps.append({"wait": "navigation_completed", "count": navigations,
                      "where": {"success": True}})
        steps.append({"message": {"id": 1, "cmd": "plugin:app|name", "args": {}}})
        # Answered before the next failure: the engine confirms the caller's origin first, and
        # a failure that takes the engine would take the answer with it.
        answers += 1
        steps.append({"wait": "post_message", "count": answers})
    # The page hangs (the engine repeats its report), then a message of the page shows that
    # it answers again.
    steps.append({"process_failed": "render_process_unresponsive"})
    steps.append({"process_failed": "render_process_unresponsive"})
    steps.append({"message": {"id": 2, "cmd": "plugin:app|name", "args": {}}})
    steps.append({"wait": "post_message", "count": len(KINDS) + 1})
    steps.append({"close": True})
    return {"timeout_ms": 30000, "steps": steps}


def session_display():
    path = os.path.join(harness.required("VELMO_WINDOWS_BUILD"), "wine-session", "display")
    with open(path, encoding="utf-8") as text:
        return text.read().strip()


def read_transcript(path):
    try:
        with open(path, encoding="utf-8") as lines:
            return [json.loads(line) for line in lines if line.strip().endswith("}")]
    except OSError:
        return []


class BarUser:
    """Plays the user at the bar: once the transcript shows `failures` process failures and a few
    quiet seconds after them, notes the transcript, then clicks the bar's button until
    `done(before, now)` holds for the transcript before the click and now. Phases run in
    order."""

    QUIET = 3.0
    RELOAD = 56  # the buttons' middles, in pixels from the window's right edge
    WAIT = 160

    def __init__(self, phases):
        if shutil.which("xdotool") is None:
            raise RuntimeError("xdotool is not installed")
        self.env = dict(os.environ, DISPLAY=session_display())
        self.phases = phases
        self.seen = []  # per phase: (transcript before the click, transcript after it)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              check=False).stdout

    def click(self, from_right):
        found = self.xdotool("search", "--name", "^Velmo Workspace$").split()
        if not found:
            return
        geometry = dict(line.strip().split("=", 1) for line in
                        self.xdotool("getwindowgeometry", "--shell", found[0]).splitlines()
                        if "=" in line)
        width = int(geometry.get("WIDTH", "0"))
        # 20 pixels below the client area's top (the window's caption, if Wine draws one, is
        # tried as well).
        for top in (20, 43):
            self.xdotool("mousemove", "--window", found[0], str(width - from_right), str(top),
                         "click", "1")
            time.sleep(0.3)

    def __call__(self, transcript):
        deadline = time.monotonic() + 120
        for failures, button, done in self.phases:
            while time.monotonic() < deadline:
                events = read_transcript(transcript)
                if sum(e["event"] == "process_failed" for e in events) >= failures:
                    break
                time.sleep(0.2)
            time.sleep(self.QUIET)
            before = read_transcript(transcript)
            after = before
            while time.monotonic() < deadline and not done(before, after):
                self.click(button)
                time.sleep(0.5)
                after = read_transcript(transcript)
            self.seen.append((before, after))


def one_more(event):
    """Done when the transcript has one more `event` than before the click."""
    def done(before, now):
        return sum(e["event"] == event for e in now) > sum(e["event"] == event for e in before)
    return done


def page_back_in_place(before, now):
    """Done when the web view got the window's top again after the click (the bar went)."""
    return any(e["event"] == "bounds" and e["rect"][1] == 0 for e in now[len(before):])


def loop_scenario():
    steps = [{"wait": "navigation_completed", "where": {"success": True}}]
    # Four dead renderers in a row: three reloads, then the bar; Reload brings the page back.
    for count in (2, 3, 4):
        steps += [{"process_failed": "render_process_exited"},
                  {"wait": "navigate", "count": count}]
    steps += [{"process_failed": "render_process_exited"}, {"wait": "navigate", "count": 5}]
    # Four dead browser processes: three new engines, then the bar; Reload makes the fourth.
    for count in (2, 3, 4):
        steps += [{"process_failed": "browser_process_exited"},
                  {"wait": "environment", "count": count}]
    steps += [{"process_failed": "browser_process_exited"}, {"wait": "environment", "count": 5},
              {"wait": "navigation_completed", "count": 9, "where": {"success": True}},
              {"close": True}]
    return {"timeout_ms": 60000, "steps": steps}


class EachKind(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(kinds_scenario())

    def test_the_scenario_ran_to_its_end_and_closing_ends_with_zero(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])
        self.assertEqual(self.played.of("refused"), [])

    def test_each_failure_is_answered_by_its_kind_and_logged_once(self):
        self.assertEqual(len(self.played.of("process_failed")), len(KINDS) + 2)
        # Each kind is played after the page's message before it (the first after the first
        # load), and answered before the next; the shell acts inside the engine's event.
        marks = [self.played.first("navigation_completed")["seq"]]
        marks += [e["seq"] for e in self.played.of("message_sent")]
        for index, (kind, line, does) in enumerate(KINDS):
            with self.subTest(kind=kind):
                self.assertEqual(self.played.stderr.count(line), 1, self.played.stderr[-3000:])
                between = [e["event"] for e in self.played.events
                           if marks[index] < e["seq"] < marks[index + 1]]
                self.assertIn("process_failed", between)
                self.assertEqual("navigate" in between, does is not None, between)
                self.assertEqual("environment" in between, does == "engine", between)
                self.assertNotIn("reload", between)
        self.assertEqual(self.played.stderr.count("not responding " + PAGE), 1)

    def test_the_page_loaded_again_is_the_windows_own_page(self):
        self.assertEqual({e["uri"] for e in self.played.of("navigate")}, {LOGIN})

    def test_a_new_engine_is_set_up_like_the_first(self):
        environments = self.played.of("environment")
        self.assertEqual(len(environments), 2)
        self.assertEqual(environments[0]["user_data_folder"], environments[1]["user_data_folder"])
        # Made once the old browser process said it released the profile.
        self.assertFalse(environments[1]["profile_in_use"], environments[1])
        later = [e["event"] for e in self.played.events if e["seq"] > environments[1]["seq"]]
        self.assertLess(later.index("script"), later.index("navigate"))
        self.assertLess(later.index("filter"), later.index("navigate"))

    def test_a_hang_shows_the_bar_above_the_page_until_the_page_answers(self):
        # From the page's message before the hang (the shell acts inside the engine's event,
        # before the stand-in writes the event down).
        before_hang = self.played.of("message_sent")[len(KINDS) - 1]
        bounds = [e["rect"] for e in self.played.of("bounds") if e["seq"] > before_hang["seq"]]
        self.assertGreater(bounds[0][1], 0, "the page did not move below the bar")
        self.assertEqual(bounds[-1][1], 0, "the page did not get its place back")
        self.assertIn("recovery bar shown: The workspace is not responding.", self.played.stderr)
        self.assertIn("the page's web process responds again " + PAGE, self.played.stderr)


class CrashLoop(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.user = BarUser([(4, BarUser.RELOAD, one_more("navigate")),
                            (8, BarUser.RELOAD, one_more("environment"))])
        cls.played = harness.run(loop_scenario(), alongside=cls.user)

    def test_the_scenario_ran_to_its_end_and_closing_ends_with_zero(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])

    def test_three_recoveries_then_the_bar_and_nothing_until_the_users_reload(self):
        stopped = "recovery bar shown: The workspace stopped unexpectedly."
        self.assertEqual(self.played.stderr.count(stopped), 2, self.played.stderr[-3000:])
        self.assertEqual(self.played.stderr.count("the user reloads the page"), 2)
        # When the user came, three seconds after the fourth failure: no fourth recovery; and
        # the click brought one.
        counts = [(sum(e["event"] == event for e in before), sum(e["event"] == event for e in after))
                  for event, (before, after) in zip(("navigate", "environment"), self.user.seen)]
        self.assertEqual([before for before, _ in counts], [4, 4])
        self.assertTrue(all(after > before for before, after in counts), counts)
        self.assertEqual(self.played.of("reload"), [])


def hang_scenario():
    unresponsive = {"process_failed": "render_process_unresponsive"}
    steps = [{"wait": "navigation_completed", "where": {"success": True}},
             # A hang the engine reports twice, then no more: the page answers again (ten
             # seconds of silence; the pause leaves room for a slow machine).
             unresponsive, {"pause_ms": 2000}, unresponsive, {"pause_ms": 20000},
             # A new hang, reported every three seconds; the user waits (BarUser, after the
             # third report of the run) and the bar comes back while the reports go on.
             unresponsive]
    for _ in range(8):
        steps += [{"pause_ms": 3000}, unresponsive]
    # Then a message of the page: it answers.
    steps += [{"message": {"id": 1, "cmd": "plugin:app|name", "args": {}}},
              {"wait": "post_message"}, {"close": True}]
    return {"timeout_ms": 120000, "steps": steps}


class Hang(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.user = BarUser([(3, BarUser.WAIT, page_back_in_place)])
        cls.played = harness.run(hang_scenario(), alongside=cls.user)

    def test_the_scenario_ran_to_its_end_and_closing_ends_with_zero(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])

    def test_the_bar_goes_when_the_reports_stop_and_comes_back_after_wait(self):
        shown = "recovery bar shown: The workspace is not responding."
        steps = {shown: "shown", "recovery bar hidden": "hidden",
                 "the user waits for the page": "wait",
                 "the page's web process responds again " + PAGE: "answers",
                 "the page's web process is not responding " + PAGE: "hangs"}
        seen = [word for line in self.played.stderr.splitlines()
                for text, word in steps.items() if line.endswith(text) or text + ";" in line]
        self.assertEqual(seen, ["hangs", "shown", "answers", "hidden",
                                "hangs", "shown", "hidden", "wait", "shown",
                                "answers", "hidden"], self.played.stderr[-3000:])
        self.assertEqual(self.played.of("navigate")[1:], [], "a hang reloaded by itself")


if __name__ == "__main__":
    unittest.main()

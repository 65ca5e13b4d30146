"""What one input of the user buys a page: a request the engine calls the user's opens nothing
without an input since the window came; a page that asks for twenty new windows after one
real input event (the engine calls each request the user's) reaches the default browser once;
the next input allows one more launch, and the browser and the mail program share that one
launch. The launches are seen where they land: the Wine prefix's handler of http, https and
mailto is a recorder for the run (the earlier handler is put back afterwards), and the input
is real, a pointer move and click on the window through xdotool on the session's display."""

import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import harness

SCHEMES = ("http", "https", "mailto")
MAIL = "mailto:someone@example.com"
PHASE_WINDOWS = 20
PARKED = (1279, 1023)  # the bottom right corner of the session's 1280 x 1024 screen


def browser_address(n):
    return f"https://browser.example/{n}"


def session_display():
    path = os.path.join(harness.required("VELMO_WINDOWS_BUILD"), "wine-session", "display")
    with open(path, encoding="utf-8") as text:
        return text.read().strip()


def wine(*args):
    command = [harness.required("VELMO_WINE_RUN"), harness.required("VELMO_WINDOWS_BUILD"), *args]
    return subprocess.run(command, capture_output=True, text=True, check=False)


def handler_key(scheme):
    # Wine's HKEY_CLASSES_ROOT is the machine's classes (a user's own are not merged into it).
    return f"HKLM\\Software\\Classes\\{scheme}\\shell\\open\\command"


def registered_handler(scheme):
    shown = wine("reg", "query", handler_key(scheme), "/ve").stdout
    for line in shown.splitlines():
        if "REG_SZ" in line:
            return line.split("REG_SZ", 1)[1].strip()
    return None


def register(scheme, command):
    done = wine("reg", "add", handler_key(scheme), "/ve", "/d", command, "/f")
    if done.returncode != 0:
        raise RuntimeError(f"cannot register the {scheme} handler: {done.stderr}")


def read_lines(path):
    try:
        with open(path, encoding="utf-8") as text:
            return [line for line in text.read().splitlines() if line]
    except OSError:
        return []


def read_transcript(path):
    return [json.loads(line) for line in read_lines(path) if line.strip().endswith("}")]


def wait_for(condition, seconds=60):
    deadline = time.monotonic() + seconds
    while not condition() and time.monotonic() < deadline:
        time.sleep(0.2)
    return condition()


class User:
    """Acts as the user between the scenario's phases: once the transcript shows what the phase
    before played (and the launches it made arrived), one input on the window, then the file
    that lets the scenario go on."""

    def __init__(self, folder, launches):
        if shutil.which("xdotool") is None:
            raise RuntimeError("xdotool is not installed")
        self.env = dict(os.environ, DISPLAY=session_display())
        self.folder = folder
        self.launches = launches
        self.inputs = 0
        self.parked_outside = None  # whether the window appeared away from the pointer

    def park_pointer(self):
        # Wine turns a window that appears under a still pointer into an input event (a pointer
        # move), which would count as the user's: the pointer waits in the screen's corner, below
        # where the window appears.
        self.xdotool("mousemove", *map(str, PARKED))

    def pointer_under_window(self, window):
        geometry = dict(line.strip().split("=", 1) for line in
                        self.xdotool("getwindowgeometry", "--shell", window).splitlines()
                        if "=" in line)
        x, y, width, height = (int(geometry.get(k, "0")) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        return x <= PARKED[0] < x + width and y <= PARKED[1] < y + height

    def gate(self, n):
        return os.path.join(self.folder, f"input-{n}")

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              check=False).stdout

    def give_input(self):
        found = self.xdotool("search", "--name", "^Velmo Workspace$").split()
        if not found:
            return
        if self.parked_outside is None:
            self.parked_outside = not self.pointer_under_window(found[0])
        # A place of its own each time, so the pointer really moves.
        self.inputs += 1
        self.xdotool("mousemove", "--window", found[0], str(200 + 10 * self.inputs), "300",
                     "click", "1")

    def __call__(self, transcript):
        # (what the transcript shows before the input, launches that have arrived by then)
        phases = [
            (lambda events: any(e["event"] == "new_window" for e in events), 0),
            (lambda events: sum(e["event"] == "new_window" for e in events) > PHASE_WINDOWS, 1),
            (lambda events: any(e["event"] == "navigation_starting" and e["uri"] == MAIL
                                for e in events), 2),
        ]
        try:
            for n, (played, launched) in enumerate(phases):
                if not wait_for(lambda: played(read_transcript(transcript))):
                    return
                wait_for(lambda: len(read_lines(self.launches)) >= launched)
                self.give_input()
                with open(self.gate(n), "w", encoding="utf-8"):
                    pass
        finally:
            for n in range(len(phases)):
                with open(self.gate(n), "a", encoding="utf-8"):
                    pass


def scenario(user):
    def phase(n, first):
        return ([{"until_file": harness.windows_path(user.gate(n))}] +
                [{"new_window": browser_address(first + i), "user": True}
                 for i in range(PHASE_WINDOWS)])

    return {"timeout_ms": 150000,
            "steps": [{"wait": "navigation_completed", "where": {"success": True}},
                      # The engine's word alone, with no input since the window came: refused.
                      {"new_window": browser_address(0), "user": True},
                      # One input, twenty requests.
                      *phase(0, 1),
                      # The next input, twenty more, then a mail address clicked: the one
                      # launch of that input is used already.
                      *phase(1, PHASE_WINDOWS + 1),
                      {"navigate": MAIL, "user": True},
                      # One more input: the mail address goes to the mail program.
                      {"until_file": harness.windows_path(user.gate(2))},
                      {"navigate": MAIL, "user": True},
                      {"close": True}]}


class OneLaunchPerInput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = tempfile.mkdtemp(prefix="velmo-gestures-")
        cls.addClassCleanup(shutil.rmtree, folder, ignore_errors=True)
        cls.launches = os.path.join(folder, "launches.txt")
        recorder = harness.windows_path(harness.required("VELMO_LAUNCH_RECORDER"))
        for scheme in SCHEMES:
            earlier = registered_handler(scheme)
            if earlier is not None:
                cls.addClassCleanup(register, scheme, earlier)
            register(scheme, f'"{recorder}" "{harness.windows_path(cls.launches)}" "%1"')
        cls.user = user = User(folder, cls.launches)
        user.park_pointer()
        cls.played = harness.run(scenario(user), alongside=user)
        # A launch is a process of its own: the last may still be writing.
        wait_for(lambda: len(read_lines(cls.launches)) >= 3, seconds=30)

    def test_the_scenario_ran_to_its_end(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])
        self.assertEqual(len(self.played.of("new_window", user=True, handled=True)),
                         1 + 2 * PHASE_WINDOWS)

    def test_each_input_buys_one_launch_shared_by_the_browser_and_the_mail_program(self):
        self.assertTrue(self.user.parked_outside, "the window appeared under the pointer")
        self.assertEqual(read_lines(self.launches),
                         [browser_address(1), browser_address(PHASE_WINDOWS + 1), MAIL],
                         self.played.stderr[-3000:])

    def test_the_refusals_are_logged_and_throttled(self):
        lines = self.played.stderr.splitlines()
        refused = [line for line in lines if "new window for https://browser.example refused: "
                   "one per click or key press of the user" in line]
        # Five a minute; the rest counted when the window closes.
        self.assertEqual(len(refused), 5, refused)
        held_back = 1 + 2 * (PHASE_WINDOWS - 1) - 5
        self.assertTrue(any(f"{held_back} more refused new-window requests" in line
                            for line in lines), self.played.stderr[-3000:])
        self.assertIn("navigation to mailto: refused: one per click or key press of the user",
                      self.played.stderr)

if __name__ == "__main__":
    unittest.main()

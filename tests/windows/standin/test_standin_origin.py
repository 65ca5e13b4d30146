"""The origin bar: a page outside the window's scope shows its origin above the page (secure or
not), the page is placed below the bar, and the bar's button brings the window back to its own
page, where the bar goes. One Wine start; the user's click through xdotool."""

import json
import os
import shutil
import subprocess
import time
import unittest

import harness

ELSEWHERE = "https://elsewhere.example/help"
PLAIN = "http://plain.example:8080/page"
BACK_BUTTON = 108  # the button's middle, in pixels from the window's right edge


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


class BackClick:
    """Once the plain page loaded, clicks the bar's button until the window navigates again."""

    def __init__(self):
        if shutil.which("xdotool") is None:
            raise RuntimeError("xdotool is not installed")
        self.env = dict(os.environ, DISPLAY=session_display())

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              check=False).stdout

    def click(self):
        found = self.xdotool("search", "--name", "^Velmo Workspace$").split()
        if not found:
            return
        geometry = dict(line.strip().split("=", 1) for line in
                        self.xdotool("getwindowgeometry", "--shell", found[0]).splitlines()
                        if "=" in line)
        width = int(geometry.get("WIDTH", "0"))
        # 20 pixels below the client area's top (the caption, if Wine draws one, is tried too).
        for top in (20, 43):
            self.xdotool("mousemove", "--window", found[0], str(width - BACK_BUTTON), str(top),
                         "click", "1")
            time.sleep(0.3)

    def __call__(self, transcript):
        deadline = time.monotonic() + 90

        def navigations():
            return sum(e["event"] == "navigate" for e in read_transcript(transcript))

        while time.monotonic() < deadline:
            # The first page, the secure one elsewhere, the plain one.
            events = read_transcript(transcript)
            if sum(e["event"] == "navigation_completed" for e in events) >= 3:
                break
            time.sleep(0.2)
        before = navigations()
        while time.monotonic() < deadline and navigations() == before:
            self.click()
            time.sleep(0.5)


def scenario():
    return {"timeout_ms": 90000,
            "steps": [{"wait": "navigation_completed", "where": {"success": True}},
                      {"navigate": ELSEWHERE, "user": True},
                      {"wait": "navigation_completed", "count": 2},
                      {"navigate": PLAIN, "user": True},
                      {"wait": "navigation_completed", "count": 3},
                      {"wait": "navigate", "count": 2},
                      {"wait": "navigation_completed", "count": 4},
                      {"close": True}]}


class OriginBar(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(scenario(), alongside=BackClick())

    def test_the_scenario_ran_to_its_end_and_closing_ends_with_zero(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])

    def test_each_page_outside_the_scope_names_its_origin(self):
        shown = [line.split("origin bar shown: ", 1)[1]
                 for line in self.played.stderr.splitlines() if "origin bar shown: " in line]
        self.assertEqual(shown, ["elsewhere.example \u2014 secure connection",
                                 "plain.example:8080 \u2014 not secure"],
                         self.played.stderr[-3000:])

    def test_the_page_sits_below_the_bar_while_it_shows(self):
        tops = [e["rect"][1] for e in self.played.of("bounds")]
        self.assertIn(0, tops)
        self.assertTrue(any(top > 0 for top in tops), tops)
        self.assertEqual(tops[-1], 0, "the page has the window's top again")

    def test_the_button_goes_back_to_the_windows_own_page_and_the_bar_goes(self):
        navigations = [e["uri"] for e in self.played.of("navigate")]
        self.assertEqual(len(navigations), 2, navigations)
        self.assertEqual(navigations[0], navigations[1], "back to the first page")
        self.assertIn("origin bar hidden", self.played.stderr)


def keyboard_scenario():
    # The page has the keys; Alt and the button's underlined letter press it.
    return {"timeout_ms": 60000,
            "steps": [{"wait": "navigation_completed", "where": {"success": True}},
                      {"navigate": ELSEWHERE, "user": True},
                      {"wait": "navigation_completed", "count": 2},
                      {"key": "B", "modifiers": ["alt"]},
                      {"wait": "navigate", "count": 2},
                      {"wait": "navigation_completed", "count": 3},
                      # The bar is gone: the same key is the page's again.
                      {"key": "B", "modifiers": ["alt"]},
                      {"close": True}]}


class OriginBarKeys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(keyboard_scenario())

    def test_the_scenario_ran_to_its_end(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.of("refused"), [])

    def test_alt_and_the_letter_press_the_bars_button_while_it_shows(self):
        downs = [k for k in self.played.of("accelerator_key") if k["kind"] == "down"]
        self.assertEqual([k["handled"] for k in downs], [True, False], downs)
        navigations = [e["uri"] for e in self.played.of("navigate")]
        self.assertEqual(len(navigations), 2, navigations)
        self.assertEqual(navigations[0], navigations[1], "back to the first page")


if __name__ == "__main__":
    unittest.main()

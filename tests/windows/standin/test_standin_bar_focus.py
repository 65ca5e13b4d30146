"""The bars above the page are reached with Tab and Shift+Tab, as on Linux: the engine asks the
host to take the focus when the user tabs past the page's last (or before its first) element
(the controller's MoveFocusRequested), the bars' buttons take it from top to bottom, and past
their ends the page gets it back (MoveFocus with Next or Previous). One Wine start."""

import unittest

import harness

ELSEWHERE = "https://elsewhere.example/"
NEXT, PREVIOUS = 1, 2  # COREWEBVIEW2_MOVE_FOCUS_REASON
TAB = {"focused_key": "tab"}
SHIFT_TAB = {"focused_key": "tab", "modifiers": ["shift"]}


def scenario():
    steps = [
        {"wait": "navigation_completed", "where": {"success": True}},
        # No bar: nothing of the host's takes the focus, the engine keeps it.
        {"tab_out": "next"},
        # The origin bar alone.
        {"navigate": ELSEWHERE, "user": True},
        {"wait": "navigation_completed", "count": 2},
        {"tab_out": "next"}, TAB,
        {"tab_out": "previous"}, SHIFT_TAB,
        # The page hangs: the recovery strip (Wait, Reload) shows above the origin bar.
        {"process_failed": "render_process_unresponsive"},
        {"process_failed": "render_process_unresponsive"},
        {"tab_out": "next"}, TAB, TAB, TAB,
        {"tab_out": "previous"}, SHIFT_TAB, SHIFT_TAB, SHIFT_TAB,
        # Space presses the focused "Back": the window's own page comes, both bars go, and
        # the focus they had goes back to the page.
        {"tab_out": "previous"}, {"focused_key": 0x20},
        {"wait": "navigation_completed", "count": 3, "where": {"success": True}},
        {"window_state": True},
        {"close": True},
    ]
    return {"timeout_ms": 60000, "steps": steps}


def focus_name(focus):
    """The button's label without its mnemonic's '&' and after its first word, else the
    window ("host": the page's place in the stand-in, "none")."""
    if focus["window"].upper() == "BUTTON":
        return focus["text"].replace("&", "").split()[0]
    return focus["window"]


# What the user does and where the focus goes, in order: ("requested", reason, handled,
# focus after the handlers), ("page", reason) for the host's MoveFocus, ("key", focus after it),
# ("state", focus) when the window's state is read.
EXPECTED = [
    ("requested", NEXT, False, "host"),
    ("requested", NEXT, True, "Back"), ("page", NEXT), ("key", "host"),
    ("requested", PREVIOUS, True, "Back"), ("page", PREVIOUS), ("key", "host"),
    ("requested", NEXT, True, "Wait"), ("key", "Reload"), ("key", "Back"),
    ("page", NEXT), ("key", "host"),
    ("requested", PREVIOUS, True, "Back"), ("key", "Reload"), ("key", "Wait"),
    ("page", PREVIOUS), ("key", "host"),
    ("requested", PREVIOUS, True, "Back"), ("key", "Back"), ("state", "host"),
]


class BarFocus(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(scenario())

    def test_the_scenario_ran_to_its_end(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])
        self.assertEqual(self.played.of("refused"), [])

    def test_tab_goes_through_the_shown_bars_buttons_and_back_into_the_page(self):
        seen = []
        for event in self.played.events:
            if event["event"] == "move_focus_requested":
                seen.append(("requested", event["reason"], event["handled"],
                             focus_name(event["focus"])))
            elif event["event"] == "move_focus" and event["reason"] != 0:
                seen.append(("page", event["reason"]))
            elif event["event"] == "focused_key":
                seen.append(("key", focus_name(event["focus"])))
            elif event["event"] == "window_state":
                seen.append(("state", focus_name(event["focus"])))
        self.assertEqual(seen, EXPECTED)

    def test_the_shell_listens_to_the_engine(self):
        requests = self.played.of("move_focus_requested")
        self.assertTrue(requests)
        self.assertTrue(all(r["listened"] for r in requests), requests)


if __name__ == "__main__":
    unittest.main()

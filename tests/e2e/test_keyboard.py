"""The window's bars from the keyboard and through assistive technology: F6 moves the focus from
the page to each bar that stands, top to bottom, and back to the page; every control of the
bars has an accessible name and role as AT-SPI reads them (atspi_tree.py, on the session's
accessibility bus), and each bar's kind (error, question, information) is its accessible name.
A window whose page needs no bar holds none: the bars are built the first time they show."""

import json
import os
import subprocess
import unittest

from harness import SessionTestCase, wait_until

F6_LINE = "F6: the focus goes to the "
# The roles of the controls a user acts on.
CONTROLS = {"button", "push button", "toggle button", "check box", "text", "entry"}


def app_log(app):
    with open(app.stdout_path, encoding="utf-8", errors="replace") as out:
        return out.read() + app.stderr()


def read_tree(session, app):
    """What AT-SPI reads of the application: hidden widgets too, as not showing."""
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=session.bus_address)
    script = os.path.join(os.path.dirname(__file__), "atspi_tree.py")
    result = subprocess.run(["/usr/bin/python3", script, str(app.pid)], env=env,
                            capture_output=True, text=True, timeout=60, check=False)
    if result.returncode != 0:
        raise AssertionError(f"AT-SPI read failed: {result.stderr}")
    return json.loads(result.stdout)


class BarsKeyboardTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "bars"

    @classmethod
    def prepare(cls):
        standin = cls.session.standin
        # The toolkit's bridge to the accessibility bus, which the other tests leave off.
        cls.app = cls.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo", "NO_AT_BRIDGE": None})
        window = cls.app.window()
        standin.wait_report("asking", timeout=90)
        wait_until(lambda: "asking the user:" in app_log(cls.app), 30, 0.1, "the prompt")
        wait_until(lambda: "download broken.bin failed" in app_log(cls.app), 30, 0.1,
                   "the failed download")
        cls.session.focus(window)
        cls.session.key("ctrl+f")  # the find bar takes the focus
        count = app_log(cls.app).count(F6_LINE)
        for press in range(1, 6):
            cls.session.key("F6")
            wait_until(lambda n=count + press: app_log(cls.app).count(F6_LINE) >= n, 20, 0.05,
                       "the focus moved")
        cls.stops = [line.split(F6_LINE, 1)[1] for line in app_log(cls.app).splitlines()
                     if F6_LINE in line][count:]
        cls.session.key("shift+F6")
        wait_until(lambda: app_log(cls.app).count(F6_LINE) >= count + 6, 20, 0.05, "back")
        cls.back = app_log(cls.app).splitlines()
        cls.tree = cls.read_tree()
        # Escape in the download bar closes it, and the page has the keyboard again: the next F6
        # goes from the page to the first bar.
        for press in (7, 8):  # the find bar, then the download bar
            cls.session.key("F6")
            wait_until(lambda n=count + press: app_log(cls.app).count(F6_LINE) >= n, 20, 0.05,
                       "the focus moved")
        cls.session.key("Escape")
        wait_until(lambda: "the download bar is closed" in app_log(cls.app), 20, 0.05,
                   "the download bar closed")
        cls.session.key("F6")
        wait_until(lambda: app_log(cls.app).count(F6_LINE) >= count + 9, 20, 0.05, "a move")
        cls.after_escape = [line.split(F6_LINE, 1)[1] for line in app_log(cls.app).splitlines()
                            if F6_LINE in line][count + 6:]
        cls.status = cls.app.close()

    @classmethod
    def read_tree(cls):
        return read_tree(cls.session, cls.app)

    def shown(self):
        return [node for node in self.tree if node["showing"]]

    def test_f6_reaches_each_bar_and_the_page(self):
        self.assertEqual(self.stops, ["download-bar", "page", "origin-bar", "permission-bar",
                                      "find-bar"])
        # Each press moves the focus once (the page leaves the key, the engine hands it back),
        # and Shift+F6 goes back from the find bar to the prompt.
        moves = [line.split(F6_LINE, 1)[1] for line in self.back if F6_LINE in line]
        self.assertEqual(len(moves), 6, moves)
        self.assertEqual(moves[-1], "permission-bar")

    def test_escape_closes_the_download_bar_and_gives_the_page_the_keyboard(self):
        self.assertEqual(self.after_escape, ["find-bar", "download-bar", "origin-bar"])

    def test_every_control_has_a_name(self):
        controls = [node for node in self.shown() if node["role"] in CONTROLS]
        self.assertGreaterEqual(len(controls), 6, controls)
        for node in controls:
            with self.subTest(node=node):
                self.assertTrue(node["name"], node)
        names = [node["name"] for node in controls]
        self.assertGreaterEqual(names.count("Close"), 3, names)  # prompt, download, find
        for name in ("Allow", "Block", "Find in page"):
            self.assertIn(name, names)

    def test_each_bar_says_its_kind(self):
        kinds = sorted(node["name"] for node in self.shown() if node["role"] == "info bar")
        # The failed download, the origin bar of a secure page, the prompt.
        self.assertEqual(kinds, ["Error", "Information", "Question"])


class BarsUnderAMenuBarTest(SessionTestCase, unittest.TestCase):
    """A menu bar on top of the window: the origin bar and a prompt still stand in their order
    below it, which F6 follows from the page."""
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch(extra_env={"VELMO_TEST_START_PAGE": "/test/menu_then_away.html",
                                                "G_MESSAGES_DEBUG": "velmo"})
        window = cls.app.window()
        cls.session.standin.wait_report("asking", timeout=90)
        wait_until(lambda: "asking the user:" in app_log(cls.app), 30, 0.1, "the prompt")
        cls.session.focus(window)
        count = app_log(cls.app).count(F6_LINE)
        for press in range(1, 4):
            cls.session.key("F6")
            wait_until(lambda n=count + press: app_log(cls.app).count(F6_LINE) >= n, 20, 0.05,
                       "the focus moved")
        cls.log = app_log(cls.app)
        cls.stops = [line.split(F6_LINE, 1)[1] for line in cls.log.splitlines()
                     if F6_LINE in line][count:]
        cls.status = cls.app.close()

    def test_the_menu_bar_stands(self):
        self.assertIn("menu bar of window 'main': File, Edit, View, Window, Help", self.log)

    def test_f6_finds_the_origin_bar_above_the_prompt(self):
        self.assertEqual(self.stops, ["origin-bar", "permission-bar", "page"])


class NoBarBeforeItShowsTest(SessionTestCase, unittest.TestCase):
    """The workspace's own page, with nothing to ask: the window holds the page and no bar, shown
    or hidden (what the window does not show was not built before the page started loading)."""
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch(extra_env={"NO_AT_BRIDGE": None})
        cls.app.window()
        cls.session.standin.wait_report("load", timeout=90)
        cls.tree = read_tree(cls.session, cls.app)
        cls.status = cls.app.close()

    def test_the_window_holds_no_bar(self):
        bars = [node for node in self.tree if node["role"] in ("info bar", "search bar")]
        self.assertEqual(bars, [])
        # The tree was read: the page's frame is there.
        self.assertTrue(any(node["role"] == "frame" for node in self.tree), self.tree)

    def test_the_window_closes_with_zero(self):
        self.assertEqual(self.status, 0)


if __name__ == "__main__":
    unittest.main()

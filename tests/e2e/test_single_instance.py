"""One instance: a second start on the same session bus brings the running window to the front
and ends with 0 without opening the profile; without a session bus the profile's lock keeps a
second start out with a clear message."""

import os
import time
import unittest

import Xlib.X

from harness import SessionTestCase, output_dir, wait_until

NO_BUS = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/velmo-no-bus"}


class SingleInstanceTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        session = cls.session
        profile = session.new_profile()
        cls.app = session.launch(profile=profile)
        session.standin.wait_report("load", timeout=90)
        window = cls.app.window()
        # Another window covers the application's and has the keyboard.
        x = session.x()
        screen = x.screen()
        cover = screen.root.create_window(0, 0, 1600, 1000, 0, screen.root_depth,
                                          Xlib.X.InputOutput, Xlib.X.CopyFromParent,
                                          background_pixel=screen.black_pixel)
        cover.map()
        cover.configure(stack_mode=Xlib.X.Above)
        x.sync()
        session.focus(cover)
        cls.focus_before = session.focused_window()
        cls.cover_id = cover.id
        cls.window_id = window.id

        second = session.launch(profile=profile)
        cls.raised_after = wait_until(
            lambda: cls.raised(window) and time.monotonic() - second.started, 30, 0.01,
            "the first window in front with the keyboard")
        cls.second_status = second.wait(timeout=30)
        cls.second_stderr = second.stderr()
        cls.first_alive = cls.app.alive()
        cls.login_loads = [r for r in session.standin.requests() if r.path == "/login"]
        with open(os.path.join(output_dir(), "single-instance-raise.txt"), "w",
                  encoding="ascii") as figure:
            figure.write(f"second start to first window raised: {cls.raised_after:.3f} s\n")
        cover.destroy()
        x.sync()

    @classmethod
    def raised(cls, window):
        x = cls.session.x()
        on_top = x.screen().root.query_tree().children[-1].id == window.id
        focus = x.get_input_focus().focus
        focused = not isinstance(focus, int) and (
            focus.id == window.id or focus.query_tree().parent.id == window.id)
        return on_top and focused

    def test_second_start_raises_the_first_window_and_ends_with_zero(self):
        self.assertEqual(self.focus_before, self.cover_id)
        self.assertEqual(self.second_status, 0, self.second_stderr[-4000:])
        self.assertTrue(self.first_alive)

    def test_second_start_never_opens_the_profile(self):
        # Only the first instance loaded the login page.
        self.assertEqual(len(self.login_loads), 1)

    def test_without_a_session_bus_the_profile_lock_keeps_a_second_start_out(self):
        profile = self.session.new_profile()
        first = self.session.launch(profile=profile, extra_env=NO_BUS)
        try:
            first.window()
            second = self.session.launch(profile=profile, extra_env=NO_BUS)
            status = second.wait(timeout=60)
            stderr = second.stderr()
            self.assertEqual(status, 0, stderr[-4000:])
            self.assertIn("Velmo Workspace is already running with the profile", stderr)
            self.assertIn("no session bus", stderr)
            self.assertTrue(first.alive())
        finally:
            self.close_and_expect_zero(first)


if __name__ == "__main__":
    unittest.main()

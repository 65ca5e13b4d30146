"""One instance: a second start on the same session bus brings the running window to the front
and ends with 0 without opening the profile; without a session bus the profile's lock keeps a
second start out with a clear message. Two starts racing each other's start-up end with one
window and one page load."""

import os
import time
import unittest

import Xlib.X
import Xlib.display

from harness import SessionTestCase, output_dir, wait_until

NO_BUS = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/velmo-no-bus"}


def startup_messages(display, until, timeout):
    """The startup-notification messages broadcast on the root window (each split over
    20-byte client messages), read until one satisfies `until`."""
    begin = display.intern_atom("_NET_STARTUP_INFO_BEGIN")
    more = display.intern_atom("_NET_STARTUP_INFO")
    messages, text = [], b""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and not any(until(m) for m in messages):
        while display.pending_events():
            event = display.next_event()
            if event.type != Xlib.X.ClientMessage or event.client_type not in (begin, more):
                continue
            if event.client_type == begin:
                text = b""
            chunk = bytes(event.data[1])
            text += chunk.split(b"\0")[0]
            if b"\0" in chunk:
                messages.append(text.decode("utf-8", "replace"))
                text = b""
        time.sleep(0.05)
    return messages


class SingleInstanceTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        session = cls.session
        profile = session.new_profile()
        cls.app = session.launch(profile=profile)
        session.fake_service.wait_report("load", timeout=90)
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
        cls.profile = profile
        cls.cover_id = cover.id
        cls.window_id = window.id

        second = session.launch(profile=profile)
        cls.raised_after = wait_until(
            lambda: cls.raised(window) and time.monotonic() - second.started, 30, 0.01,
            "the first window in front with the keyboard")
        cls.second_status = second.wait(timeout=30)
        cls.second_stderr = second.stderr()
        cls.first_alive = cls.app.alive()
        cls.login_loads = [r for r in session.fake_service.requests() if r.path == "/login"]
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

    def test_second_start_hands_its_launchers_startup_id_to_the_running_instance(self):
        # The running instance takes the id (and its time stamp) for presenting its window and
        # tells the launcher that the start is complete; the later start never maps a window.
        listener = Xlib.display.Display(self.session.display_name)
        try:
            listener.screen().root.change_attributes(event_mask=Xlib.X.PropertyChangeMask)
            listener.sync()
            startup_id = "velmo-test-launcher-1_TIME4242"
            second = self.session.launch(profile=self.profile,
                                         extra_env={"DESKTOP_STARTUP_ID": startup_id})
            self.assertEqual(second.wait(timeout=60), 0, second.stderr()[-4000:])
            messages = startup_messages(listener, lambda m: startup_id in m, timeout=15)
        finally:
            listener.close()
        self.assertTrue(any(m.startswith("remove:") and startup_id in m for m in messages),
                        messages)

    def test_second_start_with_another_profile_leaves_that_profile_untouched(self):
        profile = self.session.new_profile()
        second = self.session.launch(profile=profile)
        status = second.wait(timeout=60)
        self.assertEqual(status, 0, second.stderr()[-4000:])
        written = [os.path.join(folder, name)
                   for top in (profile.data, profile.cache, profile.config)
                   for folder, folders, files in os.walk(top) for name in folders + files]
        self.assertEqual(written, [])
        self.assertTrue(self.app.alive())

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


class RacingStartTest(SessionTestCase, unittest.TestCase):
    """Two starts with the same profile, the second while the first is still starting: one
    window, one login page load, the other start ends with 0."""

    SCENARIO = "window"
    # Seconds between the two starts: together, while the first opens its display, and while
    # it builds its window.
    GAPS = (0.0, 0.05, 0.25)

    def race(self, gap):
        session = self.session
        profile = session.new_profile()
        since = len(session.fake_service.requests())
        reports_since = session.fake_service.mark()
        first = session.launch(profile=profile)
        time.sleep(gap)
        second = session.launch(profile=profile)
        shown = set()  # the starts seen with a window on screen

        def one_ended():
            for run in (first, second):
                if session.find_window(pid=run.pid) is not None:
                    shown.add(run.pid)
            return next((run for run in (first, second) if not run.alive()), None)

        try:
            ended = wait_until(one_ended, 60, 0.02, "one of the two starts to end")
            survivor = second if ended is first else first
            status = ended.wait(timeout=10)
            survivor.window(timeout=60)
            session.fake_service.wait_report("load", timeout=60, since=reports_since)
            time.sleep(1.0)  # time for a second load, were there one
        except BaseException:
            for run in (first, second):
                run.kill()
            raise
        loads = [r for r in session.fake_service.requests()[since:] if r.path == "/login"]
        return {"status": status, "stderr": ended.stderr(), "survivor": survivor,
                "ended_showed_a_window": ended.pid in shown, "loads": len(loads)}

    def test_racing_starts_open_one_window_and_load_once(self):
        for gap in self.GAPS:
            with self.subTest(gap=gap):
                outcome = self.race(gap)
                try:
                    self.assertEqual(outcome["status"], 0, outcome["stderr"][-4000:])
                    self.assertFalse(outcome["ended_showed_a_window"])
                    self.assertEqual(outcome["loads"], 1)
                finally:
                    self.close_and_expect_zero(outcome["survivor"])


if __name__ == "__main__":
    unittest.main()

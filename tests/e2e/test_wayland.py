"""Under Wayland (a headless sway): the window tests whose X11 versions read X properties or
stack X windows, with the compositor's view in their place. test_window runs its checks under
both display servers itself.

- A click on a notification: the notification server's activation reaches the shell, which
  hands the server's XDG activation token to the toolkit, and the compositor gives the window
  the keyboard and shows it. The window is "covered" by switching the output to an empty
  workspace: on a compositor, a client cannot put a window of its own above another client's.
- The bars above the page (the origin bar over a page of another origin, the permission prompt
  for another origin's camera), in screenshots taken with grim.
- A second start: its launcher's activation token brings the window out (the X11 version is in
  test_single_instance)."""

import os
import time
import unittest

import test_notifications
from harness import HarnessError, SessionTestCase, output_dir, wait_until


class WaylandNotificationClickTest(test_notifications.NotificationClickTest):
    """The same checks as under X11. The notification server here is the test's own
    (fake_service/notification_server.py): it sends the compositor's activation token with the
    click, as GNOME Shell and Plasma do. dunst sends none, and without one the compositor
    keeps the focus where the user has it (as WaylandSecondStartTest shows for a start)."""
    DISPLAY_SERVER = "wayland"
    NOTIFICATION_SERVER = "token"

    @classmethod
    def activate(cls, summary, which):
        """Moves the output to an empty workspace, so the window is out of sight and without
        the keyboard, clicks the newest notification with a fresh token of the compositor (the
        which-th activation), and returns (covered before, raised after)."""
        session = cls.session
        session.swaymsg("workspace", "2")
        covered = wait_until(lambda: not any(cls.front_and_keyboard()), 10, 0.05,
                             "the window out of sight")
        session.click_notification(session.compositor_token())
        try:
            raised = wait_until(cls.raised, 20, 0.05, "the window shown with the keyboard")
        except HarnessError as error:
            with open(cls.app.stdout_path, encoding="utf-8", errors="replace") as out:
                reached = "window brought to the front for a notification" in out.read()
            shown, focused = cls.front_and_keyboard()
            raise HarnessError(f"{error} after the {which} activation ({summary!r}): shown: "
                               f"{shown}, keyboard focus: {focused}, the shell logged the "
                               f"activation: {reached}") from error
        return covered, raised

    @classmethod
    def front_and_keyboard(cls):
        """(whether the compositor shows the window, whether it has the keyboard focus)."""
        node = cls.window.node()
        return bool(node.get("visible")), bool(node.get("focused"))


class WaylandOriginBarTest(SessionTestCase, unittest.TestCase):
    """A link to another origin: the bar above the page, as the compositor shows it."""
    DISPLAY_SERVER = "wayland"
    SCENARIO = "navigation"

    @classmethod
    def prepare(cls):
        fake_service = cls.session.fake_service
        cls.app = cls.session.launch()
        window = cls.app.window()
        cls.home = fake_service.wait_report("home", timeout=90)
        cls.away = fake_service.wait_report("away", timeout=30, since=fake_service.after(cls.home))
        time.sleep(0.5)  # the bar's first frame
        cls.shot = cls.session.screenshot(os.path.join(output_dir(), "wayland-origin-bar.png"),
                                          window)

    def test_the_bar_takes_its_height_above_the_page(self):
        bar_height = self.home["height"] - self.away["height"]
        self.assertGreater(bar_height, 0, (self.home, self.away))
        width, height, pixels = self.shot
        self.assertEqual((width, height), (1280, 800))
        # The bar is drawn: its rows are not the page's background.
        page_row = pixels[(bar_height + 20) * width * 3:(bar_height + 21) * width * 3]
        bar_row = pixels[(bar_height // 2) * width * 3:(bar_height // 2 + 1) * width * 3]
        self.assertNotEqual(bar_row, page_row)


if __name__ == "__main__":
    unittest.main()


class WaylandPermissionBarTest(SessionTestCase, unittest.TestCase):
    """Another origin asks for the camera and microphone: the prompt above the page, as the
    compositor shows it. (Its answers are pressed on the keyboard under X11: test_permissions.)"""
    DISPLAY_SERVER = "wayland"
    SCENARIO = "media"

    @classmethod
    def prepare(cls):
        fake_service = cls.session.fake_service
        cls.app = cls.session.launch()
        window = cls.app.window()
        since = fake_service.after(fake_service.wait_report("media", timeout=90))
        cls.asking = fake_service.wait_report("asking", timeout=60, since=since,
                                         predicate=lambda r: r["step"] == "first")
        full = cls.asking["height"]
        cls.shrunk = fake_service.wait_report("resize", timeout=60, since=fake_service.after(cls.asking),
                                         predicate=lambda r: r["height"] < full)
        time.sleep(0.5)  # the bar's first frame
        cls.shot = cls.session.screenshot(
            os.path.join(output_dir(), "wayland-permission-prompt.png"), window)

    def test_the_prompt_takes_its_height_above_the_page(self):
        top = 800 - self.asking["height"]  # the origin bar above it, if any
        prompt = self.asking["height"] - self.shrunk["height"]
        self.assertGreater(prompt, 0)
        width, height, pixels = self.shot
        self.assertEqual((width, height), (1280, 800))
        row = top + prompt // 2
        page_row = top + prompt + 20
        self.assertNotEqual(pixels[row * width * 3:(row + 1) * width * 3],
                            pixels[page_row * width * 3:(page_row + 1) * width * 3])


class WaylandSecondStartTest(SessionTestCase, unittest.TestCase):
    """A second start brings the window out with the keyboard when its launcher gave it an XDG
    activation token (as a desktop's launcher does), and only then: a start without one cannot
    take the focus from the user (the compositor's rule). The X11 version of this test is
    test_single_instance."""
    DISPLAY_SERVER = "wayland"
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        session = cls.session
        profile = session.new_profile()
        cls.app = session.launch(profile=profile)
        session.fake_service.wait_report("load", timeout=90)
        cls.window = cls.app.window()
        # Out of sight: the output shows an empty workspace.
        session.swaymsg("workspace", "2")
        wait_until(lambda: not cls.shown_with_keyboard(), 10, 0.05, "the window out of sight")
        # Without a token.
        plain = session.launch(profile=profile, extra_env={"XDG_ACTIVATION_TOKEN": None})
        cls.plain_status = plain.wait(timeout=60)
        time.sleep(1.0)  # for a late focus change to show itself
        cls.after_plain = cls.shown_with_keyboard()
        # From the compositor's launcher, with a token.
        status_path, token_path = session.launch_by_compositor(profile)
        cls.status = int(wait_until(lambda: cls.read(status_path), 60, 0.1,
                                    "the second start's end").strip())
        cls.token = cls.read(token_path)
        cls.after_launch = wait_until(cls.shown_with_keyboard, 20, 0.05,
                                      "the window shown with the keyboard")

    @staticmethod
    def read(path):
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8") as text:
            return text.read()

    @classmethod
    def shown_with_keyboard(cls):
        node = cls.window.node()
        return bool(node.get("visible")) and bool(node.get("focused"))

    def test_both_starts_end_with_zero(self):
        self.assertEqual((self.plain_status, self.status), (0, 0))

    def test_without_a_token_the_window_stays_where_the_user_left_it(self):
        self.assertFalse(self.after_plain)

    def test_with_the_launchers_token_the_window_comes_out_with_the_keyboard(self):
        self.assertTrue(self.token, "the compositor gave the launched start no token")
        self.assertTrue(self.after_launch)
        self.assertEqual(self.app.alive(), True)

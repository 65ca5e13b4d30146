"""Microphone and camera: granted without a prompt to the service origin; another origin gets a
prompt above the page, and the user's Block and Allow (clicked) each reach the page as the
matching answer; closing the bar refuses. The bar has no keys of its own: Alt+A pressed in the
page never answers it, and every key press makes its buttons wait their second again."""

import os
import re
import time
import unittest

from harness import SessionTestCase, output_dir, wait_until

SERVICE = "https://localhost:8443"
OTHER = "https://127.0.0.1:8443"
# The prompt takes answers once it has been visible for a second.
ARMED = 1.3
# Where the bar's buttons are, from the window's right edge (measured on permission-prompt.png).
BUTTONS = {"block": 188, "allow": 97, "close": 24}


def click_button(session, window, button, bar_middle):
    """Clicks one of the prompt bar's buttons; `bar_middle` is the bar's vertical centre."""
    width = window.get_geometry().width
    session.click(window, width - BUTTONS[button], bar_middle)


def prompt_middle(app, height, top, prompt):
    """The prompt bar's vertical centre: right under `top` (the origin bar's height), or at the
    window's bottom when it went below the page, away from the pointer (as the log says)."""
    places = re.findall(r"the prompt stands (above|below) the page", app_log(app))
    return height - prompt // 2 if places and places[-1] == "below" else top + prompt // 2


def answers_since(fake_service, since):
    return [r for r in fake_service.reports()[since:] if r.get("type") == "answer"]


def app_log(app):
    """Everything the application logged: GLib writes debug and info lines to standard output,
    warnings to standard error."""
    with open(app.stdout_path, encoding="utf-8", errors="replace") as out:
        return out.read() + app.stderr()


class MediaPermissionTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "media"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        fake_service = cls.session.fake_service
        cls.service = fake_service.wait_report("media", timeout=90)
        window = cls.app.window()
        cls.session.focus(window)
        cls.answers = {}
        since = fake_service.after(cls.service)
        geometry = window.get_geometry()
        # Block and the close button first: the engine keeps a grant for the origin.
        for step, button in (("first", "block"), ("second", "close"), ("third", "allow")):
            asking = fake_service.wait_report("asking", timeout=60, since=since,
                                         predicate=lambda r, step=step: r["step"] == step)
            since = fake_service.after(asking)
            # The prompt stands above the page: the page's viewport gets shorter.
            full = asking["height"]
            shrunk = fake_service.wait_report("resize", timeout=60, since=since,
                                         predicate=lambda r, full=full: r["height"] < full)
            if step == "first":
                cls.session.screenshot(os.path.join(output_dir(), "permission-prompt.png"), window)
            # Above the page (below the origin bar), or below it, away from the pointer.
            middle = prompt_middle(cls.app, geometry.height, geometry.height - asking["height"],
                                   asking["height"] - shrunk["height"])
            if step == "third":
                # The page has the keyboard: the old mnemonic Alt+A, once the bar is armed, and
                # then any key just before a click on Allow, answer nothing.
                time.sleep(ARMED)
                cls.session.key("alt+a")
                time.sleep(2)
                cls.after_alt_a = answers_since(fake_service, since)
                cls.session.key("a")
                click_button(cls.session, window, "allow", middle)
                time.sleep(0.5)
                cls.after_key_and_click = answers_since(fake_service, since)
            if button != "close":
                time.sleep(ARMED)
            click_button(cls.session, window, button, middle)
            answer = fake_service.wait_report("answer", timeout=60, since=since,
                                         predicate=lambda r, step=step: r["step"] == step)
            cls.answers[step] = answer
            since = fake_service.after(answer)
        cls.log = app_log(cls.app)

    def test_service_origin_gets_microphone_and_camera_without_a_prompt(self):
        self.assertEqual(self.service["origin"], SERVICE)
        results = self.service["results"]
        for constraint, tracks in (("audio", ["audio"]), ("video", ["video"]),
                                   ("both", ["audio", "video"])):
            with self.subTest(constraint=constraint):
                self.assertEqual(results[constraint], {"ok": True, "tracks": tracks})

    def test_other_origin_is_asked_and_allow_grants(self):
        answer = self.answers["third"]
        self.assertEqual(answer["origin"], OTHER)
        self.assertEqual(answer["result"], {"ok": True, "tracks": ["video"]})

    def test_alt_a_in_the_page_never_answers_the_prompt(self):
        self.assertEqual(self.after_alt_a, [])

    def test_a_key_press_makes_the_buttons_wait_again(self):
        self.assertEqual(self.after_key_and_click, [])
        self.assertIn("a key press while a prompt stands: its buttons wait again", self.log)

    def test_dismissing_the_prompt_refuses(self):
        result = self.answers["second"]["result"]
        self.assertFalse(result["ok"], result)
        self.assertIn("NotAllowedError", result["error"])

    def test_other_origin_is_asked_and_block_refuses(self):
        self.assertEqual(self.answers["first"]["origin"], OTHER)
        result = self.answers["first"]["result"]
        self.assertFalse(result["ok"], result)
        self.assertIn("NotAllowedError", result["error"])


class ScreenShareTest(SessionTestCase, unittest.TestCase):
    """A workspace page's getDisplayMedia (after a click, as the engine requires) reaches the
    prompt: screen sharing is never granted without asking, even to the service. The user
    answers with the keyboard, from inside the bar."""

    SCENARIO = "screen_share"

    def test_screen_sharing_is_asked_and_allow_gives_a_video_track(self):
        fake_service = self.session.fake_service
        app = self.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        try:
            fake_service.wait_report("ready", timeout=90)
            window = app.window()
            self.session.focus(window)
            self.session.click(window, 300, 150)
            asking = fake_service.wait_report("asking", timeout=30)
            since = fake_service.after(asking)
            fake_service.wait_report("resize", timeout=60, since=since,
                                predicate=lambda r: r["height"] < asking["height"])
            # The keyboard's way: Tab leaves the page for the bar (its close button, as the
            # press made Allow and Block wait again); once they take answers, Shift+Tab reaches
            # Allow and Enter presses it.
            time.sleep(ARMED)
            self.session.key("Tab")
            time.sleep(ARMED)
            self.session.key("shift+Tab")
            self.session.key("Return")
            shared = fake_service.wait_report("shared", timeout=30, since=since)
            self.assertEqual(shared["result"], {"ok": True, "tracks": ["video"]})
        finally:
            self.close_and_expect_zero(app)


class PromptClickjackTest(SessionTestCase, unittest.TestCase):
    """A page of another origin asks on the first press of a double-click at its top-right
    corner, where Allow would appear: the prompt goes below the page and takes no answer for a
    second. A grant to that origin lasts for its page only."""

    SCENARIO = "prompt_attack"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        fake_service = cls.session.fake_service
        window = cls.app.window()
        cls.answers = {}
        bait = fake_service.wait_report("asking", timeout=90, predicate=lambda r: r["step"] == "bait")
        geometry = window.get_geometry()
        origin_bar = geometry.height - bait["height"]
        cls.session.focus(window)
        for _ in range(2):
            cls.session.click(window, geometry.width - 60, origin_bar + 20)
        # Alt+A as soon as the prompt stands (the page's viewport shrinks): too early to count.
        shrunk = fake_service.wait_report("resize", timeout=30, since=fake_service.after(bait),
                                     predicate=lambda r: r["height"] < bait["height"])
        cls.session.key("alt+a")
        time.sleep(2)
        cls.early = [r for r in fake_service.reports() if r.get("type") == "answer"]
        # Below the page: the bar's middle is half its height above the window's bottom.
        below = geometry.height - (bait["height"] - shrunk["height"]) // 2
        click_button(cls.session, window, "block", below)
        since = fake_service.after(bait)
        cls.answers["bait"] = fake_service.wait_report("answer", timeout=30, since=since)
        for step, button in (("grant", "allow"), ("again", "block")):
            asking = fake_service.wait_report("asking", timeout=30, since=since,
                                         predicate=lambda r, step=step: r["step"] == step)
            since = fake_service.after(asking)
            # The prompt stands beside the page: its viewport shrinks.
            shrunk = fake_service.wait_report(
                "resize", timeout=30, since=since,
                predicate=lambda r, full=asking["height"]: r["height"] < full)
            time.sleep(ARMED)
            # Above or below the page, away from where the pointer last was in it.
            middle = prompt_middle(cls.app, geometry.height, origin_bar,
                                   asking["height"] - shrunk["height"])
            click_button(cls.session, window, button, middle)
            cls.answers[step] = fake_service.wait_report("answer", timeout=30, since=since)
            since = fake_service.after(cls.answers[step])
        cls.log = app_log(cls.app)

    def test_an_answer_before_the_prompt_could_be_seen_does_nothing(self):
        self.assertEqual(self.early, [])
        self.assertIn("the prompt stands below the page, away from the pointer", self.log)
        self.assertIn("127.0.0.1:8443 or a page it embeds wants to use your camera and microphone",
                      self.log)
        result = self.answers["bait"]["result"]
        self.assertFalse(result["ok"], result)
        self.assertIn("NotAllowedError", result["error"])

    def test_a_grant_to_another_origin_ends_with_its_page(self):
        self.assertEqual(self.answers["grant"]["result"], {"ok": True, "tracks": ["video"]})
        result = self.answers["again"]["result"]
        self.assertFalse(result["ok"], result)
        self.assertIn("NotAllowedError", result["error"])


def last_focus_move(app):
    moves = [line.split("F6: the focus goes to the ", 1)[1]
             for line in app_log(app).splitlines() if "F6: the focus goes to the " in line]
    return moves[-1] if moves else None


class F6PromptTest(SessionTestCase, unittest.TestCase):
    """F6 reaches the prompt from the page with the keyboard alone, but the press that moved the
    focus there makes the buttons wait their second again, and the focus lands on the question:
    Enter right after F6 answers nothing. Once armed, Tab to Allow and Enter grant."""

    SCENARIO = "bars"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        fake_service = cls.session.fake_service
        asking = fake_service.wait_report("asking", timeout=90)
        window = cls.app.window()
        wait_until(lambda: "asking the user:" in app_log(cls.app), 30, 0.1, "the prompt")
        cls.session.focus(window)
        time.sleep(ARMED)  # the prompt is armed: a key aimed at it would now answer it
        for bar in ("origin-bar", "permission-bar"):
            cls.session.key("F6")
            wait_until(lambda b=bar: last_focus_move(cls.app) == b, 20, 0.05,
                       f"the focus on the {bar}")
        cls.session.key("Return")
        time.sleep(ARMED)  # what Enter did shows by now; the prompt is armed again
        cls.after_enter = app_log(cls.app)
        cls.session.key("Tab")  # Block
        cls.session.key("Tab")  # Allow
        cls.session.key("Return")
        cls.answer = fake_service.wait_report("answer", timeout=30, since=fake_service.after(asking))
        cls.log = app_log(cls.app)

    def test_enter_right_after_f6_answers_nothing(self):
        self.assertNotIn("allowed: ", self.after_enter)
        self.assertNotIn("blocked: ", self.after_enter)
        self.assertIn("a key press while a prompt stands: its buttons wait again", self.after_enter)

    def test_the_armed_prompt_is_answered_from_the_keyboard(self):
        self.assertIn("allowed: 127.0.0.1:8443 or a page it embeds wants to use your camera",
                      self.log)
        self.assertTrue(self.answer["ok"], self.answer)


if __name__ == "__main__":
    unittest.main()

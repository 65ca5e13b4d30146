"""Microphone and camera: granted without a prompt to the service origin; another origin gets a
prompt above the page, and the user's Block and Allow (pressed on the keyboard, as the bar's
mnemonics Alt+L and Alt+A) each reach the page as the matching answer; closing the bar refuses."""

import os
import time
import unittest

from harness import SessionTestCase, output_dir

SERVICE = "https://localhost:8443"
OTHER = "https://127.0.0.1:8443"
# The prompt takes answers once it has been visible for a second.
ARMED = 1.3


def app_log(app):
    """Everything the application logged: GLib writes debug and info lines to standard output,
    warnings to standard error."""
    with open(app.stdout_path, encoding="utf-8", errors="replace") as out:
        return out.read() + app.stderr()


class MediaPermissionTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "media"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        standin = cls.session.standin
        cls.service = standin.wait_report("media", timeout=90)
        window = cls.app.window()
        cls.session.focus(window)
        cls.answers = {}
        since = standin.after(cls.service)
        geometry = window.get_geometry()
        # Block and the close button first: the engine keeps a grant for the origin.
        for step, key in (("first", "alt+l"), ("second", None), ("third", "alt+a")):
            asking = standin.wait_report("asking", timeout=60, since=since,
                                         predicate=lambda r, step=step: r["step"] == step)
            since = standin.after(asking)
            # The prompt stands above the page: the page's viewport gets shorter.
            full = asking["height"]
            shrunk = standin.wait_report("resize", timeout=60, since=since,
                                         predicate=lambda r, full=full: r["height"] < full)
            if step == "first":
                cls.session.screenshot(os.path.join(output_dir(), "permission-prompt.png"), window)
            if key:
                time.sleep(ARMED)
                cls.session.key(key)
            else:
                # The bar's close button, at its right end, below the origin bar.
                origin_bar = geometry.height - asking["height"]
                prompt = asking["height"] - shrunk["height"]
                cls.session.click(window, geometry.width - 24, origin_bar + prompt // 2)
            answer = standin.wait_report("answer", timeout=60, since=since,
                                         predicate=lambda r, step=step: r["step"] == step)
            cls.answers[step] = answer
            since = standin.after(answer)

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
    prompt: screen sharing is never granted without asking, even to the service."""

    SCENARIO = "screen_share"

    def test_screen_sharing_is_asked_and_allow_gives_a_video_track(self):
        standin = self.session.standin
        app = self.session.launch()
        try:
            standin.wait_report("ready", timeout=90)
            window = app.window()
            self.session.focus(window)
            self.session.click(window, 300, 150)
            asking = standin.wait_report("asking", timeout=30)
            since = standin.after(asking)
            standin.wait_report("resize", timeout=60, since=since,
                                predicate=lambda r: r["height"] < asking["height"])
            time.sleep(ARMED)
            self.session.key("alt+a")
            shared = standin.wait_report("shared", timeout=30, since=since)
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
        standin = cls.session.standin
        window = cls.app.window()
        cls.answers = {}
        bait = standin.wait_report("asking", timeout=90, predicate=lambda r: r["step"] == "bait")
        geometry = window.get_geometry()
        origin_bar = geometry.height - bait["height"]
        cls.session.focus(window)
        for _ in range(2):
            cls.session.click(window, geometry.width - 60, origin_bar + 20)
        # Alt+A as soon as the prompt stands (the page's viewport shrinks): too early to count.
        standin.wait_report("resize", timeout=30, since=standin.after(bait),
                            predicate=lambda r: r["height"] < bait["height"])
        cls.session.key("alt+a")
        time.sleep(2)
        cls.early = [r for r in standin.reports() if r.get("type") == "answer"]
        cls.session.key("alt+l")
        since = standin.after(bait)
        cls.answers["bait"] = standin.wait_report("answer", timeout=30, since=since)
        for step, key in (("grant", "alt+a"), ("again", "alt+l")):
            asking = standin.wait_report("asking", timeout=30, since=since,
                                         predicate=lambda r, step=step: r["step"] == step)
            since = standin.after(asking)
            # The prompt stands beside the page: its viewport shrinks.
            standin.wait_report(
                "resize", timeout=30, since=since,
                predicate=lambda r, full=asking["height"]: r["height"] < full)
            time.sleep(ARMED)
            cls.session.key(key)
            cls.answers[step] = standin.wait_report("answer", timeout=30, since=since)
            since = standin.after(cls.answers[step])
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


if __name__ == "__main__":
    unittest.main()

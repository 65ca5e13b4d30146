"""The rendering choice as the debug log tells it: by the machine, or forced by the variable; and
the engine's DMA-BUF renderer, which goes with compositing, as the web process inherits it."""

import os
import re
import unittest

from harness import SessionTestCase, wait_until

CHOICE = re.compile(r"accelerated compositing (off|on|the engine's default): (.*)")


def machine_has_render_node():
    return os.path.isdir("/dev/dri") and any(name.startswith("renderD")
                                             for name in os.listdir("/dev/dri"))


class RenderingChoiceTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "window"

    def choice_with(self, value):
        """(state, reason, whole log) of one start with the override set to value (None: unset)."""
        extra = {"G_MESSAGES_DEBUG": "velmo"}
        if value is not None:
            extra["VELMO_ACCELERATED_COMPOSITING"] = value
        since = self.fake_service.mark()
        run = self.session.launch(extra_env=extra)
        try:
            self.fake_service.wait_report("load", timeout=90, since=since)
            log = wait_until(lambda: self.log_of(run) if CHOICE.search(self.log_of(run)) else None,
                             10, 0.1, "the rendering choice in the log")
        finally:
            self.close_and_expect_zero(run)
        match = CHOICE.search(log)
        return match.group(1), match.group(2), log

    @staticmethod
    def log_of(run):
        # GLib writes debug lines to standard output, messages to standard error.
        with open(run.stdout_path, encoding="utf-8", errors="replace") as out:
            return out.read() + run.stderr()

    def test_the_machine_decides_without_the_variable(self):
        state, reason, _ = self.choice_with(None)
        if machine_has_render_node():
            self.assertIn(state, ("off", "the engine's default"), reason)
            if state == "off":
                self.assertIn("software GL renderer", reason)
        else:
            self.assertEqual((state, reason), ("off", "no GPU render node"))

    def test_the_variable_forces_either_way(self):
        for value in ("on", "off"):
            with self.subTest(value=value):
                state, reason, _ = self.choice_with(value)
                self.assertEqual((state, reason), (value, f"VELMO_ACCELERATED_COMPOSITING={value}"))

    def test_an_unknown_value_is_reported_and_the_machine_decides(self):
        state, reason, log = self.choice_with("maybe")
        self.assertIn("VELMO_ACCELERATED_COMPOSITING: expected on or off, got 'maybe'", log)
        self.assertIn("ignored VELMO_ACCELERATED_COMPOSITING='maybe'", reason)
        if not machine_has_render_node():
            self.assertEqual(state, "off")

    def test_the_dma_buf_renderer_goes_when_pages_are_not_composited(self):
        # (override, the user's own value of the engine's variable, the web process's value)
        machine = None if machine_has_render_node() else "1"
        cases = [(None, None, machine), ("off", None, "1"), ("on", None, None), ("off", "0", "0")]
        for value, users, expected in cases:
            with self.subTest(override=value, users=users):
                self.assertEqual(self.web_process_dmabuf_variable(value, users), expected)

    def web_process_dmabuf_variable(self, value, users):
        extra = {"VELMO_ACCELERATED_COMPOSITING": value, DMABUF_OFF: users}
        since = self.fake_service.mark()
        run = self.session.launch(extra_env=extra)
        try:
            self.fake_service.wait_report("load", timeout=90, since=since)
            web = [pid for pid in run.process_tree() if comm(pid).startswith("WebKitWebProces")]
            self.assertEqual(len(web), 1, "one web process")
            with open(f"/proc/{web[0]}/environ", "rb") as environ:
                variables = dict(entry.decode(errors="replace").partition("=")[::2]
                                 for entry in environ.read().split(b"\0") if entry)
        finally:
            self.close_and_expect_zero(run)
        return variables.get(DMABUF_OFF)


DMABUF_OFF = "WEBKIT_DISABLE_DMABUF_RENDERER"


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm", encoding="utf-8", errors="replace") as name:
            return name.read().strip()
    except OSError:
        return ""


if __name__ == "__main__":
    unittest.main()

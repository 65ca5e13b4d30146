"""A page's script dialogs in the bar above it, answered from the keyboard: Escape answers a
confirm and a prompt as Cancel and closes an alert; a dialog that waits for the user while the
user clicks and types in the page (whose process waits with the dialog, so the engine hears
nothing from it) brings no "not responding" bar, and its answer still reaches the page."""

import unittest

from harness import SessionTestCase, wait_until

SHOWN = "script dialog shown"
NOT_RESPONDING = "recovery bar shown:"
NO_HANG = "the page waits for its script dialog: its silence is no hang"
PAGE_POINT = (640, 500)  # inside the page, below the dialog bar


def app_log(app):
    with open(app.stdout_path, encoding="utf-8", errors="replace") as out:
        return out.read() + app.stderr()


class DialogKeyboardTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "dialogs"

    @classmethod
    def prepare(cls):
        fake_service = cls.session.fake_service
        cls.app = cls.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        window = cls.app.window()
        since = fake_service.after(fake_service.wait_report("ready", timeout=90))
        cls.answers = {}
        for shown in (1, 2, 3):  # a confirm, an alert, a prompt
            wait_until(lambda n=shown: app_log(cls.app).count(SHOWN) >= n, 20, 0.05, "a dialog")
            cls.session.focus(window)
            cls.session.key("Escape")
            answer = fake_service.wait_report("answered", timeout=20, since=since)
            since = fake_service.after(answer)
            cls.answers[answer["dialog"]] = answer["value"]

        # The last confirm stands: the user clicks into the page and types there.
        wait_until(lambda: app_log(cls.app).count(SHOWN) >= 4, 20, 0.05, "the last dialog")
        cls.session.focus(window)
        cls.session.click(window, *PAGE_POINT)

        def engine_spoke():
            log = app_log(cls.app)
            if NO_HANG in log or NOT_RESPONDING in log:
                return True
            cls.session.key("a")
            return False
        wait_until(engine_spoke, 60, 1.0, "the engine's word on the silent page")
        cls.log_while_waiting = app_log(cls.app)
        cls.session.key("alt+o")  # the dialog's OK, from wherever the focus is
        cls.waited = fake_service.wait_report("answered", timeout=20, since=since)
        cls.status = cls.app.close()
        cls.log = app_log(cls.app)

    def test_escape_answers_each_kind_of_dialog_as_cancel(self):
        self.assertEqual(self.answers, {"confirm": False, "alert": None, "prompt": None})

    def test_a_dialog_waiting_for_the_user_is_no_hang(self):
        self.assertNotIn(NOT_RESPONDING, self.log_while_waiting)
        self.assertIn(NO_HANG, self.log_while_waiting)
        self.assertEqual(self.waited["value"], True)
        self.assertNotIn(NOT_RESPONDING, self.log)
        self.assertEqual(self.status, 0)


if __name__ == "__main__":
    unittest.main()

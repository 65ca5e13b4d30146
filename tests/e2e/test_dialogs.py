"""A page's script dialogs in the bar above it, answered from the keyboard: Escape answers a
confirm and a prompt as Cancel and closes an alert."""

import unittest

from harness import SessionTestCase, wait_until

SHOWN = "script dialog shown"


def app_log(app):
    with open(app.stdout_path, encoding="utf-8", errors="replace") as out:
        return out.read() + app.stderr()


class DialogKeyboardTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "dialogs"

    @classmethod
    def prepare(cls):
        standin = cls.session.standin
        cls.app = cls.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        window = cls.app.window()
        since = standin.after(standin.wait_report("ready", timeout=90))
        cls.answers = {}
        for shown in (1, 2, 3):  # a confirm, an alert, a prompt
            wait_until(lambda n=shown: app_log(cls.app).count(SHOWN) >= n, 20, 0.05, "a dialog")
            cls.session.focus(window)
            cls.session.key("Escape")
            answer = standin.wait_report("answered", timeout=20, since=since)
            since = standin.after(answer)
            cls.answers[answer["dialog"]] = answer["value"]

        cls.status = cls.app.close()

    def test_escape_answers_each_kind_of_dialog_as_cancel(self):
        self.assertEqual(self.answers, {"confirm": False, "alert": None, "prompt": None})


if __name__ == "__main__":
    unittest.main()

"""Spell checking in the page's text fields: the languages of the user's locale that have an
installed dictionary, with the engine's suggestions in the field's context menu; a locale
without a dictionary gets no checking and no error."""

import re
import unittest

from harness import SessionTestCase, wait_until

SUGGESTIONS = re.compile(r"context menu of an editable field: (\d+) spelling suggestions: (.*)")

# LANG, the log line of the choice, whether "receive" is offered for "recieve".
CASES = (
    ("en_US.UTF-8", "spell checking in en_US", True),
    # Only the American dictionary is installed; enchant serves British English from it.
    ("en_GB.UTF-8", "spell checking in en_GB", True),
    ("de_DE.UTF-8", "spell checking off: no dictionary for the languages of the locale", False),
    ("C.UTF-8", "spell checking off: no dictionary for the languages of the locale", False),
)


class SpellingTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "spelling"

    def context_menu_of_the_word(self, lang):
        """Starts the application under `lang`, opens the context menu on the misspelled word,
        closes it, and returns the application's log and the menu's suggestions."""
        session = self.session
        mark = session.fake_service.mark()
        app = session.launch(extra_env={"LANG": lang, "G_MESSAGES_DEBUG": "velmo"})
        try:
            ready = session.fake_service.wait_report("spelling-ready", timeout=90, since=mark)
            window = app.window()
            session.click(window, ready["x"], ready["y"], button=3)
            line = wait_until(lambda: SUGGESTIONS.search(self.log(app)), 20, 0.1,
                              "the context menu's log line")
            session.key("Escape")
        finally:
            self.close_and_expect_zero(app)
        suggestions = [s for s in line.group(2).split(", ") if s]
        self.assertEqual(int(line.group(1)), len(suggestions))
        return self.log(app), app.stderr(), suggestions

    @staticmethod
    def log(app):
        # GLib writes debug lines to standard output, warnings to standard error.
        with open(app.stdout_path, encoding="utf-8", errors="replace") as out:
            return out.read() + app.stderr()

    def test_the_locale_decides_the_dictionary_and_its_suggestions(self):
        for lang, choice, offered in CASES:
            with self.subTest(lang=lang):
                log, stderr, suggestions = self.context_menu_of_the_word(lang)
                self.assertIn(choice + "\n", log)
                self.assertEqual("receive" in suggestions, offered, suggestions)
                if not offered:
                    self.assertEqual(suggestions, [])
                self.assertNotRegex(stderr, r"(?i)spell|enchant|dictionar", stderr[-4000:])


if __name__ == "__main__":
    unittest.main()

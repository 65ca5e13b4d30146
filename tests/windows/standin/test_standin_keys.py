"""Keys the engine offers the shell before the page (AcceleratorKeyPressed): the shell listens
from the web view's creation on, and a key that no menu of the window takes stays the page's.
One Wine start."""

import unittest

import harness

VK_F5 = 0x74
VK_F4 = 0x73

# (what it shows, the key step): keys the engine offers the host, each pressed and released.
KEYS = [
    ("Ctrl+O", {"key": "O", "modifiers": ["control"]}),
    ("F5", {"key": VK_F5}),
    ("Alt+F4", {"key": VK_F4, "modifiers": ["alt"]}),
]
# A key that makes a character, with neither Ctrl nor Alt: the engine gives it to the page alone.
PLAIN_LETTER = {"key": "A"}


def scenario():
    steps = [{"wait": "navigation_completed", "where": {"success": True}}]
    steps += [step for _, step in KEYS]
    steps.append(PLAIN_LETTER)
    steps.append({"wait": "accelerator_key", "count": 2 * len(KEYS)})
    steps.append({"close": True})
    return {"timeout_ms": 60000, "steps": steps}


class AcceleratorKeys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(scenario())

    def test_the_scenario_ran_to_its_end_and_closing_ends_with_zero(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])

    def test_the_shell_listens_and_leaves_keys_without_a_menu_to_the_page(self):
        keys = self.played.of("accelerator_key")
        self.assertEqual(len(keys), 2 * len(KEYS), keys)
        for index, (meaning, _) in enumerate(KEYS):
            with self.subTest(meaning):
                press, release = keys[2 * index], keys[2 * index + 1]
                self.assertEqual((press["kind"], release["kind"]), ("down", "up"))
                for key in (press, release):
                    self.assertTrue(key["listened"], key)
                    self.assertFalse(key["handled"], key)
        self.assertEqual([k["key"] for k in self.played.of("key_to_page")], [ord("A")])


if __name__ == "__main__":
    unittest.main()

"""Keys the engine offers the shell before the page (AcceleratorKeyPressed): the shell listens
from the web view's creation on, and a key that no menu of the window takes stays the page's.
A menu item's key is claimed inside the engine's input-synchronous handler and acted on after it
returned, once for a key held down. Two Wine starts."""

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


LOCAL = "http://velmo.localhost/"
REPEATS = 3


def menu_call(call_id, command, args):
    return {"message": {"id": call_id, "cmd": "plugin:menu|" + command, "args": args},
            "source": LOCAL}


def menu_key_scenario():
    # A window menu with the predefined Copy on Ctrl+C (resource ids 1, 2, 3 in this order).
    steps = [
        {"wait": "navigation_completed", "where": {"success": True}},
        menu_call(1, "new", {"kind": "predefined", "predefined": "copy",
                             "accelerator": "CmdOrCtrl+C"}),
        menu_call(2, "new", {"kind": "submenu", "text": "Edit", "items": [1]}),
        menu_call(3, "new", {"kind": "menu", "items": [2]}),
        menu_call(4, "set_as_window_menu", {"rid": 3}),
        {"wait": "post_message", "count": 4},
        # Held down: the first press and its repeats.
        {"key": "C", "modifiers": ["control"], "repeats": REPEATS},
        {"wait": "devtools_protocol"},
        {"pause_ms": 1500},
        {"close": True},
    ]
    return {"timeout_ms": 60000, "steps": steps}


class MenuKeys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(menu_key_scenario())

    def test_the_scenario_ran_to_its_end(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        answers = [m["json"] for m in self.played.of("post_message")]
        self.assertTrue(all(a["ok"] for a in answers[:4]), answers)

    def test_the_key_is_claimed_in_the_handler_and_its_item_runs_once_after_it(self):
        keys = self.played.of("accelerator_key")
        downs = [k for k in keys if k["kind"] == "down"]
        self.assertEqual([k["repeat"] for k in downs], [False] + [True] * REPEATS, keys)
        for key in downs:
            self.assertTrue(key["handled"], key)
        # Nothing called out of the input-synchronous handler.
        self.assertEqual(self.played.of("refused"), [])
        edits = self.played.of("devtools_protocol", method="Input.dispatchKeyEvent")
        self.assertEqual([e["parameters"]["commands"] for e in edits], [["Copy"]], edits)
        first_release = next(k for k in keys if k["kind"] == "up")
        self.assertGreater(edits[0]["seq"], downs[0]["seq"])
        self.assertLess(downs[-1]["seq"], first_release["seq"])


if __name__ == "__main__":
    unittest.main()

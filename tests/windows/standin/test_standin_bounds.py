"""Bounded calls on Windows: a web message is measured before it is read and its nesting is
bounded while it is read, on the window's thread; a call refused for either is still answered
when its id can be told, and the bridge goes on answering. One Wine start."""

import unittest

import harness

LOCAL = "http://velmo.localhost/"
MIB = 1024 * 1024
OVERSIZED = "oversized command call refused"
MALFORMED = "malformed command call refused"


def nested(depth):
    value = []
    for _ in range(depth - 1):
        value = [value]
    return value


# (what it shows, the message step's "message", the answer: None or (id, ok, error text))
CASES = [
    ("a message past the size bound is answered without being read",
     '{"id":501,"cmd":"plugin:app|name","args":"' + "a" * (2 * MIB + 8192) + '","key":"k"}',
     (501, False, OVERSIZED)),
    ("an envelope nested deeply is answered without being built",
     '{"id":502,"cmd":"plugin:app|name","args":"{}","key":"k","x":' + "[" * 100000 +
     "]" * 100000 + "}",
     (502, False, MALFORMED)),
    ("a cut-off call is answered", '{"id":503,"cmd":"plugin:app|na', (503, False, MALFORMED)),
    ("text that is no call gets no answer", "hello", None),
    ("arguments past their size bound are refused by the bridge",
     {"id": 504, "cmd": "plugin:app|name", "args": "x" * (MIB + MIB // 2)},
     (504, False, "Command plugin:app|name: arguments larger than 1 MiB are refused")),
    ("arguments nested past their bound are refused by the bridge",
     {"id": 505, "cmd": "plugin:app|name", "args": nested(200)},
     (505, False, "Command plugin:app|name: arguments nested deeper than 128 levels are refused")),
    ("a call after them is answered", {"id": 506, "cmd": "plugin:app|name", "args": {}},
     (506, True, None)),
]


def scenario():
    steps = [{"wait": "navigation_completed", "where": {"success": True}}]
    # From a local page, which the app group answers.
    steps += [{"message": message, "source": LOCAL} for _, message, _ in CASES]
    steps.append({"wait": "post_message", "count": sum(1 for *_, a in CASES if a is not None)})
    steps.append({"close": True})
    return {"timeout_ms": 60000, "steps": steps}


class BoundedCalls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(scenario())

    def test_the_scenario_ran_to_its_end_and_closing_ends_with_zero(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])

    def test_each_message_is_answered_as_its_bounds_say(self):
        # The bridge answers from its workers: by id, not in order.
        answers = {m["json"]["id"]: m["json"] for m in self.played.of("post_message")}
        expected = [a for *_, a in CASES if a is not None]
        self.assertEqual(sorted(answers), sorted(id_ for id_, *_ in expected), answers)
        for meaning, _, outcome in CASES:
            if outcome is None:
                continue
            id_, ok, error = outcome
            with self.subTest(meaning):
                answer = answers[id_]
                self.assertEqual(answer["ok"], ok, answer)
                if error is not None:
                    self.assertEqual(answer["error"], error)

if __name__ == "__main__":
    unittest.main()

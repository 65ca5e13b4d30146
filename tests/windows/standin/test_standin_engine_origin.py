"""The calling document's origin is the one the engine reports (its frame tree), not its
address's: a sandboxed document served from the local origin (an iframe's sandbox attribute, a
CSP sandbox) has an opaque origin and is refused what the local origin may call. One Wine
start."""

import unittest

import harness

LOCAL = "http://velmo.localhost"
SERVICE = "https://localhost:8443"

# (what it shows, frame ("" for the top document), the address, the engine's origin for it
# (None: the address's), whether the local-only call is answered)
CASES = [
    ("a local page", "", LOCAL + "/", None, True),
    ("a local page's frame", "panel", LOCAL + "/panel.html", None, True),
    ("a local page with a fragment", "", LOCAL + "/#settings", None, True),
    ("a sandboxed local document", "", LOCAL + "/", "null", False),
    ("a sandboxed frame of the local origin", "sandboxed", LOCAL + "/panel.html", "null", False),
    ("a document whose origin is another's", "", LOCAL + "/", SERVICE, False),
    ("a frame whose origin is another's", "other", LOCAL + "/panel.html", SERVICE, False),
]


def scenario():
    steps = [{"wait": "navigation_completed", "where": {"success": True}}]
    for index, (_, frame, address, engine_origin, _) in enumerate(CASES):
        if frame:
            # A service page may not frame the local origin: the frame's document is the one
            # its message shows (the engine's Source), not one the stand-in navigated to.
            steps.append({"frame": frame, "uri": SERVICE + "/frame"})
            steps.append({"wait": "frame_document_created", "where": {"frame": frame}})
        step = {"message": {"id": 100 + index, "cmd": "plugin:app|name", "args": {}},
                "source": address, "frame": frame}
        if engine_origin is not None:
            step["engine_origin"] = engine_origin
        steps.append(step)
        # One at a time: each answer before the next document's message.
        steps.append({"wait": "post_message", "count": index + 1})
    steps.append({"close": True})
    return {"timeout_ms": 60000, "steps": steps}


class EngineOrigin(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(scenario())

    def test_the_scenario_ran_to_its_end(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])
        self.assertEqual(self.played.of("refused"), [])

    def test_each_call_is_judged_by_the_origin_the_engine_reports(self):
        answers = {m["json"]["id"]: m["json"] for m in self.played.of("post_message")}
        for index, (what, _, _, _, answered) in enumerate(CASES):
            with self.subTest(what):
                answer = answers.get(100 + index)
                self.assertIsNotNone(answer)
                self.assertEqual(answer["ok"], answered, answer)

    def test_the_shell_asks_the_engine(self):
        self.assertTrue(self.played.of("devtools_protocol", method="Page.getFrameTree"))


if __name__ == "__main__":
    unittest.main()

"""Frames go with their document: a top-level navigation (and a renderer's crash) destroys every
frame of the page, and the shell neither answers them nor keeps them. A service frame opens a
notification channel and leaves a fetch held on it; the top document then navigates, and a
frame of another origin in the new document calls the same command. Played once for each
order of the frames' Destroyed against the new document's ContentLoading, which the engine's
documentation leaves open. One Wine start per order."""

import unittest

import harness

SERVICE = "https://localhost:8443"
ELSEWHERE = "https://elsewhere.example"
ACL = "Command {} not allowed by ACL"
GRANTED = "plugin:notification|is_permission_granted"
CHANNEL = "f4a11e"
# Call ids: the old frame's, then the new document's frame's.
OLD_ASKS, OLD_NOTIFY, OLD_HELD_FETCH, NEW_ASKS = 3000, 3001, 3002, 3003
# A frame removed from the page while its fetch is held, which the page's next fetch of that
# channel settles at once.
TOP_ASKS, REMOVED_NOTIFY, REMOVED_HELD_FETCH, TOP_FETCH = 3010, 3011, 3012, 3013
REMOVED_CHANNEL = "5e7a11"


def scenario(order):
    service_frame = SERVICE + "/embed"
    other_frame = ELSEWHERE + "/widget"
    top = SERVICE + "/login"
    removed_frame = SERVICE + "/removed"
    fetch = "plugin:__channel__|fetch"
    steps = [
        {"wait": "navigation_completed", "where": {"success": True}},
        # The page's origin is confirmed first, so that its later fetch is dispatched at once.
        {"message": {"id": TOP_ASKS, "cmd": GRANTED, "args": {}}, "source": top},
        {"wait": "post_message", "where": {"answer_to": TOP_ASKS}},
        {"frame": "removed", "uri": removed_frame},
        {"wait": "frame_document_created", "where": {"frame": "removed"}},
        {"message": {"id": REMOVED_NOTIFY, "cmd": "plugin:notification|notify",
                     "args": {"options": {"title": "removed"}, "channel": REMOVED_CHANNEL,
                              "handler": 2}},
         "source": removed_frame, "frame": "removed"},
        {"wait": "post_message", "where": {"answer_to": REMOVED_NOTIFY}},
        {"message": {"id": REMOVED_HELD_FETCH, "cmd": fetch, "args": {"channel": REMOVED_CHANNEL}},
         "source": removed_frame, "frame": "removed"},
        # In one turn: the iframe goes, and the page's fetch of the channel settles the held one.
        {"frame_destroyed": "removed"},
        {"message": {"id": TOP_FETCH, "cmd": fetch, "args": {"channel": REMOVED_CHANNEL}},
         "source": top},
        {"wait": "frame_released", "where": {"frame": "removed"}},
        {"frame": "service", "uri": service_frame},
        {"wait": "frame_document_created", "where": {"frame": "service"}},
        {"message": {"id": OLD_ASKS, "cmd": GRANTED, "args": {}},
         "source": service_frame, "frame": "service"},
        {"wait": "post_message", "where": {"answer_to": OLD_ASKS}},
        {"message": {"id": OLD_NOTIFY, "cmd": "plugin:notification|notify",
                     "args": {"options": {"title": "frame"}, "channel": CHANNEL, "handler": 1}},
         "source": service_frame, "frame": "service"},
        {"wait": "post_message", "where": {"answer_to": OLD_NOTIFY}},
        # Held: nothing is queued on the channel. Then the top document goes, with its frame.
        {"message": {"id": OLD_HELD_FETCH, "cmd": fetch, "args": {"channel": CHANNEL}},
         "source": service_frame, "frame": "service"},
        {"navigate": SERVICE + "/next"},
        {"wait": "navigation_completed", "count": 2, "where": {"success": True}},
        {"wait": "frame_destroyed", "where": {"frame": "service"}},
        # The new document's frame: another name, another origin, a new frame object.
        {"frame": "other", "uri": other_frame},
        {"wait": "frame_document_created", "where": {"frame": "other"}},
        {"message": {"id": NEW_ASKS, "cmd": GRANTED, "args": {}},
         "source": other_frame, "frame": "other"},
        {"wait": "post_message", "where": {"answer_to": NEW_ASKS}},
        # The renderer ends: the frames go with it.
        {"process_failed": "render_process_exited"},
        {"wait": "frame_destroyed", "where": {"frame": "other"}},
        {"wait": "navigation_completed", "count": 3, "where": {"success": True}},
        {"close": True},
    ]
    return {"timeout_ms": 60000, "frames_destroyed": order, "steps": steps}


ORDERS = ("at_commit", "after_content_loading")


class FramesGoWithTheirDocument(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.runs = {order: harness.run(scenario(order)) for order in ORDERS}

    def test_the_scenario_ran_to_its_end_without_a_call_the_engine_refused(self):
        for order, played in self.runs.items():
            with self.subTest(order=order):
                self.assertIsNone(played.first("scenario_timeout"), played.stderr[-3000:])
                self.assertEqual(played.status, 0, played.stderr[-3000:])
                # Nothing is asked of a destroyed frame, from any thread.
                self.assertEqual(played.of("refused"), [])

    def test_the_engine_destroys_the_frames_with_their_document(self):
        for order, played in self.runs.items():
            with self.subTest(order=order):
                destroyed = {e["frame"]: e["with"] for e in played.of("frame_destroyed")}
                self.assertEqual(destroyed, {"removed": "removal", "service": "navigation",
                                             "other": "render_process_exited"})

    def test_the_old_frames_call_is_answered_while_its_document_lives(self):
        for order, played in self.runs.items():
            with self.subTest(order=order):
                answer = played.first("post_message", answer_to=OLD_ASKS)
                self.assertIsNotNone(answer)
                self.assertEqual(answer["frame"], "service")
                self.assertEqual(answer["json"]["ok"], True, answer)

    def test_a_held_fetch_of_a_destroyed_frame_is_never_answered(self):
        for order, played in self.runs.items():
            for held in (REMOVED_HELD_FETCH, OLD_HELD_FETCH):
                with self.subTest(order=order, call=held):
                    self.assertIsNone(played.first("post_message", answer_to=held))

    def test_a_frame_of_the_new_document_is_judged_by_its_own_origin(self):
        for order, played in self.runs.items():
            with self.subTest(order=order):
                answer = played.first("post_message", answer_to=NEW_ASKS)
                self.assertIsNotNone(answer)
                self.assertEqual(answer["frame"], "other")
                self.assertEqual(answer["json"], {"id": NEW_ASKS, "ok": False,
                                                  "error": ACL.format(GRANTED)})

    def test_each_destroyed_frame_is_let_go_of_before_the_next_frame_comes(self):
        for order, played in self.runs.items():
            with self.subTest(order=order):
                released = played.first("frame_released", frame="service")
                created = played.first("frame_created", frame="other")
                self.assertIsNotNone(released, "the shell kept the old document's frame")
                self.assertLess(released["seq"], created["seq"])
                gone = played.first("frame_released", frame="other")
                self.assertIsNotNone(gone, "the shell kept the crashed renderer's frame")
                self.assertLess(gone["seq"], played.first("close_requested")["seq"])


if __name__ == "__main__":
    unittest.main()

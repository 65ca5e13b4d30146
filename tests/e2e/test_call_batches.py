"""Calls a frame makes in one task travel to the shell together: a burst of calls of mixed
sizes, made at the same time by a service page and by its frame of another origin, is answered
call by call, each to its own caller with its own origin's rights; an oversized call and a too
deeply nested one are refused among them without harming the calls beside them."""

import unittest

from harness import SessionTestCase

GRANTED = "plugin:notification|is_permission_granted"
ACL = "Command {} not allowed by ACL"
TOO_LARGE = f"Command {GRANTED}: arguments larger than 1 MiB are refused"
TOO_DEEP = f"Command {GRANTED}: arguments nested deeper than 128 levels are refused"
PADDED = ("tiny", "kib1", "kib20", "kib40", "kib100", "kib900", "last")


class CallBatchesTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "call_batches"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        cls.page = cls.session.fake_service.wait_report("call-batches", timeout=120)
        cls.frame = cls.session.fake_service.wait_report("call-batches-frame", timeout=120)

    def test_the_service_page_gets_its_own_answers(self):
        self.assertEqual(self.page["origin"], "https://localhost:8443")
        expected = {name: {"state": "resolved", "value": True} for name in PADDED}
        expected["appName"] = {"state": "rejected", "error": ACL.format("plugin:app|name")}
        expected["oversized"] = {"state": "rejected", "error": TOO_LARGE}
        expected["deep"] = {"state": "rejected", "error": TOO_DEEP}
        for burst in ("first", "during"):
            for name, outcome in expected.items():
                with self.subTest(burst=burst, call=name):
                    self.assertEqual(self.page[burst][name], outcome)

    def test_the_frame_of_another_origin_gets_its_own_refusals(self):
        self.assertEqual(self.frame["origin"], "https://127.0.0.1:8443")
        refused = {"state": "rejected", "error": ACL.format(GRANTED)}
        expected = {name: refused for name in PADDED + ("deep",)}
        expected["appName"] = {"state": "rejected", "error": ACL.format("plugin:app|name")}
        # Refused by the transport before the access table is asked.
        expected["oversized"] = {"state": "rejected", "error": TOO_LARGE}
        for name, outcome in expected.items():
            with self.subTest(call=name):
                self.assertEqual(self.frame["outcomes"][name], outcome)

    def test_the_window_goes_on(self):
        self.assertTrue(self.app.alive())


if __name__ == "__main__":
    unittest.main()

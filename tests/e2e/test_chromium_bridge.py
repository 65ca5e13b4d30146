"""The bridge on the chromium engine (VELMO_ENGINE=chromium): the service page's notification
reaches the private bus's notification server through the bridge, and a page of another
origin is refused by the access table."""

import time
import unittest

from harness import SessionTestCase

ACL = "Command {} not allowed by ACL"


class ChromiumBridgeTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "notify"
    ENGINE = "chromium"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        fake_service = cls.session.fake_service
        cls.page = fake_service.wait_report("notify-page", timeout=90)
        cls.other = fake_service.wait_report("notify-other", timeout=60)
        cls.session.wait_notify(lambda call: call.summary == "Silent", timeout=15)
        # A pause for anything the other origin might still raise.
        time.sleep(1.5)
        cls.calls = cls.session.notify_calls()

    def test_the_service_page_s_permission_request_is_granted(self):
        self.assertEqual(self.page["requestPermission"], {"state": "resolved", "value": "granted"})

    def test_a_notification_reaches_the_notification_server(self):
        silent = [call for call in self.calls if call.summary == "Silent"]
        self.assertEqual(len(silent), 1, [call.summary for call in self.calls])
        self.assertEqual(silent[0].hints.get("desktop-entry"), "com.dorvane.velmo")

    def test_another_origin_is_refused(self):
        self.assertEqual(self.other["origin"], "https://127.0.0.1:8443")
        for key, identifier in (("notify", "plugin:notification|notify"),
                                ("requestPermission", "plugin:notification|request_permission"),
                                ("appName", "plugin:app|name")):
            with self.subTest(command=identifier):
                self.assertEqual(self.other[key],
                                 {"state": "rejected", "error": ACL.format(identifier)})
        self.assertEqual([c for c in self.calls if c.summary.startswith("Other origin")], [])

    def test_closing_the_window_exits_with_zero(self):
        self.close_and_expect_zero(self.app)


if __name__ == "__main__":
    unittest.main()

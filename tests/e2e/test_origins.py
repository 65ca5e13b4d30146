"""What crosses between origins: a service page cannot load the shell's local origin as a
script, an image or a fetch, while the local origin's own pages load theirs; addresses the
window cannot show (mailto:, tel:, other schemes) leave the page in place, and a mailto: link the
user clicks reaches the desktop's mail handler, once."""

import os
import unittest

from harness import SessionTestCase, wait_until

# Where the links of schemes.html are: centres of three 300x200 boxes at y 100.
LINKS = {"mailto": (190, 200), "tel": (550, 200), "custom": (910, 200)}


class LocalSubresourcesTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "local_subresources"

    def test_service_page_cannot_load_the_local_origin(self):
        app = self.session.launch()
        report = self.fake_service.wait_report("local-subresources", timeout=90)
        self.assertEqual(report["script"], {"state": "resolved", "value": "error"})
        self.assertEqual(report["image"], {"state": "resolved", "value": "error"})
        self.assertEqual(report["fetch"]["state"], "rejected", report["fetch"])
        self.assertFalse(report["ran"])
        wait_until(lambda: "request for velmo://localhost refused" in app.stderr(), 20, 0.1,
                   "the refusal's log line")
        self.close_and_expect_zero(app)

    def test_local_page_loads_its_own_subresources(self):
        app = self.session.launch(extra_env={"VELMO_TEST_START_PAGE": "/test/subresources.html"})
        report = self.fake_service.wait_report("own-subresources", timeout=90)
        self.assertEqual(report["script"], "load")
        self.assertEqual(report["image"], "load")
        self.assertEqual(report["fetch"], "basic")
        self.assertEqual(report["corp"], "same-origin")
        self.assertTrue(report["ran"])
        self.assertNotIn("request for velmo://localhost refused", app.stderr())
        self.close_and_expect_zero(app)


class OtherSchemesTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "schemes"

    @classmethod
    def prepare(cls):
        fake_service = cls.session.fake_service
        profile = cls.session.new_profile()
        # One recorder for every scheme the page tries: only what the shell hands over arrives.
        cls.opened_path = profile.register_url_handler(("mailto", "tel", "x-velmo-test"))
        cls.app = cls.session.launch(profile=profile)
        window = cls.app.window()
        cls.loaded = fake_service.wait_report("loaded", timeout=90)
        cls.ready = fake_service.wait_report("ready-for-clicks", timeout=30,
                                        since=fake_service.after(cls.loaded))
        for x, y in LINKS.values():
            cls.session.click(window, x, y)
        cls.after = fake_service.wait_report("after-clicks", timeout=30, since=fake_service.after(cls.ready))
        wait_until(lambda: cls.opened(), 20, 0.1, "the mail handler's start")
        cls.stderr = cls.app.stderr()

    @classmethod
    def opened(cls):
        if not os.path.exists(cls.opened_path):
            return []
        with open(cls.opened_path, encoding="utf-8") as lines:
            return lines.read().splitlines()

    def test_the_page_stays_through_every_refused_address(self):
        for report in (self.ready, self.after):
            with self.subTest(report=report["type"]):
                self.assertEqual(report["document"], self.loaded["document"])
                self.assertEqual(report["href"], self.loaded["page"])
        self.assertEqual([r["type"] for r in self.fake_service.reports() if r["type"] == "loaded"],
                         ["loaded"])

    def test_a_clicked_mailto_link_reaches_the_mail_handler_once(self):
        self.assertEqual(self.opened(), ["mailto:team@example.com?subject=Hello"])

    def test_addresses_without_a_click_or_of_other_schemes_are_refused_and_logged(self):
        self.assertIn("navigation to mailto: refused", self.stderr)
        self.assertIn("navigation to tel: refused", self.stderr)
        self.assertIn("navigation to x-velmo-test: refused", self.stderr)
        self.assertNotIn("custom-code", self.stderr)


if __name__ == "__main__":
    unittest.main()

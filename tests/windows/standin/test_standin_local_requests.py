"""Requests for the local origin against the stand-in engine: every one is raised to the shell
whatever frame or worker sends it (none goes to the network, where velmo.localhost is this
machine), a request from another origin is refused, a request the shell does not serve fails
closed, and every answer allows only the local origin to read it. One Wine start."""

import unittest

import harness

LOCAL = "http://velmo.localhost"
SERVICE = "https://localhost:8443"
SOURCE_KINDS_ALL = 0xFFFFFFFF
SERVED, REFUSED = 200, 403

# (what it shows, the request step's fields, the status the shell answers)
CASES = [
    ("a local page's own request", {"headers": {"Sec-Fetch-Site": "same-origin",
                                                "Referer": LOCAL + "/"}}, SERVED),
    ("the application's navigation, no initiator shown", {}, SERVED),
    ("a shared worker's request", {"source_kind": "shared_worker"}, SERVED),
    ("a service worker's request", {"source_kind": "service_worker"}, SERVED),
    ("a frame nested in another origin's frame", {"cross_origin_nested": True}, SERVED),
    ("a service page's image", {"headers": {"Sec-Fetch-Site": "cross-site"}}, REFUSED),
    ("another port of the local host", {"headers": {"Sec-Fetch-Site": "same-site"}}, REFUSED),
    ("a fetch from the service", {"headers": {"Origin": SERVICE}}, REFUSED),
    ("a sandboxed document's fetch", {"headers": {"Origin": "null"}}, REFUSED),
    ("a link from the service", {"headers": {"Referer": SERVICE + "/login"}}, REFUSED),
    ("a worker of the service",
     {"source_kind": "shared_worker", "headers": {"Origin": SERVICE}}, REFUSED),
]


# A page that keeps asking: its refusals beyond the first few of a minute are only counted.
REPEATED_REFUSALS = 8
LINES_PER_MINUTE = 5


def address(index):
    return f"{LOCAL}/case-{index}.html"


def scenario():
    steps = [{"wait": "navigation_completed", "where": {"success": True}}]
    for index, (_, fields, _) in enumerate(CASES):
        steps.append(dict({"request": address(index)}, **fields))
    for index in range(REPEATED_REFUSALS):
        steps.append({"request": f"{LOCAL}/again-{index}.png",
                      "headers": {"Sec-Fetch-Site": "cross-site"}})
    steps.append({"wait": "request", "count": len(CASES) + REPEATED_REFUSALS + 1})
    steps.append({"close": True})
    return {"timeout_ms": 60000, "steps": steps}


class LocalRequests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(scenario())

    def test_the_scenario_ran_to_its_end(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        self.assertEqual(self.played.status, 0, self.played.stderr[-3000:])

    def test_the_filter_covers_every_source_kind(self):
        filters = self.played.of("filter")
        self.assertEqual([(f["uri"], f["source_kinds"]) for f in filters],
                         [(LOCAL + "/*", SOURCE_KINDS_ALL)])

    def test_no_local_request_leaves_the_engine(self):
        self.assertEqual(self.played.of("escaped"), [])

    def test_each_request_is_answered_by_its_initiator(self):
        for index, (what, _, status) in enumerate(CASES):
            with self.subTest(what):
                request = self.played.first("request", uri=address(index))
                self.assertIsNotNone(request)
                self.assertTrue(request["filtered"], request)
                self.assertEqual(request["response"]["status"], status, request)

    def test_refusals_are_logged_a_few_a_minute_and_the_rest_counted(self):
        refused = sum(status == REFUSED for _, _, status in CASES) + REPEATED_REFUSALS
        lines = [line for line in self.played.stderr.splitlines()
                 if "a request for the local origin was refused" in line]
        self.assertEqual(len(lines), LINES_PER_MINUTE, self.played.stderr[-3000:])
        self.assertIn("%d more refused local requests not shown" % (refused - LINES_PER_MINUTE),
                      self.played.stderr)

    def test_every_local_answer_is_for_the_local_origin_alone(self):
        for request in self.played.of("request", filtered=True):
            with self.subTest(request["uri"]):
                headers = [(n.lower(), v) for n, v in request["response"]["headers"]]
                policies = [v for n, v in headers if n == "cross-origin-resource-policy"]
                self.assertEqual(policies, ["same-origin"], headers)


if __name__ == "__main__":
    unittest.main()

"""The page's Notification interface and the Notify calls it causes on the session bus."""

import re
import time
import unittest

import Xlib.X
import Xlib.error

from harness import WINDOW_TITLE, HarnessError, SessionTestCase, wait_until

APP_ID = "com.dorvane.velmo"
ACL = "Command {} not allowed by ACL"


class NotificationTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "notify"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        fake_service = cls.session.fake_service
        cls.page = fake_service.wait_report("notify-page", timeout=90)
        cls.reload = fake_service.wait_report("notify-reload", timeout=30)
        cls.other = fake_service.wait_report("notify-other", timeout=30)
        # Everything the service page raised, then a pause for anything the other origin did.
        cls.session.wait_notify(lambda call: call.summary == "Silent", timeout=15)
        time.sleep(1.5)
        cls.calls = cls.session.notify_calls()

    def calls_titled(self, summary):
        return [call for call in self.calls if call.summary == summary]

    def only_call_titled(self, summary):
        calls = self.calls_titled(summary)
        self.assertEqual(len(calls), 1, [c.summary for c in self.calls])
        return calls[0]

    # the page side

    def test_permission_is_denied_right_after_load(self):
        self.assertEqual(self.page["permissionAtStart"], "denied")
        self.assertEqual(self.page["permissionAtLoad"], "denied")

    def test_permission_cannot_be_assigned(self):
        assign = self.page["assign"]
        self.assertTrue(assign["threw"])
        self.assertTrue(assign["isError"])
        self.assertEqual(assign["message"], "Readonly property")
        self.assertEqual(self.page["permissionAfterAssign"], "denied")

    def test_request_permission_grants(self):
        self.assertEqual(self.page["requestPermission"], {"state": "resolved", "value": "granted"})
        self.assertEqual(self.page["permissionAfterRequest"], "granted")

    def test_permission_is_denied_again_after_reload(self):
        self.assertEqual(self.reload["permissionAtStart"], "denied")
        self.assertEqual(self.reload["permissionAtLoad"], "denied")

    def test_second_construction_with_same_options_throws_type_error(self):
        self.assertFalse(self.page["firstConstruction"]["threw"])
        second = self.page["secondConstruction"]
        self.assertTrue(second["threw"])
        self.assertTrue(second["typeError"])
        self.only_call_titled("Same options")
        self.assertEqual(self.calls_titled("Same options again"), [])

    def test_instance_has_no_members(self):
        self.assertEqual(self.page["instance"],
                         {"close": "undefined", "ownKeys": 0, "isNotification": True})

    def test_callable_without_new(self):
        self.assertEqual(self.page["withoutNew"], {"threw": False, "value": "true"})
        self.only_call_titled("Without new")

    def test_unknown_command_of_the_group_is_not_found(self):
        self.assertEqual(self.page["permissionState"],
                         {"state": "rejected", "error": "Command permission_state not found"})
        self.assertEqual(self.page["isGranted"], {"state": "resolved", "value": True})

    # the desktop side

    def test_literal_title_escaped_body_and_mail_sound(self):
        call = self.only_call_titled("Hi <b>&")
        self.assertEqual(call.body, 'Body &lt;i&gt;one&lt;/i&gt; &amp; "two"')
        self.assertEqual(call.app_name, WINDOW_TITLE)
        self.assertEqual(call.hints.get("desktop-entry"), APP_ID)
        self.assertEqual(call.hints.get("sound-name"), "message-new-email")
        self.assertNotIn("suppress-sound", call.hints)

    def test_notification_without_title_carries_the_product_name(self):
        calls = [call for call in self.calls if call.body == "no title here"]
        self.assertEqual(len(calls), 1, [(c.summary, c.body) for c in self.calls])
        self.assertEqual(calls[0].summary, WINDOW_TITLE)

    def test_notification_without_sound_is_silent(self):
        call = self.only_call_titled("Silent")
        self.assertIs(call.hints.get("suppress-sound"), True)
        self.assertNotIn("sound-name", call.hints)
        self.assertEqual(call.hints.get("desktop-entry"), APP_ID)

    def test_other_origin_is_refused(self):
        self.assertEqual(self.other["origin"], "https://127.0.0.1:8443")
        for key, identifier in (("notify", "plugin:notification|notify"),
                                ("requestPermission", "plugin:notification|request_permission"),
                                ("appName", "plugin:app|name")):
            with self.subTest(command=identifier):
                self.assertEqual(self.other[key],
                                 {"state": "rejected", "error": ACL.format(identifier)})
        self.assertEqual(self.calls_titled("Other origin invoke"), [])
        self.assertEqual(self.calls_titled("Other origin constructed"), [])


SUMMARY = re.compile(r"^(\d+) more notifications? from " + re.escape(WINDOW_TITLE) + "$")
# libnotify is set up process-wide: the one presenter of the run logs this once.
SET_UP_LINE = "notification library set up for " + APP_ID


def debug_log(run):
    """What the application logged: its debug lines go to standard output."""
    with open(run.stdout_path, encoding="utf-8", errors="replace") as out:
        return out.read() + run.stderr()


def summarised_in(calls):
    """How many notifications the overflow summaries among `calls` stand for."""
    return sum(int(match.group(1)) for call in calls if (match := SUMMARY.match(call.summary)))


class NotificationOverflowTest(SessionTestCase, unittest.TestCase):
    """A page raising far more notifications than the shell queues: none is lost unseen."""

    SCENARIO = "notify_overflow"

    def accounted(self):
        calls = self.session.notify_calls()
        shown = sum(1 for call in calls if call.summary.startswith("overflow-"))
        return shown, summarised_in(calls)

    def test_every_notification_is_shown_or_counted_in_a_summary(self):
        self.__class__.app = self.session.launch()
        sent = self.fake_service.wait_report("overflow-sent", timeout=120)["count"]
        wait_until(lambda: sum(self.accounted()) >= sent, 120, 0.25,
                   "every notification shown or summarised")
        time.sleep(1.0)  # nothing more may follow
        shown, summarised = self.accounted()
        self.assertEqual(shown + summarised, sent)
        # Far more than the queue holds arrive at once: some of them must have been summarised.
        self.assertGreater(summarised, 0)
        self.assertLess(shown, sent)


class NotificationFloodTest(SessionTestCase, unittest.TestCase):
    """1,200 notifications of 500 KiB, then five small ones 3 s later, while the shell is still
    taking the flood: the small ones reach the server (the command bridge's workers take short
    calls first and hold a bounded number of bytes of a page's large ones, and the presenter
    shows a short notification next; the delay is printed), each of the flood is shown, counted
    in a summary, or refused to the page by the bridge (too many calls at once), and the window
    still closes with 0. libnotify is set up once in the run."""

    SCENARIO = "notify_flood"
    # Not the product's promise (the newest within 2 s: 0.1 s in a release build) but a bound
    # that a sanitizer build on a loaded machine keeps (up to 1.8 s measured at a load average of
    # 11), while the small calls waiting behind the flood in the bridge's queue took 9 to 12 s.
    FRESH_SAFETY_BOUND = 5

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        fake_service = cls.session.fake_service
        cls.sent = fake_service.wait_report("flood-sent", timeout=240)["count"]
        fresh = fake_service.wait_report("fresh-sent", timeout=60)["count"]
        reported = time.monotonic()
        cls.names = {f"fresh-{i}" for i in range(fresh)}
        wait_until(lambda: cls.names <= {call.summary for call in cls.session.notify_calls()},
                   cls.FRESH_SAFETY_BOUND, 0.05, "the fresh notifications on the bus")
        cls.fresh_delay = time.monotonic() - reported
        cls.flood = fake_service.wait_report("flood-settled", timeout=120)
        print(f"\nthe fresh notifications reached the server {cls.fresh_delay:.2f}s after the "
              f"page reported them; the bridge refused {cls.flood['refused']} of the flood",
              flush=True)

    def flood_accounted(self):
        calls = self.session.notify_calls()
        shown = sum(1 for call in calls if call.summary.startswith("flood-"))
        return shown, summarised_in(calls)

    def test_1_every_notification_is_shown_summarised_or_refused(self):
        self.assertEqual(self.flood["otherErrors"], [])
        taken = self.sent - self.flood["refused"]
        # The summary comes once nothing else waits.
        wait_until(lambda: sum(self.flood_accounted()) >= taken, 60, 0.25,
                   "every notification the shell took shown or summarised")
        time.sleep(1.0)  # nothing more may follow
        shown, summarised = self.flood_accounted()
        self.assertEqual(shown + summarised, taken)
        self.assertGreater(summarised, 0)
        fresh = [call for call in self.session.notify_calls() if call.summary in self.names]
        self.assertEqual(len(fresh), len(self.names))

    def test_2_libnotify_is_set_up_once(self):
        log = debug_log(self.app)
        self.assertEqual(log.count(SET_UP_LINE), 1, log[-4000:])

    def test_3_closing_ends_with_zero(self):
        self.close_and_expect_zero(self.app)
        self.assertNotIn("libnotify-", debug_log(self.app))


class NotificationCloseTest(SessionTestCase, unittest.TestCase):
    """Closing the window while a burst is still being presented and queued: the queued
    notifications are dropped, libnotify goes after the last one, and the run ends with 0."""

    SCENARIO = "notify_burst"

    def test_closing_while_notifications_wait_ends_with_zero(self):
        self.__class__.app = self.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        self.fake_service.wait_report("burst-sent", timeout=120)
        self.session.wait_notify(lambda call: call.summary.startswith("burst-"), timeout=30)
        self.close_and_expect_zero(self.app)
        log = debug_log(self.app)
        self.assertNotIn("libnotify-", log)
        self.assertEqual(log.count(SET_UP_LINE), 1, log[-4000:])
        # Far from all of the burst was shown before the close.
        shown = sum(1 for call in self.session.notify_calls()
                    if call.summary.startswith("burst-"))
        self.assertLess(shown, 10000)


class NotificationClickTest(SessionTestCase, unittest.TestCase):
    """A click on a notification (dunst's default action) brings the window to the front and
    reaches the page that made it; a notification whose page went away only brings the window."""

    SCENARIO = "notify_click"

    @classmethod
    def prepare(cls):
        session = cls.session
        cls.app = session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        cls.ready = session.fake_service.wait_report("click-ready", timeout=90)
        cls.window = cls.app.window()
        cls.first_call = session.wait_notify(lambda call: call.summary == "click-me")
        cls.first = cls.activate("click-me", "first")
        cls.onclick = session.fake_service.wait_report("click-onclick", timeout=20)
        cls.listener = session.fake_service.wait_report("click-listener", timeout=20)
        cls.away_call = session.wait_notify(lambda call: call.summary == "click-away")
        session.fake_service.wait_report("away", timeout=30)
        cls.mark = session.fake_service.mark()
        cls.second = cls.activate("click-away", "second")
        time.sleep(1.5)  # for a late delivery to show itself
        cls.reports_after = session.fake_service.reports()[cls.mark:]
        # GLib writes info lines to standard output.
        with open(cls.app.stdout_path, encoding="utf-8", errors="replace") as out:
            cls.log = out.read() + cls.app.stderr()

    @classmethod
    def activate(cls, summary, which):
        """Covers the window with another that has the keyboard, activates the one displayed
        notification (the which-th activation), and returns (covered before, raised after)."""
        session = cls.session
        x = session.x()
        screen = x.screen()
        cover = screen.root.create_window(0, 0, 1600, 1000, 0, screen.root_depth,
                                          Xlib.X.InputOutput, Xlib.X.CopyFromParent,
                                          background_pixel=screen.black_pixel)
        cover.map()
        cover.configure(stack_mode=Xlib.X.Above)
        x.sync()
        session.focus(cover)
        covered = session.focused_window() == cover.id and not cls.raised()
        wait_until(lambda: session.dunstctl("count", "displayed").strip() == "1", 20, 0.1,
                   f"{summary!r} alone on the desktop")
        # What a click does by dunst's default mouse bindings: the action, then close.
        session.dunstctl("action", "0")
        session.dunstctl("close")
        try:
            raised = wait_until(cls.raised, 20, 0.05, "the window in front with the keyboard")
        except HarnessError as error:
            # Whether the activation reached the shell tells a lost click from a lost raise.
            with open(cls.app.stdout_path, encoding="utf-8", errors="replace") as out:
                reached = "window brought to the front for a notification" in out.read()
            on_top, focused = cls.front_and_keyboard()
            raise HarnessError(f"{error} after the {which} activation ({summary!r}): in front: "
                               f"{on_top}, keyboard focus: {focused}, the shell logged the "
                               f"activation: {reached}") from error
        cover.destroy()
        x.sync()
        return covered, raised

    @classmethod
    def front_and_keyboard(cls):
        """(whether the window is in front, whether it has the keyboard focus).

        In front is the topmost of the viewable windows that are stacked as top-levels.
        Override-redirect windows stay above those by design: the bubble of the notification
        that the page raises as soon as it is clicked may cover the window at once."""
        x = cls.session.x()
        stacked = []
        for window in x.screen().root.query_tree().children:
            try:
                attributes = window.get_attributes()
            except Xlib.error.XError:
                continue  # gone since the query
            if attributes.map_state == Xlib.X.IsViewable and not attributes.override_redirect:
                stacked.append(window.id)
        on_top = bool(stacked) and stacked[-1] == cls.window.id
        focus = x.get_input_focus().focus
        focused = not isinstance(focus, int) and (
            focus.id == cls.window.id or focus.query_tree().parent.id == cls.window.id)
        return on_top, focused

    @classmethod
    def raised(cls):
        return all(cls.front_and_keyboard())

    def test_the_notification_offers_the_default_action(self):
        for call in (self.first_call, self.away_call):
            with self.subTest(summary=call.summary):
                self.assertEqual(call.actions[0::2], ["default"])

    def test_the_instance_keeps_its_shape(self):
        self.assertEqual(self.ready, {**self.ready, "onclickBefore": "null", "ownKeys": 0,
                                      "close": "undefined"})

    def test_a_click_brings_the_window_forward_and_reaches_onclick_and_the_listener(self):
        self.assertEqual(self.first, (True, True))
        self.assertEqual((self.onclick["eventType"], self.onclick["isThis"]), ("click", True))
        self.assertEqual((self.listener["eventType"], self.listener["isTarget"]),
                         ("click", True))

    def test_a_page_that_went_away_gets_nothing_and_the_window_still_comes_forward(self):
        self.assertEqual(self.second, (True, True))
        self.assertEqual([r for r in self.reports_after if r["type"] == "click-away-reached"],
                         [])
        self.assertEqual(self.log.count("window brought to the front for a notification"), 2,
                         self.log[-4000:])


if __name__ == "__main__":
    unittest.main()

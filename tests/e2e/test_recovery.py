"""When the engine's processes behind the window die or hang, the window recovers by itself: a
killed web process is replaced and the page loaded again with its storage; a page that keeps
dying gets the "stopped unexpectedly" bar instead of a fourth reload; a stopped (hung) web
process gets the "not responding" bar until it runs again; a killed network process is
started again by the engine and the page goes on working. The application still ends with 0."""

import os
import signal
import time
import unittest

from harness import SessionTestCase, output_dir, wait_until

WEB_PROCESS = "WebKitWebProcess"
NETWORK_PROCESS = "WebKitNetworkProcess"
# The engine's own limits and a loaded machine's delays: generous, since they are behaviour.
BACK_LIMIT = 30
NOT_RESPONDING = "recovery bar shown: The workspace is not responding."
PAGE_NOT_RESPONDING = "recovery bar shown: This page is not responding."
STOPPED = "recovery bar shown: The workspace stopped unexpectedly."
HIDDEN = "recovery bar hidden"
CRASH_LINE = "the page's web process crashed (page https://localhost:8443); loading the page again"


def process_ended(pid):
    """Whether the process is gone or dead and only waiting to be collected."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except (OSError, IndexError):
        return True


def engine_processes(run, name):
    """Pids of the application's engine processes of one kind (by their executable's name)."""
    found = []
    for pid in run.process_tree():
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                program = cmdline.read().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
        if os.path.basename(program) == name:
            found.append(pid)
    return found


class RecoveryTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "recovery"

    def setUp(self):
        since = self.fake_service.mark()
        self.profile = self.session.new_profile()
        self.run_ = self.session.launch(profile=self.profile,
                                        extra_env={"G_MESSAGES_DEBUG": "velmo"})
        self.loaded = self.fake_service.wait_report("recovery-load", timeout=90, since=since)
        self.window = self.run_.window()

    def tearDown(self):
        if self.run_.alive():
            for pid in engine_processes(self.run_, WEB_PROCESS):
                try:
                    os.kill(pid, signal.SIGCONT)
                except ProcessLookupError:
                    pass
            self.close_and_expect_zero(self.run_)

    def log(self):
        with open(self.run_.stdout_path, encoding="utf-8", errors="replace") as out:
            return out.read() + self.run_.stderr()

    def wait_log(self, text, count=1, timeout=BACK_LIMIT):
        return wait_until(lambda: self.log().count(text) >= count, timeout, 0.1, repr(text))

    def signal_web_processes(self, sig):
        pids = engine_processes(self.run_, WEB_PROCESS)
        self.assertTrue(pids, "no web process under the application")
        for pid in pids:
            os.kill(pid, sig)
        return pids

    def kill_and_wait_back(self, previous):
        """Kills the web process; returns the next load's report and how long it took."""
        since = self.fake_service.mark()
        killed_at = time.monotonic()
        old = self.signal_web_processes(signal.SIGKILL)
        report = self.fake_service.wait_report("recovery-load", timeout=BACK_LIMIT, since=since)
        self.assertEqual(report["previous"], previous, "the page's storage went with its process")
        self.assertTrue(set(engine_processes(self.run_, WEB_PROCESS)).isdisjoint(old))
        return report, report["_received"] - killed_at

    def test_a_killed_web_process_is_replaced_and_the_page_comes_back_with_its_storage(self):
        report, took = self.kill_and_wait_back(self.loaded["token"])
        self.assertEqual(report["page"], "https://localhost:8443/login")
        print(f"page back {took:.2f} s after the kill")
        # Logged once, with the page's scheme and host only.
        self.wait_log(CRASH_LINE)
        self.assertEqual(self.log().count("the page's web process crashed"), 1, self.log()[-3000:])
        self.assertNotIn(STOPPED, self.log())

    def test_four_kills_within_twenty_seconds_stop_with_the_bar_until_the_user_reloads(self):
        started = time.monotonic()
        token = self.loaded["token"]
        for _ in range(3):
            report, _took = self.kill_and_wait_back(token)
            token = report["token"]
        since = self.fake_service.mark()
        self.signal_web_processes(signal.SIGKILL)
        self.wait_log(STOPPED)
        # The premise: all four within the minute the automatic reloads are counted in.
        self.assertLess(time.monotonic() - started, 60, "the four kills took over a minute")
        self.session.screenshot(os.path.join(output_dir(), "recovery-stopped.png"), self.window)
        self.assertIn("too many in a minute, the page is left to the user", self.log())
        # No fourth reload: the fake service never sees the page again by itself.
        time.sleep(5)
        self.assertEqual([r for r in self.fake_service.reports()[since:]
                          if r.get("type") == "recovery-load"], [])
        self.assertEqual(engine_processes(self.run_, WEB_PROCESS), [])
        # The bar's Reload (Alt+R) brings the page back, and automatic recovery with it.
        self.press_until("alt+r", "the user reloads the page")
        report = self.fake_service.wait_report("recovery-load", timeout=BACK_LIMIT, since=since)
        self.assertEqual(report["previous"], token)
        self.wait_log(HIDDEN)
        self.kill_and_wait_back(report["token"])

    def press_until(self, combo, text):
        """Presses a key of the bar until the log shows that the window took it (once): on a
        busy machine a key sent right after the focus may reach the window before it is
        ready."""
        count = self.log().count(text) + 1
        deadline = time.monotonic() + BACK_LIMIT
        while time.monotonic() < deadline:
            self.session.focus(self.window)
            self.session.key(combo)
            try:
                return self.wait_log(text, count, timeout=5)
            except AssertionError:
                print(f"{combo} pressed again: the window did not take it")
        self.fail(f"{combo} never reached the bar")

    def poke_until(self, text, count):
        """Presses a key in the page until the log shows text count times: the engine notices a
        hung process when it does not answer the user's input."""
        self.session.focus(self.window)

        def seen():
            if self.log().count(text) >= count:
                return True
            self.session.key("a")
            return False
        wait_until(seen, BACK_LIMIT, 1.0, repr(text))

    def test_a_stopped_web_process_gets_the_bar_until_it_runs_again(self):
        self.signal_web_processes(signal.SIGSTOP)
        self.poke_until(NOT_RESPONDING, 1)
        self.assertIn("the page's web process is not responding (page https://localhost:8443)",
                      self.log())
        # Wait (Alt+W) hides the bar; still stopped, it comes back a while later.
        self.press_until("alt+w", "the user waits for the page")
        self.wait_log(HIDDEN, 1)
        self.wait_log(NOT_RESPONDING, 2)
        since = self.fake_service.mark()
        self.signal_web_processes(signal.SIGCONT)
        self.wait_log(HIDDEN, 2)
        # The same page goes on: it beats again, and was not loaded anew.
        beat = self.fake_service.wait_report("beat", timeout=BACK_LIMIT, since=since)
        self.assertEqual(beat["token"], self.loaded["token"])
        self.assertEqual(self.log().count("the page's web process crashed"), 0)

    def test_reload_on_the_not_responding_bar_ends_the_hung_process(self):
        stopped = self.signal_web_processes(signal.SIGSTOP)
        self.poke_until(NOT_RESPONDING, 1)
        since = self.fake_service.mark()
        self.press_until("alt+r", "the user reloads the page")
        report = self.fake_service.wait_report("recovery-load", timeout=BACK_LIMIT, since=since)
        self.assertEqual(report["previous"], self.loaded["token"])
        self.assertTrue(set(engine_processes(self.run_, WEB_PROCESS)).isdisjoint(stopped))
        self.assertIn("the page's web process was ended by the shell", self.log())

    def stored_on_disk(self, token):
        """Whether a file of the profile holds token (the engine keeps local storage in its
        network process and writes it a moment after the page did)."""
        wanted = (token.encode(), token.encode("utf-16-le"))
        for folder, _dirs, files in os.walk(self.profile.data):
            for name in files:
                try:
                    with open(os.path.join(folder, name), "rb") as data:
                        content = data.read()
                except OSError:
                    continue
                if any(form in content for form in wanted):
                    return True
        return False

    def test_closing_on_a_hung_page_ends_its_process_and_the_application_with_zero(self):
        stopped = self.signal_web_processes(signal.SIGSTOP)
        self.poke_until(NOT_RESPONDING, 1)
        closed_at = time.monotonic()
        self.close_and_expect_zero(self.run_)
        print(f"ended {time.monotonic() - closed_at:.2f} s after the close")
        for pid in stopped:
            # A kill takes effect when the process next runs, and its new parent collects it a
            # moment after: gone or a zombie, it has ended.
            wait_until(lambda pid=pid: process_ended(pid), 5, 0.05,
                       f"web process {pid} to end with the application")

    def test_a_killed_network_process_is_started_again_and_the_page_works(self):
        # Writes the network process still held would go with it, as in any crash.
        wait_until(lambda: self.stored_on_disk(self.loaded["token"]), BACK_LIMIT, 0.2,
                   "the page's local storage on disk")
        old = engine_processes(self.run_, NETWORK_PROCESS)
        self.assertTrue(old, "no network process under the application")
        for pid in old:
            os.kill(pid, signal.SIGKILL)
        # The engine starts a new network process when the page next needs one; the page's
        # fetches reach the service again.
        time.sleep(1)
        since = self.fake_service.mark()
        beat = self.fake_service.wait_report("beat", timeout=BACK_LIMIT, since=since)
        self.assertEqual(beat["token"], self.loaded["token"])
        new = wait_until(lambda: engine_processes(self.run_, NETWORK_PROCESS), BACK_LIMIT, 0.1,
                         "a new network process")
        self.assertTrue(set(new).isdisjoint(old))
        # A new load works too (F5), with the page's storage.
        since = self.fake_service.mark()
        self.session.focus(self.window)
        self.session.key("F5")
        report = self.fake_service.wait_report("recovery-load", timeout=BACK_LIMIT, since=since)
        self.assertEqual(report["previous"], self.loaded["token"])


class FrozenPageTest(SessionTestCase, unittest.TestCase):
    """A page of another origin that spins in an endless script: the recovery bar does not call
    it the workspace, and the origin bar's way back ends its process and loads the service's
    page, whether or not the engine had noticed the hang before the click."""

    SCENARIO = "frozen"

    @classmethod
    def prepare(cls):
        fake_service = cls.session.fake_service
        cls.app = cls.session.launch(extra_env={"G_MESSAGES_DEBUG": "velmo"})
        window = cls.app.window()
        cls.homes = [fake_service.wait_report("home", timeout=90)]
        away = fake_service.wait_report("away", timeout=30, since=fake_service.after(cls.homes[-1]))
        # The engine notices the hang when the page leaves the user's keys unanswered.
        cls.session.focus(window)

        def noticed():
            if PAGE_NOT_RESPONDING in cls.log():
                return True
            cls.session.key("a")
            return False
        wait_until(noticed, BACK_LIMIT, 1.0, repr(PAGE_NOT_RESPONDING))
        cls.frozen = engine_processes(cls.app, WEB_PROCESS)
        cls.click_back(window, cls.homes[-1]["height"] - away["height"])
        cls.homes.append(fake_service.wait_report("home", timeout=BACK_LIMIT, since=fake_service.after(away)))
        # Again, and back at once: only the way back's own load can tell the engine.
        away = fake_service.wait_report("away", timeout=30, since=fake_service.after(cls.homes[-1]))
        time.sleep(1)
        cls.click_back(window, cls.homes[-1]["height"] - away["height"])
        cls.homes.append(fake_service.wait_report("home", timeout=BACK_LIMIT, since=fake_service.after(away)))

    @classmethod
    def log(cls):
        with open(cls.app.stdout_path, encoding="utf-8", errors="replace") as out:
            return out.read() + cls.app.stderr()

    @classmethod
    def click_back(cls, window, bar_height):
        if bar_height <= 0:
            raise AssertionError("no origin bar above the page of another origin")
        width = window.get_geometry().width
        cls.session.click(window, width - 60, bar_height // 2)

    def test_the_bar_over_another_origins_page_does_not_name_the_workspace(self):
        self.assertIn(PAGE_NOT_RESPONDING, self.log())
        self.assertNotIn(NOT_RESPONDING, self.log())

    def test_the_way_back_ends_the_frozen_process_and_loads_the_service(self):
        self.assertEqual([home["visit"] for home in self.homes], [1, 2, 3])
        for home in self.homes:
            self.assertEqual(home["page"], "https://localhost:8443/login")
        self.assertIn("leaving a page that does not respond: its web process is ended", self.log())
        self.assertTrue(self.frozen)
        for pid in self.frozen:
            self.assertTrue(process_ended(pid), pid)
        self.assertIn("the page being left does not respond: its web process is ended",
                      self.log())


if __name__ == "__main__":
    unittest.main()

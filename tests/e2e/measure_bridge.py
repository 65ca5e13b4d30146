"""Figures for the command bridge (not a test): a refused 16 MB call and a wrong-key flood.

  /usr/bin/python3 tests/e2e/measure_bridge.py [--app PATH]

While one page sends a 16 MB call of nested arrays, a probe pings the window
(_NET_WM_PING, answered by the toolkit on the UI process's main thread) every 10 ms and keeps
the longest wait for an answer: the longest main-thread stall. The UI process's peak resident
memory is its VmHWM; its resident memory after the call is VmRSS. Then the page sends 10,000
calls with a wrong key, and the lines the application wrote to standard error are counted.
"""

import argparse
import os
import sys
import threading
import time

import Xlib.X
import Xlib.display
import Xlib.protocol.event

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

MIB = 1024 * 1024


def status_kib(pid, field):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


class PingProbe:
    """Pings a window from a thread of its own and records the longest answer time."""

    def __init__(self, display_name, window_id, interval=0.01):
        self.display = Xlib.display.Display(display_name)
        self.window = self.display.create_resource_object("window", window_id)
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=Xlib.X.SubstructureNotifyMask)
        self.protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.ping = self.display.intern_atom("_NET_WM_PING")
        self.interval = interval
        self.longest = 0.0
        self.pings = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._loop, daemon=True)

    def _answered(self, stamp, deadline):
        while time.monotonic() < deadline:
            while self.display.pending_events():
                event = self.display.next_event()
                if (event.type == Xlib.X.ClientMessage and event.client_type == self.protocols
                        and event.data[1][1] == stamp):
                    return True
            time.sleep(0.0005)
        return False

    def _loop(self):
        stamp = 1
        while not self._stop.is_set():
            event = Xlib.protocol.event.ClientMessage(
                window=self.window, client_type=self.protocols,
                data=(32, [self.ping, stamp, self.window.id, 0, 0]))
            sent = time.monotonic()
            self.window.send_event(event, event_mask=Xlib.X.NoEventMask)
            self.display.flush()
            if not self._answered(stamp, sent + 120):
                raise SystemExit("the window did not answer a ping within 120 s")
            self.longest = max(self.longest, time.monotonic() - sent)
            self.pings += 1
            stamp += 1
            self._stop.wait(self.interval)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", help="the executable (default: $VELMO_APP or the newest build)")
    args = parser.parse_args()
    with harness.Session("bridge_flood", name="measure-bridge", app=args.app) as session:
        run = session.launch()
        session.fake_service.wait_report("flood-ready", timeout=120)
        window = run.window()
        pid = run.pid
        before_hwm = status_kib(pid, "VmHWM")
        with PingProbe(session.display_name, window.id) as idle:
            time.sleep(2.0)
        with PingProbe(session.display_name, window.id) as probe:
            answered = session.fake_service.wait_report("flood-answered", timeout=300)
            time.sleep(1.0)
        peak = status_kib(pid, "VmHWM")
        after = status_kib(pid, "VmRSS")
        lines_before = len(run.stderr().splitlines())
        session.fake_service.wait_report("wrong-keys-sent", timeout=120)
        status = run.close()
        lines = len(run.stderr().splitlines()) - lines_before
        print(f"app: {session.app}")
        print(f"16 MB call: answered in {answered['ms']} ms with {answered['outcome']!r}")
        print(f"UI process peak RSS: {before_hwm / 1024:.0f} MiB before the call, "
              f"{peak / 1024:.0f} MiB during it; {after / 1024:.0f} MiB a second after")
        print(f"longest main-thread stall: {probe.longest * 1000:.0f} ms over {probe.pings} pings "
              f"(idle window before the call: {idle.longest * 1000:.0f} ms over {idle.pings})")
        print(f"standard error lines from 10,000 wrong-key calls (and the close): {lines}")
        print(f"exit status {status}")


if __name__ == "__main__":
    main()

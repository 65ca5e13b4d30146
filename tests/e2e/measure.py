"""Figures for the application (not a test): start-up time, memory, notification latency.

  /usr/bin/python3 tests/e2e/measure.py [--app PATH] [--runs 5] [--latency 300] [--burst 10000]

Start-up: median over runs of the time from process start to the login page's load event (the
page reports it to the fake service), and the peak RSS and PSS of the whole process tree (UI, web
and network processes) sampled from /proc/<pid>/smaps_rollup until a second after the load.
Notifications: time from `new Notification(...)` in the page to the Notify call on the bus
(median, 99th percentile), and the peak memory while a burst of notifications is delivered.
"""

import argparse
import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

MIB = 1024 * 1024


class PeakSampler:
    """Samples the memory of a run's process tree on a thread until stopped."""

    def __init__(self, run, interval=0.1):
        self.run, self.interval = run, interval
        self.peak_rss = self.peak_pss = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._loop, daemon=True)

    def _loop(self):
        while not self._stop.is_set():
            rss, pss = self.run.memory()
            self.peak_rss, self.peak_pss = max(self.peak_rss, rss), max(self.peak_pss, pss)
            self._stop.wait(self.interval)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]


def count_notify_calls(path):
    with open(path, "rb") as text:
        return text.read().count(b"member=Notify")


def measure_startup(session, runs):
    times, rss, pss = [], [], []
    session.fake_service.scenario = "window"
    for _ in range(runs):
        since = session.fake_service.mark()
        run = session.launch()
        with PeakSampler(run) as sampler:
            load = session.fake_service.wait_report("load", timeout=120, since=since)
            time.sleep(1.0)
        times.append(load["_received"] - run.started)
        rss.append(sampler.peak_rss)
        pss.append(sampler.peak_pss)
        status = run.close()
        if status != 0:
            raise SystemExit(f"the application ended with {status}")
    return times, rss, pss


def measure_latency(session, count):
    session.fake_service.scenario = "notify_bench"
    since = session.fake_service.mark()
    before = len(session.notify_calls())
    run = session.launch()
    done = session.fake_service.wait_report("bench-done", timeout=120 + count * 0.1, since=since)
    harness.wait_until(lambda: len(session.notify_calls()) - before >= count, 60, 0.2,
                       "every latency notification on the bus")
    seen = {call.summary: call.time for call in session.notify_calls()
            if call.summary.startswith("bench-")}
    latencies = [seen[f"bench-{i}"] - created / 1000.0
                 for i, created in enumerate(done["created"]) if f"bench-{i}" in seen]
    run.close()
    return latencies


def measure_round_trips(session):
    session.fake_service.scenario = "bridge_bench"
    since = session.fake_service.mark()
    run = session.launch()
    done = session.fake_service.wait_report("round-trips", timeout=120, since=since)
    run.close()
    return [ms / 1000.0 for ms in done["ms"]]


def measure_burst(session, count):
    session.fake_service.scenario = "notify_burst"
    since = session.fake_service.mark()
    before = count_notify_calls(session.monitor_path)
    run = session.launch()
    session.fake_service.wait_report("burst-start", timeout=120, since=since)
    idle_rss, idle_pss = run.memory()
    started = time.monotonic()
    with PeakSampler(run, interval=0.05) as sampler:
        sent = session.fake_service.wait_report("burst-sent", timeout=300, since=since)
        # The shell may bound its queue and drop what does not fit: wait until every call
        # arrived or none has arrived for a while.
        delivered, last_change, last_count = 0, time.monotonic(), -1
        while time.monotonic() - last_change < 5 and time.monotonic() - started < 600:
            delivered = count_notify_calls(session.monitor_path) - before
            if delivered != last_count:
                last_count, last_change = delivered, time.monotonic()
            if delivered >= count:
                break
            time.sleep(0.25)
        elapsed = last_change - started
    run.close()
    return {"idle_rss": idle_rss, "idle_pss": idle_pss, "peak_rss": sampler.peak_rss,
            "peak_pss": sampler.peak_pss, "page_ms": sent["ms"], "delivered": delivered,
            "delivered_s": elapsed}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", help="executable (default: $VELMO_APP or the newest build)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--latency", type=int, default=300, help="notifications for latency")
    parser.add_argument("--burst", type=int, default=10000, help="notifications in the burst")
    args = parser.parse_args()

    def row(name, value):
        print(f"{name:<52} {value:>16}", flush=True)

    print(f"{'figure':<52} {'value':>16}")
    print("-" * 69)
    with harness.Session(scenario="window", name="measure", app=args.app) as session:
        times, rss, pss = measure_startup(session, args.runs)
        row(f"start to login page loaded, median of {len(times)}",
            f"{statistics.median(times) * 1000:.0f} ms")
        row("  (each run)", " ".join(f"{t * 1000:.0f}" for t in times))
        row("peak RSS of the process tree, median", f"{statistics.median(rss) / MIB:.0f} MiB")
        row("peak PSS of the process tree, median", f"{statistics.median(pss) / MIB:.0f} MiB")
        latencies = measure_latency(session, args.latency)
        row(f"notification latency, median of {len(latencies)}",
            f"{statistics.median(latencies) * 1000:.1f} ms")
        row("notification latency, 99th percentile",
            f"{percentile(latencies, 0.99) * 1000:.1f} ms")
        trips = measure_round_trips(session)
        row(f"bridge round trip (page, native, page), median of {len(trips)}",
            f"{statistics.median(trips) * 1000:.2f} ms")
        row("bridge round trip, 99th percentile", f"{percentile(trips, 0.99) * 1000:.2f} ms")
        burst = measure_burst(session, args.burst)
        row(f"burst of {args.burst}: page loop", f"{burst['page_ms']:.0f} ms")
        row("burst: Notify calls on the bus", f"{burst['delivered']}")
        row("burst: last call seen after", f"{burst['delivered_s']:.1f} s")
        row("burst: RSS before / peak",
            f"{burst['idle_rss'] / MIB:.0f} / {burst['peak_rss'] / MIB:.0f} MiB")
        row("burst: PSS before / peak",
            f"{burst['idle_pss'] / MIB:.0f} / {burst['peak_pss'] / MIB:.0f} MiB")

if __name__ == "__main__":
    main()

"""Soak benchmark: Velmo Workspace kept busy for a given time, its memory and open files sampled
every minute. Called by `scripts/bench --soak MINUTES`.

The application loads bench/pages/soak.html from the HTTPS fake service, under one Xvfb and one
private session bus with a notification server. Every visit of the page makes 100 bridge calls,
tries 10 times to listen to and to emit a bridge event (the service's origin may use the
notification commands only, so these are refused: the refusal path is soaked too), raises a
notification and navigates to the next visit. At the first visit and then every minute the
benchmark records the PSS, the private memory (USS) and the written private memory (dirty
pages no other process shares) of the whole process tree, the UI process's written private
memory (each the median of five readings over two seconds) and the UI process's open file
descriptors; the slope is a least-squares line over the samples after the first minutes. PSS
shares each library page among every process that maps it, and USS counts a library's clean
pages only while no other process maps them, so both move when other WebKit programs on the
machine start or end; written private memory does not, and is the figure for growth. The table
goes into docs/performance.md between its soak markers.

The same page in the engine's floor (`--floor`, rendering as the application does on a machine
without a GPU) makes the visits' navigations and reports only, as the floor has no bridge and
shows no notifications: whether the engine's processes grow the same way without the shell.

  /usr/bin/python3 bench/soak_bench.py --velmo APP --minutes 15 [--doc PATH]
  /usr/bin/python3 bench/soak_bench.py --velmo APP --floor FLOOR --minutes 15
"""

import argparse
import datetime
import os
import statistics
import sys
import time

import startup_bench
from startup_bench import MIB, URL, Program, harness, launch, load_average, write_doc

SAMPLE_EVERY_S = 60.0
READINGS, READING_GAP_S = 5, 0.5
WARM_UP_MINUTES = 2  # the slope leaves out what the first minutes build up once
BEGIN, END = "<!-- soak:begin -->", "<!-- soak:end -->"


def open_fds(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def rollup(pid):
    """PSS, private memory (USS) and written private memory of one process, in bytes."""
    figures = {"pss": 0, "private": 0, "dirty": 0}
    try:
        with open(f"/proc/{pid}/smaps_rollup", encoding="ascii") as text:
            for line in text:
                name, _, value = line.partition(":")
                if name == "Pss":
                    figures["pss"] += int(value.split()[0]) * 1024
                elif name in ("Private_Clean", "Private_Dirty"):
                    figures["private"] += int(value.split()[0]) * 1024
                    if name == "Private_Dirty":
                        figures["dirty"] += int(value.split()[0]) * 1024
    except OSError:
        pass
    return figures


def reading(run):
    per_process = [rollup(pid) for pid in run.process_tree()]
    ui = rollup(run.proc.pid)
    return {"pss": sum(p["pss"] for p in per_process),
            "private": sum(p["private"] for p in per_process),
            "dirty": sum(p["dirty"] for p in per_process), "ui_dirty": ui["dirty"]}


def sample(session, run, started):
    # The page navigates twice a second: the median of a few readings, not one moment of it.
    readings = []
    for _ in range(READINGS):
        readings.append(reading(run))
        time.sleep(READING_GAP_S)
    memory = {key: statistics.median(r[key] for r in readings) for key in readings[0]}
    reports = [r for r in session.fake_service.reports() if r.get("type") == "soak"]
    return {"minute": (time.monotonic() - started) / 60.0, **memory,
            "fds": open_fds(run.proc.pid), "visits": len(reports),
            "notifications": len(session.notify_calls()),
            "errors": sum(1 for r in reports if "error" in r),
            "last_error": next((r["error"] for r in reversed(reports) if "error" in r), None)}


def soak(session, program, minutes):
    session.fake_service.scenario = "soak"
    since = session.fake_service.mark()
    run = launch(session, program, URL)
    samples = []
    try:
        session.fake_service.wait_report("soak", timeout=120, since=since)
        started = time.monotonic()
        for index in range(minutes + 1):
            time.sleep(max(0.0, started + index * SAMPLE_EVERY_S - time.monotonic()))
            if not run.alive():
                raise harness.HarnessError("the application ended during the soak:\n"
                                           + run.stderr()[-3000:])
            samples.append(sample(session, run, started))
            last = samples[-1]
            print(f"minute {last['minute']:5.1f}: {last['pss'] / MIB:6.1f} MiB PSS  "
                  f"{last['private'] / MIB:6.1f} MiB private  {last['dirty'] / MIB:6.1f} MiB dirty  "
                  f"{last['fds']:4d} fds  {last['visits']:5d} visits  "
                  f"{last['notifications']:5d} notifications  {last['last_error'] or ''}", flush=True)
    finally:
        run.kill()
    return samples


def slope_per_hour(samples, key):
    """Least-squares slope of `key` against minutes, times 60."""
    xs = [s["minute"] for s in samples]
    ys = [s[key] for s in samples]
    if len(xs) < 2:
        return 0.0
    mean_x, mean_y = sum(xs) / len(xs), sum(ys) / len(ys)
    spread = sum((x - mean_x) ** 2 for x in xs)
    return 60.0 * sum((x - mean_x) * (y - mean_y) for x, y in zip(xs, ys)) / spread


def report(samples, minutes, started_at, load_before, load_after, command):
    lines = [f"Measured {started_at:%Y-%m-%d %H:%M} UTC by `{command}`: "
             f"{os.cpu_count()} CPUs, WebKitGTK {startup_bench.engine_version()}; load average "
             f"(1, 5, 15 min) {load_before} before, {load_after} after.", "",
             "| minute | PSS, whole tree | private (USS), whole tree "
             "| written private, whole tree | written private, UI process "
             "| open fds, UI process | visits so far | notifications so far |",
             "|---|---|---|---|---|---|---|---|"]
    for s in samples:
        lines.append(f"| {s['minute']:.0f} | {s['pss'] / MIB:.1f} MiB | {s['private'] / MIB:.1f} MiB "
                     f"| {s['dirty'] / MIB:.1f} MiB | {s['ui_dirty'] / MIB:.1f} MiB | {s['fds']} "
                     f"| {s['visits']} | {s['notifications']} |")
    settled = [s for s in samples if s["minute"] >= WARM_UP_MINUTES - 0.01]
    errors = samples[-1]["errors"] if samples else 0
    lines += ["", f"Slope per hour from minute {WARM_UP_MINUTES} on (least squares): "
              f"written private memory of the tree {slope_per_hour(settled, 'dirty') / MIB:+.1f} "
              f"MiB, of the UI process {slope_per_hour(settled, 'ui_dirty') / MIB:+.1f} MiB, "
              f"USS of the tree {slope_per_hour(settled, 'private') / MIB:+.1f} MiB, "
              f"PSS of the tree {slope_per_hour(settled, 'pss') / MIB:+.1f} MiB, "
              f"open fds {slope_per_hour(settled, 'fds'):+.1f}. "
              f"Visits that reported an error: {errors}."]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--velmo", required=True, help="the velmo-workspace executable")
    parser.add_argument("--floor", help="soak the engine's floor (bench/floor) instead")
    parser.add_argument("--minutes", type=int, required=True)
    parser.add_argument("--doc", help="Markdown file to write the results into")
    args = parser.parse_args()
    if args.minutes < 1:
        parser.error("--minutes must be at least 1")
    load_before = load_average()
    started_at = datetime.datetime.now(datetime.timezone.utc)
    with harness.Session(scenario="soak", name="soak", app=args.velmo) as session:
        session.fake_service.pages_dir = os.path.join(startup_bench.HERE, "pages")
        if args.floor:
            program = Program("floor", lambda url, _: [args.floor, url, "--no-compositing",
                                                       "--no-dmabuf"])
            command = f"scripts/bench --soak {args.minutes} --floor"
        else:
            program = Program("Velmo Workspace", lambda url, _: [args.velmo])
            command = f"scripts/bench --soak {args.minutes}"
        samples = soak(session, program, args.minutes)
    section = report(samples, args.minutes, started_at, load_before, load_average(), command)
    print()
    print(section)
    if args.doc and not args.floor:
        write_doc(args.doc, section, BEGIN, END)


if __name__ == "__main__":
    sys.exit(main())

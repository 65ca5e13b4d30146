"""Start-up, memory and bridge figures of Velmo Workspace against the engine's floor and
Chromium's app mode, measured side by side in one run. Called by scripts/bench.

Every program loads the same page from the HTTPS fake of the service (tests/e2e/fake_service)
under one Xvfb, in two kinds of desktop session (bench/desktop_sessions.py): a fresh session bus
per run, and the session's bus with the desktop's services already running. Rounds alternate
the programs and sessions (the order rotates from round to round), each run gets a fresh
profile, and memory is the PSS of the whole process tree (UI, web, network and GPU processes)
from /proc/<pid>/smaps_rollup, sampled until a second after the load event. Idle CPU is the
whole tree's over a minute on the loaded page. The results go into docs/performance.md between
its bench markers.

  /usr/bin/python3 bench/startup_bench.py --velmo APP --floor FLOOR [--rounds 8]
      [--idle-rounds 2] [--bridge-rounds 3] [--doc PATH]
"""

import argparse
import datetime
import os
import platform
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import harness  # noqa: E402
from desktop_sessions import DESKTOP, FRESH, FreshBus, prepare_desktop  # noqa: E402
from measure import PeakSampler  # noqa: E402

MIB = 1024 * 1024
URL = f"https://localhost:{harness.SERVICE_PORT}/login"
BEGIN, END = "<!-- bench:begin -->", "<!-- bench:end -->"


# --- the programs ---


class Program:
    """One way of showing the page: argv for a URL and a fresh profile, extra environment."""

    def __init__(self, name, argv, env=None):
        self.name, self._argv, self.env = name, argv, env or {}

    def argv(self, url, profile):
        return self._argv(url, profile)


def chromium_program(executable, spki_hash):
    def argv(url, profile):
        args = [executable, f"--app={url}", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                "--no-default-browser-check", "--disable-gpu", "--window-size=1280,800",
                f"--user-data-dir={os.path.join(profile.root, 'chromium')}",
                # Trusts the fake service's certificate only, by its key, for this profile.
                f"--ignore-certificate-errors-spki-list={spki_hash}"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        return args
    return Program("Chromium, app mode", argv)


def spki_hash(certificate):
    """Base64 SHA-256 of a certificate's public key, as Chromium's SPKI list wants it."""
    key = subprocess.run(["openssl", "x509", "-in", certificate, "-pubkey", "-noout"],
                         check=True, capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=key,
                         check=True, capture_output=True).stdout
    digest = subprocess.run(["openssl", "dgst", "-sha256", "-binary"], input=der, check=True,
                            capture_output=True).stdout
    return subprocess.run(["base64"], input=digest, check=True,
                          capture_output=True).stdout.decode().strip()


def launch(session, program, url, bus_address=None):
    """Starts a program as harness.Session.launch starts the application: fresh profile, and a
    private mount namespace whose CA bundle also trusts the fake service. `bus_address` replaces
    the session's bus."""
    profile = session.new_profile()
    env = session._base_env()  # noqa: SLF001 - the harness's own environment for its runs
    env.update(profile.env())
    env["GDK_BACKEND"] = "x11"
    if bus_address:
        env["DBUS_SESSION_BUS_ADDRESS"] = bus_address
    env.update(program.env)
    argv = ["unshare", "-m", "--propagation", "private", "sh", "-c",
            'mount --bind "$0" ' + harness.SYSTEM_BUNDLE + ' && shift && exec "$@"',
            session.fake_service.certificates.bundle, "--", *program.argv(url, profile)]
    index = len(session._runs) + 1  # noqa: SLF001
    out = os.path.join(session.root, f"bench-{index}.out")
    err = os.path.join(session.root, f"bench-{index}.err")
    wall_started = time.time()
    started = time.monotonic()
    proc = session._spawn(argv, env=env, stdout=out, stderr=err)  # noqa: SLF001
    run = harness.AppRun(session, proc, out, err, started)
    run.wall_started = wall_started
    session._runs.append(run)  # noqa: SLF001
    return run


def cpu_seconds(run):
    """User + system CPU time of the run's process tree so far."""
    ticks = os.sysconf("SC_CLK_TCK")
    total = 0
    for pid in run.process_tree():
        try:
            with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        total += int(fields[11]) + int(fields[12])
    return total / ticks


# --- measurements ---


def measure_startup(session, program, bus_address=None):
    session.fake_service.scenario = "start"
    since = session.fake_service.mark()
    run = launch(session, program, URL, bus_address)
    try:
        with PeakSampler(run) as sampler:
            load = session.fake_service.wait_report("load", timeout=120, since=since)
            cpu = cpu_seconds(run)
            time.sleep(1.0)
    except harness.HarnessError:
        sys.stderr.write(run.stderr()[-3000:])
        raise
    finally:
        run.kill()
    return {"start_to_navigation": load["time_origin_ms"] / 1000.0 - run.wall_started,
            "start_to_load": load["_received"] - run.started,
            "navigation_to_load": load["navigation_to_load_ms"] / 1000.0,
            "cpu_to_load": cpu, "peak_pss": sampler.peak_pss}


def measure_in(session, program, kind, index):
    if kind == DESKTOP:
        return measure_startup(session, program)
    with FreshBus(session, index) as bus:
        return measure_startup(session, program, bus.address)


IDLE_SETTLE_S, IDLE_SPAN_S = 5.0, 60.0


def measure_idle(session, program):
    """Share of one CPU the whole tree uses over a minute on the loaded login page."""
    session.fake_service.scenario = "start"
    since = session.fake_service.mark()
    run = launch(session, program, URL)
    try:
        session.fake_service.wait_report("load", timeout=120, since=since)
        time.sleep(IDLE_SETTLE_S)
        before = cpu_seconds(run)
        time.sleep(IDLE_SPAN_S)
        return (cpu_seconds(run) - before) / IDLE_SPAN_S
    finally:
        run.kill()


def measure_bridge(session, program):
    session.fake_service.scenario = "bridge"
    since = session.fake_service.mark()
    run = launch(session, program, URL)
    try:
        report = session.fake_service.wait_report("bridge", timeout=300, since=since)
    finally:
        run.kill()
    return report


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]


def load_average():
    with open("/proc/loadavg", encoding="ascii") as text:
        return " ".join(text.read().split()[:3])


# --- the report ---


STARTUP_KEYS = ("start_to_navigation", "start_to_load", "navigation_to_load", "cpu_to_load",
                "peak_pss")


def startup_table(names, results):
    lines = ["| | process start → navigation start | → load event | navigation → load "
             "| CPU to load, whole tree | peak PSS, whole tree |", "|---|---|---|---|---|---|"]
    for name in names:
        rows = results[name]
        cells = [f"{statistics.median(r[key] for r in rows) * 1000:.0f} ms"
                 for key in STARTUP_KEYS[:-1]]
        cells.append(f"{statistics.median(r['peak_pss'] for r in rows) / MIB:.0f} MiB")
        lines.append(f"| {name} | " + " | ".join(cells) + " |")
    return lines


def paired_ratio(results, numerator, denominator, key):
    """Median over rounds of the ratio within each round."""
    pairs = zip(results[numerator], results[denominator])
    return statistics.median(a[key] / b[key] for a, b in pairs if b[key] > 0)


def ratio_table(results, pairs):
    lines = ["| ratio (median of the per-round ratios) | start → navigation start "
             "| start → load | navigation → load | CPU to load | peak PSS |",
             "|---|---|---|---|---|---|"]
    for numerator, denominator in pairs:
        if numerator not in results or denominator not in results:
            continue
        cells = [f"{paired_ratio(results, numerator, denominator, key):.2f}"
                 for key in STARTUP_KEYS]
        lines.append(f"| {numerator} / {denominator} | " + " | ".join(cells) + " |")
    return lines


def idle_table(names, idle):
    lines = ["| idle on the login page, whole tree | CPU over a minute, per round | median |",
             "|---|---|---|"]
    for name in names:
        rounds = ", ".join(f"{share * 100:.2f} %" for share in idle[name])
        lines.append(f"| {name} | {rounds} | {statistics.median(idle[name]) * 100:.2f} % |")
    return lines


def bridge_table(names, bridge):
    lines = ["| | per call p50 | p99 | calls/s, 16 in flight |", "|---|---|---|---|"]
    for name in names:
        samples = [value for report in bridge[name] for value in report["per_call_us"]]
        rate = statistics.median(report["calls_per_s"] for report in bridge[name])
        lines.append(f"| {name} | {percentile(samples, 0.5):.0f} µs "
                     f"| {percentile(samples, 0.99):.0f} µs | {rate:,.0f} |")
    return lines


def bridge_ratio_line(bridge, numerator, denominator):
    """Per-call p50 and calls/s of `numerator` over `denominator`, median of per-round ratios."""
    pairs = list(zip(bridge[numerator], bridge[denominator]))
    per_call = statistics.median(percentile(a["per_call_us"], 0.5) / percentile(b["per_call_us"], 0.5)
                                 for a, b in pairs)
    rate = statistics.median(a["calls_per_s"] / b["calls_per_s"] for a, b in pairs)
    return (f"Velmo / the engine's floor, median of the per-round ratios: per call p50 "
            f"{per_call:.2f}, calls/s with 16 in flight {rate:.2f}.")


def bridge_round_table(bridge, numerators, denominator):
    """Each round's calls/s with 16 in flight of every `numerators` program over the floor's."""
    lines = ["| calls/s with 16 in flight / the floor's, per round | "
             + " | ".join(f"round {i + 1}" for i in range(len(bridge[denominator]))) + " |",
             "|---" * (len(bridge[denominator]) + 1) + "|"]
    for name in numerators:
        cells = [f"{a['calls_per_s'] / b['calls_per_s']:.2f}"
                 for a, b in zip(bridge[name], bridge[denominator])]
        lines.append(f"| {name} | " + " | ".join(cells) + " |")
    return lines


def engine_version():
    result = subprocess.run(["pkg-config", "--modversion", "webkit2gtk-4.1"],
                            capture_output=True, text=True, check=False)
    return result.stdout.strip() or "unknown"


def write_doc(path, section, begin=BEGIN, end=END):
    """Puts `section` between the markers `begin` and `end` of the Markdown file at `path`."""
    text = ""
    if os.path.exists(path):
        with open(path, encoding="utf-8") as doc:
            text = doc.read()
    block = begin + "\n" + section.rstrip() + "\n" + end
    if begin in text and end in text:
        text = text[:text.index(begin)] + block + text[text.index(end) + len(end):]
    else:
        text = text.rstrip() + ("\n\n" if text else "") + block + "\n"
    with open(path, "w", encoding="utf-8") as doc:
        doc.write(text)


def run_startup_rounds(session, programs, rounds):
    """results[session kind][program name]: one figures dict per round."""
    kinds = [FRESH, DESKTOP]
    results = {kind: {program.name: [] for program in programs} for kind in kinds}
    runs = 0
    for round_index in range(rounds):
        shift = round_index % len(programs)
        order = programs[shift:] + programs[:shift]
        for kind in kinds if round_index % 2 == 0 else kinds[::-1]:
            for program in order:
                runs += 1
                figures = measure_in(session, program, kind, runs)
                results[kind][program.name].append(figures)
                print(f"round {round_index + 1}, {kind}: {program.name:<40} "
                      f"nav start {figures['start_to_navigation'] * 1000:5.0f} ms  "
                      f"load {figures['start_to_load'] * 1000:6.0f} ms  "
                      f"cpu {figures['cpu_to_load'] * 1000:5.0f} ms  "
                      f"{figures['peak_pss'] / MIB:5.0f} MiB", flush=True)
    return results


def run_idle_rounds(session, programs, rounds):
    idle = {program.name: [] for program in programs}
    for round_index in range(rounds):
        for program in programs if round_index % 2 == 0 else programs[::-1]:
            share = measure_idle(session, program)
            idle[program.name].append(share)
            print(f"idle round {round_index + 1}: {program.name:<40} {share * 100:.2f} %",
                  flush=True)
    return idle


def run_bridge_rounds(session, programs, rounds):
    bridge = {program.name: [] for program in programs}
    for round_index in range(rounds):
        for program in programs if round_index % 2 == 0 else programs[::-1]:
            report = measure_bridge(session, program)
            bridge[program.name].append(report)
            print(f"bridge round {round_index + 1}: {program.name:<58} "
                  f"p50 {percentile(report['per_call_us'], 0.5):5.0f} µs  "
                  f"{report['calls_per_s']:7.0f} calls/s", flush=True)
    return bridge


def startup_section(names, results, pairs):
    lines = []
    for kind in (FRESH, DESKTOP):
        lines += [f"*Start-up, {kind}:*", ""] + startup_table(names, results[kind]) + [""]
        lines += ratio_table(results[kind], pairs) + [""]
    return lines


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--velmo", required=True, help="the velmo-workspace executable")
    parser.add_argument("--floor", required=True, help="the webkit-floor executable")
    parser.add_argument("--chromium", help="Chromium's executable (skipped when absent)")
    parser.add_argument("--rounds", type=int, default=8)
    parser.add_argument("--idle-rounds", type=int, default=2)
    parser.add_argument("--bridge-rounds", type=int, default=3)
    parser.add_argument("--doc", help="Markdown file to write the results into")
    parser.add_argument("--velmo-before",
                        help="another build's velmo-workspace, measured in the bridge rounds "
                             "beside this one (a change's before and after in one run)")
    return parser.parse_args()


def main():
    args = parse_args()
    floor = Program("floor: bare WebKitGTK window", lambda url, _: [args.floor, url])
    floor_off = Program("floor, accelerated compositing off",
                        lambda url, _: [args.floor, url, "--no-compositing"])
    # As the application renders where it turns compositing off (no GPU).
    floor_plain = Program("floor, compositing and DMA-BUF renderer off",
                          lambda url, _: [args.floor, url, "--no-compositing", "--no-dmabuf"])
    velmo = Program("Velmo Workspace", lambda url, _: [args.velmo])
    velmo_on = Program("Velmo Workspace, compositing forced on", lambda url, _: [args.velmo],
                       {"VELMO_ACCELERATED_COMPOSITING": "on"})
    bridge_floor = Program("the engine's floor: a script message handler with reply",
                           lambda url, _: [args.floor, url, "--bridge"])
    bridge_velmo = Program("Velmo (`window.__velmo.invoke`)", lambda url, _: [args.velmo])
    bridge_programs = [bridge_floor, bridge_velmo]
    if args.velmo_before:
        bridge_programs.insert(1, Program("Velmo, the build before the change",
                                          lambda url, _: [args.velmo_before]))
    load_before = load_average()
    started_at = datetime.datetime.now(datetime.timezone.utc)

    with harness.Session(scenario="start", name="bench", app=args.velmo) as session:
        session.fake_service.pages_dir = os.path.join(HERE, "pages")
        prepare_desktop(session)
        programs = [floor, floor_off, floor_plain, velmo, velmo_on]
        if args.chromium:
            programs.insert(3, chromium_program(args.chromium,
                                                spki_hash(session.fake_service.certificates.leaf_cert)))
        names = [program.name for program in programs]
        results = run_startup_rounds(session, programs, args.rounds)
        idle = run_idle_rounds(session, [floor, velmo], args.idle_rounds)
        bridge = run_bridge_rounds(session, bridge_programs, args.bridge_rounds)

    load_after = load_average()
    lines = [f"Measured {started_at:%Y-%m-%d %H:%M} UTC by `scripts/bench`: {args.rounds} "
             f"alternating start-up rounds in each session, {args.idle_rounds} idle rounds, "
             f"{args.bridge_rounds} bridge rounds; {os.cpu_count()} CPUs, "
             f"{'a GPU render node' if has_render_node() else 'no GPU render node'}, "
             f"WebKitGTK {engine_version()}, {platform.machine()}; load average (1, 5, 15 min) "
             f"{load_before} before, {load_after} after.", ""]
    # --rounds 0 measures the bridge (and idle CPU) only.
    if args.rounds > 0:
        pairs = [(velmo.name, floor.name), (velmo.name, floor_off.name),
                 (velmo.name, floor_plain.name)]
        if args.chromium:
            pairs.append((velmo.name, programs[3].name))
        pairs.append((velmo_on.name, floor.name))
        lines += startup_section(names, results, pairs)
    if args.idle_rounds > 0:
        lines += idle_table([floor.name, velmo.name], idle) + [""]
    if args.bridge_rounds > 0:
        lines += ["Bridge round trip, page → native → page: 2000 sequential calls timed in "
                  "batches of 50, then 2000 calls with 16 in flight.", ""]
        names = [program.name for program in bridge_programs]
        lines += bridge_table(names, bridge)
        lines += [""] + bridge_round_table(bridge, names[1:], bridge_floor.name)
        lines += ["", bridge_ratio_line(bridge, bridge_velmo.name, bridge_floor.name)]
    if not args.chromium:
        lines += ["", "Chromium was not installed: no Chromium row."]
    section = "\n".join(lines)
    print()
    print(section)
    if args.doc:
        write_doc(args.doc, section)


def has_render_node():
    return any(name.startswith("renderD") for name in os.listdir("/dev/dri")) \
        if os.path.isdir("/dev/dri") else False


if __name__ == "__main__":
    main()

"""Where the memory of a program's process tree goes: every mapping of /proc/<pid>/smaps of
the UI, web and network processes, sorted into kinds (heap, anonymous, the engine's libraries,
other libraries, fonts, GL, shared memory, ...), PSS and private (USS) of each, a fixed time
after the page's load event. Called by `scripts/bench --memory`.

The programs load the start page of the start-up benchmark from the HTTPS fake service under one
Xvfb and one session bus, each with a fresh profile; rounds alternate them. The figures are the
medians over rounds of each cell, printed as tables with the largest private mappings of each
program (nothing is written into the docs).

  /usr/bin/python3 bench/memory_breakdown.py --velmo APP --floor FLOOR [--rounds 4]
      [--settle 2] [--variant 'NAME|VARIABLE=VALUE' ...]
"""

import argparse
import os
import re
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import startup_bench  # noqa: E402
from startup_bench import MIB, URL, Program, harness, launch, load_average  # noqa: E402

KINDS = ("heap", "anonymous", "stacks", "shared memory", "the engine's libraries",
         "GL and LLVM", "ICU data", "other libraries", "fonts", "dictionaries", "other files")
ROLES = ("UI", "web", "network", "other")

_ENGINE = re.compile(r"/lib(webkit2gtk|javascriptcoregtk|WPE|webkitgtk)[^/]*\.so")
_GL = re.compile(r"/(libLLVM|libgallium|libGL|libEGL|libgbm|libglapi|libdrm|[a-z0-9_]+_dri)"
                 r"[^/]*\.so|^/dev/dri/")
_FONT = re.compile(r"\.(ttf|otf|ttc|pcf|pfb)(\.gz)?$|/fontconfig/[^/]*\.cache-\d+$", re.I)
_RANGE = re.compile(r"[0-9a-f]+-[0-9a-f]+ ")
_DICT = re.compile(r"\.(dic|aff|bdic)$|/(hunspell|myspell|nuspell|aspell)/")


def kind_of(name):
    """The kind of one mapping, from the name smaps gives it."""
    if name == "[heap]":
        return "heap"
    if name.startswith("[stack"):
        return "stacks"
    if name.startswith(("/memfd:", "/dev/shm/", "/SYSV")):
        return "shared memory"
    if not name or name.startswith("[anon") or name in ("[vvar]", "[vdso]", "[vsyscall]"):
        return "anonymous"
    if _ENGINE.search(name):
        return "the engine's libraries"
    if _GL.search(name):
        return "GL and LLVM"
    if "libicudata" in name:
        return "ICU data"
    if ".so" in os.path.basename(name):
        return "other libraries"
    if _FONT.search(name):
        return "fonts"
    if _DICT.search(name):
        return "dictionaries"
    return "other files"


def role_of(pid, ui_pid):
    if pid == ui_pid:
        return "UI"
    try:
        with open(f"/proc/{pid}/comm", encoding="utf-8", errors="replace") as comm:
            name = comm.read().strip()
    except OSError:
        return "other"
    if name.startswith("WebKitWebProces"):
        return "web"
    if name.startswith("WebKitNetworkPr"):
        return "network"
    return "other"


def mappings(pid):
    """(name, PSS, private) in bytes for every mapping of one process."""
    found = []
    name, pss, private = None, 0, 0
    try:
        with open(f"/proc/{pid}/smaps", encoding="utf-8", errors="replace") as smaps:
            for line in smaps:
                if _RANGE.match(line):  # a mapping's first line: its address range
                    if name is not None:
                        found.append((name, pss, private))
                    parts = line.split(None, 5)
                    name, pss, private = (parts[5].strip() if len(parts) > 5 else ""), 0, 0
                    continue
                head, _, value = line.partition(":")
                if head == "Pss":
                    pss = int(value.split()[0]) * 1024
                elif head in ("Private_Clean", "Private_Dirty"):
                    private += int(value.split()[0]) * 1024
    except OSError:
        return []
    if name is not None:
        found.append((name, pss, private))
    return found


def breakdown(run):
    """{(role, kind): [PSS, private]} over the run's process tree; also the processes' count
    per role and the largest private mappings, for a closer look."""
    cells, roles, largest = {}, {}, []
    for pid in run.process_tree():
        role = role_of(pid, run.pid)
        roles[role] = roles.get(role, 0) + 1
        for name, pss, private in mappings(pid):
            cell = cells.setdefault((role, kind_of(name)), [0, 0])
            cell[0] += pss
            cell[1] += private
            largest.append((private, role, name or "[anonymous]"))
    largest.sort(reverse=True)
    return cells, roles, largest[:12]


def measure(session, program, settle):
    session.fake_service.scenario = "start"
    since = session.fake_service.mark()
    run = launch(session, program, URL)
    try:
        session.fake_service.wait_report("load", timeout=120, since=since)
        time.sleep(settle)
        return breakdown(run)
    finally:
        run.kill()


def median_cells(rounds):
    keys = {key for cells, _, _ in rounds for key in cells}
    return {key: [statistics.median(cells.get(key, [0, 0])[i] for cells, _, _ in rounds)
                  for i in (0, 1)] for key in keys}


def table(name, cells, which):
    """One program's kinds by role; `which` 0 is PSS, 1 private."""
    roles = [role for role in ROLES if any((role, kind) in cells for kind in KINDS)]
    lines = [f"| {name} | " + " | ".join(roles) + " | tree |",
             "|---|" + "---|" * (len(roles) + 1)]
    for kind in KINDS:
        values = [cells.get((role, kind), [0, 0])[which] for role in roles]
        if not any(values):
            continue
        lines.append(f"| {kind} | " + " | ".join(f"{v / MIB:.1f}" for v in values)
                     + f" | {sum(values) / MIB:.1f} |")
    totals = [sum(cells.get((role, kind), [0, 0])[which] for kind in KINDS) for role in roles]
    lines.append("| **all** | " + " | ".join(f"**{v / MIB:.1f}**" for v in totals)
                 + f" | **{sum(totals) / MIB:.1f}** |")
    return lines


def parse_variant(text):
    name, *assignments = text.split("|")
    env = dict(assignment.partition("=")[::2] for assignment in assignments)
    if not name or not env or not all(env):
        raise argparse.ArgumentTypeError("expected NAME|VARIABLE=VALUE[|VARIABLE=VALUE...]")
    return name, env


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--velmo", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--rounds", type=int, default=4)
    parser.add_argument("--settle", type=float, default=2.0,
                        help="seconds after the load event at which the maps are read")
    parser.add_argument("--variant", action="append", type=parse_variant, default=[],
                        help="NAME|VARIABLE=VALUE...: Velmo once more with these variables set")
    args = parser.parse_args()
    programs = [Program("floor, accelerated compositing off",
                        lambda url, _: [args.floor, url, "--no-compositing"]),
                Program("floor, compositing and DMA-BUF renderer off",
                        lambda url, _: [args.floor, url, "--no-compositing", "--no-dmabuf"]),
                Program("Velmo Workspace", lambda url, _: [args.velmo])]
    for name, env in args.variant:
        programs.append(Program(name, lambda url, _: [args.velmo], env))
    load_before = load_average()
    results = {program.name: [] for program in programs}
    with harness.Session(scenario="start", name="memory", app=args.velmo) as session:
        session.fake_service.pages_dir = os.path.join(HERE, "pages")
        for index in range(args.rounds):
            shift = index % len(programs)
            for program in programs[shift:] + programs[:shift]:
                cells, roles, largest = measure(session, program, args.settle)
                results[program.name].append((cells, roles, largest))
                total = sum(v[1] for v in cells.values())
                print(f"round {index + 1}: {program.name:<40} private {total / MIB:6.1f} MiB, "
                      f"processes {roles}", flush=True)
    print(f"\nLoad average (1, 5, 15 min) {load_before} before, {load_average()} after; "
          f"WebKitGTK {startup_bench.engine_version()}; maps read {args.settle:g} s after the "
          f"load event; medians of {args.rounds} rounds, MiB.\n")
    for program in programs:
        cells = median_cells(results[program.name])
        for which, label in ((1, "private (USS)"), (0, "PSS")):
            print("\n".join(table(f"{program.name}, {label}", cells, which)) + "\n")
        print(f"largest private mappings of {program.name} (last round):")
        for private, role, name in results[program.name][-1][2]:
            print(f"  {private / MIB:7.1f} MiB  {role:<8} {name}")
        print()


if __name__ == "__main__":
    main()

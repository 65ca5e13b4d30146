"""Runs the real velmo-workspace.exe under Wine against the stand-in engine.

Each run copies the executable and the stand-in WebView2Loader.dll into a private temporary
folder, writes the scenario, starts the executable through tests/windows/wine-run, which uses the private display and
the Wine server of the test session (the wine_session fixture), and returns the
transcript (one JSON object a line) and the exit status.
"""

import json
import os
import shutil
import subprocess
import tempfile
import threading


def windows_path(path):
    # Wine maps the Unix root to drive Z:.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Run:
    def __init__(self, status, events, stderr):
        self.status = status
        self.events = events
        self.stderr = stderr

    def of(self, name, **fields):
        return [e for e in self.events
                if e["event"] == name and all(e.get(k) == v for k, v in fields.items())]

    def first(self, name, **fields):
        found = self.of(name, **fields)
        return found[0] if found else None


def required(name):
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} is not set: run these tests through ctest")
    return value


def run(scenario, timeout=180, alongside=None):
    """alongside, when given, is called on a thread of its own with the transcript's path while
    the executable runs (to act on the window as a user would); it should return when the file
    says the run is over."""
    exe = required("VELMO_WINDOWS_EXE")
    dll = required("VELMO_STANDIN_DLL")
    wine_run = required("VELMO_WINE_RUN")
    build = required("VELMO_WINDOWS_BUILD")
    for tool in ("wine",):
        if shutil.which(tool) is None:
            raise RuntimeError(f"{tool} is not installed")
    work = tempfile.mkdtemp(prefix="velmo-standin-")
    try:
        shutil.copy(exe, os.path.join(work, "velmo-workspace.exe"))
        shutil.copy(dll, os.path.join(work, "WebView2Loader.dll"))
        scenario_path = os.path.join(work, "scenario.json")
        transcript_path = os.path.join(work, "transcript.jsonl")
        with open(scenario_path, "w", encoding="utf-8") as out:
            json.dump(scenario, out)
        env = dict(os.environ,
                   VELMO_STANDIN_SCENARIO=windows_path(scenario_path),
                   VELMO_STANDIN_TRANSCRIPT=windows_path(transcript_path))
        # wine-run puts the program on the test session's private display.
        command = [wine_run, build, os.path.join(work, "velmo-workspace.exe")]
        helper = None
        if alongside is not None:
            helper = threading.Thread(target=alongside, args=(transcript_path,), daemon=True)
            helper.start()
        done = subprocess.run(command, env=env, capture_output=True, text=True,
                              timeout=timeout, check=False)
        if helper is not None:
            helper.join(timeout=30)
        events = []
        if os.path.exists(transcript_path):
            with open(transcript_path, encoding="utf-8") as lines:
                events = [json.loads(line) for line in lines if line.strip()]
        return Run(done.returncode, events, done.stderr)
    finally:
        if not os.environ.get("VELMO_STANDIN_KEEP"):
            shutil.rmtree(work, ignore_errors=True)

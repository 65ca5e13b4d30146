"""The two desktop sessions a start-up is measured in.

- *fresh*: a session bus of its own for every run, as right after a log-in: no desktop service
  has been started on it yet, so whatever a program asks the bus to start, it waits for.
- *desktop*: the session's one bus, on which the desktop's services already run: the portal
  (org.freedesktop.portal.Desktop, with the back-ends it starts) is activated before the first
  run and the notification server is up.

Both buses get the display in their activation environment, as a desktop's log-in sets it, so
a service the bus starts can open it.
"""

import os
import select
import signal
import subprocess

import harness

PORTAL = "org.freedesktop.portal.Desktop"
FRESH, DESKTOP = "fresh session bus", "desktop services running"


def _dbus_send(address, *args, timeout=30):
    return subprocess.run(["dbus-send", "--bus=" + address, "--print-reply", *args],
                          capture_output=True, text=True, timeout=timeout, check=False)


def set_activation_display(address, display):
    result = _dbus_send(address, "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                        "org.freedesktop.DBus.UpdateActivationEnvironment",
                        f"dict:string:string:DISPLAY,{display}")
    if result.returncode != 0:
        raise harness.HarnessError("cannot set the bus's activation environment: "
                                   + result.stderr.strip())


def start_portal(address):
    """Asks the bus to start the portal and waits until it answers; fails loudly when the
    portal is not installed (scripts/deps installs it)."""
    result = _dbus_send(address, "--dest=" + PORTAL, "/org/freedesktop/portal/desktop",
                        "org.freedesktop.DBus.Peer.Ping", timeout=60)
    if result.returncode != 0:
        raise harness.HarnessError(f"the portal did not start on the desktop bus: "
                                   f"{result.stderr.strip()} (is xdg-desktop-portal installed?)")


def prepare_desktop(session):
    set_activation_display(session.bus_address, session.display_name)
    start_portal(session.bus_address)


class FreshBus:
    """A dbus-daemon for one run; ending it ends what it started (its process group)."""

    def __init__(self, session, index):
        self._session = session
        self._path = os.path.join(session.root, f"fresh-bus-{index}")
        self._proc = None
        self.address = None

    def __enter__(self):
        self._proc = self._session._spawn(  # noqa: SLF001 - the harness's own process start
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--address=unix:path=" + self._path, "--print-address=1"], stdout=subprocess.PIPE)
        if not select.select([self._proc.stdout], [], [], 20)[0]:
            raise harness.HarnessError("the fresh dbus-daemon did not report its address")
        self.address = self._proc.stdout.readline().decode().strip()
        set_activation_display(self.address, self._session.display_name)
        return self

    def __exit__(self, *exc):
        # Services the bus started may have left its process group: found before it ends.
        started = _descendants(self._proc.pid)
        harness.end_group(self._proc)
        self._proc.stdout.close()
        for pid in started:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def _descendants(root):
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="ascii", errors="replace") as stat:
                parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
    found, frontier = [], [root]
    while frontier:
        parent = frontier.pop()
        children = [pid for pid, ppid in parents.items() if ppid == parent]
        found += children
        frontier += children
    return found

"""Prints, as JSON, what assistive technology reads of one application through AT-SPI: every
accessible object under the application whose process id is given, with its role, name and
whether it is showing. Run with DBUS_SESSION_BUS_ADDRESS naming the session's bus.

    python3 atspi_tree.py PID
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402 - after the version is fixed


def walk(accessible, depth, out):
    if accessible is None or depth > 40:
        return
    states = accessible.get_state_set()
    out.append({"role": accessible.get_role_name(), "name": accessible.get_name(),
                "showing": states.contains(Atspi.StateType.SHOWING),
                "depth": depth})
    for index in range(accessible.get_child_count()):
        walk(accessible.get_child_at_index(index), depth + 1, out)


def main():
    pid = int(sys.argv[1])
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is not None and application.get_process_id() == pid:
            out = []
            walk(application, 0, out)
            json.dump(out, sys.stdout)
            return 0
    print(f"no application of process {pid} on the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())

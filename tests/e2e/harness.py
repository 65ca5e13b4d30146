"""End-to-end harness: the real application under Xvfb (or, with display_server="wayland", under
a headless sway, a Wayland compositor), on a private session bus, against the HTTPS fake service of
the service.

The test process moves into namespaces of its own before it starts anything: a network
namespace with only a loopback interface, so the fake service's fixed port 8443 of two runs on one
machine never meet, and a mount namespace with an empty /tmp/.X11-unix, so X clients reach this
run's X server (on its namespace's abstract socket) and never another run's socket file there.
Everything it starts inherits both.

A Session owns one X server, one session bus with a real notification server (dunst) and a
dbus-monitor that records every Notify call, and the fake service. AppRun is one start of the
application in a private mount namespace whose CA bundle also trusts the fake service's test CA,
so the product needs no test-only TLS code. Every process is started in its own process group
and the whole group is ended on stop, whatever happened before.

Run with /usr/bin/python3 (python3-xlib comes from Debian's packages).
"""

import atexit
import ctypes
import fcntl
import json
import os
import re
import select
import shlex
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

import Xlib.X
import Xlib.XK
import Xlib.Xatom
import Xlib.Xutil
import Xlib.display
import Xlib.error
import Xlib.ext.xtest
import Xlib.protocol.event

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "fake_service"))
from certs import LOOKALIKE_HOST  # noqa: E402
from server import FakeService  # noqa: E402

WINDOW_TITLE = "Velmo Workspace"
SERVICE_PORT = 8443
SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"
# The Linux engines the application runs on (VELMO_ENGINE). Every start names one, so that the
# application's automatic choice never changes what a test runs.
ENGINES = ("webkitgtk", "chromium")
CHROMIUM = "/usr/bin/chromium"
NOBODY = 65534
EXIT_FATAL = 101
APP_ID = "com.dorvane.velmo"
# Where a session runs the application: Xvfb, or a headless sway (wlroots' headless backend,
# software rendering), as on Debian's Wayland desktops.
DISPLAY_SERVERS = ("x11", "wayland")

_live_sessions = []


class HarnessError(AssertionError):
    pass


_CLONE_NEWNET = 0x40000000
_CLONE_NEWNS = 0x00020000
_MS_BIND = 0x1000
_MS_REC = 0x4000
_MS_PRIVATE = 0x40000
_X11_SOCKETS = "/tmp/.X11-unix"
_XKB_OUTPUT = "/var/lib/xkb"
_SIOCGIFFLAGS = 0x8913
_SIOCSIFFLAGS = 0x8914
_SIOCSIFADDR = 0x8916
_IFF_UP = 0x1
_in_private_namespaces = False


def _libc_call(what, result, libc):
    if result != 0:
        error = ctypes.get_errno()
        raise HarnessError(f"cannot {what} (the end-to-end tests run as root): "
                           f"{os.strerror(error)}")


def enter_private_namespaces():
    """Moves this process into new network and mount namespaces, brings the loopback up and
    mounts an empty /tmp/.X11-unix and /var/lib/xkb (needs root).

    Only the calling thread moves, and threads and processes started afterwards follow it: call
    before any server thread starts. Done once per process.
    """
    global _in_private_namespaces
    if _in_private_namespaces:
        return
    libc = ctypes.CDLL(None, use_errno=True)
    _libc_call("enter private network and mount namespaces",
               libc.unshare(_CLONE_NEWNET | _CLONE_NEWNS), libc)
    _libc_call("make the mounts private", libc.mount(b"none", b"/", None, _MS_REC | _MS_PRIVATE,
                                                     None), libc)
    os.makedirs(_X11_SOCKETS, mode=0o1777, exist_ok=True)
    _libc_call("mount an empty " + _X11_SOCKETS,
               libc.mount(b"tmpfs", _X11_SOCKETS.encode(), b"tmpfs", 0, b"mode=1777"), libc)
    # Xvfb compiles its keymap into <folder>/server-<display>.xkm; every private X server is
    # display 0, so concurrent ones would write one file: each process gets its own folder.
    if os.path.isdir(_XKB_OUTPUT):
        _libc_call("mount an empty " + _XKB_OUTPUT,
                   libc.mount(b"tmpfs", _XKB_OUTPUT.encode(), b"tmpfs", 0, b"mode=0755"), libc)
    # Another host name on the loopback, for pages that must not look like the service's.
    with open("/etc/hosts", encoding="utf-8") as system_hosts:
        hosts = system_hosts.read()
    hosts_file = tempfile.NamedTemporaryFile("w", prefix="velmo-hosts-", delete=False)
    with hosts_file:
        hosts_file.write(hosts + f"\n127.0.0.1 {LOOKALIKE_HOST}\n")
    atexit.register(os.unlink, hosts_file.name)
    _libc_call("bind a hosts file with the look-alike host over /etc/hosts",
               libc.mount(hosts_file.name.encode(), b"/etc/hosts", None, _MS_BIND, None), libc)
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
        request = struct.pack("16sH22x", b"lo", 0)
        flags = struct.unpack("16sH22x", fcntl.ioctl(sock, _SIOCGIFFLAGS, request))[1]
        fcntl.ioctl(sock, _SIOCSIFFLAGS, struct.pack("16sH22x", b"lo", flags | _IFF_UP))
        # A second loopback address: the C library resolves names from the hosts file only
        # where an IPv4 address other than 127.0.0.1 exists (getaddrinfo's AI_ADDRCONFIG).
        address = struct.pack("16sH2s4s8x", b"lo:1", socket.AF_INET, b"\0\0",
                              socket.inet_aton("127.0.0.2"))
        fcntl.ioctl(sock, _SIOCSIFADDR, address)
    _in_private_namespaces = True


class _SockAddr(ctypes.Structure):
    _fields_ = [("family", ctypes.c_ushort), ("data", ctypes.c_ubyte * 14)]


class _RouteEntry(ctypes.Structure):
    """The kernel's struct rtentry, for SIOCADDRT and SIOCDELRT."""
    _fields_ = [("pad1", ctypes.c_ulong), ("dst", _SockAddr), ("gateway", _SockAddr),
                ("genmask", _SockAddr), ("flags", ctypes.c_ushort), ("pad2", ctypes.c_short),
                ("pad3", ctypes.c_ulong), ("pad4", ctypes.c_void_p), ("metric", ctypes.c_short),
                ("dev", ctypes.c_char_p), ("mtu", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("irtt", ctypes.c_ushort)]


_SIOCADDRT = 0x890B
_SIOCDELRT = 0x890C
_RTF_UP = 0x1


def set_default_route(present):
    """Adds (or removes) a default IPv4 route over the loopback in this process's private
    network namespace: what the desktop's network monitor (GIO's, reading the kernel's routes)
    takes for the network coming up (or going away). The namespace starts without one."""
    if not _in_private_namespaces:
        raise HarnessError("the default route is changed only in a private network namespace")
    libc = ctypes.CDLL(None, use_errno=True)
    entry = _RouteEntry()
    for address in (entry.dst, entry.gateway, entry.genmask):
        address.family = socket.AF_INET
    entry.flags = _RTF_UP
    entry.dev = b"lo"
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
        request = _SIOCADDRT if present else _SIOCDELRT
        if libc.ioctl(sock.fileno(), request, ctypes.byref(entry)) != 0:
            error = ctypes.get_errno()
            raise HarnessError(f"cannot {'add' if present else 'remove'} the default route: "
                               f"{os.strerror(error)}")


def app_path():
    """The executable under test: $VELMO_APP, else the newest build/*/app/velmo-workspace."""
    path = os.environ.get("VELMO_APP")
    if path:
        return path
    source = os.environ.get("VELMO_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
    candidates = []
    build = os.path.join(source, "build")
    if os.path.isdir(build):
        for name in os.listdir(build):
            candidate = os.path.join(build, name, "app", "velmo-workspace")
            if os.access(candidate, os.X_OK):
                candidates.append(candidate)
    if not candidates:
        raise HarnessError("no velmo-workspace executable: set VELMO_APP")
    return max(candidates, key=os.path.getmtime)


def output_dir():
    """Where screenshots and logs that a person may look at are kept."""
    folder = os.environ.get("VELMO_E2E_OUTPUT") or os.path.join(tempfile.gettempdir(),
                                                                 "velmo-e2e")
    os.makedirs(folder, exist_ok=True)
    return folder


def wait_until(predicate, timeout, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise HarnessError(f"timed out after {timeout}s waiting for {what}")
        time.sleep(interval)


def end_group(proc, grace=3.0):
    """Ends the process group of proc (started with start_new_session): TERM, then KILL."""
    if proc is None:
        return
    try:
        pgid = os.getpgid(proc.pid)
    except ProcessLookupError:
        pgid = proc.pid
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, grace)):
        try:
            os.killpg(pgid, sig)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=wait)
            # The leader is gone; make sure nothing of its group is left.
            try:
                os.killpg(pgid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            return
        except subprocess.TimeoutExpired:
            continue


# --- notifications seen on the bus ---


@dataclass
class NotifyCall:
    """One org.freedesktop.Notifications.Notify call as dbus-monitor printed it."""
    time: float
    app_name: str
    replaces_id: int
    app_icon: str
    summary: str
    body: str
    hints: dict = field(default_factory=dict)
    timeout: int = -1
    actions: list = field(default_factory=list)  # key, label, key, label, ...


_QUOTED = re.compile(r'^\s*string "(.*)"\s*$', re.S)


def _string_of(line):
    match = _QUOTED.match(line)
    if not match:
        raise ValueError(f"not a string line: {line!r}")
    return match.group(1)


def _number_of(line):
    return int(line.split()[-1])


def _variant_value(text):
    text = text.strip()
    kind, _, rest = text.partition(" ")
    rest = rest.strip()
    if kind == "string":
        return rest[1:-1] if rest.startswith('"') and rest.endswith('"') else rest
    if kind == "boolean":
        return rest == "true"
    if kind in ("byte", "int16", "uint16", "int32", "uint32", "int64", "uint64"):
        return int(rest)
    if kind == "double":
        return float(rest)
    return kind  # struct, array: only their presence matters here


def _indent(line):
    return len(line) - len(line.lstrip(" "))


def _parse_notify(header, lines):
    time_match = re.search(r"time=([0-9.]+)", header)
    top = [line for line in lines if _indent(line) == 3 and line.strip()]
    # Top-level items: app_name, replaces_id, app_icon, summary, body, "array [" (actions),
    # "]", "array [" (hints), "]", expire_timeout.
    call = NotifyCall(time=float(time_match.group(1)) if time_match else 0.0,
                      app_name=_string_of(top[0]), replaces_id=_number_of(top[1]),
                      app_icon=_string_of(top[2]), summary=_string_of(top[3]),
                      body=_string_of(top[4]))
    arrays = [i for i, line in enumerate(lines) if _indent(line) == 3 and line.strip() == "array ["]
    if arrays:
        for line in lines[arrays[0] + 1:]:
            if _indent(line) == 3:
                break
            call.actions.append(_string_of(line))
    if len(arrays) >= 2:
        start = arrays[1] + 1
        i = start
        while i < len(lines) and not (_indent(lines[i]) == 3 and lines[i].strip() == "]"):
            if lines[i].strip() == "dict entry(":
                key = _string_of(lines[i + 1])
                variant = lines[i + 2].strip()
                if variant.startswith("variant"):
                    call.hints[key] = _variant_value(variant[len("variant"):])
                i += 3
                continue
            i += 1
        tail = [line for line in lines[i + 1:] if _indent(line) == 3 and line.strip()]
        if tail:
            call.timeout = _number_of(tail[0])
            return call
    # The expiry is the call's last argument: until it is written, so may be the actions and
    # hints, and a call read then would seem to have none.
    raise ValueError("the call is still being written")


def parse_notify_calls(text):
    """The Notify calls in dbus-monitor's text output, in order."""
    calls = []
    current = None
    # A last line without its line feed is still being written.
    lines = text.splitlines()
    if lines and not text.endswith("\n"):
        lines.pop()
    for line in lines:
        if line and not line.startswith(" "):
            current = None
            if line.startswith("method call") and "member=Notify" in line:
                current = (line, [])
                calls.append(current)
        elif current is not None:
            current[1].append(line)
    parsed = []
    for header, lines in calls:
        try:
            parsed.append(_parse_notify(header, lines))
        except (ValueError, IndexError):
            continue  # still being written
    return parsed


# --- one start of the application ---


class Profile:
    """HOME and XDG folders of one user; reuse it across runs to test what persists."""

    def __init__(self, root):
        self.root = root
        self.home = os.path.join(root, "home")
        self.data = os.path.join(self.home, ".local", "share")
        self.cache = os.path.join(self.home, ".cache")
        self.config = os.path.join(self.home, ".config")
        self.runtime = os.path.join(root, "runtime")
        for folder in (self.data, self.cache, self.config, self.runtime):
            os.makedirs(folder, exist_ok=True)
        os.chmod(self.runtime, 0o700)

    def register_url_handler(self, schemes=("http", "https")):
        """Makes a recorder the user's default handler of `schemes` (by default the browser: http
        and https), through a .desktop file and mimeapps.list, as the desktop does; returns the
        file it appends each address to."""
        record = os.path.join(self.root, "opened-urls.txt")
        recorder = os.path.join(self.root, "record-url")
        with open(recorder, "w", encoding="ascii") as script:
            script.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
        os.chmod(recorder, 0o755)
        applications = os.path.join(self.data, "applications")
        os.makedirs(applications, exist_ok=True)
        types = "".join(f"x-scheme-handler/{scheme};" for scheme in schemes)
        with open(os.path.join(applications, "velmo-test-browser.desktop"), "w",
                  encoding="ascii") as entry:
            entry.write("[Desktop Entry]\nType=Application\nName=Test browser\n"
                        f"Exec={recorder} %u\nNoDisplay=true\nMimeType={types}\n")
        with open(os.path.join(self.config, "mimeapps.list"), "w", encoding="ascii") as mime:
            mime.write("[Default Applications]\n" + "".join(
                f"x-scheme-handler/{scheme}=velmo-test-browser.desktop\n" for scheme in schemes))
        return record

    def register_file_handler(self, types):
        """Makes a recorder the user's default application for the MIME `types` (a file type,
        inode/directory for folders), as the desktop does; returns the file it appends each
        address it was given to."""
        record = os.path.join(self.root, "opened-files.txt")
        recorder = os.path.join(self.root, "record-file")
        with open(recorder, "w", encoding="ascii") as script:
            script.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
        os.chmod(recorder, 0o755)
        applications = os.path.join(self.data, "applications")
        os.makedirs(applications, exist_ok=True)
        with open(os.path.join(applications, "velmo-test-files.desktop"), "w",
                  encoding="ascii") as entry:
            entry.write("[Desktop Entry]\nType=Application\nName=Test file handler\n"
                        f"Exec={recorder} %u\nNoDisplay=true\nMimeType={';'.join(types)};\n")
        with open(os.path.join(self.config, "mimeapps.list"), "a", encoding="ascii") as mime:
            mime.write("[Default Applications]\n" + "".join(
                f"{kind}=velmo-test-files.desktop\n" for kind in types))
        return record

    def env(self):
        return {"HOME": self.home, "XDG_DATA_HOME": self.data, "XDG_CACHE_HOME": self.cache,
                "XDG_CONFIG_HOME": self.config, "XDG_RUNTIME_DIR": self.runtime}


class AppRun:
    def __init__(self, session, proc, stdout_path, stderr_path, started):
        self.session = session
        self.proc = proc
        self.pid = proc.pid
        self.stdout_path = stdout_path
        self.stderr_path = stderr_path
        self.started = started
        self.returncode = None

    def window(self, timeout=30):
        """The application's top-level window, once it is mapped: an X window, or under
        Wayland the compositor's WaylandWindow."""
        return wait_until(lambda: self._find_window()
                          if self.proc.poll() is None else self._died(), timeout, 0.1,
                          "the application's window")

    def _find_window(self):
        if self.session.engine == "chromium":
            # The window is the browser's, a process under the application, and carries the
            # page's title.
            return self.session.find_window(title=None, pids=set(self.process_tree()))
        return self.session.find_window(pid=self.pid)

    def _died(self):
        raise HarnessError(f"the application ended with status {self.proc.returncode} before "
                           f"its window appeared; stderr:\n{self.stderr()[-4000:]}")

    def close(self, timeout=30):
        """Asks the window to close (WM_DELETE_WINDOW; under Wayland the toplevel's close
        request) and returns the exit status."""
        window = self.window(timeout=10)
        if isinstance(window, WaylandWindow):
            window.command("kill")
        else:
            self.session.send_delete_window(window)
        return self.wait(timeout)

    def wait(self, timeout=30):
        try:
            self.returncode = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise HarnessError(f"the application did not end within {timeout}s") from None
        end_group(self.proc, grace=1.0)  # leftovers of the group, if any
        return self.returncode

    def kill(self):
        end_group(self.proc)
        self.returncode = self.proc.returncode

    def alive(self):
        return self.proc.poll() is None

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as err:
            return err.read()

    def process_tree(self):
        """Pids of the application and every descendant (web and network processes)."""
        children = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat", encoding="ascii", errors="replace") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            children.setdefault(int(fields[1]), []).append(int(entry))
        tree, todo = [], [self.pid]
        while todo:
            pid = todo.pop()
            tree.append(pid)
            todo.extend(children.get(pid, []))
        return tree

    def memory(self):
        """(RSS, PSS) in bytes over the whole process tree, from smaps_rollup."""
        rss = pss = 0
        for pid in self.process_tree():
            try:
                with open(f"/proc/{pid}/smaps_rollup", encoding="ascii") as rollup:
                    for line in rollup:
                        if line.startswith("Rss:"):
                            rss += int(line.split()[1]) * 1024
                        elif line.startswith("Pss:"):
                            pss += int(line.split()[1]) * 1024
            except OSError:
                continue
        return rss, pss


# --- the session ---


class Session:
    """Xvfb + private session bus + dunst + dbus-monitor + fake service, for one test module."""

    def __init__(self, scenario="window", name="e2e", app=None, screen="1600x1000x24",
                 display_server="x11", notification_server="dunst", engine="webkitgtk"):
        if engine not in ENGINES:
            raise HarnessError(f"unknown engine {engine!r}")
        self.engine = engine
        if display_server not in DISPLAY_SERVERS:
            raise HarnessError(f"unknown display server {display_server!r}")
        if notification_server not in ("dunst", "token"):
            raise HarnessError(f"unknown notification server {notification_server!r}")
        self.display_server = display_server
        # dunst, or fake_service/notification_server.py, which sends an activation token with a
        # click as the desktops' own servers do (dunst sends none).
        self.notification_server = notification_server
        self.wayland_display = None  # the compositor's socket (an absolute path)
        self._sway_socket = None
        self.scenario = scenario
        self.name = name
        self.app = app or app_path()
        self.screen = screen
        self.root = None
        self.display_name = None
        self.bus_address = None
        self.fake_service = None
        self._procs = []
        self._runs = []
        self._x = None
        self.monitor_path = None
        self._profiles = 0

    # life

    def start(self):
        enter_private_namespaces()
        _live_sessions.append(self)
        try:
            self.root = tempfile.mkdtemp(prefix=f"velmo-{self.name}-")
            self.fake_service = FakeService(port=SERVICE_PORT, scenario=self.scenario,
                                   cert_dir=os.path.join(self.root, "certs")).start()
            if self.display_server == "wayland":
                self._start_wayland()
            else:
                self._start_x()
            self._start_bus()
            self._start_notification_server()
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        for run in self._runs:
            if run.alive():
                run.kill()
        if self._x is not None:
            try:
                self._x.close()
            except Exception:  # noqa: BLE001 - the server may already be gone
                pass
            self._x = None
        for proc in reversed(self._procs):
            end_group(proc)
            if proc.stdout is not None:
                proc.stdout.close()
        self._procs.clear()
        if self.fake_service is not None:
            self.fake_service.stop()
            self.fake_service = None
        if self.root and not os.environ.get("VELMO_E2E_KEEP"):
            shutil.rmtree(self.root, ignore_errors=True)
        if self in _live_sessions:
            _live_sessions.remove(self)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def _spawn(self, argv, env=None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
               **kwargs):
        """Starts argv in a process group of its own; a str stdout/stderr is a file to write."""
        files = []
        if isinstance(stdout, str):
            stdout = open(stdout, "wb")  # noqa: SIM115 - handed to the child, closed below
            files.append(stdout)
        if isinstance(stderr, str):
            stderr = open(stderr, "wb")  # noqa: SIM115
            files.append(stderr)
        try:
            proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=stdout,
                                    stderr=stderr, start_new_session=True, **kwargs)
        finally:
            for file in files:
                file.close()
        self._procs.append(proc)
        return proc

    def _base_env(self):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
               "NO_AT_BRIDGE": "1"}
        if self.display_server == "wayland":
            # An absolute WAYLAND_DISPLAY: clients find the compositor whatever their
            # XDG_RUNTIME_DIR (each profile has its own).
            env["WAYLAND_DISPLAY"] = self.wayland_display or ""
        else:
            env["DISPLAY"] = self.display_name or ""
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def _start_x(self):
        read_end, write_end = os.pipe()
        try:
            self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
                         "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                        stderr=os.path.join(self.root, "xvfb.log"))
            os.close(write_end)
            write_end = None
            text = b""
            deadline = time.monotonic() + 20
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise HarnessError("Xvfb did not report a display")
                chunk = os.read(read_end, 64)
                if not chunk:
                    raise HarnessError("Xvfb ended before reporting a display")
                text += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display_name = ":" + text.decode().strip()
        self._x = Xlib.display.Display(self.display_name)

    _SWAY_CONFIG = """\
output HEADLESS-1 resolution {width}x{height} position 0 0
xwayland disable
default_border none
default_floating_border none
# Windows float at the size they ask for, as on a desktop with a stacking window manager.
floating_minimum_size 1 x 1
floating_maximum_size -1 x -1
for_window [app_id=".*"] floating enable
# A window given a valid activation token (a notification click) takes the focus.
focus_on_window_activation focus
"""

    def _start_wayland(self):
        for tool in ("sway", "swaymsg", "grim"):
            if shutil.which(tool) is None:
                raise HarnessError(f"{tool} is missing: the Wayland tests need the Debian "
                                   "packages sway and grim (scripts/deps)")
        width, height = self.screen.split("x")[:2]
        runtime = os.path.join(self.root, "wayland-runtime")
        os.makedirs(runtime, mode=0o700)
        config = os.path.join(self.root, "sway.config")
        with open(config, "w", encoding="ascii") as out:
            out.write(self._SWAY_CONFIG.format(width=width, height=height))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root,
               "XDG_RUNTIME_DIR": runtime, "WLR_BACKENDS": "headless",
               "WLR_HEADLESS_OUTPUTS": "1", "WLR_LIBINPUT_NO_DEVICES": "1",
               "WLR_RENDERER": "pixman"}
        proc = self._spawn(["sway", "-c", config], env=env,
                           stderr=os.path.join(self.root, "sway.log"))

        def sockets():
            if proc.poll() is not None:
                raise HarnessError(f"sway ended with status {proc.returncode}; see sway.log")
            names = os.listdir(runtime)
            display = next((n for n in names if re.fullmatch(r"wayland-\d+", n)), None)
            ipc = next((n for n in names if n.startswith("sway-ipc.")), None)
            return (display, ipc) if display and ipc else None

        display, ipc = wait_until(sockets, 20, 0.05, "sway's sockets")
        self.wayland_display = os.path.join(runtime, display)
        self._sway_socket = os.path.join(runtime, ipc)
        wait_until(lambda: self.swaymsg("-t", "get_outputs"), 20, 0.1, "sway's output")

    def swaymsg(self, *args):
        """Runs swaymsg against this session's compositor; its JSON answer."""
        result = subprocess.run(["swaymsg", "-s", self._sway_socket, "-r", *args],
                                capture_output=True, text=True, timeout=20, check=False)
        if result.returncode != 0:
            raise HarnessError(f"swaymsg {' '.join(args)} failed: "
                               f"{(result.stderr or result.stdout).strip()}")
        return json.loads(result.stdout)

    def launch_by_compositor(self, profile, extra_env=None):
        """Starts the application as the compositor's launcher does (sway's exec), which hands
        it an XDG activation token in XDG_ACTIVATION_TOKEN, as a desktop's launcher would.
        Returns (a file that gets the exit status, the file that gets the token)."""
        env = self._base_env()
        env.update(profile.env())
        env.update({"GDK_BACKEND": "wayland", "WEBKIT_DISABLE_DMABUF_RENDERER": "1",
                    "ASAN_OPTIONS": "detect_leaks=0"})
        env.update(extra_env or {})
        index = len(self._runs) + 1
        status = os.path.join(self.root, f"launched-{index}.status")
        token = os.path.join(self.root, f"launched-{index}.token")
        script = os.path.join(self.root, f"launch-{index}.sh")
        # A script: sway splits a command at commas and semicolons (a bus address has both).
        with open(script, "w", encoding="utf-8") as out:
            out.write('printf %s "$XDG_ACTIVATION_TOKEN" > ' + shlex.quote(token) + "\n")
            out.write("env -i " + " ".join(shlex.quote(f"{k}={v}") for k, v in env.items())
                      + ' XDG_ACTIVATION_TOKEN="$XDG_ACTIVATION_TOKEN" ' + shlex.quote(self.app)
                      + " > " + shlex.quote(status + ".out") + " 2>&1\n")
            out.write("echo $? > " + shlex.quote(status) + ".tmp && mv " + shlex.quote(status)
                      + ".tmp " + shlex.quote(status) + "\n")
        self.swaymsg("exec", "sh " + shlex.quote(script))
        return status, token

    def wayland_views(self):
        """Every client window the compositor shows or holds, as get_tree's nodes."""
        views, todo = [], [self.swaymsg("-t", "get_tree")]
        while todo:
            node = todo.pop()
            children = node.get("nodes", []) + node.get("floating_nodes", [])
            if node.get("type") in ("con", "floating_con") and not children and node.get("pid"):
                views.append(node)
            todo.extend(children)
        return views

    def _start_bus(self):
        # What the bus starts on demand (the accessibility bus's launcher, which puts its socket
        # in the runtime folder) stays inside this session's folder.
        runtime = os.path.join(self.root, "bus-runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        proc = self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                            "--address=unix:path=" + os.path.join(self.root, "bus"),
                            "--print-address=1"], env=env, stdout=subprocess.PIPE)
        ready = select.select([proc.stdout], [], [], 20)[0]
        if not ready:
            raise HarnessError("dbus-daemon did not report its address")
        self.bus_address = proc.stdout.readline().decode().strip()
        if not self.bus_address:
            raise HarnessError("dbus-daemon gave no address")

    def _start_notification_server(self):
        # dunst's context menu (dunstctl context) asks this fake of dmenu, which picks the
        # first entry that holds the text pick_notification_action() wrote.
        self._menu_choice = os.path.join(self.root, "menu-choice")
        picker = os.path.join(self.root, "pick-menu")
        with open(picker, "w", encoding="ascii") as script:
            script.write(f'#!/bin/sh\ngrep -F -m 1 -- "$(cat "{self._menu_choice}")"\n')
        os.chmod(picker, 0o755)
        config = os.path.join(self.root, "dunstrc")
        with open(config, "w", encoding="ascii") as rc:
            rc.write(f"[global]\n    dmenu = {picker}\n"
                     "    font = Monospace 8\n    width = 300\n    height = 80\n"
                     "    origin = top-right\n    offset = 10x10\n    notification_limit = 5\n"
                     "    history_length = 5\n    show_indicators = no\n"
                     "[urgency_low]\n    timeout = 1\n[urgency_normal]\n    timeout = 1\n"
                     "[urgency_critical]\n    timeout = 1\n"
                     # Notifications a test activates stay until it does.
                     "[stay_for_activation]\n    summary = \"click-*\"\n    timeout = 0\n"
                     # A saved download's notice stays for its buttons.
                     "[stay_for_buttons]\n    summary = \"Download complete\"\n    timeout = 0\n")
        env = self._base_env()
        env["HOME"] = self.root
        if self.notification_server == "token":
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
            self._spawn(["/usr/bin/python3", os.path.join(HERE, "fake_service",
                                                          "notification_server.py")],
                        env=env, stderr=os.path.join(self.root, "notification-server.log"))
        else:
            self._spawn(["dunst", "-config", config], env=env,
                        stderr=os.path.join(self.root, "dunst.log"))
        self.monitor_path = os.path.join(self.root, "notify-calls.txt")
        self._spawn(["dbus-monitor", "--address", self.bus_address,
                     "type='method_call',interface='org.freedesktop.Notifications',"
                     "member='Notify'"], env=env, stdout=self.monitor_path)
        wait_until(self._notification_server_ready, 20, 0.1, "the notification server")
        wait_until(lambda: os.path.getsize(self.monitor_path) > 0, 20, 0.05, "dbus-monitor")

    def _notification_server_ready(self):
        result = subprocess.run(
            ["dbus-send", "--bus=" + self.bus_address, "--print-reply",
             "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.Notifications"],
            capture_output=True, text=True, timeout=10, check=False)
        return "boolean true" in result.stdout

    # the application

    def new_profile(self):
        self._profiles += 1
        return Profile(os.path.join(self.root, f"profile-{self._profiles}"))

    def launch(self, profile=None, display=True, extra_env=None, trust_fake_service=True):
        """Starts the application; display=False starts it with no display at all. A variable
        that extra_env sets to None is left out of the environment."""
        profile = profile or self.new_profile()
        env = self._base_env()
        env.update(profile.env())
        env.update({"WEBKIT_DISABLE_DMABUF_RENDERER": "1",
                    "GDK_BACKEND": "wayland" if self.display_server == "wayland" else "x11",
                    "ASAN_OPTIONS": "detect_leaks=0",
                    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1"})
        if not display:
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
            env.pop("GDK_BACKEND", None)
        env["VELMO_ENGINE"] = self.engine
        if self.engine == "chromium":
            env["VELMO_CHROMIUM"] = self._chromium_launcher(profile)
        env.update(extra_env or {})
        for name in [name for name, value in env.items() if value is None]:
            del env[name]  # extra_env names it with None: left out
        if trust_fake_service:
            argv = ["unshare", "-m", "--propagation", "private", "sh", "-c",
                    'mount --bind "$0" ' + SYSTEM_BUNDLE + ' && exec "$1"',
                    self.fake_service.certificates.bundle, self.app]
        else:
            argv = [self.app]
        index = len(self._runs) + 1
        stdout_path = os.path.join(self.root, f"app-{index}.out")
        stderr_path = os.path.join(self.root, f"app-{index}.err")
        started = time.monotonic()
        proc = self._spawn(argv, env=env, stdout=stdout_path, stderr=stderr_path)
        run = AppRun(self, proc, stdout_path, stderr_path, started)
        self._runs.append(run)
        return run

    def _chromium_launcher(self, profile):
        """The browser the application starts on the chromium engine: Debian's chromium with a
        HOME of its own whose NSS database trusts the fake service's CA (Chromium on Linux reads
        $HOME/.pki/nssdb, not the system bundle). Chromium will not run as root with its sandbox
        on, and the product never turns it off; so as root the launcher hands that HOME and the
        profile to "nobody" and runs the browser as that user (in the test root its sandbox is
        the setuid chromium-sandbox: the kernel refuses user namespaces in a chroot)."""
        if not os.access(CHROMIUM, os.X_OK):
            raise HarnessError(f"{CHROMIUM} is missing (scripts/deps installs chromium)")
        home = os.path.join(profile.root, "browser-home")
        nssdb = os.path.join(home, ".pki", "nssdb")
        os.makedirs(nssdb, exist_ok=True)
        for command in (["certutil", "-d", "sql:" + nssdb, "-N", "--empty-password"],
                        ["certutil", "-d", "sql:" + nssdb, "-A", "-t", "C,,", "-n",
                         "velmo-test-ca", "-i", self.fake_service.certificates.ca_cert]):
            subprocess.run(command, check=True, capture_output=True, timeout=60)
        launcher = os.path.join(profile.root, "run-browser")
        with open(launcher, "w", encoding="utf-8") as script:
            script.write("#!/bin/sh\n")
            if os.geteuid() == 0:
                # The browser's user reaches its profile through the application's folders.
                for folder in (self.root, profile.root, profile.home,
                               os.path.dirname(profile.data), profile.data):
                    os.chmod(folder, os.stat(folder).st_mode | 0o111)
                script.write(
                    f"chown -R {NOBODY}:{NOBODY} {shlex.quote(home)}\n"
                    'for argument; do case "$argument" in --user-data-dir=*)\n'
                    '  profile="${argument#--user-data-dir=}"\n'
                    '  chmod o+x "$(dirname "$profile")"\n'
                    f'  chown -R {NOBODY}:{NOBODY} "$profile";; esac; done\n'
                    f"exec setpriv --reuid={NOBODY} --regid={NOBODY} --clear-groups "
                    "env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME "
                    f"-u DBUS_SESSION_BUS_ADDRESS HOME={shlex.quote(home)} "
                    f'{CHROMIUM} "$@"\n')
            else:
                script.write(f'exec env HOME={shlex.quote(home)} {CHROMIUM} "$@"\n')
        os.chmod(launcher, 0o755)
        return launcher

    # notifications

    def notify_calls(self):
        with open(self.monitor_path, encoding="utf-8", errors="replace") as text:
            return parse_notify_calls(text.read())

    def wait_notify(self, predicate, timeout=15):
        return wait_until(lambda: next((c for c in self.notify_calls() if predicate(c)), None),
                          timeout, 0.05, "a Notify call")

    def click_notification(self, token):
        """With the token-sending server: the user clicks the newest open notification, and
        the server sends `token` with the activation."""
        result = subprocess.run(
            ["dbus-send", "--bus=" + self.bus_address, "--print-reply",
             "--dest=org.freedesktop.Notifications", "/org/freedesktop/Notifications",
             "org.velmo.TestNotifications.Click", "string:" + token],
            capture_output=True, text=True, timeout=20, check=False)
        if result.returncode != 0:
            raise HarnessError(f"the click was refused: {result.stderr.strip()}")

    def compositor_token(self):
        """A fresh XDG activation token of the compositor, as its launcher hands one to what it
        starts (sway's exec)."""
        path = os.path.join(self.root, f"token-{time.monotonic_ns()}")
        self.swaymsg("exec", 'printf %s "$XDG_ACTIVATION_TOKEN" > ' + shlex.quote(path))
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 20, 0.05,
                   "the compositor's token")
        with open(path, encoding="ascii") as token:
            return token.read()

    def pick_notification_action(self, label):
        """Chooses the action `label` of a displayed notification, as the user would from
        dunst's context menu."""
        with open(self._menu_choice, "w", encoding="utf-8") as choice:
            choice.write(label)
        self.dunstctl("context")

    def start_file_manager(self, record):
        """a fake of the desktop's file manager on this session's bus (fake_service/
        file_manager.py), recording what it is asked to show in `record`; its process."""
        env = self._base_env()
        proc = self._spawn(["/usr/bin/python3", os.path.join(os.path.dirname(__file__), "fake_service",
                                                             "file_manager.py"), record],
                           env=env, stdout=subprocess.PIPE)
        if not select.select([proc.stdout], [], [], 20)[0] or \
                proc.stdout.readline().strip() != b"ready":
            raise HarnessError("the file manager's fake did not take its bus name")
        return proc

    def dunstctl(self, *args):
        """Runs dunst's control command against this session's server; its output."""
        env = self._base_env()
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        result = subprocess.run(["dunstctl", *args], env=env, capture_output=True, text=True,
                                timeout=20, check=False)
        if result.returncode != 0:
            raise HarnessError(f"dunstctl {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    # X11

    def x(self):
        return self._x

    def find_window(self, title=WINDOW_TITLE, pid=None, pids=None):
        """The mapped top-level window with the title (any title when None; of the process pid,
        or of one of `pids`, when given), or None."""
        if self.display_server == "wayland":
            node = next((v for v in self.wayland_views() if v.get("name") == title and
                         (pid is None or v.get("pid") == pid)), None)
            return WaylandWindow(self, node["id"]) if node else None
        display = self._x
        net_wm_name = display.intern_atom("_NET_WM_NAME")
        net_wm_pid = display.intern_atom("_NET_WM_PID")
        utf8 = display.intern_atom("UTF8_STRING")
        for window in display.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state != Xlib.X.IsViewable:
                    continue
                name = window.get_full_property(net_wm_name, utf8)
                text = name.value.decode("utf-8", "replace") if name else window.get_wm_name()
                if isinstance(text, bytes):
                    text = text.decode("latin-1")
                owner = window.get_full_property(net_wm_pid, Xlib.Xatom.CARDINAL)
            except Xlib.error.XError:
                continue
            if title is not None and text != title:
                continue
            if pids is not None and not (owner and owner.value[0] in pids):
                continue
            if pid is None or (owner and owner.value[0] == pid):
                return window
        return None

    def window_facts(self, window):
        """Title, app id (X11: WM_CLASS's instance), client size, minimum size and (X11) icon
        cardinals of a window."""
        if isinstance(window, WaylandWindow):
            return window.facts()
        display = self._x
        geometry = window.get_geometry()
        hints = window.get_wm_normal_hints()
        net_wm_name = window.get_full_property(display.intern_atom("_NET_WM_NAME"),
                                               display.intern_atom("UTF8_STRING"))
        icon = window.get_full_property(display.intern_atom("_NET_WM_ICON"),
                                        Xlib.Xatom.CARDINAL, sizehint=1 << 20)
        wm_class = window.get_wm_class()
        return {
            "title": net_wm_name.value.decode("utf-8") if net_wm_name else None,
            # WM_CLASS's instance: what the desktop entry's StartupWMClass names (GTK writes
            # the class capitalised).
            "app_id": wm_class[0] if wm_class else None,
            "net_wm_name": net_wm_name.value.decode("utf-8") if net_wm_name else None,
            "wm_name": window.get_wm_name(),
            "width": geometry.width,
            "height": geometry.height,
            "min_size": (hints.min_width, hints.min_height)
            if hints and hints.flags & Xlib.Xutil.PMinSize else None,
            "icon": [int(v) & 0xFFFFFFFF for v in icon.value] if icon else None,
        }

    def click(self, window, x, y, button=1):
        """A real pointer click (XTEST) at (x, y) in window coordinates: pages see a user
        gesture, the toolkit a button press. Button 3 opens a context menu."""
        display = self._x
        root = display.screen().root
        position = root.translate_coords(window, x, y)
        Xlib.ext.xtest.fake_input(display, Xlib.X.MotionNotify, x=position.x, y=position.y)
        display.sync()
        time.sleep(0.1)
        Xlib.ext.xtest.fake_input(display, Xlib.X.ButtonPress, button)
        display.sync()
        time.sleep(0.05)
        Xlib.ext.xtest.fake_input(display, Xlib.X.ButtonRelease, button)
        display.sync()

    _MODIFIER_KEYS = {"ctrl": "Control_L", "alt": "Alt_L", "shift": "Shift_L"}

    def focus(self, window):
        """Gives window the keyboard focus (there is no window manager to ask)."""
        window.set_input_focus(Xlib.X.RevertToParent, Xlib.X.CurrentTime)
        self._x.sync()
        time.sleep(0.2)

    def focused_window(self):
        """The window with the keyboard focus (an X id), or None."""
        focus = self._x.get_input_focus().focus
        return None if isinstance(focus, int) else focus.id

    def key(self, combo):
        """Presses and releases a key combination with XTEST: "ctrl+r", "alt+Left", "F5",
        "ctrl+shift+i". The last part is an X keysym name."""
        display = self._x
        *modifiers, name = combo.split("+")
        codes = []
        for part in [self._MODIFIER_KEYS[m.lower()] for m in modifiers] + [name]:
            keysym = Xlib.XK.string_to_keysym(part)
            code = display.keysym_to_keycode(keysym) if keysym else 0
            if not code:
                raise HarnessError(f"no key for {part!r} on the X server's keyboard")
            codes.append(code)
        for code in codes:
            Xlib.ext.xtest.fake_input(display, Xlib.X.KeyPress, code)
            display.sync()
            time.sleep(0.02)
        for code in reversed(codes):
            Xlib.ext.xtest.fake_input(display, Xlib.X.KeyRelease, code)
            display.sync()
            time.sleep(0.02)
        time.sleep(0.1)

    def send_delete_window(self, window):
        display = self._x
        protocols = display.intern_atom("WM_PROTOCOLS")
        delete = display.intern_atom("WM_DELETE_WINDOW")
        event = Xlib.protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, Xlib.X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=Xlib.X.NoEventMask)
        display.flush()

    def screenshot(self, path, window=None):
        """Saves the root window (or one window) as a PNG; returns (width, height, rgb bytes).
        Under Wayland the compositor's output (or the window's part of it), taken with grim."""
        if self.display_server == "wayland":
            argv = ["grim", "-t", "ppm"]
            if window is not None:
                rect = window.node()["rect"]
                argv += ["-g", f"{rect['x']},{rect['y']} {rect['width']}x{rect['height']}"]
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                   "WAYLAND_DISPLAY": self.wayland_display}
            ppm = subprocess.run([*argv, "-"], env=env, capture_output=True, timeout=30,
                                 check=True).stdout
            subprocess.run(["convert", "ppm:-", path], input=ppm, capture_output=True,
                           timeout=30, check=True)
            return read_ppm(ppm)
        target = hex(window.id) if window is not None else "root"
        ppm = subprocess.run(["import", "-display", self.display_name, "-window", target, "-depth", "8",
                              "ppm:-"], capture_output=True, timeout=30, check=True).stdout
        subprocess.run(["convert", "ppm:-", path], input=ppm, capture_output=True, timeout=30,
                       check=True)
        return read_ppm(ppm)


class WaylandWindow:
    """A window as the Wayland compositor (sway) knows it, by its container id."""

    def __init__(self, session, con_id):
        self.session = session
        self.id = con_id

    def node(self):
        node = next((v for v in self.session.wayland_views() if v["id"] == self.id), None)
        if node is None:
            raise HarnessError(f"the compositor no longer holds window {self.id}")
        return node

    def command(self, text):
        """A sway command on this window, for example "resize set 400 px 300 px"."""
        answers = self.session.swaymsg(f"[con_id={self.id}] {text}")
        if not all(answer.get("success") for answer in answers):
            raise HarnessError(f"sway refused {text!r}: {answers}")

    def size(self):
        geometry = self.node()["window_rect"]
        return geometry["width"], geometry["height"]

    def minimum_size(self):
        """The smallest size the compositor lets the window take: sway keeps a floating window
        within the minimum its client set on its toplevel, so a resize to 1x1 ends there. The
        compositor shows the asked-for 1x1 at once and the client's answer a frame later, so the
        answer is the first size that is neither; a client that takes 1x1 shows 1x1 after the
        wait. The window gets its size back afterwards."""
        before, asked = self.size(), (1, 1)
        self.command(f"resize set width {asked[0]} px height {asked[1]} px")
        try:
            smallest = wait_until(lambda: (size := self.size()) not in (before, asked) and size,
                                  5, 0.05, "the client's answer to the resize")
        except HarnessError:
            smallest = self.size()
        self.command(f"resize set width {before[0]} px height {before[1]} px")
        wait_until(lambda: self.size() == before, 10, 0.05, "the window's size back")
        return smallest

    def facts(self):
        node = self.node()
        width, height = node["window_rect"]["width"], node["window_rect"]["height"]
        return {"title": node.get("name"), "app_id": node.get("app_id"), "width": width,
                "height": height, "min_size": self.minimum_size(), "focused": node["focused"],
                "shell": node.get("shell")}


def read_ppm(data):
    """(width, height, rgb bytes) of a binary PPM (P6, 8-bit)."""
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position) + 1
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise HarnessError("unexpected screenshot format")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:position + 1 + width * height * 3]
    return width, height, pixels


def expected_icon_pixels(source_dir=None):
    """The compiled-in 32x32 straight RGBA icon pixels, read from their C++ source."""
    source_dir = source_dir or os.environ.get("VELMO_SOURCE_DIR",
                                              os.path.dirname(os.path.dirname(HERE)))
    with open(os.path.join(source_dir, "content", "window_icon_pixels.cpp"),
              encoding="utf-8") as source:
        text = source.read()
    body = text[text.index("= {") + 3:]
    body = body[:body.index("};")]
    body = re.sub(r"//[^\n]*", "", body)
    values = [int(token, 0) for token in re.findall(r"0[xX][0-9a-fA-F]+|\d+", body)]
    return bytes(values)


def rgba_to_argb_cardinals(rgba):
    return [(a << 24) | (r << 16) | (g << 8) | b
            for r, g, b, a in zip(rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4])]


def icons_in_property(cardinals):
    """{(width, height): [ARGB cardinals]} from a _NET_WM_ICON value."""
    icons, i = {}, 0
    while i + 2 <= len(cardinals):
        width, height = cardinals[i], cardinals[i + 1]
        icons[(width, height)] = cardinals[i + 2:i + 2 + width * height]
        i += 2 + width * height
    return icons


def _stop_all():
    for session in list(_live_sessions):
        session.stop()


atexit.register(_stop_all)
for _sig in (signal.SIGTERM, signal.SIGHUP):
    signal.signal(_sig, lambda signum, frame: sys.exit(128 + signum))


class SessionTestCase:
    """Mixin for unittest.TestCase: one Session per test class (scenario = SCENARIO).

    A class starts what it needs in prepare(); an application left in cls.app is closed at the
    end, and everything is stopped even when prepare() fails.
    """

    SCENARIO = "window"
    DISPLAY_SERVER = "x11"
    NOTIFICATION_SERVER = "dunst"
    ENGINE = "webkitgtk"
    session = None
    app = None

    @classmethod
    def setUpClass(cls):
        cls.session = Session(scenario=cls.SCENARIO, name=cls.__name__.lower(),
                              display_server=cls.DISPLAY_SERVER,
                              notification_server=cls.NOTIFICATION_SERVER,
                              engine=cls.ENGINE).start()
        try:
            cls.prepare()
        except BaseException:
            cls._stop_session()
            raise

    @classmethod
    def prepare(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        cls._stop_session()

    @classmethod
    def _stop_session(cls):
        try:
            if cls.app is not None and cls.app.alive():
                cls.app.close()
        except HarnessError:
            pass
        finally:
            cls.app = None
            if cls.session is not None:
                cls.session.stop()
                cls.session = None

    @property
    def fake_service(self):
        return self.session.fake_service

    def close_and_expect_zero(self, run):
        status = run.close()
        self.assertEqual(status, 0, f"exit status {status}; stderr:\n{run.stderr()[-4000:]}")

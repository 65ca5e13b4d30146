#!/usr/bin/env python3
"""installer_test.py <case> <installer.exe> <build dir>

Runs the Windows installer under Wine in a private prefix of its own (inside the build dir,
removed afterwards) and checks what it leaves behind. Cases:
  install    silent install: files, shortcut, registration of the application identifier, the
             uninstall entry; the installed program starts (no WebView2 runtime: fatal, 101)
  upgrade    a second silent install over the first keeps the shortcut and a file of the
             profile; a silent uninstall then leaves the profile and nothing else
  app-id     the shortcut's System.AppUserModel.ID read back from the .lnk file
  running    on a private X display: the installed program shows its missing-runtime dialog;
             a silent upgrade started meanwhile waits until the dialog is closed (101)
  close      a stand-in of the program's main window in place of the installed executable;
             a silent upgrade closes it and puts the executable back
  remove-data  on a private X display, the interactive uninstaller: its first page asks about
             the user's data; with its box ticked (Alt+R) the profile goes with the program
  toast      on a private X display, the installed program against the stand-in engine and its
             toast service: a page's toast shows under the installed identity, and its click in
             the notification centre reaches the page's click handler through the activator
Exit status 0 when every check passes, 1 otherwise, 77 when the case cannot be checked here.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import shell_link

PRODUCT = "Velmo Workspace"
APP_ID = "com.dorvane.velmo"
PUBLISHER = "Dorvane"
PROGRAM_FILES = {"velmo-workspace.exe", "WebView2Loader.dll", "velmo-workspace.png", "uninstall.exe"}
UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + APP_ID
APP_ID_KEY = "Software\\Classes\\AppUserModelId\\" + APP_ID
# The toast activator's class (shell/win32/toast_activator.h), registered per user.
ACTIVATOR_CLSID = "{DBE5C233-E3FE-4D18-B7A9-1977A28E78D0}"
ACTIVATOR_KEY = "Software\\Classes\\CLSID\\" + ACTIVATOR_CLSID
SKIPPED = 77


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message)


class WinePrefix:
    """A prefix of the test's own. Every Wine run goes to files, never pipes: Wine's service
    processes outlive the program and would hold a pipe open. Each step waits for the prefix's
    server to end, so no run ever meets a server that is shutting down, and the registry is on
    disk when the step returns."""

    def __init__(self, build):
        self.root = tempfile.mkdtemp(prefix="installer-", dir=build)
        self.prefix = os.path.join(self.root, "prefix")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEARCH="win64", WINEDEBUG="-all",
                        # No Gecko or Mono installs; no menu entries on the host's desktop.
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        dlls = os.path.join(build, "wine-dlls")
        if os.path.isdir(dlls):  # the stand-in icu.dll that Wine lacks
            windows_dlls = "Z:" + dlls.replace("/", "\\")
            self.env.update(WINEPATH=windows_dlls, ICU_DATA=windows_dlls)
        self.runs = 0

    def run(self, *args, display=None, timeout=300):
        """Runs a Wine program to its end, on the given X display or without one."""
        self.runs += 1
        out = os.path.join(self.root, "run%d.out" % self.runs)
        env = dict(self.env)
        env.pop("WAYLAND_DISPLAY", None)
        if display:
            env["DISPLAY"] = display
        else:
            env.pop("DISPLAY", None)
        started = time.monotonic()
        with open(out, "wb") as output:
            status = subprocess.run(list(args), env=env, stdout=output, stderr=subprocess.STDOUT,
                                    stdin=subprocess.DEVNULL, timeout=timeout).returncode
        self.wait()
        with open(out, "rb") as output:
            text = output.read().decode("utf-8", "replace")
        return status, text, time.monotonic() - started

    def start(self, *args, display):
        """Starts a Wine run in the background, on the given X display."""
        self.runs += 1
        output = open(os.path.join(self.root, "run%d.out" % self.runs), "wb")
        env = dict(self.env, DISPLAY=display)
        process = subprocess.Popen(list(args), env=env, stdout=output, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL)
        output.close()
        return process

    def wait(self):
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=300, check=False)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        shutil.rmtree(self.root, ignore_errors=True)

    def boot(self):
        status, text, _ = self.run("wineboot", "--init")
        if status != 0:
            raise Failure("wineboot failed:\n" + text)
        users = os.path.join(self.prefix, "drive_c", "users")
        names = [name for name in os.listdir(users) if name != "Public"]
        check(len(names) == 1, "the prefix has one user")
        self.user = names[0]
        self.home = os.path.join(users, self.user)

    def windows_home(self):
        return "C:\\users\\" + self.user

    def path(self, windows_path):
        """The host path of a path on the prefix's drive C."""
        assert windows_path.startswith("C:\\")
        return os.path.join(self.prefix, "drive_c", *windows_path[3:].split("\\"))

    def user_registry(self):
        return read_registry(os.path.join(self.prefix, "user.reg"))


def read_registry(path):
    """Keys and their string and DWORD values from a Wine registry file."""
    keys, values = {}, None
    with open(path, encoding="utf-8", errors="replace") as file:
        for line in file:
            line = line.rstrip("\n")
            if line.startswith("["):
                name = line[1:line.rindex("]")].replace("\\\\", "\\")
                values = keys.setdefault(name, {})
            elif values is not None and (line.startswith("@=") or
                                         (line.startswith('"') and '"=' in line)):
                # "@" is the key's default value, read as the name "".
                name, value = line.split("=", 1) if line.startswith("@=") else line.split('"=', 1)
                name = "" if name == "@" else name[1:]
                if value.startswith('"'):
                    values[name] = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
                elif value.startswith("dword:"):
                    values[name] = int(value[6:], 16)
    return keys


class Layout:
    """Where the installer puts things for the prefix's user."""

    def __init__(self, wine):
        home = wine.windows_home()
        self.install_dir = home + "\\AppData\\Local\\Programs\\" + PRODUCT
        self.exe = self.install_dir + "\\velmo-workspace.exe"
        self.shortcut = (home + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\"
                         + PRODUCT + ".lnk")
        self.profile = home + "\\AppData\\Local\\" + APP_ID


def install(wine, installer, what):
    status, text, seconds = wine.run("wine", installer, "/S")
    check(status == 0, "%s: the silent installer ends with 0 (got %d) %s" % (what, status, text))
    print("%s took %.1f s (Wine server shut-down included)" % (what, seconds))


def check_installed(wine, layout):
    folder = wine.path(layout.install_dir)
    check(os.path.isdir(folder), "the program folder exists: " + layout.install_dir)
    check(set(os.listdir(folder)) == PROGRAM_FILES,
          "the program folder holds %s (has %s)" % (sorted(PROGRAM_FILES), sorted(os.listdir(folder))))
    link = shell_link.read(wine.path(layout.shortcut))
    check(link.target == layout.exe, "the shortcut starts %s (got %s)" % (layout.exe, link.target))
    check(link.working_dir == layout.install_dir, "the shortcut starts in the program folder")
    check(link.icon_location == layout.exe, "the shortcut shows the program's icon")

    registry = wine.user_registry()
    app_id = registry.get(APP_ID_KEY, {})
    check(app_id.get("DisplayName") == PRODUCT, "the application identifier's display name")
    check(app_id.get("IconUri") == layout.install_dir + "\\velmo-workspace.png",
          "the application identifier's image is the installed PNG")
    check(app_id.get("CustomActivator") == ACTIVATOR_CLSID,
          "the application identifier names the toast activator (got %r)" % app_id.get("CustomActivator"))
    server = registry.get(ACTIVATOR_KEY + "\\LocalServer32", {})
    check(server.get("") == '"%s"' % layout.exe,
          "the toast activator's server is the installed executable (got %r)" % server.get(""))
    entry = registry.get(UNINSTALL_KEY, {})
    quoted_uninstaller = '"%s\\uninstall.exe"' % layout.install_dir
    expected = {
        "DisplayName": PRODUCT, "DisplayVersion": os.environ["VELMO_VERSION"],
        "Publisher": PUBLISHER, "DisplayIcon": layout.exe + ",0",
        "InstallLocation": layout.install_dir, "UninstallString": quoted_uninstaller,
        "QuietUninstallString": quoted_uninstaller + " /S", "NoModify": 1, "NoRepair": 1,
    }
    for name, value in expected.items():
        check(entry.get(name) == value, "uninstall entry %s = %r (got %r)" % (name, value, entry.get(name)))
    size_kib = sum(os.path.getsize(os.path.join(folder, name)) for name in PROGRAM_FILES) / 1024
    check(abs(entry.get("EstimatedSize", 0) - size_kib) <= len(PROGRAM_FILES),
          "uninstall entry EstimatedSize is the folder's size in KiB (%.0f)" % size_kib)


def check_removed(wine, layout):
    check(not os.path.exists(wine.path(layout.install_dir)), "the program folder is gone")
    check(not os.path.exists(wine.path(layout.shortcut)), "the shortcut is gone")
    registry = wine.user_registry()
    check(APP_ID_KEY not in registry, "the application identifier's registration is gone")
    check(not any(key.startswith(ACTIVATOR_KEY) for key in registry),
          "the toast activator's registration is gone")
    check(UNINSTALL_KEY not in registry, "the uninstall entry is gone")


def case_install(wine, installer):
    wine.boot()
    layout = Layout(wine)
    install(wine, installer, "install")
    check_installed(wine, layout)
    # Wine has no WebView2 runtime: without a display the start-up ends fatally with 101.
    status, text, _ = wine.run("wine", wine.path(layout.exe))
    check(status == 101, "the installed program ends with 101 without a runtime (got %d)" % status)
    check("fatal error" in text, "the installed program reports a fatal error:\n" + text)


def case_upgrade(wine, installer):
    wine.boot()
    layout = Layout(wine)
    install(wine, installer, "install")
    profile = wine.path(layout.profile)
    os.makedirs(profile, exist_ok=True)
    marker = os.path.join(profile, "kept.txt")
    with open(marker, "w") as file:
        file.write("profile data")
    install(wine, installer, "upgrade")
    check_installed(wine, layout)
    check(os.path.isfile(marker), "the upgrade keeps the profile's file")

    uninstaller = layout.install_dir + "\\uninstall.exe"
    # The uninstaller copies itself to the temporary folder and runs from there; the run
    # returns when the prefix's server has ended, after that copy.
    status, text, seconds = wine.run("wine", uninstaller, "/S")
    check(status == 0, "the silent uninstaller ends with 0 (got %d) %s" % (status, text))
    print("uninstall took %.1f s (Wine server shut-down included)" % seconds)
    check_removed(wine, layout)
    check(os.path.isfile(marker), "the silent uninstall keeps the profile")
    parent = os.path.dirname(wine.path(layout.install_dir))
    check(os.listdir(parent) == [], "nothing of the program is left under Programs")


def case_app_id(wine, installer):
    wine.boot()
    layout = Layout(wine)
    install(wine, installer, "install")
    link = shell_link.read(wine.path(layout.shortcut))
    if not link.has_property_store:
        print("SKIPPED: the shortcut has no property store. This Wine's shell links accept "
              "property values and drop them (IPropertyStore on a shell link is a stub), so "
              "System.AppUserModel.ID and System.AppUserModel.ToastActivatorCLSID can only be "
              "read back on Windows.")
        return SKIPPED
    value = link.properties.get(shell_link.APP_USER_MODEL_ID)
    check(value == APP_ID, "the shortcut's System.AppUserModel.ID is %s (got %r)" % (APP_ID, value))
    activator = link.properties.get(shell_link.TOAST_ACTIVATOR_CLSID)
    check(activator is not None and "{%s}" % str(activator).upper() == ACTIVATOR_CLSID,
          "the shortcut's System.AppUserModel.ToastActivatorCLSID is %s (got %r)"
          % (ACTIVATOR_CLSID, activator))
    return 0


class PrivateDisplay:
    """An Xvfb server of the test's own; X picks a free display number."""

    def __init__(self):
        for tool in ("Xvfb", "xdotool"):
            if not shutil.which(tool):
                raise Failure("%s is not installed (packages xvfb, xdotool)" % tool)
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.name = ":" + number

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.name),
                              capture_output=True, text=True, check=False).stdout.strip()

    def find_window(self, title, alive, seconds=90):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and alive():
            found = self.xdotool("search", "--name", "^%s$" % title)
            if found:
                return found.split()[0]
            time.sleep(0.5)
        return None

    def close(self):
        self.server.terminate()
        self.server.wait()


def case_running(wine, installer):
    wine.boot()
    layout = Layout(wine)
    install(wine, installer, "install")
    display = PrivateDisplay()
    try:
        app = wine.start("wine", wine.path(layout.exe), display=display.name)
        window = display.find_window("Error", lambda: app.poll() is None)
        check(window is not None, "the installed program shows its missing-runtime dialog")
        upgrade = wine.start("wine", installer, "/S", display=display.name)
        time.sleep(8)
        check(upgrade.poll() is None, "the upgrade waits while the program runs")
        display.xdotool("windowactivate", "--sync", window)
        display.xdotool("key", "--window", window, "Return")
        check(app.wait(timeout=60) == 101, "the program ends with 101 once the dialog is closed")
        check(upgrade.wait(timeout=180) == 0, "then the upgrade completes with 0")
        wine.wait()
    finally:
        display.close()
    check_installed(wine, layout)


def case_close(wine, installer):
    wine.boot()
    layout = Layout(wine)
    install(wine, installer, "install")
    installed = wine.path(layout.exe)
    shutil.copyfile(os.environ["VELMO_WINDOW_STAND_IN"], installed)
    display = PrivateDisplay()
    try:
        app = wine.start("wine", installed, display=display.name)
        window = display.find_window(PRODUCT, lambda: app.poll() is None)
        check(window is not None, "the stand-in's main window is open")
        status, text, _ = wine.run("wine", installer, "/S", display=display.name)
        check(status == 0, "the silent upgrade ends with 0 (got %d) %s" % (status, text))
        check(app.wait(timeout=60) == 0, "the upgrade closed the running window; it ended with 0")
    finally:
        display.close()
    with open(installed, "rb") as new, open(os.environ["VELMO_EXECUTABLE"], "rb") as built:
        check(new.read() == built.read(), "the upgrade replaced the executable")
    check_installed(wine, layout)


def case_remove_data(wine, installer):
    wine.boot()
    layout = Layout(wine)
    install(wine, installer, "install")
    profile = wine.path(layout.profile)
    os.makedirs(profile, exist_ok=True)
    with open(os.path.join(profile, "kept.txt"), "w") as file:
        file.write("profile data")
    display = PrivateDisplay()
    try:
        # The uninstaller copies itself to the temporary folder and goes on from there.
        wine.start("wine", wine.path(layout.install_dir + "\\uninstall.exe"), display=display.name)
        window = display.find_window(PRODUCT + " Uninstall", lambda: True)
        check(window is not None, "the uninstaller's window is open")
        display.xdotool("windowactivate", "--sync", window)
        time.sleep(1)
        # The data page: tick "Remove my data too", Next; then the confirmation's Uninstall.
        for keys in (("alt+r",), ("Return",), ("Return",)):
            display.xdotool("key", "--window", window, *keys)
            time.sleep(2)
        deadline = time.monotonic() + 120
        while os.path.exists(wine.path(layout.exe)) and time.monotonic() < deadline:
            time.sleep(0.5)
        display.xdotool("key", "--window", window, "Return")  # Close, once done
        wine.wait()
    finally:
        display.close()
    check_removed(wine, layout)
    check(not os.path.exists(profile), "the ticked box removed the profile")


def standin_toast_scenario():
    """The notification centre's part of the stand-in's toast session (test_standin_toasts)."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "standin"))
    import test_standin_toasts as toasts  # pylint: disable=import-outside-toplevel
    return toasts, {"timeout_ms": 90000, "steps": [
        {"wait": "navigation_completed", "where": {"success": True}},
        toasts.notify(2002, "in the centre"),
        {"wait": "toast_shown", "count": 1},
        {"toast": "time_out", "index": 0},
        {"toast": "click", "index": 0},
        toasts.fetch(toasts.CENTRE_FETCH),
        {"wait": "post_message", "where": {"answer_to": toasts.CENTRE_FETCH}},
        {"close": True},
    ]}


def case_toast(wine, installer):
    wine.boot()
    layout = Layout(wine)
    install(wine, installer, "install")
    # The stand-in engine in place of the installed WebView2 loader.
    shutil.copyfile(os.environ["VELMO_STANDIN_DLL"],
                    os.path.join(wine.path(layout.install_dir), "WebView2Loader.dll"))
    toasts, scenario = standin_toast_scenario()
    scenario_path = os.path.join(wine.root, "scenario.json")
    transcript_path = os.path.join(wine.root, "transcript.jsonl")
    with open(scenario_path, "w", encoding="utf-8") as out:
        json.dump(scenario, out)
    wine.env.update(VELMO_STANDIN_SCENARIO="Z:" + scenario_path.replace("/", "\\"),
                    VELMO_STANDIN_TRANSCRIPT="Z:" + transcript_path.replace("/", "\\"))
    display = PrivateDisplay()
    try:
        status, text, _ = wine.run("wine", wine.path(layout.exe), display=display.name,
                                   timeout=180)
    finally:
        display.close()
    events = []
    if os.path.exists(transcript_path):
        with open(transcript_path, encoding="utf-8") as lines:
            events = [json.loads(line) for line in lines if line.strip()]
    played = not [e for e in events if e["event"] == "scenario_timeout"]
    check(played, "the installed program played the scenario to its end"
          + ("" if played else ":\n" + text[-2000:]))
    check(status == 0, "the installed program ends with 0 (got %d)" % status)
    shown = [e for e in events if e["event"] == "toast_shown"]
    check(len(shown) == 1 and shown[0]["identity"] == APP_ID and shown[0]["registered"],
          "the toast shows under the installed identity %s: %r" % (APP_ID, shown))
    clicked = [e for e in events if e["event"] == "toast_clicked"]
    check(len(clicked) == 1 and clicked[0]["via"] == "activator" and
          clicked[0]["result"] == "0x00000000" and clicked[0]["arguments"] == shown[0]["launch"],
          "the notification centre's click reaches the activator with the launch argument: %r"
          % clicked)
    answers = [e["json"] for e in events
               if e["event"] == "post_message" and e.get("answer_to") == toasts.CENTRE_FETCH]
    check(answers and answers[0].get("value") == [toasts.CLICK],
          "the page's click handler gets the click: %r" % answers)
    check("window brought to the front for a notification" in text, "the window is brought")


CASES = {"toast": case_toast, "install": case_install, "upgrade": case_upgrade, "app-id": case_app_id,
         "running": case_running, "close": case_close, "remove-data": case_remove_data}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        sys.exit(__doc__.strip())
    case, installer, build = sys.argv[1:]
    for tool in ("wine", "wineserver", "wineboot"):
        if not shutil.which(tool):
            print("installer_test: %s is not installed (package wine64)" % tool)
            return 1
    if not os.path.isfile(installer):
        print("installer_test: no installer at %s (scripts/package-windows builds it)" % installer)
        return 1
    wine = WinePrefix(build)
    try:
        status = CASES[case](wine, os.path.abspath(installer)) or 0
    except Failure as failure:
        print("FAILED:", failure)
        return 1
    finally:
        wine.close()
    if status == 0:
        print("PASSED")
    return status


if __name__ == "__main__":
    sys.exit(main())

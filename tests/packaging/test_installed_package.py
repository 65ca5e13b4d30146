"""The package installed with dpkg: the installed executable opens its window, the window's
class matches the installed desktop entry, and its notifications name that entry. The package
is removed again at the end. Installing changes the machine, so runs on one machine take
turns through a lock file."""

import fcntl
import os
import sys
import time
import unittest

from debian_package import APP_ID, PACKAGE, deb_path, desktop_entry, require_tools, run

sys.path.insert(0, os.path.join(os.environ.get("VELMO_SOURCE_DIR", "../.."), "tests", "e2e"))
from harness import Session  # noqa: E402

LOCK_DIR = "/run/lock"
LOCK_FILE = os.path.join(LOCK_DIR, f"{PACKAGE}-package-test.lock")
INSTALLED_EXECUTABLE = f"/usr/bin/{PACKAGE}"
APPLICATIONS = "/usr/share/applications"
PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
NOTIFICATION_TITLE = "Installed package"


def installed_version():
    result = run(["dpkg-query", "--show", "--showformat=${db:Status-Abbrev}${Version}", PACKAGE])
    return result.stdout[3:] if result.returncode == 0 and result.stdout.startswith("ii") else None


def dpkg(*args, timeout=120):
    """dpkg, waiting while another package tool holds the dpkg lock."""
    deadline = time.monotonic() + timeout
    while True:
        result = run(["dpkg", *args])
        if result.returncode == 0 or "lock" not in result.stderr or time.monotonic() > deadline:
            return result
        time.sleep(1)


class InstalledSession(Session):
    """A harness session whose fake service serves this folder's pages."""

    def start(self):
        super().start()
        self.fake_service.pages_dir = PAGES
        return self


class InstalledPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_tools("dpkg", "dpkg-query")
        if os.geteuid() != 0:
            raise AssertionError("installing the package needs root")
        cls.deb = deb_path()
        cls.we_installed = False
        os.makedirs(LOCK_DIR, exist_ok=True)
        cls.lock = open(LOCK_FILE, "w", encoding="ascii")  # noqa: SIM115 - held for the class
        fcntl.flock(cls.lock, fcntl.LOCK_EX)
        try:
            cls.install()
            cls.observe()
        except BaseException:
            cls.remove_and_unlock()
            raise

    @classmethod
    def install(cls):
        before = installed_version()
        if before is not None:
            # Someone's own installation: neither replace nor remove it.
            raise AssertionError(f"{PACKAGE} {before} is already installed on this machine; "
                                 f"the test installs and removes its own build: "
                                 f"dpkg --purge {PACKAGE} first")
        cls.we_installed = True
        cls.installed = dpkg("--install", cls.deb)
        if cls.installed.returncode != 0:
            raise AssertionError("dpkg --install failed:\n" + cls.installed.stdout +
                                 cls.installed.stderr)
        cls.files = run(["dpkg-query", "--listfiles", PACKAGE]).stdout.split()

    @classmethod
    def observe(cls):
        """Starts the installed executable, waits for its notification and closes it."""
        with InstalledSession(scenario="installed", name="package",
                              app=INSTALLED_EXECUTABLE) as session:
            app = session.launch()
            window = app.window(timeout=90)
            cls.facts = session.window_facts(window)
            cls.wm_class = window.get_wm_class()
            cls.notification = session.wait_notify(lambda c: c.summary == NOTIFICATION_TITLE,
                                                   timeout=60)
            cls.status = app.close(timeout=90)  # a loaded CI machine is slow to wind down
            cls.stderr = app.stderr()

    @classmethod
    def tearDownClass(cls):
        removed = cls.remove_and_unlock()
        if removed.returncode != 0 or os.path.exists(INSTALLED_EXECUTABLE):
            raise AssertionError("the package was not removed:\n" + removed.stderr)

    @classmethod
    def remove_and_unlock(cls):
        try:
            return dpkg("--purge", PACKAGE) if cls.we_installed else None
        finally:
            fcntl.flock(cls.lock, fcntl.LOCK_UN)
            cls.lock.close()

    def installed_entry(self):
        return desktop_entry(os.path.join(APPLICATIONS, f"{APP_ID}.desktop"))

    def test_installed_executable_opens_its_window_and_ends_with_zero(self):
        self.assertIn(INSTALLED_EXECUTABLE, self.files)
        self.assertEqual(self.facts["net_wm_name"], "Velmo Workspace")
        self.assertEqual(self.status, 0, self.stderr[-4000:])

    def test_window_class_matches_the_installed_desktop_entry(self):
        instance, _ = self.wm_class
        self.assertEqual(instance, self.installed_entry()["StartupWMClass"])
        # Docks that go by the window's name alone (and Wayland's app id) look for a desktop
        # file of that name.
        self.assertIn(os.path.join(APPLICATIONS, instance + ".desktop"), self.files)

    def test_notification_names_the_installed_desktop_entry(self):
        hint = self.notification.hints.get("desktop-entry")
        entry_file = os.path.join(APPLICATIONS, f"{hint}.desktop")
        self.assertIn(entry_file, self.files)
        self.assertEqual(self.installed_entry()["Exec"].split()[0], PACKAGE)


if __name__ == "__main__":
    unittest.main()

"""The package as files: control data, dependencies, validators, lintian, what lies where."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from debian_package import (APP_ID, PACKAGE, THEME_SIZES, control_fields, deb_path,
                            depends_packages, desktop_entry, png_size, require_tools, run)

DESKTOP = f"usr/share/applications/{APP_ID}.desktop"
METAINFO = f"usr/share/metainfo/{APP_ID}.metainfo.xml"
EXECUTABLE = f"usr/bin/{PACKAGE}"
# The bridge's module for the engine's web processes, where the executable looks for it: the
# architecture's library folder, outside the linker's own folders (no ldconfig run needed).
def bridge_module():
    multiarch = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True,
                               text=True, check=True).stdout.strip()
    return f"usr/lib/{multiarch}/{PACKAGE}/velmo-bridge.so"


# The desktop menus' main categories: a launcher entry names one, or menus may list it under
# each.
MAIN_CATEGORIES = {"AudioVideo", "Audio", "Video", "Development", "Education", "Game", "Graphics",
                   "Network", "Office", "Science", "Settings", "System", "Utility"}
ENGINE = "libwebkit2gtk-4.1-0"


def linked_libraries(executable):
    """The sonames the executable names as NEEDED."""
    text = subprocess.run(["readelf", "--dynamic", executable], capture_output=True, text=True,
                          check=True).stdout
    return [line.split("[", 1)[1].split("]", 1)[0]
            for line in text.splitlines() if "(NEEDED)" in line]


def owning_packages(sonames):
    """{soname: package} for the libraries the dynamic linker finds, from one dpkg query."""
    cache = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True, check=True).stdout
    candidates = {}
    for line in cache.splitlines():
        name = line.strip().split(" ", 1)[0]
        if name in sonames and "x86-64" in line and name not in candidates:
            path = line.rsplit("=>", 1)[1].strip()
            # dpkg knows a library under the path its package put it at, which merged /usr
            # may hide behind a link.
            candidates[name] = {path, os.path.realpath(path), "/usr" + path}
    paths = sorted(set().union(*candidates.values())) if candidates else []
    found = run(["dpkg", "--search", *paths]).stdout
    owner_of_path = {}
    for line in found.splitlines():
        packages, _, path = line.partition(": ")
        owner_of_path[path.strip()] = packages.split(",")[0].split(":")[0].strip()
    return {name: next((owner_of_path[p] for p in sorted(options) if p in owner_of_path), None)
            for name, options in candidates.items()}


def package_names(package):
    """The package's own name and the virtual names it provides: Debian 13's libraries that
    follow another library's ABI (RE2 on Abseil) are depended on by such a name."""
    provides = run(["dpkg-query", "--show", "--showformat=${Provides}", package]).stdout
    return {package} | depends_packages(provides)


class PackageContentsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_tools("dpkg-deb", "dpkg-architecture", "readelf", "ldconfig",
                      "desktop-file-validate", "appstreamcli", "lintian")
        cls.bridge_module = bridge_module()
        cls.deb = deb_path()
        cls.root = tempfile.mkdtemp(prefix="velmo-deb-")
        subprocess.run(["dpkg-deb", "--extract", cls.deb, cls.root], check=True)
        cls.control = control_fields(cls.deb)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_control_names_package_version_and_maintainer(self):
        architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                      text=True, check=True).stdout.strip()
        self.assertEqual(self.control["Package"], PACKAGE)
        self.assertEqual(self.control["Version"], os.environ["VELMO_VERSION"])
        self.assertEqual(self.control["Architecture"], architecture)
        self.assertRegex(self.control["Maintainer"], r"^Dorvane( <[^>]+@[^>]+>)?$")

    def test_depends_cover_every_linked_library(self):
        depends = depends_packages(self.control.get("Depends", ""))
        sonames = sorted(set(linked_libraries(self.path(EXECUTABLE)) +
                             linked_libraries(self.path(self.bridge_module))))
        owners = owning_packages(set(sonames))
        for soname in sonames:
            with self.subTest(soname=soname):
                self.assertIsNotNone(owners.get(soname), "no installed package ships it")
                self.assertTrue(package_names(owners[soname]) & depends,
                                f"{owners[soname]} (or a name it provides) not in {depends}")

    def test_depends_names_the_engine_once_at_a_release_that_gets_security_fixes(self):
        # Debian 12's WebKitGTK (2.50) gets no more security fixes; 2.52 and later do.
        # dpkg-shlibdeps' own, older bound from the engine's symbols is raised, not repeated.
        depends = self.control.get("Depends", "")
        entries = [entry.strip() for entry in depends.split(",")
                   if entry.strip().split(" ", 1)[0] == ENGINE]
        self.assertEqual(len(entries), 1, depends)
        self.assertRegex(entries[0], r"^\S+ \(>= [^)]+\)$")
        version = entries[0].split("(>=", 1)[1].rstrip(") ")
        self.assertEqual(run(["dpkg", "--compare-versions", version, "ge", "2.52"]).returncode, 0,
                         depends)
        names = [entry.strip().split(" ", 1)[0] for entry in depends.split(",")]
        self.assertEqual(len(names), len(set(names)), f"a package named twice: {depends}")

    def test_files_lie_where_the_desktop_looks(self):
        self.assertTrue(os.access(self.path(EXECUTABLE), os.X_OK))
        for relative in (self.bridge_module, DESKTOP, METAINFO,
                         f"usr/share/man/man1/{PACKAGE}.1.gz",
                         f"usr/share/doc/{PACKAGE}/copyright",
                         f"usr/share/doc/{PACKAGE}/changelog.gz"):
            with self.subTest(file=relative):
                self.assertTrue(os.path.isfile(self.path(relative)))

    def test_theme_icons_have_the_size_of_their_folder(self):
        for size in THEME_SIZES:
            with self.subTest(size=size):
                icon = self.path(f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
                self.assertEqual(png_size(icon), (size, size))

    def test_validators_pass(self):
        for argv in (["desktop-file-validate", self.path(DESKTOP)],
                     ["appstreamcli", "validate", "--no-net", "--no-color",
                      self.path(METAINFO)]):
            with self.subTest(tool=argv[0]):
                result = run(argv)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_desktop_entry_gets_no_hint(self):
        # desktop-file-validate passes an entry with hints (more than one main category, say)
        # and prints them: none is wanted.
        result = run(["desktop-file-validate", self.path(DESKTOP)])
        self.assertEqual(result.stdout + result.stderr, "")

    def test_lintian_reports_no_error_or_warning(self):
        result = run(["lintian", "--fail-on", "warning", "--display-level", ">=warning",
                      "--tag-display-limit", "0", self.deb])
        sys.stderr.write(f"lintian:\n{result.stdout}")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^[EW]: ")

    def test_desktop_entry_starts_and_shows_the_packaged_program(self):
        entry = desktop_entry(self.path(DESKTOP))
        self.assertEqual(entry["Name"], "Velmo Workspace")
        program = entry["Exec"].split()[0]
        self.assertTrue(os.access(self.path(os.path.join("usr/bin", program)), os.X_OK))
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertEqual(entry["StartupWMClass"], APP_ID)
        categories = [name for name in entry["Categories"].split(";") if name]
        self.assertEqual([name for name in categories if name in MAIN_CATEGORIES], ["Network"])

    def test_metainfo_describes_this_package(self):
        component = ElementTree.parse(self.path(METAINFO)).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable"), os.path.basename(DESKTOP))
        self.assertEqual([release.get("version") for release in component.iter("release")],
                         [os.environ["VELMO_VERSION"]])
        self.assertTrue(os.path.isfile(self.path(
            os.path.join("usr/bin", component.findtext("provides/binary")))))
        image = component.find("screenshots/screenshot/image")
        screenshot = os.path.join(os.environ["VELMO_SOURCE_DIR"], "docs", "screenshot.png")
        self.assertEqual((int(image.get("width")), int(image.get("height"))),
                         png_size(screenshot))


if __name__ == "__main__":
    unittest.main()

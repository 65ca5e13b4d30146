"""The Debian package made by the packaging_deb test: where it is, what it holds."""

import os
import shutil
import subprocess

APP_ID = "com.dorvane.velmo"
PACKAGE = "velmo-workspace"
THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)


def require_tools(*names):
    missing = [name for name in names if shutil.which(name) is None]
    if missing:
        raise AssertionError(f"missing tools: {' '.join(missing)} (scripts/deps installs them)")


def deb_path():
    """The one .deb in $VELMO_DEB_DIR."""
    folder = os.environ.get("VELMO_DEB_DIR")
    if not folder:
        raise AssertionError("VELMO_DEB_DIR is not set (run through ctest)")
    debs = [name for name in os.listdir(folder) if name.endswith(".deb")] \
        if os.path.isdir(folder) else []
    if len(debs) != 1:
        raise AssertionError(f"expected one .deb in {folder}, found {debs}")
    return os.path.join(folder, debs[0])


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, check=False, **kwargs)


def control_fields(deb):
    """{field: value} of the package's control file."""
    text = subprocess.run(["dpkg-deb", "--field", deb], capture_output=True, text=True,
                          check=True).stdout
    fields, key = {}, None
    for line in text.splitlines():
        if line.startswith((" ", "\t")) and key:
            fields[key] += "\n" + line.strip()
        elif ":" in line:
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    return fields


def depends_packages(depends):
    """Package names in a Depends value (every alternative of every entry)."""
    names = set()
    for entry in depends.split(","):
        for alternative in entry.split("|"):
            name = alternative.strip().split(" ", 1)[0].split(":", 1)[0]
            if name:
                names.add(name)
    return names


def desktop_entry(path):
    """Keys of the [Desktop Entry] group."""
    keys, in_group = {}, False
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            line = line.strip()
            if line.startswith("["):
                in_group = line == "[Desktop Entry]"
            elif in_group and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def png_size(path):
    """(width, height) from a PNG's IHDR chunk."""
    with open(path, "rb") as png:
        head = png.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")

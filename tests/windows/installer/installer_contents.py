#!/usr/bin/env python3
"""installer_contents.py <installer.exe> <preprocessed script> <header.bmp> <wizard.bmp>

Checks what the installer carries and what its script does, without running it:
  - its page images are the build's own, drawn from the icon (not NSIS's stock artwork), as
    uncompressed 24-bit BMP files of the sizes the Modern UI wants (header 150x57, side 164x314);
  - the uninstaller asks about the user's data on a page of its own, not on a components page
    (which would show "Space required: 0.0 KB");
  - the finish page's "Start" offer is taken away while the runtime is missing;
  - the installer and the installed executable name one and the same runtime download address.
The files come out of the installer with 7-Zip (Debian's p7zip-full), which reads NSIS archives.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

STOCK_ARTWORK = "/usr/share/nsis/Contrib/Graphics"
MICROSOFT_ADDRESS = re.compile(rb"https?://[A-Za-z0-9.-]*microsoft\.com/[^\x00\"'\s$)]*")
failures = []


def check(condition, text):
    print("ok:" if condition else "FAILED:", text)
    if not condition:
        failures.append(text)


def bmp_facts(data):
    """(width, height, bits per pixel, compression) of a BMP file's bytes, or None."""
    if len(data) < 54 or data[:2] != b"BM":
        return None
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    return width, height, bits, compression


def stock_images():
    found = set()
    for folder, _, names in os.walk(STOCK_ARTWORK):
        for name in names:
            with open(os.path.join(folder, name), "rb") as file:
                found.add(file.read())
    return found


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip())
    installer, script_path, header_path, wizard_path = sys.argv[1:]
    if shutil.which("7z") is None:
        print("FAILED: 7z is not installed (Debian package p7zip-full; scripts/build-windows "
              "installs it)")
        return 1
    if not os.path.isdir(STOCK_ARTWORK):
        print(f"FAILED: no {STOCK_ARTWORK} to compare with (Debian package nsis)")
        return 1
    stock = stock_images()

    with tempfile.TemporaryDirectory(prefix="installer-contents-") as folder:
        subprocess.run(["7z", "x", "-y", f"-o{folder}", installer], check=True,
                       stdout=subprocess.DEVNULL)
        for name, built_path, size in (("modern-header.bmp", header_path, (150, 57)),
                                       ("modern-wizard.bmp", wizard_path, (164, 314))):
            packed_path = os.path.join(folder, "$PLUGINSDIR", name)
            check(os.path.isfile(packed_path), f"the installer carries {name}")
            if not os.path.isfile(packed_path):
                continue
            with open(packed_path, "rb") as packed, open(built_path, "rb") as built:
                packed_data, built_data = packed.read(), built.read()
            check(packed_data == built_data, f"{name} is the image the build drew from the icon")
            check(packed_data not in stock, f"{name} is none of NSIS's stock images")
            check(bmp_facts(packed_data) == (*size, 24, 0),
                  f"{name} is a {size[0]}x{size[1]} uncompressed 24-bit BMP "
                  f"(got {bmp_facts(packed_data)})")
        with open(os.path.join(folder, "velmo-workspace.exe"), "rb") as file:
            executable_addresses = set(MICROSOFT_ADDRESS.findall(file.read()))

    with open(script_path, "rb") as file:
        script = file.read()
    text = script.decode("utf-8", "replace")
    script_addresses = set(MICROSOFT_ADDRESS.findall(script))
    check(len(script_addresses) == 1,
          f"the installer names one Microsoft address (got {sorted(script_addresses)})")
    check(script_addresses == executable_addresses,
          f"the executable's missing-runtime dialog names the same one "
          f"(got {sorted(executable_addresses)})")

    pages = [line.strip() for line in text.splitlines()
             if re.match(r"\s*(Page|UninstPage|PageEx)\b", line)]
    print("pages:", pages)
    check(not any("components" in page for page in pages), "no components page")
    check(any(re.match(r"UninstPage custom un\.DataPageCreate\b", page) for page in pages),
          "the uninstaller has a page of its own for the data question")
    check(re.search(r"(?m)^\s*ShowWindow \$mui\.FinishPage\.Run \$\{SW_HIDE\}|"
                    r"^\s*ShowWindow \$mui\.FinishPage\.Run 0\s*$", text) is not None,
          "the finish page can hide its Start offer")
    print("PASSED" if not failures else f"{len(failures)} FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

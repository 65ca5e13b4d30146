#!/usr/bin/env python3
"""installer_resources.py <installer.exe> <version> <icon folder>

Checks the installer file itself: a 64-bit Windows program that asks for no elevation (its
manifest's execution level is asInvoker), with a version block naming the product, its maker
and the project's version, and the product's six icon images as its icon.
"""
import os
import struct
import sys

import pefile

RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24
failures = []


def check(condition, text):
    print("ok:" if condition else "FAILED:", text)
    if not condition:
        failures.append(text)


def resources(pe):
    """{type: [data, ...]} of the resource directory."""
    found = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name_entry in type_entry.directory.entries:
            for language_entry in name_entry.directory.entries:
                data = language_entry.data.struct
                found.setdefault(type_entry.id, []).append(
                    pe.get_data(data.OffsetToData, data.Size))
    return found


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    installer, version, icons = sys.argv[1:]
    pe = pefile.PE(installer)
    check(pe.FILE_HEADER.Machine == 0x8664, "x86-64 program")

    strings = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    expected = {"ProductName": "Velmo Workspace", "ProductVersion": version,
                "FileVersion": version, "CompanyName": "Dorvane",
                "FileDescription": "Velmo Workspace Setup"}
    for key, value in expected.items():
        check(strings.get(key) == value, f"version block {key} = {value!r} (got {strings.get(key)!r})")
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = [int(part) for part in version.split(".")] + [0]
    check((fixed.ProductVersionMS, fixed.ProductVersionLS) ==
          (numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3]),
          "fixed product version " + version)

    found = resources(pe)
    manifest = b"".join(found.get(RT_MANIFEST, [])).decode("utf-8", "replace")
    check('level="asInvoker"' in manifest, "the manifest asks for no elevation")
    images = set(found.get(RT_ICON, []))
    for size in (16, 24, 32, 48, 64, 256):
        with open(os.path.join(icons, f"velmo-{size}.png"), "rb") as file:
            check(file.read() in images, f"the {size} px product icon is among the installer's icons")
    groups = found.get(RT_GROUP_ICON, [])
    counts = [struct.unpack_from("<HHH", group)[2] for group in groups]
    check(6 in counts, f"an icon group of six images (groups: {counts})")
    print("PASSED" if not failures else f"{len(failures)} FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

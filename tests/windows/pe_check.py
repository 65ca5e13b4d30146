#!/usr/bin/env python3
"""Checks the built Windows executable's header, imports and resources.

pe_check.py EXE ICON_DIR MANIFEST
Exit status 0 when every check holds; each failed check is printed.
"""

import struct
import sys

import pefile

ICON, GROUP_ICON, VERSION, MANIFEST = 3, 14, 16, 24
ENGLISH_US = 1033
ICON_SIZES = [32, 16, 24, 48, 64, 256]  # icon ids 1..6, in the group's order

# Libraries every Windows 10 and later installation provides. api-ms-win-* names are the
# system's API sets (the universal C run time among them).
SYSTEM_LIBRARIES = {
    "advapi32.dll", "bcrypt.dll", "comctl32.dll", "gdi32.dll", "kernel32.dll", "ole32.dll",
    "oleaut32.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "icu.dll", "ntdll.dll",
    "ws2_32.dll", "crypt32.dll", "combase.dll",
}

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)


def resources(pe):
    """{(type, id): (data, language, code page)} of the resource directory."""
    found = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name_entry in type_entry.directory.entries:
            for language_entry in name_entry.directory.entries:
                data = language_entry.data.struct
                blob = pe.get_data(data.OffsetToData, data.Size)
                key = (type_entry.id, name_entry.id)
                check(key not in found, f"resource {key} appears twice")
                found[key] = (blob, language_entry.id, data.CodePage)
    return found


def version_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                check(table.LangID == b"000004b0", f"string table {table.LangID!r}")
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
        if info.Key == b"VarFileInfo":
            for var in info.Var:
                check(var.entry == {b"Translation": "0x0000 0x04b0"},
                      f"translation {var.entry!r}")
    return strings


def main():
    exe, icon_dir, manifest_path = sys.argv[1:4]
    pe = pefile.PE(exe)
    header, optional = pe.FILE_HEADER, pe.OPTIONAL_HEADER

    check(header.Machine == 0x8664, f"machine {header.Machine:#x}")
    check(optional.Magic == 0x20B, "not PE32+")
    check(header.Characteristics == 0x0022, f"characteristics {header.Characteristics:#06x}")
    check(optional.DllCharacteristics == 0x8160,
          f"DLL characteristics {optional.DllCharacteristics:#06x}")
    check(optional.Subsystem == 2, f"subsystem {optional.Subsystem}")
    check((optional.MajorSubsystemVersion, optional.MinorSubsystemVersion) == (6, 0),
          "subsystem version")
    check((optional.MajorOperatingSystemVersion, optional.MinorOperatingSystemVersion) == (6, 0),
          "operating-system version")
    check((optional.SizeOfStackReserve, optional.SizeOfStackCommit) == (1048576, 4096), "stack")
    check((optional.SizeOfHeapReserve, optional.SizeOfHeapCommit) == (1048576, 4096), "heap")
    check(optional.CheckSum == pe.generate_checksum(), "checksum")
    security = optional.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]]
    check(security.Size == 0 and security.VirtualAddress == 0, "carries a signature")

    imports = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    for name in imports:
        check(name in SYSTEM_LIBRARIES or name.startswith("api-ms-win-"),
              f"imports {name}, not a library of Windows")
    check("ucrtbase.dll" not in imports and "msvcrt.dll" not in imports,
          "the C run time is not the universal one through its API sets")

    found = resources(pe)
    expected_keys = {(ICON, i) for i in range(1, 7)} | {(GROUP_ICON, 32512), (VERSION, 1),
                                                        (MANIFEST, 1)}
    check(set(found) == expected_keys, f"resources {sorted(found)}")
    for key, (_, language, code_page) in found.items():
        check(language == ENGLISH_US, f"resource {key} language {language}")
        check(code_page == 0, f"resource {key} code page {code_page}")

    # Icons: our PNG files byte for byte; the group's entries describe them, 32 by 32 first.
    for icon_id, size in enumerate(ICON_SIZES, start=1):
        with open(f"{icon_dir}/velmo-{size}.png", "rb") as f:
            png = f.read()
        check(found.get((ICON, icon_id), (b"",))[0] == png, f"icon {icon_id} is not velmo-{size}.png")
    group = found.get((GROUP_ICON, 32512), (b"",))[0]
    check(len(group) == 90, f"icon group of {len(group)} bytes")
    if len(group) == 90:
        check(struct.unpack_from("<HHH", group, 0) == (0, 1, 6), "icon group header")
        for index, size in enumerate(ICON_SIZES):
            entry = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
            icon = found.get((ICON, index + 1), (b"",))[0]
            check(entry == (size % 256, size % 256, 0, 0, 1, 32, len(icon), index + 1),
                  f"icon group entry {index + 1}: {entry}")

    with open(manifest_path, "rb") as f:
        manifest = f.read()
    check(len(manifest) == 334, f"manifest file of {len(manifest)} bytes")
    check(found.get((MANIFEST, 1), (b"",))[0] == manifest, "manifest resource differs")

    fixed = pe.VS_FIXEDFILEINFO[0]
    check(fixed.Signature == 0xFEEF04BD and fixed.StrucVersion == 0x00010000, "fixed info")
    check((fixed.FileVersionMS, fixed.FileVersionLS) == (0x00010000, 0), "file version")
    check((fixed.ProductVersionMS, fixed.ProductVersionLS) == (0x00010000, 0), "product version")
    check((fixed.FileFlagsMask, fixed.FileFlags) == (0x3F, 0), "file flags")
    check((fixed.FileOS, fixed.FileType, fixed.FileSubtype) == (0x00040004, 1, 0), "file type")
    check((fixed.FileDateMS, fixed.FileDateLS) == (0, 0), "file date")
    strings = version_strings(pe)
    check(list(strings.items()) == [("CompanyName", "Dorvane"),
                                    ("FileDescription", "Velmo Workspace"),
                                    ("FileVersion", "1.0.0"),
                                    ("ProductName", "Velmo Workspace"),
                                    ("ProductVersion", "1.0.0")], f"version strings {strings}")

    print(f"imports: {', '.join(imports)}")
    for failure in failures:
        print(f"FAILED: {failure}")
    print(f"{len(failures)} failed checks" if failures else "all checks passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

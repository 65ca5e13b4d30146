#!/usr/bin/env python3
"""check_test_names.py <gtest executable>...

Every case of every test suite is listed by a readable name: a parameterised case without a
name generator, or whose parameter gtest cannot print, shows up as "N-byte object <..>" in
the test's name or in the listing's "GetParam() =" note (and so in ctest's and CI's output).
Exit status 0 when no executable lists such a case; each one found is printed.
"""
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip())
    found = []
    for executable in sys.argv[1:]:
        listing = subprocess.run([executable, "--gtest_list_tests"], capture_output=True,
                                 text=True, check=True, timeout=120).stdout
        suite = ""
        for line in listing.splitlines():
            if not line.startswith(" "):
                suite = line.split("#", 1)[0].strip()
            if "-byte object" in line:
                found.append(f"{executable}: {suite} {line.strip()}")
    for line in found:
        print("unreadable:", line[:200])
    print(f"{len(found)} unreadable case names")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

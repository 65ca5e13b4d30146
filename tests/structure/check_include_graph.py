"""Checks that each library includes only its own headers and those of libraries it links.

Input: a table written at configure time (library, source folder, direct link libraries) and
the source root. A header belongs to the library whose folder is the deepest one holding it;
generated headers ("generated/<folder>/x.h") belong to the library of <folder>.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_graph(path):
    libraries = {}
    with open(path, encoding="utf-8") as table:
        for line in table:
            name, folder, links = line.rstrip("\n").split("\t")
            libraries[name] = (os.path.normpath(folder), [l for l in links.split(";") if l])
    return libraries


def folder_of(relative_path, folders, root):
    """The deepest library folder holding the file; None when no library's folder does."""
    file_dir = os.path.normpath(os.path.join(root, os.path.dirname(relative_path)))
    best = None
    for folder in set(folders.values()):
        if file_dir == folder or file_dir.startswith(folder + os.sep):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def closure(name, libraries):
    seen, stack = set(), [name]
    while stack:
        current = stack.pop()
        for dependency in libraries.get(current, ("", []))[1]:
            if dependency in libraries and dependency not in seen:
                seen.add(dependency)
                stack.append(dependency)
    return seen


def main():
    graph_path, root = sys.argv[1], os.path.abspath(sys.argv[2])
    libraries = read_graph(graph_path)
    folders = {name: folder for name, (folder, _) in libraries.items()}
    # A folder may hold more than one library (a header-only interface beside the library that
    # implements the rest); its files may use what any of them links.
    by_folder = {}
    for name, folder in folders.items():
        by_folder.setdefault(folder, set()).add(name)
    problems = []
    for folder, names in sorted(by_folder.items()):
        reachable = set(names)
        for name in names:
            reachable |= closure(name, libraries)
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if not entry.endswith((".cpp", ".h")) or not os.path.isfile(path):
                continue
            with open(path, encoding="utf-8") as source:
                for header in INCLUDE.findall(source.read()):
                    owner_folder = folder_of(header, folders, root)
                    owners = by_folder.get(owner_folder, set())
                    if not owners:
                        problems.append(f"{os.path.relpath(path, root)}: includes \"{header}\", "
                                        "which belongs to no library")
                    elif not owners & reachable:
                        problems.append(f"{os.path.relpath(path, root)}: includes \"{header}\" "
                                        f"of {' or '.join(sorted(owners))} without linking it")
    for problem in problems:
        print(problem)
    print(f"{len(libraries)} libraries checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

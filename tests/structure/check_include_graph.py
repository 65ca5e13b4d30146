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


def owner_of(relative_header, folders, root):
    header_dir = os.path.normpath(os.path.join(root, os.path.dirname(relative_header)))
    best = None
    for name, folder in folders.items():
        if header_dir == folder or header_dir.startswith(folder + os.sep):
            if best is None or len(folder) > len(folders[best]):
                best = name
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
    graph_path, root = sys.argv[1], os.path.normpath(sys.argv[2])
    libraries = read_graph(graph_path)
    folders = {name: folder for name, (folder, _) in libraries.items()}
    problems = []
    for name, (folder, _) in sorted(libraries.items()):
        reachable = closure(name, libraries) | {name}
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if not entry.endswith((".cpp", ".h")) or not os.path.isfile(path):
                continue
            if owner_of(os.path.relpath(path, root), folders, root) != name:
                continue  # a file of a library in a subfolder
            with open(path, encoding="utf-8") as source:
                for header in INCLUDE.findall(source.read()):
                    owner = owner_of(header, folders, root)
                    if owner is None:
                        problems.append(f"{os.path.relpath(path, root)}: includes \"{header}\", "
                                        "which belongs to no library")
                    elif owner not in reachable:
                        problems.append(f"{os.path.relpath(path, root)} ({name}): includes "
                                        f"\"{header}\" of {owner} without linking it")
    for problem in problems:
        print(problem)
    print(f"{len(libraries)} libraries checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

"""Checks the project's layers: one library per folder, links pointing down, includes linked.

Input: a table written at configure time (library, source folder, direct link libraries) and
the source root. Four rules, with no exception:
- each library folder holds one library, and belongs to one layer of LAYERS;
- a library links only libraries of its own layer or of layers below it, and the folders'
  links form no cycle;
- each file of a library includes only its own library's headers and those of libraries it
  links, directly or through them. A header belongs to the library whose folder is the deepest
  one holding it; generated headers ("generated/<folder>/x.h") belong to the library of
  <folder>.
- files of the platform-neutral layers include no platform header and test for no platform.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
PLATFORM_INCLUDE = re.compile(
    r'^\s*#\s*include\s+<((?:windows|winrt|wrl|objbase|shlobj|shellapi|WebView2)\b[^>]*'
    r'|(?:gtk|gdk|glib|gio|gobject|webkit2|libnotify|libsoup)[-/.][^>]*)>', re.MULTILINE)
PLATFORM_TEST = re.compile(
    r'^\s*#\s*(?:if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__linux__|__APPLE__)\b', re.MULTILINE)

# Top to bottom. A folder's layer is that of its deepest folder listed here.
LAYERS = [
    ("application", ["app"]),
    ("backends", ["shell/gtk", "shell/chromium", "shell/win32"]),
    ("built-in groups", ["shell/groups"]),
    ("command bridge and backend contract", ["shell/bridge", "shell"]),
    ("desktop policy", ["shell/policy"]),
    ("notifications", ["notify"]),
    ("command interface", ["command"]),
    ("logic", ["definition", "access", "content"]),
    ("support", ["support"]),
]
# The layers that are the same on every platform.
PLATFORM_NEUTRAL = {"built-in groups", "command bridge and backend contract", "desktop policy",
                    "notifications", "command interface", "logic"}


def read_graph(path):
    libraries = {}
    with open(path, encoding="utf-8") as table:
        for line in table:
            name, folder, links = line.rstrip("\n").split("\t")
            libraries[name] = (os.path.normpath(folder), [l for l in links.split(";") if l])
    return libraries


def deepest(file_dir, folders):
    """The deepest of `folders` that is `file_dir` or holds it; None when none does."""
    best = None
    for folder in folders:
        if file_dir == folder or file_dir.startswith(folder + os.sep):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def layer_of(folder, root):
    """The index of the folder's layer in LAYERS (0 is the top); None when it has none."""
    listed = {os.path.join(root, f): index
              for index, (_, folders) in enumerate(LAYERS) for f in folders}
    match = deepest(folder, listed)
    return None if match is None else listed[match]


def closure(name, libraries):
    seen, stack = set(), [name]
    while stack:
        current = stack.pop()
        for dependency in libraries.get(current, ("", []))[1]:
            if dependency in libraries and dependency not in seen:
                seen.add(dependency)
                stack.append(dependency)
    return seen


def folder_cycle(libraries):
    """One cycle of folders linking each other, as a list of folders; None when there is none."""
    edges = {}
    for folder, links in libraries.values():
        for link in links:
            if link in libraries and libraries[link][0] != folder:
                edges.setdefault(folder, set()).add(libraries[link][0])
    state, path = {}, []

    def visit(folder):
        state[folder] = "open"
        path.append(folder)
        for target in sorted(edges.get(folder, ())):
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                found = visit(target)
                if found:
                    return found
        state[folder] = "done"
        path.pop()
        return None

    for folder in sorted(edges):
        if folder not in state:
            found = visit(folder)
            if found:
                return found
    return None


def check_layers(libraries, root):
    problems = []
    by_folder = {}
    for name, (folder, _) in libraries.items():
        by_folder.setdefault(folder, []).append(name)
    for folder, names in sorted(by_folder.items()):
        if len(names) > 1:
            problems.append(f"{os.path.relpath(folder, root)}: holds more than one library "
                            f"({', '.join(sorted(names))})")
        if layer_of(folder, root) is None:
            problems.append(f"{os.path.relpath(folder, root)}: belongs to no layer")
    for name, (folder, links) in sorted(libraries.items()):
        layer = layer_of(folder, root)
        for link in links:
            if link not in libraries or layer is None:
                continue
            link_layer = layer_of(libraries[link][0], root)
            if link_layer is not None and link_layer < layer:
                problems.append(f"{name} ({LAYERS[layer][0]}) links {link}, which is above it "
                                f"({LAYERS[link_layer][0]})")
    cycle = folder_cycle(libraries)
    if cycle:
        problems.append("folders link in a cycle: " +
                        " -> ".join(os.path.relpath(f, root) for f in cycle))
    return problems


def check_includes(libraries, root):
    problems = []
    folders = {folder: name for name, (folder, _) in libraries.items()}
    for name, (folder, _) in sorted(libraries.items()):
        reachable = {name} | closure(name, libraries)
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if not entry.endswith((".cpp", ".h")) or not os.path.isfile(path):
                continue
            with open(path, encoding="utf-8") as source:
                for header in INCLUDE.findall(source.read()):
                    header_dir = os.path.normpath(os.path.join(root, os.path.dirname(header)))
                    owner = folders.get(deepest(header_dir, folders))
                    if owner is None:
                        problems.append(f"{os.path.relpath(path, root)}: includes \"{header}\", "
                                        "which belongs to no library")
                    elif owner not in reachable:
                        problems.append(f"{os.path.relpath(path, root)}: includes \"{header}\" "
                                        f"of {owner} without linking it")
    return problems


def check_platform_free(libraries, root):
    problems = []
    for name, (folder, _) in sorted(libraries.items()):
        layer = layer_of(folder, root)
        if layer is None or LAYERS[layer][0] not in PLATFORM_NEUTRAL:
            continue
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if not entry.endswith((".cpp", ".h")) or not os.path.isfile(path):
                continue
            with open(path, encoding="utf-8") as source:
                text = source.read()
            for header in PLATFORM_INCLUDE.findall(text):
                problems.append(f"{os.path.relpath(path, root)}: includes the platform header "
                                f"<{header}>, in a layer that is the same on every platform")
            for macro in PLATFORM_TEST.findall(text):
                problems.append(f"{os.path.relpath(path, root)}: tests for {macro}, in a layer "
                                "that is the same on every platform")
    return problems


def main():
    graph_path, root = sys.argv[1], os.path.abspath(sys.argv[2])
    libraries = read_graph(graph_path)
    problems = (check_layers(libraries, root) + check_includes(libraries, root) +
                check_platform_free(libraries, root))
    for problem in problems:
        print(problem)
    print(f"{len(libraries)} libraries checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

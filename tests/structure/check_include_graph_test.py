"""The include-graph check finds each kind of fault, on small made-up source trees."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_include_graph  # noqa: E402


def run_check(libraries, files):
    """libraries: name -> (folder, [links]); files: path -> text. Returns the problem lines."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        for folder, _ in libraries.values():
            os.makedirs(os.path.join(root, folder), exist_ok=True)
        graph = os.path.join(root, "graph.tsv")
        with open(graph, "w", encoding="utf-8") as out:
            for name, (folder, links) in libraries.items():
                out.write(f"{name}\t{os.path.join(root, folder)}\t{';'.join(links)}\n")
        printed = io.StringIO()
        sys.argv = ["check_include_graph.py", graph, root]
        with contextlib.redirect_stdout(printed):
            status = check_include_graph.main()
        lines = printed.getvalue().splitlines()
        return status, lines[:-1]


# A tree that keeps every rule: shell/policy -> command -> access -> support/log.
CLEAN_LIBRARIES = {
    "log": ("support/log", []),
    "access": ("access", ["log"]),
    "command": ("command", ["access"]),
    "policy": ("shell/policy", ["command"]),
}
CLEAN_FILES = {
    "support/log/log.h": "#pragma once\n",
    "access/check.h": '#include "support/log/log.h"\n',
    "command/group.h": '#include "access/check.h"\n',
    "shell/policy/scope.cpp": '#include "command/group.h"\n#include <string>\n',
}


class IncludeGraphTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(run_check(CLEAN_LIBRARIES, CLEAN_FILES), (0, []))

    def test_each_fault_is_found(self):
        cases = [
            ("two libraries in one folder",
             {"command_extra": ("command", ["access"])}, {},
             "command: holds more than one library"),
            ("a folder of no layer",
             {"odd": ("odd", [])}, {},
             "odd: belongs to no layer"),
            ("a link up the layers",
             {"access": ("access", ["log", "command"])}, {},
             "access (logic) links command, which is above it (command interface)"),
            ("folders in a cycle within a layer",
             {"url": ("support/url", ["log"]), "log": ("support/log", ["url"])}, {},
             "folders link in a cycle: "),
            ("an include of a library not linked",
             {}, {"access/check.h": '#include "command/group.h"\n'},
             'access/check.h: includes "command/group.h" of command without linking it'),
            ("an include of no library's header",
             {}, {"command/group.h": '#include "nowhere/x.h"\n'},
             'command/group.h: includes "nowhere/x.h", which belongs to no library'),
            ("a platform header in a neutral layer",
             {}, {"shell/policy/scope.cpp": "#include <windows.h>\n"},
             "shell/policy/scope.cpp: includes the platform header <windows.h>"),
            ("a platform test in a neutral layer",
             {}, {"command/group.h": "#ifdef _WIN32\n#endif\n"},
             "command/group.h: tests for _WIN32"),
        ]
        for name, libraries, files, expected in cases:
            with self.subTest(name):
                status, problems = run_check({**CLEAN_LIBRARIES, **libraries},
                                             {**CLEAN_FILES, **files})
                self.assertEqual(status, 1)
                self.assertTrue(any(line.startswith(expected) for line in problems), problems)

    def test_backends_may_use_platform_headers(self):
        libraries = {**CLEAN_LIBRARIES, "gtk": ("shell/gtk", ["policy"])}
        files = {**CLEAN_FILES,
                 "shell/gtk/window.cpp": "#include <gtk/gtk.h>\n#ifdef _WIN32\n#endif\n"}
        self.assertEqual(run_check(libraries, files), (0, []))


if __name__ == "__main__":
    unittest.main()

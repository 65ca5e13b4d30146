#!/usr/bin/env python3
"""Writes Unimplemented<I> for SDK interfaces: every method of I and of its bases (IUnknown
aside) is written to the transcript and returns E_NOTIMPL, so the stand-in's classes override only what they model.

usage: generate_unimplemented.py <WebView2.h> <output.h> <interface>...
"""

import re
import sys

INTERFACE = re.compile(
    r'MIDL_INTERFACE\("[^"]+"\)\s*(\w+)\s*:\s*public\s+(\w+)\s*\{\s*public:(.*?)\n\s*\};', re.S)
METHOD = re.compile(
    r'virtual\s+(?:/\*[^*]*\*/\s*)?HRESULT\s+STDMETHODCALLTYPE\s+(\w+)\s*\((.*?)\)\s*=\s*0;', re.S)
COMMENT = re.compile(r'/\*.*?\*/', re.S)


def main():
    header, output, wanted = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(header, encoding="utf-8", errors="replace") as source:
        text = source.read()
    interfaces = {}
    for match in INTERFACE.finditer(text):
        name, base, body = match.groups()
        methods = [(method, " ".join(COMMENT.sub("", params).split()))
                   for method, params in METHOD.findall(body)]
        interfaces[name] = (base, methods)

    lines = ["// Generated from the SDK's WebView2.h: do not edit.", "#pragma once", "",
             "#include <windows.h>", "// windows.h first: WebView2.h needs its COM types.",
             "#include <WebView2.h>", "", '#include "tests/windows/standin/engine.h"', "",
             "#pragma GCC diagnostic push",
             '#pragma GCC diagnostic ignored "-Wunused-parameter"', "",
             "namespace velmo::standin {", "",
             "template <typename Interface>", "class Unimplemented;", ""]
    for name in wanted:
        if name not in interfaces:
            sys.exit(f"generate_unimplemented: {name} is not in {header}")
        chain = []
        current = name
        while current in interfaces:
            chain.append(current)
            current = interfaces[current][0]
        if current != "IUnknown":
            sys.exit(f"generate_unimplemented: {name} does not derive from IUnknown")
        lines += ["template <>", f"class Unimplemented<{name}> : public {name} {{", " public:"]
        for interface in reversed(chain):
            for method, params in interfaces[interface][1]:
                lines.append(f"  HRESULT STDMETHODCALLTYPE {method}({params}) override {{\n"
                             f'    return Engine::get().unimplemented("{interface}::{method}");\n'
                             "  }")
        lines += ["};", ""]
    lines += ["}  // namespace velmo::standin", "", "#pragma GCC diagnostic pop", ""]
    with open(output, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()

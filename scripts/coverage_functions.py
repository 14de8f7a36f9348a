#!/usr/bin/env python3
"""Reads the JSON of `llvm-cov export` on standard input and prints one line "TARGET FILE NAME"
for every function of the driver's folders and of platform/ that ran at least once: FILE
relative to TOP, NAME the function's plain identifier (demangled, without its arguments and
scopes).

    llvm-cov export ... | scripts/coverage_functions.py TARGET TOP"""
import json, os, subprocess, sys

FOLDERS = ("common", "ui64", "gr64", "exclude", "statusdata", "platform")


def plain_name(text):
    """The identifier of a demangled name: "int Ns::F<3ul>(char)" -> "F"."""
    # ("(anonymous namespace)::" comes before the name: its bracket opens no argument list.)
    text = text.replace("(anonymous namespace)::", "")
    depth, head = 0, text
    for i, c in enumerate(text):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            head = text[:i]
            break
    # The template arguments of the function itself, then its return type and its scopes.
    while head.endswith(">"):
        depth, i = 0, len(head) - 1
        while i >= 0:
            depth += {">": 1, "<": -1}.get(head[i], 0)
            if depth == 0:
                break
            i -= 1
        head = head[:i]
    return head.split(" ")[-1].split("::")[-1].strip()


def main(argv):
    if argv[:1] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    if len(argv) != 2:
        print("coverage_functions.py: wrong command line: TARGET and TOP are needed (see --help)", file=sys.stderr)
        return 2
    target, top = argv[0], os.path.abspath(argv[1])
    data = json.load(sys.stdin)
    ran = set()
    for d in data.get("data", []):
        for f in d.get("functions", []):
            if f.get("count", 0) <= 0 or not f.get("filenames"):
                continue
            path = os.path.relpath(os.path.abspath(f["filenames"][0]), top)
            if path.split(os.sep)[0] not in FOLDERS:
                continue
            # A function of internal linkage carries its file: "file.cpp:_ZL...".
            ran.add((path, f["name"].split(":")[-1]))
    names = sorted({n for _, n in ran})
    plain = subprocess.run(["llvm-cxxfilt"], input="\n".join(names), capture_output=True, text=True).stdout.split("\n")
    ident = {}
    for name, text in zip(names, plain):
        ident[name] = plain_name(text) or name
    for line in sorted({"%s %s %s" % (target, p, ident.get(n, n)) for p, n in ran}):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Checks that the test folders mirror the layers of common/: a test file sits in the folder
of the layer whose code it tests.

    scripts/test_dirs.py [--top DIR] [--help]

A test file is a *_test.cpp under tests/. Its folder names a layer when common/ has a folder of
the same path: tests/storage/ is the layer common/storage/, tests/settings/items/ the concern
common/settings/items/, tests/install/noui/ (no such folder in common/install/) still the layer
common/install/, tests/settings/ itself any folder of common/settings/. Folders of no layer
(tests/ui/, tests/graphics/, ...) are not checked.

The rule: a test file under a layer's folder includes (#include "..." or <...>) at least one
header of that layer, its subject; the other headers it includes (a fixture, the layers below that
it sets up) are its means. session/ctx_open.h, through which nearly every test opens a context, is
never taken for a subject. A test file that includes no other header of common/ tests a program as
a user runs it (a tool test) and is not held to the rule.

Each fault is one line: the file, the layer its folder names, and the layers of the headers it
includes. scripts/test_dirs_allowed.txt (in the tree checked) names the files left where they are
for now, one "tests/... reason" a line: a debt, each with its reason; a named file that is in its
layer's folder (or gone) is a fault too, so that the list only shrinks. --top DIR checks another
tree (a test's fixture). Exit 0 when every test file is in its layer's folder, 1 when one is not,
2 for a wrong command line."""
import os
import re
import sys

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
# Headers that nearly every test includes to set up what it tests, never as its subject: a
# context is opened and closed through these.
MEANS = {"session/ctx_open.h"}


def layer_of_folder(top, folder):
    """The layer (a path under common/) a test folder (a path under tests/) names, or None."""
    parts = folder.split("/")
    while parts:
        if os.path.isdir(os.path.join(top, "common", *parts)):
            return "/".join(parts)
        parts.pop()
    return None


def layer_of_header(top, name):
    """The folder of common/ that holds an included header, or None for one outside common/."""
    if name not in MEANS and os.path.isfile(os.path.join(top, "common", name)):
        return os.path.dirname(name)
    return None


def read_allowed(top):
    allowed = {}
    path = os.path.join(top, "scripts", "test_dirs_allowed.txt")
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#"):
                    name, _, reason = line.partition(" ")
                    allowed[name] = reason.strip()
    return allowed


def check(top):
    faults, checked = [], 0
    allowed = read_allowed(top)
    seen = set()
    tests = os.path.join(top, "tests")
    for root, dirs, files in os.walk(tests):
        dirs.sort()
        folder = os.path.relpath(root, tests).replace(os.sep, "/")
        if folder == ".":
            continue
        layer = layer_of_folder(top, folder)
        if layer is None:
            continue
        for name in sorted(files):
            if not name.endswith("_test.cpp"):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                included = [layer_of_header(top, h) for h in INCLUDE.findall(f.read())]
            layers = sorted({l for l in included if l is not None})
            if not layers:
                continue   # a tool test: it runs a program
            checked += 1
            if any(l == layer or l.startswith(layer + "/") for l in layers):
                continue
            rel = os.path.relpath(path, top).replace(os.sep, "/")
            if rel in allowed:
                seen.add(rel)
                continue
            faults.append("%s: in the folder of %s/ but includes no header of it (it includes %s)"
                          % (rel, layer, ", ".join(l + "/" for l in layers)))
    for rel in sorted(set(allowed) - seen):
        faults.append("%s: named in scripts/test_dirs_allowed.txt but in its layer's folder or gone:"
                      " remove its line" % rel)
    return faults, checked


def main(argv):
    top = TOP
    args = list(argv)
    while args:
        a = args.pop(0)
        if a in ("-h", "--help"):
            print(__doc__)
            return 0
        if a == "--top" and args:
            top = os.path.abspath(args.pop(0))
        else:
            print("test_dirs.py: unknown argument %r (see --help)" % a, file=sys.stderr)
            return 2
    if not os.path.isdir(os.path.join(top, "tests")) or not os.path.isdir(os.path.join(top, "common")):
        print("test_dirs.py: %s has no tests/ and common/ folders to check" % top, file=sys.stderr)
        return 2
    faults, checked = check(top)
    for f in faults:
        print(f)
    print("%d test files checked against their folder's layer, %d faults" % (checked, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Checks that every ctest entry of a build runs under the fresh-root launcher.

Usage: check_fresh_roots.py CTEST BUILD_DIR LAUNCHER
Lists the build's tests (ctest --show-only=json-v1) and fails, naming them, when a test's
command does not start with LAUNCHER: such a test would share a machine root with others.
"""
import json
import os
import subprocess
import sys


def main(argv):
    if len(argv) != 4:
        print("check_fresh_roots.py: usage: check_fresh_roots.py CTEST BUILD_DIR LAUNCHER", file=sys.stderr)
        return 2
    ctest, build, launcher = argv[1], argv[2], os.path.realpath(argv[3])
    try:
        out = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True).stdout
        tests = json.loads(out).get("tests", [])
    except (OSError, subprocess.CalledProcessError, ValueError) as e:
        print(f"check_fresh_roots.py: cannot list the tests of {build}: {e}", file=sys.stderr)
        return 1
    bad = [t.get("name", "?") for t in tests
           if not t.get("command") or os.path.realpath(t["command"][0]) != launcher]
    # The entries a test area adds when its program is not built yet run nothing.
    bad = [n for n in bad if not n.endswith("_NOT_BUILT")]
    if not tests:
        print(f"check_fresh_roots.py: {build} lists no tests", file=sys.stderr)
        return 1
    for n in bad:
        print(f"check_fresh_roots.py: the test {n} does not run under {launcher} (add_test(... COMMAND "
              "${VPLX_TEST_LAUNCHER} <program> ...)), so it shares a machine root", file=sys.stderr)
    print(f"{len(tests) - len(bad)} of {len(tests)} tests run in a fresh root")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

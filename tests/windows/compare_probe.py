#!/usr/bin/env python3
"""Compares a probe's answers on Linux and under Wine line by line, letting through only the
differences listed for that probe in a differences file (PROBE KIND VALUE... # reason).

    compare_probe.py PROBE LINUX_OUTPUT WINE_OUTPUT DIFFERENCES
    compare_probe.py --self-test   the cases below, each with the answer it must give

Kinds: trailing-nul VALUE... — a printed value "NAME type 1 size N:" followed by its bytes may be
"size N+2" under Wine with "00 00" after the same bytes. Prints one line: how many lines were
compared and how many known differences were let through; exit 0 when nothing else differs, 1
when something does (the first differing lines are printed), 2 for a wrong command line."""
import re
import sys

VALUE = re.compile(r"^(\s*)(\S+) type 1 size (\d+):$")


def read_known(path, probe):
    known = {}
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except OSError as e:
        sys.exit(f"compare_probe.py: cannot read {path}: {e.strerror}")
    for n, line in enumerate(lines, 1):
        body = line.split("#", 1)[0].split()
        if not body:
            continue
        if len(body) < 3 or body[1] != "trailing-nul":
            print(f"compare_probe.py: {path}:{n}: expected PROBE trailing-nul VALUE...", file=sys.stderr)
            sys.exit(2)
        if body[0] == probe:
            known.setdefault(body[1], set()).update(body[2:])
    return known


SELF_TEST = [
    # (what, linux lines, wine lines, exit code)
    ("a listed value with the NUL Wine adds", ["a", "  DriverIniFileName type 1 size 24:", "    56 00"],
     ["a", "  DriverIniFileName type 1 size 26:", "    56 00 00 00"], 0),
    ("a listed value whose bytes differ", ["  DriverIniFileName type 1 size 24:", "    56 00"],
     ["  DriverIniFileName type 1 size 26:", "    57 00 00 00"], 1),
    ("a value not listed", ["  HelpFileName type 1 size 24:", "    56 00"], ["  HelpFileName type 1 size 26:", "    56 00 00 00"], 1),
    ("a line more under Wine", ["a"], ["a", "b"], 1),
    ("the same answers", ["a", "b"], ["a", "b"], 0),
]


def self_test():
    import os
    import subprocess
    import tempfile
    failed = 0
    with tempfile.TemporaryDirectory() as d:
        known = os.path.join(d, "known.txt")
        open(known, "w").write("printer_probe trailing-nul DriverIniFileName  # why\n")
        for what, linux, wine, want in SELF_TEST:
            for name, lines in (("l", linux), ("w", wine)):
                open(os.path.join(d, name), "w").write("\n".join(lines) + "\n")
            got = subprocess.run([sys.executable, __file__, "printer_probe", os.path.join(d, "l"), os.path.join(d, "w"), known],
                                 capture_output=True).returncode
            if got != want:
                print(f"compare_probe.py self-test: {what}: exit {got}, expected {want}")
                failed += 1
    print(f"compare_probe.py self-test: {len(SELF_TEST) - failed} of {len(SELF_TEST)} cases right")
    return 1 if failed else 0


def main(argv):
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        print(__doc__)
        return 0
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 5:
        print("compare_probe.py: expected PROBE LINUX_OUTPUT WINE_OUTPUT DIFFERENCES (see --help)", file=sys.stderr)
        return 2
    probe, linux_path, wine_path, known_path = argv[1:]
    try:
        linux = open(linux_path, encoding="utf-8", errors="replace").read().splitlines()
        wine = open(wine_path, encoding="utf-8", errors="replace").read().splitlines()
    except OSError as e:
        print(f"compare_probe.py: cannot read {e.filename}: {e.strerror}", file=sys.stderr)
        return 2
    nul_values = read_known(known_path, probe).get("trailing-nul", set())
    i = j = 0
    let_through = 0
    while i < len(linux) and j < len(wine):
        if linux[i] == wine[j]:
            i += 1
            j += 1
            continue
        a, b = VALUE.match(linux[i]), VALUE.match(wine[j])
        if (a and b and a.group(2) == b.group(2) and a.group(2) in nul_values and a.group(1) == b.group(1)
                and int(b.group(3)) == int(a.group(3)) + 2 and i + 1 < len(linux) and j + 1 < len(wine)
                and wine[j + 1] == linux[i + 1] + " 00 00"):
            let_through += 1
            i += 2
            j += 2
            continue
        print(f"{probe}: the Windows build under Wine answers otherwise than the Linux build at line {i + 1}:")
        print(f"< {linux[i]}")
        print(f"> {wine[j]}")
        return 1
    if i < len(linux) or j < len(wine):
        print(f"{probe}: the answers differ in length ({len(linux)} lines on Linux, {len(wine)} under Wine)")
        return 1
    print(f"{probe}: {len(wine)} lines, the same under Wine as on Linux but for {let_through} known differences")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

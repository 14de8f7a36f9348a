#!/usr/bin/env python3
"""compare_sheets.py LINUX WINDOWS [ALLOWED]: compares the control lists of a property sheet that
the printer probe wrote on Linux (the stand-in's windows) and under Wine (Windows' user interface).

Pages are matched by index and must have the same tab text. Controls are matched by depth, class
and id (the n-th of a kind with the n-th); text, enabled and visible must be equal. Rectangles are
compared in dialog units (each side's pixels divided by its page's base units), because the two
sides' dialog fonts differ in their metrics: each edge may differ by TOLERANCE dialog units (or by
PIXELS pixels, for what is measured in pixels). The
bottom edge of a combo box is not compared: its height follows its font, not its template; that
of a list box may differ by a row more, as the box shows whole rows of its font's height.

ALLOWED (tests/windows/sheet_differences.txt) lists the differences that are known and explained:
lines "CLASS ID WHAT  # reason" (ID "*" for every id, WHAT one of missing-linux, missing-windows,
text, enabled, visible, rect). Exit 0 when every difference is allowed, 1 with one line per
difference otherwise, 2 for a wrong command line.
"""
import re
import sys

TOLERANCE = 1.5  # dialog units per edge
PIXELS = 2  # or pixels per edge

LINE = re.compile(r'^control (\d+) (\S+) (-?\d+) ("(?:[^"\\]|\\.)*") (enabled|disabled) (visible|hidden) '
                  r'(-?\d+) (-?\d+) (-?\d+) (-?\d+)$')
PAGE = re.compile(r'^page (\d+) ("(?:[^"\\]|\\.)*") base (\d+) (\d+)$')


def fail(message):
    print("compare_sheets.py: " + message, file=sys.stderr)
    sys.exit(2)


def read(path):
    """The pages of a dump: [(title, (baseX, baseY), [controls])]; a control is a dict."""
    pages = []
    try:
        with open(path, encoding="utf-8", newline="") as f:
            lines = f.read().replace("\r\n", "\n").split("\n")
    except OSError as e:
        fail("cannot read %s: %s" % (path, e.strerror))
    for n, line in enumerate(lines, 1):
        if not line or line.startswith("sheet "):
            continue
        m = PAGE.match(line)
        if m:
            pages.append((m.group(2), (int(m.group(3)), int(m.group(4))), []))
            continue
        m = LINE.match(line)
        if m and pages:
            depth, cls, cid, text, en, vis = m.group(1), m.group(2), m.group(3), m.group(4), m.group(5), m.group(6)
            rect = tuple(int(m.group(i)) for i in range(7, 11))
            pages[-1][2].append({"depth": int(depth), "class": cls, "id": cid, "text": text, "enabled": en,
                                 "visible": vis, "rect": rect})
            continue
        print("%s:%d: not a line of a sheet's control list: %s" % (path, n, line))
        pages.append(("?", (1, 1), []))
    return pages


def keyed(controls):
    """Controls by (depth, class, id, occurrence)."""
    seen, out = {}, {}
    for c in controls:
        k = (c["depth"], c["class"].lower(), c["id"])
        seen[k] = seen.get(k, 0) + 1
        out[k + (seen[k],)] = c
    return out


def allowed_list(path):
    rules = []
    if not path:
        return rules
    try:
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                body = line.split("#", 1)[0].split()
                if not body:
                    continue
                if len(body) != 3 or "#" not in line:
                    fail("%s:%d: not \"CLASS ID WHAT  # reason\"" % (path, n))
                rules.append(tuple(x.lower() for x in body))
    except OSError as e:
        fail("cannot read %s: %s" % (path, e.strerror))
    return rules


def is_allowed(rules, cls, cid, what):
    return any(r[0] == cls.lower() and r[1] in ("*", cid) and r[2] == what for r in rules)


def in_units(rect, base):
    return (rect[0] * 4 / base[0], rect[1] * 8 / base[1], rect[2] * 4 / base[0], rect[3] * 8 / base[1])


def main(argv):
    if len(argv) in (2,) and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) not in (3, 4):
        fail("takes LINUX WINDOWS [ALLOWED] (compare_sheets.py --help says more)")
    linux, windows = read(argv[1]), read(argv[2])
    rules = allowed_list(argv[3] if len(argv) == 4 else None)
    problems, explained = [], 0

    def report(page, cls, cid, what, detail):
        nonlocal explained
        if is_allowed(rules, cls, cid, what):
            explained += 1
        else:
            problems.append("page %d: %s %s %s: %s" % (page, cls, cid, what, detail))

    if len(linux) != len(windows):
        problems.append("pages: %d on Linux, %d under Windows" % (len(linux), len(windows)))
    for i, (lp, wp) in enumerate(zip(linux, windows)):
        if lp[0] != wp[0]:
            problems.append("page %d: tab %s on Linux, %s under Windows" % (i, lp[0], wp[0]))
        lc, wc = keyed(lp[2]), keyed(wp[2])
        for k in sorted(set(lc) | set(wc), key=lambda k: (k[0], k[2], k[1], k[3])):
            cls, cid = k[1], k[2]
            if k not in wc:
                report(i, cls, cid, "missing-windows", "only on Linux")
                continue
            if k not in lc:
                report(i, cls, cid, "missing-linux", "only under Windows")
                continue
            a, b = lc[k], wc[k]
            for what in ("text", "enabled", "visible"):
                if a[what] != b[what]:
                    report(i, cls, cid, what, "%s on Linux, %s under Windows" % (a[what], b[what]))
            ra, rb = in_units(a["rect"], lp[1]), in_units(b["rect"], wp[1])
            edges = range(3) if cls == "combobox" else range(4)
            # A list box shows whole rows of its own font's height: its bottom edge may differ by
            # up to a row (8 dialog units) as well.
            slack = [TOLERANCE, TOLERANCE, TOLERANCE, TOLERANCE + (8 if cls == "listbox" else 0)]
            # (Owner-drawn rows are measured in pixels: an edge within PIXELS pixels matches too.)
            off = [e for e in edges if abs(ra[e] - rb[e]) > slack[e] and abs(a["rect"][e] - b["rect"][e]) > PIXELS]
            if off:
                report(i, cls, cid, "rect", "%s on Linux, %s under Windows (pixels; bases %s and %s)" %
                       (a["rect"], b["rect"], lp[1], wp[1]))
    for p in problems:
        print(p)
    print("%d controls on %d pages compared, %d known differences, %d others" %
          (sum(len(p[2]) for p in linux), len(linux), explained, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

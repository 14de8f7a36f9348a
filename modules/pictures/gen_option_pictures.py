#!/usr/bin/env python3
"""Makes the option pictures that no hand-drawn picture stands for.

usage: gen_option_pictures.py VALUE_NAMES RANGES SHEETS LIBRARY OUT_LIST PIC_DIR [HAND_LIST ...]

VALUE_NAMES is the settings' value-name table (its "IDB_..." rows name a picture and its id),
RANGES the source of the picture range table (which library holds which ids), SHEETS the source
of the driver's lists of portrait and landscape page pictures, LIBRARY "string"
or "picture": the library whose pictures are made. Every picture id of that library that no
HAND_LIST (a resource list with "bitmap ID FILE" lines) defines gets a picture file in
PIC_DIR, drawn from its name, and a "bitmap ID FILE" line in OUT_LIST. The pictures are on the
magenta key colour, 32 x 32 (a page picture of the driver's lists: its sheet of 50 x 69,
lying 68 x 50, with a key-coloured pixel around it); a name's parts say what is drawn:
  the sheet lies as the driver's page-picture lists say, else as the name's last part says
  (P: portrait, taller than wide; L: landscape; before a closing number, the part before it)
  or PORT / LAND anywhere, else portrait;
  I_N or LAY_N: N pages on the sheet (a grid of N cells); C: colour content, M: black and white;
  a leading D: the disabled form (grey), E: the enabled form.
Other names get a sheet with lines of text.
"""
import os
import re
import sys

KEY, BLACK, GREY, SILVER, WHITE = 13, 0, 8, 7, 15
RED, GREEN, BLUE = 9, 10, 12
LIBRARY_CODES = {"string": "RES_STRING_LIBRARY", "picture": "RES_PICTURE_LIBRARY"}
GRIDS = {1: (1, 1), 2: (2, 1), 4: (2, 2), 6: (3, 2), 8: (4, 2), 9: (3, 3), 16: (4, 4)}


def read_pictures(path):
    """(id, name) of every picture row of the value-name table, first name per id."""
    found = {}
    row = re.compile(r'\{[^{}"]*?,\s*\d+,\s*(\d+),\s*\d+,\s*\d+,\s*\d+,\s*"IDB_([A-Z0-9_]+)"')
    for m in row.finditer(open(path, encoding="utf-8").read()):
        found.setdefault(int(m.group(1)), m.group(2))
    return found


def read_ranges(path):
    text = open(path, encoding="utf-8").read()
    return [(int(a), int(b), lib) for a, b, lib in re.findall(r"\{(\d+),\s*(\d+),\s*(RES_\w+_LIBRARY)\}", text)]


def library_of(ranges, pid):
    for first, last, lib in ranges:
        if first <= pid <= last:
            return lib
    return None


def hand_ids(paths):
    ids = set()
    for p in paths:
        for line in open(p, encoding="utf-8"):
            w = line.split()
            if len(w) >= 3 and w[0] == "bitmap" and w[1].isdigit():
                ids.add(int(w[1]))
    return ids


def read_sheets(path):
    """The ids of the driver's portrait and of its landscape page pictures."""
    text = open(path, encoding="utf-8").read()
    lists = {}
    for which in ("Portrait", "Landscape"):
        m = re.search(r"kCtl%sPictures\[\]\s*=\s*\{([^}]*)\}" % which, text)
        lists[which] = {int(v) for v in re.findall(r"\d+", m.group(1))} if m else set()
    return lists["Portrait"], lists["Landscape"]


def is_landscape(name, pid, sheets):
    portrait, landscape = sheets
    if pid in portrait or pid in landscape:
        return pid in landscape
    parts = name.split("_")
    # A second form of a picture ends in its number ("MIX_1_L_2"): the part before it tells.
    if len(parts) > 1 and parts[-1].isdigit():
        parts = parts[:-1]
    if parts[-1] in ("P", "L"):
        return parts[-1] == "L"
    return "LAND" in parts


def picture(name, landscape, page=False):
    """The drawing lines of the picture for a name on a sheet that lies as given. A page
    picture (one of the driver's page-picture lists) is the sheet of the page preview itself:
    50 x 69 (68 x 50 lying), with one key-coloured pixel around it."""
    parts = name.split("_")
    disabled = parts[0] == "D"
    ink = (lambda c: GREY if c not in (WHITE, KEY) else c) if disabled else (lambda c: c)
    if page:
        x, y, w, h = (1, 1, 68, 50) if landscape else (1, 1, 50, 69)
        size = (w + 2, h + 2)
    elif landscape:
        x, y, w, h = 2, 7, 28, 18
        size = (32, 32)
    else:
        x, y, w, h = 7, 2, 18, 28
        size = (32, 32)
    lines = ["size %d %d" % size, "fill %d" % KEY, "rect %d %d %d %d %d" % (x, y, w, h, WHITE),
             "frame %d %d %d %d %d" % (x, y, w, h, ink(BLACK if not disabled else GREY))]
    colour = "C" in parts[1:]
    counts = [int(re.match(r"\d+", p).group()) for p in parts[1:] if re.match(r"\d+", p)]
    count = counts[0] if counts else None
    if ("I" in parts[:1] or "LAY" in parts) and count in GRIDS:
        cols, rows = GRIDS[count]
        if h > w and cols > rows:
            cols, rows = rows, cols
        cw, ch = (w - 2) // cols, (h - 2) // rows
        shades = [RED, GREEN, BLUE] if colour else [GREY, BLACK, SILVER]
        for r in range(rows):
            for c in range(cols):
                cx, cy = x + 1 + c * cw, y + 1 + r * ch
                lines.append("frame %d %d %d %d %d" % (cx, cy, cw, ch, ink(SILVER)))
                lines.append("rect %d %d %d %d %d" % (cx + 2, cy + 2, max(1, cw - 4), max(1, (ch - 4) // 2),
                                                       ink(shades[(r * cols + c) % 3])))
    else:
        for i in range(4, h - 3, 4):
            lines.append("line %d %d %d %d %d" % (x + 3, y + i, x + w - 4 - (i % 8), y + i,
                                                   ink(BLUE if colour and i == 4 else GREY)))
    return lines


def main(argv):
    if len(argv) < 7 or argv[4] not in LIBRARY_CODES:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    names, ranges_path, sheets_path, library, out_list, pic_dir = argv[1:7]
    sheets = read_sheets(sheets_path)
    pictures = read_pictures(names)
    ranges = read_ranges(ranges_path)
    if not pictures or not ranges or not sheets[0] or not sheets[1]:
        print("gen_option_pictures: no pictures or no ranges found", file=sys.stderr)
        return 1
    skip = hand_ids(argv[7:])
    os.makedirs(pic_dir, exist_ok=True)
    out = ["# Generated by modules/pictures/gen_option_pictures.py: do not edit."]
    for pid in sorted(pictures):
        if pid in skip or library_of(ranges, pid) != LIBRARY_CODES[library]:
            continue
        path = os.path.join(pic_dir, "opt_%d.pic" % pid)
        page = pid in sheets[0] or pid in sheets[1]
        text = "\n".join(picture(pictures[pid], is_landscape(pictures[pid], pid, sheets), page)) + "\n"
        if not os.path.exists(path) or open(path).read() != text:
            open(path, "w").write(text)
        out.append("bitmap %d %s" % (pid, os.path.relpath(path, os.path.dirname(os.path.abspath(out_list)))))
    open(out_list, "w").write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

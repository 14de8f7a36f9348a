#!/usr/bin/env python3
"""Generates the page and control tables and the page dialog templates from page_rows.txt.

    gen_pages.py --tables OUT.cpp ROWS SYMBOLS     the static PageRow and ControlRow arrays
    gen_pages.py --dialogs OUT.txt ROWS SYMBOLS    the dialog templates, as resource-bundle source
    ... [--named NAMED]                            and check the rows against the named controls


ROWS is ui64/pages/page_rows.txt (its format is told at its top); SYMBOLS is the symbol table
source (common/settings/tables/symbols.cpp), read for the symbol id of every name. Any line
that does not parse, a symbol the table lacks, a repeated page id, a repeated control id on one
page, a control type outside the table of types or a rectangle outside its page stops the
build with a one-line message; nothing is written then. NAMED (ui64/pages/named_controls.txt)
lists the controls that the driver's code drives by id, each with its page and type: the first
one that is missing from its page or of another type stops the build the same way.
"""
import re
import sys

# Control type -> (window class, style) of the dialog template.
CLASSES = {
    1: ("Static", "SS_LEFT"),
    2: ("Static", "SS_OWNERDRAW|SS_NOTIFY"),
    3: ("Static", "SS_ICON|SS_NOTIFY"),
    4: ("Button", "BS_GROUPBOX"),
    5: ("Static", "SS_LEFT"), 6: ("Static", "SS_LEFT"),
    21: ("Button", "BS_PUSHBUTTON|WS_TABSTOP"),
    24: ("Button", "BS_PUSHBUTTON|WS_TABSTOP"),
    22: ("Button", "BS_AUTOCHECKBOX|WS_TABSTOP"),
    41: ("Button", "BS_AUTORADIOBUTTON"),
    42: ("ListBox", "LBS_NOTIFY|WS_VSCROLL|WS_BORDER|WS_TABSTOP"),
    43: ("ComboBox", "CBS_DROPDOWNLIST|WS_VSCROLL|WS_TABSTOP"),
    44: ("Static", "SS_LEFT"), 45: ("Static", "SS_LEFT"), 46: ("Static", "SS_LEFT"),
    47: ("ListBox", "LBS_OWNERDRAWFIXED|LBS_NOTIFY|WS_BORDER|WS_TABSTOP"),
    48: ("ComboBox", "CBS_DROPDOWNLIST|CBS_OWNERDRAWFIXED|CBS_HASSTRINGS|WS_VSCROLL|WS_TABSTOP"),
    49: ("ListBox", "LBS_OWNERDRAWFIXED|LBS_NOTIFY|WS_VSCROLL|WS_BORDER|WS_TABSTOP"),
    50: ("ListBox", "LBS_OWNERDRAWFIXED|LBS_HASSTRINGS|LBS_NOTIFY|WS_VSCROLL|WS_BORDER|WS_TABSTOP"),
    61: ("Edit", "ES_AUTOHSCROLL|WS_BORDER|WS_TABSTOP"),
    62: ("Edit", "ES_AUTOHSCROLL|ES_PASSWORD|WS_BORDER|WS_TABSTOP"),
    63: ("Edit", "ES_AUTOHSCROLL|WS_BORDER|WS_TABSTOP"),
    23: ("ScrollBar", "SBS_VERT"), 81: ("ScrollBar", "SBS_VERT"),
    64: ("Static", "SS_LEFT"), 65: ("Static", "SS_LEFT"),
    82: ("ScrollBar", "SBS_HORZ"), 83: ("Static", "SS_LEFT"), 84: ("ScrollBar", "SBS_HORZ"),
    85: ("msctls_trackbar32", "WS_TABSTOP"),
    101: ("Static", "SS_LEFT"), 102: ("Static", "SS_LEFT"),
    104: ("SysTabControl32", "WS_TABSTOP"),
    105: ("SysTreeView32", "WS_BORDER|WS_TABSTOP"),
}
# File-dialog pages are hook templates: child dialogs the common file dialog places inside itself.
FILE_DIALOG_FLAGS = 0xFF00
KEYS = ("help", "tip", "msg", "link", "change", "flags", "lockmsg", "lockitem")
U16_KEYS = ("help", "tip", "msg", "link", "change", "lockmsg", "lockitem")


class Fault(Exception):
    pass


def number(text, where, limit):
    if not re.fullmatch(r"0x[0-9A-Fa-f]+|[0-9]+", text):
        raise Fault("%s: '%s' is not a number" % (where, text))
    v = int(text, 0)
    if v > limit:
        raise Fault("%s: %s is larger than %d" % (where, text, limit))
    return v


def read_symbols(path):
    table = {}
    for m in re.finditer(r'\{\s*\w+,\s*(\d+),\s*\d+,\s*"(\w+)"\s*\}', open(path, encoding="utf-8").read()):
        table[m.group(2)] = int(m.group(1))
    if not table:
        raise Fault("%s: no symbol rows found" % path)
    return table


def read_rows(path, symbols):
    pages, page, seen = [], None, set()
    tok = re.compile(r'"((?:[^"\\]|\\.)*)"|(\S+)')
    for lineno, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.strip()
        where = "%s:%d" % (path, lineno)
        if not line or line.startswith("#"):
            continue
        parts = [(m.group(1) is not None, m.group(1) if m.group(1) is not None else m.group(2)) for m in tok.finditer(line)]
        words = [w for _, w in parts]
        if words[0] == "page":
            if page is not None:
                raise Fault("%s: page inside page %d" % (where, page["id"]))
            if len(words) < 9 or words[3] != "flags" or not parts[-1][0]:
                raise Fault("%s: page needs ID NAME flags FLAGS [help N] size W H \"CAPTION\"" % where)
            rest = words[5:-1]
            helpid = 0
            if rest and rest[0] == "help":
                helpid = number(rest[1], where, 0xFFFFFFFF)
                rest = rest[2:]
            if len(rest) != 3 or rest[0] != "size":
                raise Fault("%s: page needs size W H before its caption" % where)
            page = {"id": number(words[1], where, 0xFFFF), "name": words[2], "flags": number(words[4], where, 0xFFFFFFFF),
                    "help": helpid, "w": number(rest[1], where, 1000), "h": number(rest[2], where, 1000),
                    "caption": words[-1], "controls": []}
            if page["id"] in seen:
                raise Fault("%s: page %d repeated" % (where, page["id"]))
            if page["name"] not in symbols:
                raise Fault("%s: page symbol %s is not in the symbol table" % (where, page["name"]))
            seen.add(page["id"])
            continue
        if words[0] == "end":
            if page is None:
                raise Fault("%s: end without page" % where)
            pages.append(page)
            page = None
            continue
        if page is None:
            raise Fault("%s: control outside a page" % where)
        if len(parts) < 8 or not parts[7][0]:
            raise Fault("%s: control needs SYMBOL ID TYPE X Y W H \"TEXT\"" % where)
        sym = words[0]
        if sym not in symbols:
            raise Fault("%s: symbol %s is not in the symbol table" % (where, sym))
        c = {"symbol": sym, "symbolId": symbols[sym], "id": number(words[1], where, 0xFFFF),
             "type": number(words[2], where, 0xFFFF), "text": words[7]}
        c["rect"] = tuple(number(w, where, 1000) for w in words[3:7])
        if c["type"] not in CLASSES:
            raise Fault("%s: control type %d is not a type of the table" % (where, c["type"]))
        for k in KEYS:
            c[k] = 0
        for extra in words[8:]:
            key, eq, value = extra.partition("=")
            if not eq or key not in KEYS:
                raise Fault("%s: unknown field '%s'" % (where, extra))
            c[key] = number(value, where, 0xFFFF if key in U16_KEYS else 0xFFFFFFFF)
        x, y, w, h = c["rect"]
        if w == 0 or h == 0 or x + w > page["w"] or y + h > page["h"]:
            raise Fault("%s: control %d lies outside its page" % (where, c["id"]))
        if any(o["id"] == c["id"] for o in page["controls"]):
            raise Fault("%s: control id %d repeated on page %d" % (where, c["id"], page["id"]))
        page["controls"].append(c)
    if page is not None:
        raise Fault("%s: page %d has no end" % (path, page["id"]))
    return pages


# Type families of the named-control list.
FAMILIES = {
    "label": {1}, "picture": {2, 3}, "group": {4}, "button": {21, 24}, "check": {22}, "radio": {41},
    "choice": {43, 48}, "list": {42, 47, 49, 50}, "owner": {47, 48, 49, 50}, "edit": {61, 62, 63},
    "number": {63}, "spin": {23, 81}, "slider": {82, 84, 85}, "tree": {105}, "any": None,
}


def read_named(path):
    """The named controls: (where, page, control, types or None, what) in file order."""
    named = []
    for lineno, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.strip()
        where = "%s:%d" % (path, lineno)
        if not line or line.startswith("#"):
            continue
        words = line.split(None, 3)
        if len(words) < 4:
            raise Fault("%s: a named control needs PAGE CONTROL TYPE and what it is" % where)
        page, control = number(words[0], where, 0xFFFF), number(words[1], where, 0xFFFF)
        if words[2] in FAMILIES:
            types = FAMILIES[words[2]]
        else:
            types = {number(t, where, 0xFFFF) for t in words[2].split("|")}
            unknown = sorted(t for t in types if t not in CLASSES)
            if unknown:
                raise Fault("%s: control type %d is not a type of the table" % (where, unknown[0]))
        named.append((where, page, control, types, words[3]))
    return named


def check_named(pages, named):
    """Raises a Fault for the first named control that its page lacks or has with another type."""
    by_id = {p["id"]: p for p in pages}
    for where, page, control, types, what in named:
        p = by_id.get(page)
        if p is None:
            raise Fault("%s: page %d of control %d (%s) is not in the rows" % (where, page, control, what))
        row = next((c for c in p["controls"] if c["id"] == control), None)
        if row is None:
            raise Fault("%s: page %d lacks control %d (%s)" % (where, page, control, what))
        if types is not None and row["type"] not in types:
            raise Fault("%s: control %d (%s) on page %d has type %d, not %s"
                        % (where, control, what, page, row["type"], "|".join(str(t) for t in sorted(types))))


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_tables(pages, out):
    lines = ["// Generated by ui64/pages/gen_pages.py from ui64/pages/page_rows.txt: do not edit.",
             '#include "pages/page_tables.h"', ""]
    for p in pages:
        lines.append("static const ControlRow s_Controls%d[%d] = {" % (p["id"], len(p["controls"])))
        for c in p["controls"]:
            lines.append("    {%d, %d, %d, 0, %d, %d, %d, %d, %d, NULL, NULL, NULL, NULL, 0x%Xu, 0, NULL, 0, %d, %d},"
                         % (c["symbolId"], c["id"], c["type"], c["help"], c["tip"], c["msg"], c["link"],
                            c["change"], c["flags"], c["lockmsg"], c["lockitem"]))
        lines.append("};")
    lines.append("")
    lines.append("static const PageRow s_PageRows[%d] = {" % len(pages))
    for p in pages:
        lines.append("    {%d, %d, 0x%Xu, %s, %du, (ControlRow*)s_Controls%d, %d, NULL, 0},"
                     % (p["id"], p["symbolId"], p["flags"], c_string(p["name"]), p["help"], p["id"], len(p["controls"])))
    lines.append("};")
    lines.append("")
    lines.append("const PageRow* PgTblStaticPageRows(INT32* count)")
    lines.append("{")
    lines.append("    if (count) *count = %d;" % len(pages))
    lines.append("    return s_PageRows;")
    lines.append("}")
    open(out, "w", encoding="utf-8").write("\n".join(lines) + "\n")


def write_dialogs(pages, out):
    lines = ["# Generated by ui64/pages/gen_pages.py from ui64/pages/page_rows.txt: do not edit."]
    for p in pages:
        if p["flags"] & FILE_DIALOG_FLAGS:
            style = "WS_CHILD|WS_VISIBLE|WS_CLIPSIBLINGS|DS_CONTROL|DS_SETFONT"
        elif p["flags"] & 0x4:
            style = "WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME|DS_SETFONT"
        else:
            style = "WS_CHILD|WS_CAPTION|DS_CONTROL|DS_SETFONT"
        helpid = " help %d" % p["help"] if p["help"] else ""
        lines.append('dialog %d %s 0 0 %d %d style %s%s font 8 "MS Shell Dlg"'
                     % (p["id"], c_string(p["caption"]), p["w"], p["h"], style, helpid))
        # Group boxes last: at the bottom of the z-order, the controls they frame paint over them.
        ordered = [c for c in p["controls"] if c["type"] != 4] + [c for c in p["controls"] if c["type"] == 4]
        for c in ordered:
            cls, cstyle = CLASSES[c["type"]]
            x, y, w, h = c["rect"]
            help_ = " help %d" % c["help"] if c["help"] else ""
            lines.append('  control %s %d %s %d %d %d %d style %s%s' % (cls, c["id"], c_string(c["text"]), x, y, w, h, cstyle, help_))
        lines.append("end")
    open(out, "w", encoding="utf-8").write("\n".join(lines) + "\n")


def main(argv):
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    named_path = None
    if len(argv) == 7 and argv[5] == "--named":
        named_path = argv[6]
        argv = argv[:5]
    if len(argv) != 5 or argv[1] not in ("--tables", "--dialogs"):
        sys.stderr.write("gen_pages: usage: gen_pages.py --tables|--dialogs OUT ROWS SYMBOLS [--named NAMED]\n")
        return 2
    try:
        symbols = read_symbols(argv[4])
        pages = read_rows(argv[3], symbols)
        if named_path:
            check_named(pages, read_named(named_path))
        for p in pages:
            p["symbolId"] = symbols[p["name"]]
        (write_tables if argv[1] == "--tables" else write_dialogs)(pages, argv[2])
    except (Fault, OSError) as e:
        sys.stderr.write("gen_pages: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

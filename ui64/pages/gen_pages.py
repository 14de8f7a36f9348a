#!/usr/bin/env python3
"""Generates the page and control tables and the page dialog templates from page_rows.txt.

    gen_pages.py --tables OUT.cpp ROWS SYMBOLS     the static PageRow and ControlRow arrays
    gen_pages.py --dialogs OUT.txt ROWS SYMBOLS    the dialog templates, as resource-bundle source
    gen_pages.py --names OUT.cpp ROWS SYMBOLS      the page names with the symbols and ids of their
                                                   controls (the settings library's name table)
    gen_pages.py --labels OUT.cpp ROWS SYMBOLS     per setting control of a page, the control whose
                                                   text names it beside it (see write_labels)
    ... [--named NAMED]                            and check the rows against the named controls
    gen_pages.py --dialogs OUT.txt ROWS SYMBOLS --texts TEXTS
                                                   the dialog templates of another display language:
                                                   every caption and control text as TEXTS gives it


ROWS is ui64/pages/page_rows.txt (its format is told at its top); SYMBOLS is the symbol table
source (common/settings/tables/symbols.cpp), read for the symbol id of every name. Any line
that does not parse, a symbol the table lacks, a repeated page id, a repeated control id on one
page, a control type outside the table of types or a rectangle outside its page stops the
build with a one-line message; nothing is written then. NAMED (ui64/pages/named_controls.txt)
lists the controls that the driver's code drives by id, each with its page and type: the first
one that is missing from its page or of another type stops the build the same way.

TEXTS holds the texts of the templates in another language, one line each: the text of ROWS and
its translation, both quoted ("Paper size:" "Papierformat:"); '#' starts a comment line. A text
of ROWS without a line, a line whose text no page uses, a text given twice or a line that does
not parse stops the build the same way.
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
    # The push buttons paint their own faces (option pictures, two-part labels).
    21: ("Button", "BS_OWNERDRAW|WS_TABSTOP"),
    24: ("Button", "BS_OWNERDRAW|WS_TABSTOP"),
    22: ("Button", "BS_AUTOCHECKBOX|WS_TABSTOP"),
    41: ("Button", "BS_AUTORADIOBUTTON"),
    42: ("ListBox", "LBS_NOTIFY|WS_VSCROLL|WS_BORDER|WS_TABSTOP"),
    43: ("ComboBox", "CBS_DROPDOWNLIST|WS_VSCROLL|WS_TABSTOP"),
    44: ("Static", "SS_LEFT"), 45: ("Static", "SS_LEFT"), 46: ("Static", "SS_LEFT"),
    # The picture lists keep a text per entry (empty for option pictures, the rows of the font
    # substitution lists), which the owner reads back.
    47: ("ListBox", "LBS_OWNERDRAWFIXED|LBS_HASSTRINGS|LBS_NOTIFY|WS_BORDER|WS_TABSTOP"),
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
# Rows whose window is not their type's usual class, by (page, control): the trays list of the
# installed-options page is a type-105 row that its feature module fills and draws as an
# owner-drawn report list view (columns tray, paper, orientation, media); the settings summaries
# (the locked settings of the limits' status dialog, the current settings of the status dialog,
# the favourite's settings of the favourites' maintenance and the version dialog's) are edits
# that show many lines, read only, scrolled when the summary is longer than the area; the stored
# sizes of the custom-size dialog are a type-43 choice that its feature module fills and draws
# (the current slot highlighted), so its drop-down list is owner-drawn.
ROW_CLASSES = {
    (1011, 2166): ("SysListView32", "LVS_REPORT|LVS_SINGLESEL|LVS_SHOWSELALWAYS|LVS_OWNERDRAWFIXED|LVS_NOSORTHEADER"
                   "|WS_BORDER|WS_TABSTOP"),
    (1017, 2364): ("ComboBox", "CBS_DROPDOWNLIST|CBS_OWNERDRAWFIXED|CBS_HASSTRINGS|WS_VSCROLL|WS_TABSTOP"),
    (4032, 3164): ("Edit", "ES_MULTILINE|ES_READONLY|ES_AUTOVSCROLL|WS_VSCROLL|WS_BORDER|WS_TABSTOP"),
    (1020, 2248): ("Edit", "ES_MULTILINE|ES_READONLY|ES_AUTOVSCROLL|WS_VSCROLL|WS_BORDER|WS_TABSTOP"),
    (1007, 2148): ("Edit", "ES_MULTILINE|ES_READONLY|ES_AUTOVSCROLL|WS_VSCROLL|WS_BORDER|WS_TABSTOP"),
    (4027, 3086): ("Edit", "ES_MULTILINE|ES_READONLY|ES_AUTOVSCROLL|WS_VSCROLL|WS_BORDER|WS_TABSTOP"),
}
# File-dialog pages are the templates of old-style common file dialogs (no OFN_EXPLORER): the
# dialog is made from the template as a whole, a modal pop-up like a sub-dialog.
FILE_DIALOG_FLAGS = 0xFF00
# The old-style controls the common file dialog works with and its hook reads: the name edit,
# the folder list and the file-type list. A hook template whose rows lack one gets it in a strip
# below the page's own controls (x, y in the strip, w, h), so that every such page can be used.
# The folder dialog (0x8000) lists no file types: it needs no type list.
FILE_DIALOG_CONTROLS = (
    (1152, "Edit", "ES_AUTOHSCROLL|WS_BORDER|WS_TABSTOP", 5, 4, 12),
    (1136, "ComboBox", "CBS_DROPDOWNLIST|WS_VSCROLL|WS_TABSTOP", 5, 20, 12),
    (1121, "ListBox", "LBS_NOTIFY|LBS_HASSTRINGS|WS_VSCROLL|WS_BORDER|WS_TABSTOP", None, 4, 40),
)
FILE_DIALOG_NEEDS = {1152: FILE_DIALOG_FLAGS, 1136: FILE_DIALOG_FLAGS & ~0x8000, 1121: FILE_DIALOG_FLAGS}
FILE_DIALOG_STRIP = 48
# In a hook template the file dialog runs its standard controls itself (labels stc1-stc4, file
# list lst1, folder list lst2, type and drive lists cmb1 and cmb2, name edit edt1, the network
# and help buttons psh14 and psh15): each gets its own class and style whatever the row's control
# type.
FILE_DIALOG_CLASSES = {
    1088: ("Static", "SS_LEFT|SS_NOPREFIX"),
    1089: ("Static", "SS_LEFT"), 1090: ("Static", "SS_LEFT"), 1091: ("Static", "SS_LEFT"),
    1120: ("ListBox", "LBS_SORT|LBS_NOTIFY|LBS_HASSTRINGS|WS_VSCROLL|WS_BORDER|WS_TABSTOP"),
    1121: ("ListBox", "LBS_NOTIFY|LBS_HASSTRINGS|WS_VSCROLL|WS_BORDER|WS_TABSTOP"),
    1136: ("ComboBox", "CBS_DROPDOWNLIST|WS_VSCROLL|WS_TABSTOP"),
    1137: ("ComboBox", "CBS_DROPDOWNLIST|CBS_SORT|CBS_HASSTRINGS|WS_VSCROLL|WS_TABSTOP"),
    1152: ("Edit", "ES_AUTOHSCROLL|WS_BORDER|WS_TABSTOP"),
    1037: ("Button", "BS_PUSHBUTTON|WS_TABSTOP"), 1038: ("Button", "BS_PUSHBUTTON|WS_TABSTOP"),
}
# The file list of the dialog that opens several setting files at once takes several names.
FILE_DIALOG_MULTI = 0x100
# The dialog's own buttons (OK, Cancel, Help) show their template text as ordinary push buttons.
DIALOG_BUTTONS = (1, 2, 9)
# Push buttons (type 21) that the driver paints itself: those of the button label table (the
# library's CtxSetControlLabelId table; a test holds the two lists equal) and those whose row has
# no text (a picture of the current option beside "..."). A push button with a text is an
# ordinary button that shows its text; its clicks reach the driver all the same. Two-part
# buttons (type 24) always paint their own face.
LABELLED_BUTTONS = (2037, 2038, 2079, 2080, 2096, 2097, 2114, 2115, 2714, 2715, 2002, 2922, 2923,
                    3114, 3115, 2003, 2140, 2143, 2144, 2502, 2503, 2792, 2802, 2803)


def owner_drawn(page, c):
    """Whether the template makes control row c of page an owner-drawn button. No page procedure
    runs in a file dialog: there every button is an ordinary one."""
    if c["type"] not in (21, 24) or page["flags"] & FILE_DIALOG_FLAGS:
        return False
    if c["type"] == 24:
        return True
    if c["id"] in DIALOG_BUTTONS:
        return False
    return c["id"] in LABELLED_BUTTONS or c["text"] == ""
KEYS = ("help", "tip", "msg", "link", "change", "flags", "lockmsg", "lockitem")
U16_KEYS = ("help", "tip", "msg", "link", "change", "lockmsg", "lockitem")
# Extra data kinds by their name in the rows: (kind word, the control types that read it).
# The check list's block has no kind word (None).
EXTRA_KINDS = {
    "adjust": (1, (2,)),
    "steps": (3, (23, 81, 82, 84, 85)),
    "greyinfo": (4, (43, 47, 48, 49, 61, 62, 63)),
    "repeat": (5, (21,)),
    "tabs": (6, (104,)),
    "preview": (8, (2,)),
    "labels": (9, (24,)),
    "checks": (None, (49,)),
}


class Fault(Exception):
    pass


def number(text, where, limit):
    if not re.fullmatch(r"0x[0-9A-Fa-f]+|[0-9]+", text):
        raise Fault("%s: '%s' is not a number" % (where, text))
    v = int(text, 0)
    if v > limit:
        raise Fault("%s: %s is larger than %d" % (where, text, limit))
    return v


def signed(text, where, low, high):
    if not re.fullmatch(r"-?[0-9]+", text):
        raise Fault("%s: '%s' is not a number" % (where, text))
    v = int(text)
    if v < low or v > high:
        raise Fault("%s: %s is outside %d to %d" % (where, text, low, high))
    return v


def control_on(page, ref, where):
    """The control of page named by a control id or by a symbol the page uses once."""
    if re.fullmatch(r"0x[0-9A-Fa-f]+|[0-9]+", ref):
        cid = number(ref, where, 0xFFFF)
        found = [c for c in page["controls"] if c["id"] == cid]
    else:
        found = [c for c in page["controls"] if c["symbol"] == ref]
        if len(found) > 1:
            raise Fault("%s: symbol %s names %d controls of page %d" % (where, ref, len(found), page["id"]))
    if not found:
        raise Fault("%s: page %d has no control %s" % (where, page["id"], ref))
    return found[0]


def control_id_on(page, ref, where):
    return 0 if ref == "0" else control_on(page, ref, where)["id"]


def read_extra(words, where, pages, symbols):
    """extra PAGE CONTROL KIND FIELD...: attaches one block to a control row. A line that does
    not fit its control (no such page or control, a kind its type does not read, a second
    block, a field count or a value out of place) stops the build like a broken row."""
    if len(words) < 4:
        raise Fault("%s: extra needs PAGE CONTROL KIND [FIELD ...]" % where)
    pid = number(words[1], where, 0xFFFF)
    page = next((p for p in pages if p["id"] == pid), None)
    if page is None:
        raise Fault("%s: extra for page %d, which is not a page of the file" % (where, pid))
    c = control_on(page, words[2], where)
    name, fields = words[3], words[4:]
    if name not in EXTRA_KINDS:
        raise Fault("%s: unknown extra kind '%s'" % (where, name))
    kind, types = EXTRA_KINDS[name]
    if c["type"] not in types:
        raise Fault("%s: extra %s does not fit control %d of type %d" % (where, name, c["id"], c["type"]))
    if c.get("extra"):
        raise Fault("%s: control %d of page %d has extra data already" % (where, c["id"], pid))

    def count(n):
        if len(fields) != n:
            raise Fault("%s: extra %s takes %d fields, not %d" % (where, name, n, len(fields)))

    if name == "adjust":
        count(6)
        value = [control_id_on(page, f, where) for f in fields]
    elif name == "steps":
        count(3)
        value = (signed(fields[0], where, -32768, 32767), signed(fields[1], where, -32768, 32767),
                 number(fields[2], where, 0xFFFF))
    elif name == "greyinfo":
        count(2)
        value = (signed(fields[0], where, -2**31, 2**31 - 1), number(fields[1], where, 0xFFFF))
    elif name == "repeat":
        if not fields:
            raise Fault("%s: extra repeat needs at least one CONTROL:STEP" % where)
        value = []
        for f in fields:
            target, colon, step = f.rpartition(":")
            if not colon or not target:
                raise Fault("%s: step row '%s' is not CONTROL:STEP" % (where, f))
            value.append((control_on(page, target, where)["id"], signed(step, where, -32768, 32767)))
    elif name == "tabs":
        if not fields:
            raise Fault("%s: extra tabs needs at least one LABEL:CONTROL,..." % where)
        value = []
        for f in fields:
            label, colon, ids = f.partition(":")
            if not colon:
                raise Fault("%s: tab '%s' is not LABEL:CONTROL,..." % (where, f))
            shown = [control_on(page, r, where)["id"] for r in ids.split(",")] if ids else []
            value.append((number(label, where, 0xFFFF), shown))
    elif name == "preview":
        count(14)
        value = []
        for f in fields:
            if re.fullmatch(r"[A-Za-z_]\w*", f):
                if f not in symbols:
                    raise Fault("%s: symbol %s is not in the symbol table" % (where, f))
                value.append(symbols[f])
            else:
                value.append(number(f, where, 0xFFFF))
    elif name == "labels":
        count(3)
        value = (number(fields[0], where, 0xFFFF), number(fields[1], where, 0xFFFF), number(fields[2], where, 1))
    else:  # checks: item ids and FROM-TO ranges
        if not fields:
            raise Fault("%s: extra checks needs at least one item id" % where)
        value = []
        for f in fields:
            low, dash, high = f.partition("-")
            a = number(low, where, 0xFFFF)
            b = number(high, where, 0xFFFF) if dash else a
            if a == 0 or b < a:
                raise Fault("%s: '%s' is not an item id or a rising range of them" % (where, f))
            value.extend(range(a, b + 1))
        if len(value) > 0x7FFF:
            raise Fault("%s: extra checks lists more than %d items" % (where, 0x7FFF))
    c["extra"] = (name, value)


def read_symbols(path):
    table = {}
    for m in re.finditer(r'\{\s*\w+,\s*(\d+),\s*\d+,\s*"(\w+)"\s*\}', open(path, encoding="utf-8").read()):
        table[m.group(2)] = int(m.group(1))
    if not table:
        raise Fault("%s: no symbol rows found" % path)
    return table


def read_rows(path, symbols):
    pages, page, seen, extras = [], None, set(), []
    tok = re.compile(r'"((?:[^"\\]|\\.)*)"|(\S+)')
    for lineno, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.strip()
        where = "%s:%d" % (path, lineno)
        if not line or line.startswith("#"):
            continue
        parts = [(m.group(1) is not None, m.group(1) if m.group(1) is not None else m.group(2)) for m in tok.finditer(line)]
        words = [w for _, w in parts]
        if words[0] == "extra":
            if page is not None:
                raise Fault("%s: extra inside page %d" % (where, page["id"]))
            extras.append((words, where))
            continue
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
    for words, where in extras:
        read_extra(words, where, pages, symbols)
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


def extra_block(page, c, lines):
    """Writes the static block of a control's extra data; returns the row's extra pointer."""
    if not c.get("extra"):
        return "NULL"
    name, v = c["extra"]
    kind = EXTRA_KINDS[name][0]
    tag = "s_Extra%d_%d" % (page["id"], c["id"])
    if name == "adjust":
        lines.append("static const PictureAdjustExtra %s = {%d, {0, 0}, {%s}};" % (tag, kind, ", ".join(map(str, v))))
    elif name == "steps":
        lines.append("static const ScrollStepExtra %s = {%d, %d, %d, %d};" % ((tag, kind) + v))
    elif name == "greyinfo":
        lines.append("static const GreyedInfoExtra %s = {%d, 0, %d, %d};" % ((tag, kind) + v))
    elif name == "repeat":
        lines.append("static const StepButtonRow %s_Rows[%d] = {" % (tag, len(v)))
        lines.extend("    {%d, {0}, %d, {0}}," % row for row in v)
        lines.append("};")
        lines.append("static const StepButtonExtra %s = {%d, %d, {0}, %s_Rows};" % (tag, kind, len(v), tag))
    elif name == "tabs":
        for i, (_, shown) in enumerate(v):
            if shown:
                lines.append("static const UINT16 %s_Tab%d[%d] = {%s};" % (tag, i, len(shown), ", ".join(map(str, shown))))
        lines.append("static const TabPageRow %s_Tabs[%d] = {" % (tag, len(v)))
        for i, (label, shown) in enumerate(v):
            lines.append("    {%d, %d, {0}, %s}," % (label, len(shown), "%s_Tab%d" % (tag, i) if shown else "NULL"))
        lines.append("};")
        lines.append("static const TabPagesExtra %s = {%d, %d, {0}, %s_Tabs};" % (tag, kind, len(v), tag))
    elif name == "preview":
        lines.append("static const PreviewItemsExtra %s = {%d, {%s}};" % (tag, kind, ", ".join(map(str, v))))
    elif name == "labels":
        lines.append("static const ButtonLabelExtra %s = {%d, %d, %d, 0, %d};" % ((tag, kind) + v))
    else:  # checks: the item ids, then a 0 that ends the array for its reader
        lines.append("static const UINT16 %s[%d] = {%s, 0};" % (tag, len(v) + 1, ", ".join(map(str, v))))
        return "(void*)%s" % tag
    return "(void*)&%s" % tag


def write_tables(pages, out):
    lines = ["// Generated by ui64/pages/gen_pages.py from ui64/pages/page_rows.txt: do not edit.",
             '#include "pages/page_tables.h"', '#include "controls/ctl_extra.h"', ""]
    for p in pages:
        pointers = [extra_block(p, c, lines) for c in p["controls"]]
        lines.append("static const ControlRow s_Controls%d[%d] = {" % (p["id"], len(p["controls"])))
        for c, extra in zip(p["controls"], pointers):
            lines.append("    {%d, %d, %d, 0, %d, %d, %d, %d, %d, NULL, NULL, NULL, %s, 0x%Xu, 0, NULL, 0, %d, %d},"
                         % (c["symbolId"], c["id"], c["type"], c["help"], c["tip"], c["msg"], c["link"],
                            c["change"], extra, c["flags"], c["lockmsg"], c["lockitem"]))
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
        if p["flags"] & 0x4 or p["flags"] & FILE_DIALOG_FLAGS:
            style = "WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME|DS_SETFONT"
        else:
            style = "WS_CHILD|WS_CAPTION|DS_CONTROL|DS_SETFONT"
        helpid = " help %d" % p["help"] if p["help"] else ""
        have = {c["id"] for c in p["controls"]}
        standard = [r for r in FILE_DIALOG_CONTROLS if r[0] not in have and p["flags"] & FILE_DIALOG_NEEDS[r[0]]] \
            if p["flags"] & FILE_DIALOG_FLAGS else []
        height = p["h"] + (FILE_DIALOG_STRIP if standard else 0)
        lines.append('dialog %d %s 0 0 %d %d style %s%s font 8 "MS Shell Dlg"'
                     % (p["id"], c_string(p["caption"]), p["w"], height, style, helpid))
        half = (p["w"] - 15) // 2
        for cid, cls, cstyle, x, y, h in standard:
            left = 5 if x is not None else 10 + half
            lines.append('  control %s %d "" %d %d %d %d style %s' % (cls, cid, left, p["h"] + y, half, h, cstyle))
        # Group boxes last: at the bottom of the z-order, the controls they frame paint over them.
        ordered = [c for c in p["controls"] if c["type"] != 4] + [c for c in p["controls"] if c["type"] == 4]
        for c in ordered:
            cls, cstyle = ROW_CLASSES.get((p["id"], c["id"]), CLASSES[c["type"]])
            if c["type"] in (21, 24) and not owner_drawn(p, c):
                cstyle = "BS_PUSHBUTTON|WS_TABSTOP"
            if p["flags"] & FILE_DIALOG_FLAGS and c["id"] in FILE_DIALOG_CLASSES:
                cls, cstyle = FILE_DIALOG_CLASSES[c["id"]]
                if c["id"] == 1120 and p["flags"] & FILE_DIALOG_MULTI:
                    cstyle += "|LBS_EXTENDEDSEL"
            x, y, w, h = c["rect"]
            help_ = " help %d" % c["help"] if c["help"] else ""
            lines.append('  control %s %d %s %d %d %d %d style %s%s' % (cls, c["id"], c_string(c["text"]), x, y, w, h, cstyle, help_))
        lines.append("end")
    open(out, "w", encoding="utf-8").write("\n".join(lines) + "\n")


def read_texts(path):
    """The translations of a TEXTS file: text of ROWS -> text of the other language."""
    table = {}
    tok = r'"((?:[^"\\]|\\.)*)"'
    for lineno, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.strip()
        where = "%s:%d" % (path, lineno)
        if not line or line.startswith("#"):
            continue
        m = re.match(r"^%s\s+%s$" % (tok, tok), line)
        if not m:
            raise Fault('%s: a line needs "TEXT" "TRANSLATION"' % where)
        # Kept as written, as the texts of ROWS are.
        text, translation = m.groups()
        if text in table:
            raise Fault('%s: "%s" is given twice' % (where, text))
        if not text or not translation:
            raise Fault("%s: an empty text has no translation" % where)
        table[text] = translation
    return table


def translate(pages, table, path):
    """Puts the translation of every caption and control text in place."""
    used = set()
    def one(text, where):
        if not text:
            return text
        if text not in table:
            raise Fault('%s: no translation of "%s" (%s)' % (path, text, where))
        used.add(text)
        return table[text]
    for p in pages:
        p["caption"] = one(p["caption"], "page %d" % p["id"])
        for c in p["controls"]:
            c["text"] = one(c["text"], "page %d control %d" % (p["id"], c["id"]))
    unused = [t for t in table if t not in used]
    if unused:
        raise Fault('%s: "%s" is a text no page uses' % (path, unused[0]))


def write_names(pages, out):
    """The names the description's rule lines may give: every page's name and id, and per page
    its controls' symbols with their dialog ids, in table order. Data only, for the settings
    library (common/settings/tables/page_names.h), which every driver library carries."""
    lines = ["// Generated by ui64/pages/gen_pages.py from ui64/pages/page_rows.txt: do not edit.",
             '#include "settings/tables/page_names.h"', ""]
    lines.append("static const PageControlName s_Controls[%d] = {" % max(1, sum(len(p["controls"]) for p in pages)))
    first = []
    at = 0
    for p in pages:
        first.append(at)
        for c in p["controls"]:
            lines.append("    {%d, %d}," % (c["symbolId"], c["id"]))
            at += 1
    if not at:
        lines.append("    {0, 0},")
    lines.append("};")
    lines.append("")
    lines.append("static const PageNameRow s_Pages[%d] = {" % max(1, len(pages)))
    for p, f in zip(pages, first):
        lines.append("    {%s, %d, %d, %d}," % (c_string(p["name"]), p["id"], f, len(p["controls"])))
    if not pages:
        lines.append("    {NULL, 0, 0, 0},")
    lines.append("};")
    lines.append("")
    lines.append("const PageNameRow* TblPageNameRows(INT32* count)")
    lines.append("{")
    lines.append("    if (count) *count = %d;" % len(pages))
    lines.append("    return s_Pages;")
    lines.append("}")
    lines.append("")
    lines.append("const PageControlName* TblPageControlNames(void) { return s_Controls; }")
    open(out, "w", encoding="utf-8").write("\n".join(lines) + "\n")


# The control types that set a setting (check boxes, radio buttons, lists, choices, edits, spins
# and sliders), and the types whose text can label one.
SETTING_TYPES = {22, 41, 42, 43, 47, 48, 49, 50, 61, 62, 63, 23, 81, 82, 84, 85}
LABEL_STATIC, LABEL_GROUP, LABEL_CHECK, LABEL_RADIO = 1, 4, 22, 41


def overlaps(a0, alen, b0, blen):
    return a0 < b0 + blen and b0 < a0 + alen


def label_of(page, c):
    """The control whose text names the setting control c, as the page shows it: a check box
    by its own text; a radio button list by the group box around it or else by the text just
    above its top button (a label, a check box or a button of another list) that does not lie
    to its right; any other control by the label that ends just before its first line, or else
    the label just above it that starts where it starts, or else the group box around it. None when nothing on the page names it."""
    x, y, w, h = c["rect"]
    texts = [o for o in page["controls"] if o is not c and o["text"]]
    if c["type"] == LABEL_CHECK:
        return c if c["text"] else None
    def group_around(x, y):
        around = [g for g in texts if g["type"] == LABEL_GROUP and g["rect"][0] <= x < g["rect"][0] + g["rect"][2]
                  and g["rect"][1] <= y < g["rect"][1] + g["rect"][3]]
        # The innermost group: the smallest one.
        return min(around, key=lambda g: g["rect"][2] * g["rect"][3]) if around else None
    if c["type"] == LABEL_RADIO:
        buttons = [o for o in page["controls"] if o["symbol"] == c["symbol"]]
        top = min(buttons, key=lambda o: (o["rect"][1], o["rect"][0]))
        tx, ty = top["rect"][0], top["rect"][1]
        group = group_around(tx, ty)
        if group:
            return group
        above = [o for o in texts if o["type"] in (LABEL_STATIC, LABEL_CHECK, LABEL_RADIO) and o["symbol"] != c["symbol"]
                 and o["rect"][0] <= tx and 0 <= ty - (o["rect"][1] + o["rect"][3]) <= 6]
        return max(above, key=lambda o: o["rect"][1]) if above else None
    # Before it on its line: a label beside the control's first line of text, ending close to it.
    line = [o for o in texts if o["type"] == LABEL_STATIC and overlaps(o["rect"][1], o["rect"][3], y, min(h, 12))
            and 0 <= x - (o["rect"][0] + o["rect"][2]) <= 8]
    if line:
        return max(line, key=lambda o: o["rect"][0] + o["rect"][2])
    # Just above it: a label that starts where the control starts (not a column heading inside it).
    above = [o for o in texts if o["type"] == LABEL_STATIC and overlaps(o["rect"][0], o["rect"][2], x, w)
             and o["rect"][0] <= x + 2 and 0 <= y - (o["rect"][1] + o["rect"][3]) <= 6]
    if above:
        return max(above, key=lambda o: o["rect"][1])
    return group_around(x, y)


def heading_of(page, label):
    """The check box a label is indented under (the switch its setting belongs to: "Position:"
    under "Staple"), or None: the nearest check box above the label whose width spans the
    label's left edge from further left."""
    if label["type"] != LABEL_STATIC:
        return None
    x, y = label["rect"][0], label["rect"][1]
    boxes = [o for o in page["controls"] if o["type"] == LABEL_CHECK and o["text"] and o["rect"][0] < x
             < o["rect"][0] + o["rect"][2] and o["rect"][1] + o["rect"][3] <= y]
    return max(boxes, key=lambda o: o["rect"][1]) if boxes else None


def write_labels(pages, out):
    """Per page, one row for each setting control (a symbol of the pages' own, VPD_IDC_... or
    VPD_RADIOLIST_...): the dialog id of the control whose text names it, 0 for the page's
    caption when nothing on the page does, and that of the check box it is indented under (0:
    none). The texts stay in the language library's dialog templates, so that the words are
    those of the display language."""
    lines = ["// Generated by ui64/pages/gen_pages.py from ui64/pages/page_rows.txt: do not edit.",
             '#include "pages/page_labels.h"', ""]
    rows = []
    for p in pages:
        done = set()
        for c in p["controls"]:
            if c["type"] not in SETTING_TYPES or c["symbol"] in done:
                continue
            if not (c["symbol"].startswith("VPD_IDC_") or c["symbol"].startswith("VPD_RADIOLIST_")):
                continue
            done.add(c["symbol"])
            label = label_of(p, c)
            heading = heading_of(p, label) if label else None
            rows.append("    {%d, %d, %d, %d},  // %s: %s%s" % (
                c["symbolId"], p["id"], label["id"] if label else 0, heading["id"] if heading else 0, c["symbol"],
                (heading["text"] + " - ") if heading else "", label["text"] if label else "(caption) " + p["caption"]))
    lines.append("static const PgLabelRow s_Labels[%d] = {" % max(1, len(rows)))
    lines += rows or ["    {0, 0, 0, 0},"]
    lines.append("};")
    lines.append("")
    lines.append("const PgLabelRow* PgLabelRows(INT32* count)")
    lines.append("{")
    lines.append("    if (count) *count = %d;" % len(rows))
    lines.append("    return s_Labels;")
    lines.append("}")
    open(out, "w", encoding="utf-8").write("\n".join(lines) + "\n")


WRITERS = {"--tables": write_tables, "--dialogs": write_dialogs, "--names": write_names, "--labels": write_labels}


def main(argv):
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    named_path = texts_path = None
    if len(argv) == 7 and argv[5] == "--named":
        named_path = argv[6]
        argv = argv[:5]
    elif len(argv) == 7 and argv[5] == "--texts" and argv[1] == "--dialogs":
        texts_path = argv[6]
        argv = argv[:5]
    if len(argv) != 5 or argv[1] not in WRITERS:
        sys.stderr.write("gen_pages: usage: gen_pages.py --tables|--dialogs|--names|--labels OUT ROWS SYMBOLS [--named NAMED]"
                         " | --dialogs OUT ROWS SYMBOLS --texts TEXTS\n")
        return 2
    try:
        symbols = read_symbols(argv[4])
        pages = read_rows(argv[3], symbols)
        if named_path:
            check_named(pages, read_named(named_path))
        for p in pages:
            p["symbolId"] = symbols[p["name"]]
        if texts_path:
            translate(pages, read_texts(texts_path), texts_path)
        WRITERS[argv[1]](pages, argv[2])
    except (Fault, OSError) as e:
        sys.stderr.write("gen_pages: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Checks that page, control, picture and query ids come from their one header each.

The headers: common/settings/context/context_page_ids.h (PAGE_), context_control_ids.h (CTL_),
context_query_ids.h (QUERY_) and common/settings/resources/res_picture_ids.h (PIC_). Reported:
- an enum entry, constant or #define of such an id outside its header, in common/, ui64/, gr64/
  or exclude/: a name of the prefixes PAGE_, CTL_, PIC_, QUERY_, IDC_, CONTROL_, PICTURE_,
  DLG_PAGE_, DLG_CONTROL_ or DLG_QUERY_ given a number (the constants of those prefixes that
  are no ids are listed in NOT_IDS); and a name of any other form with the word PAGE, CONTROL
  or CTL in it given the number (1000 or more) of a page or of a control of the page rows;
- a header's name defined twice (in one header or in two);
- one number given two names in the page, picture or query header; in the control header two
  names of one control (the same symbol of the model's page rows), as a control id is unique
  only within its page;
- a page or control whose comment is not the model's symbol of that number in
  ui64/pages/page_rows.txt (a control that no page row holds has the comment "none", and
  fails once a row holds it);
- a bare number (1000 or more) where the code expects a page or control id, in common/, ui64/,
  gr64/ or exclude/: in an argument of a call to a function of the tree whose declaration names
  that parameter pageId, controlId or comboId (CtxFindPageById, CtxFindControlByItem, ...), or
  of the system's dialog-item calls (GetDlgItem, SetDlgItemTextW, ...: the control argument);
  and on either side of == or != with a name ending in pageId, PageId, controlId, ControlId,
  comboId, toPage or fromPage. Numbers in data tables, in switch cases and in calls of other
  names are not seen.
Files named in scripts/id_headers_allowed.txt (the ones not converted yet, one a line with the
reason) are not read for the first rule; a line naming a file that no longer has a local id
fails, so the list only shrinks.
Usage: id_headers.py [--top DIR] reads the tree at DIR instead (a check of the check).
Exits 1 when it finds any, 2 for a wrong command line or when a header cannot be read."""
import os, re, sys

FOLDERS = ("common", "ui64", "gr64", "exclude")
HEADERS = {
    "PAGE": "common/settings/context/context_page_ids.h",
    "CTL": "common/settings/context/context_control_ids.h",
    "QUERY": "common/settings/context/context_query_ids.h",
    "PIC": "common/settings/resources/res_picture_ids.h",
}
ROWS = "ui64/pages/page_rows.txt"
# The comment of a control that no page row of the model holds (other models' pages do).
NO_ROW = "none"
ALLOWED = "scripts/id_headers_allowed.txt"
ID_PREFIX = r"(?:PAGE|CTL|PIC|QUERY|IDC|CONTROL|PICTURE|DLG_PAGE|DLG_CONTROL|DLG_QUERY)_"
# Constants of those prefixes that are no ids: control types, window extra slots, timers,
# flags, limits and layout words of the controls and pages, the sizes of the page forms.
NOT_IDS = re.compile(r"(?:CTL_(?:TYPE|EXTRA|REPEAT|MSG|FLAG|PREVIEW_BOX|MAX|NUM|LABEL|PICTURE_NO)_"
                     r"|CONTROL_(?:STATE|LABEL)_|PICTURE_(?:LAYOUT|KEY|CENTRED|PLAIN|WORDS|FIRST_SETTING)"
                     r"|PAGE_(?:FORM_|ON_SHEETS|IS_DIALOG)|DLG_CONTROL_(?:SAVES_PRESET|NO_CONTEXT_HELP))")
NUMBER = r"(?:0[xX][0-9a-fA-F]+|\d+)[uU]?"
# An enum entry or a constant "NAME = number", or "#define NAME number".
LOCAL = re.compile(r"\b(%s\w+)\s*=\s*(%s)\b|^\s*#\s*define\s+(%s\w+)\s+\(?(%s)\)?\s*$" % (ID_PREFIX, NUMBER, ID_PREFIX, NUMBER), re.M)
# A name with the word PAGE, CONTROL or CTL in it given a number.
WORDED = re.compile(r"\b(\w*?(?<![A-Z0-9])(PAGE|CONTROL|CTL)(?![A-Z0-9])\w*)\s*=\s*(\d+)\b")
ENTRY = re.compile(r"^\s*(\w+) = (\d+),(?:\s*//\s*(\S+))?", re.M)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
# A declaration or definition: a name, then parameters that each have a type and a name.
DECLARED = re.compile(r"\b([A-Za-z_]\w*)\s*\(([^()]*)\)\s*(?:;|\{|const\b)")
KEYWORDS = {"if", "while", "for", "switch", "return", "sizeof", "catch"}
PARAMETER = re.compile(r"^(?:void|(?:const\s+)?[A-Za-z_][\w:<>]*(?:\s*[*&]+\s*|\s+)(?:const\s+)?[*&]*\s*[A-Za-z_]\w*(?:\s*\[\w*\])?(?:\s*=\s*[^,]+)?)$")
ID_PARAMETER = re.compile(r"(?:^|\W)(pageId|controlId|comboId)\s*$")
# The system's dialog-item calls, by the position of their control argument.
SYSTEM_ID_CALLS = {"GetDlgItem": (1, "control"), "GetDlgItemTextW": (1, "control"), "SetDlgItemTextW": (1, "control"),
                   "SendDlgItemMessageW": (1, "control"), "GetDlgItemInt": (1, "control"), "SetDlgItemInt": (1, "control"),
                   "CheckDlgButton": (1, "control"), "IsDlgButtonChecked": (1, "control")}
BARE = re.compile(r"(?<![\w.])(\d{4,})[uUlL]*(?![\w.])")
ID_NAME = r"\b(?:[\w.>-]*?(?:pageId|PageId|controlId|ControlId|comboId|toPage|fromPage))"
COMPARED = re.compile(r"%s\s*[!=]=\s*(\d+)\b|(?<![\w.])(\d+)\s*[!=]=\s*%s\b" % (ID_NAME, ID_NAME))


def model_symbols(path):
    """The page symbols by number and the set of (control symbol, number) of the page rows."""
    pages, controls = {}, set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"page (\d+) (\S+)", line)
            if m:
                pages[int(m.group(1))] = m.group(2)
                continue
            m = re.match(r"\s+(\w+) (\d+) \d+ ", line)
            if m:
                controls.add((m.group(1), int(m.group(2))))
    return pages, controls


def blank(text):
    """The text with its comments and string literals blanked (newlines kept)."""
    text = COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    return STRING.sub(lambda m: " " * len(m.group(0)), text)


def id_parameters(texts):
    """{function: [(argument index, "page" or "control")]} of the declarations that name a
    parameter pageId, controlId or comboId, with the system's dialog-item calls."""
    found = {name: [where] for name, where in SYSTEM_ID_CALLS.items()}
    for text in texts:
        for m in DECLARED.finditer(text):
            params = [p.strip() for p in m.group(2).split(",")]
            if m.group(1) in KEYWORDS or not all(PARAMETER.match(p) for p in params):
                continue  # a call or a statement, not a declaration
            for i, p in enumerate(params):
                q = ID_PARAMETER.search(p.split("=")[0])
                if q:
                    where = (i, "page" if q.group(1) == "pageId" else "control")
                    if where not in found.setdefault(m.group(1), []):
                        found[m.group(1)].append(where)
    return found


def call_arguments(text, start):
    """The top-level arguments (text, offset) of the call whose "(" is at start."""
    args, depth, at = [], 0, start + 1
    for i in range(start, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append((text[at:i], at))
                return args
        elif c == "," and depth == 1:
            args.append((text[at:i], at))
            at = i + 1
    return args


def bare_ids(text, calls):
    """(offset, words) of each bare page or control number in an id argument or comparison."""
    found = []
    if calls:
        pattern = re.compile(r"\b(%s)\s*\(" % "|".join(sorted(calls)))
        for m in pattern.finditer(text):
            args = call_arguments(text, m.end() - 1)
            for index, kind in calls[m.group(1)]:
                if index < len(args):
                    arg, at = args[index]
                    if re.match(r"\s*(?:[A-Za-z_]\w*\s+)+[A-Za-z_]\w*\s*$", arg):
                        continue  # a declaration's parameter
                    for b in BARE.finditer(arg):
                        found.append((at + b.start(), "bare %s id %s in %s()" % (kind, b.group(1), m.group(1))))
    for m in COMPARED.finditer(text):
        if int(m.group(1) or m.group(2)) < 1000:
            continue
        found.append((m.start(), "bare id %s compared with a page or control id" % (m.group(1) or m.group(2))))
    return found


def main(args):
    if "--help" in args or "-h" in args:
        print(__doc__)
        return 0
    top = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    if args[:1] == ["--top"] and len(args) == 2:
        top = os.path.abspath(args[1])
    elif args:
        print("id_headers: unknown arguments %s (usage: id_headers.py [--top DIR])" % " ".join(args))
        return 2
    faults = []
    defined = {}
    try:
        pages, controls = model_symbols(os.path.join(top, ROWS))
        for kind, rel in sorted(HEADERS.items()):
            with open(os.path.join(top, rel), encoding="utf-8") as f:
                text = f.read()
            by_number = {}
            for m in ENTRY.finditer(text):
                name, value, symbol = m.group(1), int(m.group(2)), m.group(3)
                line = text.count("\n", 0, m.start()) + 1
                where = "%s:%d" % (rel, line)
                if not name.startswith(kind + "_"):
                    faults.append("%s: %s is not a %s_ name" % (where, name, kind))
                if name in defined:
                    faults.append("%s: %s defined twice (first at %s)" % (where, name, defined[name]))
                    continue
                defined[name] = where
                if kind == "PAGE" and pages.get(value) != symbol:
                    faults.append("%s: page %d is %s in %s, not %s" % (where, value, pages.get(value, "no page"), ROWS, symbol))
                if kind == "CTL" and symbol == NO_ROW:
                    if value in {n for _, n in controls}:
                        faults.append("%s: control %d is in %s: name its symbol, not %s" % (where, value, ROWS, NO_ROW))
                elif kind == "CTL" and (symbol, value) not in controls:
                    faults.append("%s: no control %s of id %d in %s" % (where, symbol, value, ROWS))
                same = symbol if kind == "CTL" else None
                key = (value, same)
                if key in by_number:
                    faults.append("%s: %s and %s name one %s %d" % (where, by_number[key], name, "control" if kind == "CTL" else kind.lower(), value))
                else:
                    by_number[key] = name
        allowed = {}
        path = os.path.join(top, ALLOWED)
        if os.path.isfile(path):
            with open(path, encoding="utf-8") as f:
                for n, line in enumerate(f, 1):
                    line = line.split("#", 1)[0].strip()
                    if line:
                        allowed[line.split()[0]] = n
    except OSError as e:
        print("id_headers: cannot read %s: %s" % (e.filename, e.strerror))
        return 2
    headers = set(HEADERS.values())
    still = set()
    sources = []
    for folder in FOLDERS:
        for d, dirs, files in os.walk(os.path.join(top, folder)):
            dirs.sort()
            for f in sorted(files):
                if not f.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(d, f)
                rel = os.path.relpath(path, top).replace(os.sep, "/")
                if rel in headers:
                    continue
                with open(path, encoding="utf-8", errors="replace") as fh:
                    text = COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), fh.read())
                sources.append((rel, text))
                local = [(m.start(), m.group(1) or m.group(3)) for m in LOCAL.finditer(text)]
                seen = {start for start, _ in local}
                control_ids = {n for _, n in controls}
                for m in WORDED.finditer(text):
                    value = int(m.group(3))
                    if m.start() in seen or value < 1000:
                        continue
                    if value in (pages if m.group(2) == "PAGE" else control_ids):
                        local.append((m.start(), m.group(1)))
                for start, name in sorted(local):
                    if NOT_IDS.match(name):
                        continue
                    if rel in allowed:
                        still.add(rel)
                        continue
                    line = text.count("\n", 0, start) + 1
                    faults.append("%s:%d: %s numbered outside its id header" % (rel, line, name))
    calls = id_parameters(blank(text) for _, text in sources)
    for rel, text in sources:
        text = blank(text)
        for start, words in sorted(bare_ids(text, calls)):
            faults.append("%s:%d: %s" % (rel, text.count("\n", 0, start) + 1, words))
    for rel, n in sorted(allowed.items()):
        if rel not in still:
            faults.append("%s:%d: %s has no local id now: remove its line" % (ALLOWED, n, rel))
    for fault in faults:
        print(fault)
    print("%d id names in %d headers, %d files still allowed local ids, %d faults" % (len(defined), len(HEADERS), len(still), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

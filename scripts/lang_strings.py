#!/usr/bin/env python3
"""Checks the sources of the two language libraries against each other and against the code.

The libraries: modules/VX95R1us/strings.txt (English) and modules/VX95R1gm/strings.txt (German).
Reported are
- a string id that one library has and the other lacks (unless ONE_LIBRARY_ONLY names it with
  its reason), and an id declared twice in one library;
- a format whose argument kinds differ between the two, or an id that is a format in one library
  and a plain string in the other (the callers pass the same arguments whatever the language);
- a string id that the code names, as a constant it passes to the string loader or to a message
  box, that a library lacks or holds empty (unless EMPTY_ON_PURPOSE names it): the constants are
  the names given a number in the driver's sources (upper-case enumerators and macros, and the
  k-named constants), found as the id argument of ResLoadString, ResLoadStringMemo, the
  message-box calls, a MessageRequest's messageId or captionId, every constant whose name says it
  is a message, warning or string id (NAMED_ID: MSG_, WARN_, STR_ after an optional prefix,
  kMsg..., k...Caption), save those NOT_STRING_IDS names, and the string columns of the code's
  tables of string ids (STRING_TABLES);
- a name so passed that no number can be found for.
Takes no arguments (--help prints this). Prints one line for each; exits 1 when it finds any, 2
when a file cannot be read or the command line is wrong."""
import os, re, sys

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ENGLISH = os.path.join("modules", "VX95R1us", "strings.txt")
GERMAN = os.path.join("modules", "VX95R1gm", "strings.txt")
FOLDERS = ("common", "ui64", "gr64", "exclude")

# Ids that one library has on purpose and the other not: id -> reason. None today.
ONE_LIBRARY_ONLY = {}
# Ids the code asks for whose text is empty on purpose: id -> reason.
EMPTY_ON_PURPOSE = {}

# The calls that take a string id, with the position of the id among their arguments.
ID_ARGUMENT = {"ResLoadString": 1, "ResLoadStringMemo": 1, "DlgShowWarning": 2, "DlgAskWarningOkCancel": 2,
               "DlgShowWarningWithText": 2, "DlgShowMessageStyled": 2, "DlgShowWarningBox": 2,
               "DlgOpenProgress": 2, "ModWarn": 2}
ASSIGNED = re.compile(r"\.(?:messageId|captionId)\s*=\s*([A-Z][A-Z0-9_]+|k[A-Z][A-Za-z0-9]*)\s*;")
CONSTANT = re.compile(r"\b([A-Z][A-Z0-9_]*[A-Z0-9]|k[A-Z][A-Za-z0-9]*)\b")
NAMED_ID = re.compile(r"^(?:(?:[A-Z]+_)?(?:MSG|WARN|STR)_[A-Z0-9_]+|kMsg[A-Za-z0-9]+|k[A-Za-z0-9]*Caption)$")
# Tables of the code whose rows hold string ids: file, table name, the columns (from 0) that do.
STRING_TABLES = [
    (os.path.join("ui64", "pages", "dlg_file_dialogs.cpp"), "kKinds", (2, 3, 6)),  # filters and title
    (os.path.join("ui64", "modules", "mod_cover_dlg.cpp"), "kKinds", (0, 1, 2, 3)),  # chapter kinds
    (os.path.join("ui64", "modules", "mod_cover_dlg.cpp"), "kPrints", (0, 1, 2)),  # chapter printing
]
# Names of that form that are no string ids: name -> what they are.
NOT_STRING_IDS = {"MSG_FOCUS_ALERT_CONTROL": "a window message of the print-type dialog"}
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def read(path):
    with open(os.path.join(TOP, path), encoding="utf-8") as f:
        return f.read()


def library(path, problems):
    """id -> (kind, argument kinds or None, text) of the string and format lines of a library."""
    out = {}
    for number, line in enumerate(read(path).splitlines(), 1):
        m = re.match(r'^(string|format)\s+(\d+)\s+(?:([-a-zA-Z]+)\s+)?"(.*)"\s*$', line)
        if not m:
            if re.match(r"^(string|format)\b", line):
                problems.append("%s:%d: a string line that cannot be read" % (path, number))
            continue
        kind, sid, kinds, text = m.group(1), int(m.group(2)), m.group(3), m.group(4)
        if sid in out:
            problems.append("%s:%d: string %d is declared twice" % (path, number, sid))
        out[sid] = (kind, kinds if kind == "format" else None, text)
    return out


def arguments(text, start):
    """The comma-separated arguments of the call whose '(' is just before text[start]."""
    depth, current, parts, i = 1, "", [], start
    while i < len(text) and depth:
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if depth == 1 and c == ",":
            parts.append(current.strip())
            current = ""
        elif depth:
            current += c
        i += 1
    parts.append(current.strip())
    return parts


def code_ids(problems):
    """id -> the places that name it, from the constants the code passes as string ids."""
    texts = {}
    for folder in FOLDERS:
        for root, _, files in os.walk(os.path.join(TOP, folder)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(root, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        texts[os.path.relpath(path, TOP)] = COMMENT.sub("", f.read())
    # Every upper-case name given a number (an enumerator or a macro), by file.
    values = {}
    for path, text in texts.items():
        for m in re.finditer(r"\b([A-Z][A-Z0-9_]+|k[A-Z][A-Za-z0-9]*)\s*=\s*(\d+)\s*[,;}\n]|#define\s+([A-Z][A-Z0-9_]+)\s+(\d+)\b", text):
            values.setdefault(path, {})[m.group(1) or m.group(3)] = int(m.group(2) or m.group(4))
    found = {}
    for path, v in values.items():
        for name, value in v.items():
            if NAMED_ID.match(name) and name not in NOT_STRING_IDS:
                found.setdefault(value, []).append("%s (%s)" % (name, path))
    for path, table, columns in STRING_TABLES:
        m = re.search(r"\b%s\s*\[[^\]]*\]\s*=\s*\{" % table, texts.get(path, ""))
        if not m:
            problems.append("%s: the table %s of string ids is not there" % (path, table))
            continue
        body = texts[path][m.end():texts[path].index("};", m.end())]
        rows = re.findall(r"\{([^{}]*)\}", body) or [body]
        for row in rows:
            cells = [c.strip() for c in row.split(",")]
            for k in columns:
                if k < len(cells) and re.match(r"^\d+$", cells[k]) and int(cells[k]):
                    found.setdefault(int(cells[k]), []).append("%s of %s" % (table, path))
    for path, text in texts.items():
        names = []
        for call, index in ID_ARGUMENT.items():
            for m in re.finditer(r"\b%s\s*\(" % call, text):
                parts = arguments(text, m.end())
                if len(parts) > index and not re.match(r"^(?:const\s+)?(?:UINT|UINT16|INT32|WORD)\b", parts[index]):
                    names += [(n, text.count("\n", 0, m.start()) + 1) for n in CONSTANT.findall(parts[index])]
        for m in ASSIGNED.finditer(text):
            names.append((m.group(1), text.count("\n", 0, m.start()) + 1))
        for name, line in names:
            if name in ("TRUE", "FALSE", "NULL", "UINT", "UINT16", "INT32", "LONG_PTR", "LPWSTR", "WCHAR"):
                continue
            value = values.get(path, {}).get(name)
            if value is None:
                # A header's constant: the one file that gives the name a number.
                homes = [v[name] for p, v in values.items() if p.endswith(".h") and name in v]
                value = homes[0] if len(set(homes)) == 1 else None
            if value is None:
                problems.append("%s:%d: %s is passed as a string id but has no number" % (path, line, name))
                continue
            found.setdefault(value, []).append("%s (%s:%d)" % (name, path, line))
    return found


def main(argv):
    if argv[1:] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    if argv[1:]:
        print("lang_strings: takes no arguments (--help tells what it checks)")
        return 2
    problems = []
    try:
        english = library(ENGLISH, problems)
        german = library(GERMAN, problems)
    except OSError as e:
        print("lang_strings: cannot read a library's source: %s" % e)
        return 2
    for sid in sorted(set(english) ^ set(german)):
        if sid in ONE_LIBRARY_ONLY:
            continue
        where, lacks = (ENGLISH, GERMAN) if sid in english else (GERMAN, ENGLISH)
        problems.append("string %d is in %s only, %s lacks it" % (sid, where, lacks))
    for sid in sorted(set(english) & set(german)):
        (ek, ea, _), (gk, ga, _) = english[sid], german[sid]
        if ek != gk:
            problems.append("string %d is a %s in English and a %s in German" % (sid, ek, gk))
        elif ea != ga:
            problems.append("format %d takes %s in English and %s in German" % (sid, ea, ga))
    for sid in sorted(ONE_LIBRARY_ONLY):
        if sid in english and sid in german:
            problems.append("string %d is in both libraries now: take it off ONE_LIBRARY_ONLY" % sid)
    for sid, places in sorted(code_ids(problems).items()):
        if sid in EMPTY_ON_PURPOSE:
            continue
        for path, lib in ((ENGLISH, english), (GERMAN, german)):
            if sid not in lib or lib[sid][2] == "":
                problems.append("string %d, named by the code as %s, is missing or empty in %s" % (sid, places[0], path))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

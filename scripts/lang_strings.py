#!/usr/bin/env python3
"""Checks the sources of the two language libraries against each other and against the code.

The libraries: modules/VX95R1us/strings.txt (English) and modules/VX95R1gm/strings.txt (German).
The ids of the strings the driver's code asks for by name: common/settings/resources/res_string_ids.h.
Reported are
- a string id that one library has and the other lacks (unless ONE_LIBRARY_ONLY names it with
  its reason), and an id declared twice in one library;
- a format whose argument kinds differ between the two, or an id that is a format in one library
  and a plain string in the other (the callers pass the same arguments whatever the language);
- in the header: a name declared twice, a number given two names, a name no driver source uses,
  and an id that a library lacks or holds empty (unless EMPTY_ON_PURPOSE names it);
- in the driver's sources (common/, ui64/, gr64/, exclude/): a string id named anywhere but the
  header (an upper-case enumerator or macro, or a k-named constant, given a number, whose name
  says it is a message, warning or string id: NAMED_ID, save the NOT_STRING_IDS names); a STR_
  name the header does not declare; the id argument of the string loader (ResLoadString,
  ResLoadStringMemo, ResLoadLibraryString), of the message boxes, of the progress window or of
  ModWarn, or a MessageRequest's messageId or captionId, that is a number or holds a number, or
  names a constant other than the header's; and a number in a string column of the code's tables
  of string ids (STRING_TABLES), which name the header's ids;
- a string with a placeholder (a "format" of the libraries) shown through a call that fills
  nothing in: passed to a message box that takes no argument (DlgShowWarning, DlgAskWarningOkCancel,
  DlgShowMessageStyled, DlgShowWarningBox, ModWarn) or to the progress window; loaded by the string
  loader in a function that formats nothing (no wsprintfW, StringCchPrintfW, FormatMessageW ...);
  or given to a message request whose function sets no argument kind;
- the status library (statusdata/): a string id its tables name (the state and message texts of
  each message row, the names of the trays and options, the separator) that its English strings
  (statusdata/res/strings_en.txt, the complete set) lack, and an id of another language's strings
  that the English ones lack;
- the text library beside the help file (modules/VX95H1*/strings.txt): a string id of the
  document-start texts (HELP_TABLES) that a text library lacks or holds empty;
- the strings the driver loads by an option code, whatever model offers the option: the key of
  every row of the installed-options rule table (the options page and the settings summary write
  the key's string), every string the option-text table shows an option through, and every
  option of a value map whose value name makes it a string (IDS_), that a library lacks or holds
  empty;
- a label of the settings summary that names a unit, "(MB)", whose value's display text (the
  strings of the options of the value's map) carries that unit again ("256 MB");
- a string of either library whose text is empty, unless EMPTY_ON_PURPOSE names it (the driver
  loads every id the libraries hold; an empty text reads as a missing one).
--list prints instead every use of a header name in the driver's sources, one "file<TAB>id<TAB>name"
a line in the order of the files and of the uses, and exits 0.
Takes no other arguments (--help prints this). Prints one line for each problem; exits 1 when it
finds any, 2 when a file cannot be read or the command line is wrong."""
import os, re, sys

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ENGLISH = os.path.join("modules", "VX95R1us", "strings.txt")
GERMAN = os.path.join("modules", "VX95R1gm", "strings.txt")
HEADER = os.path.join("common", "settings", "resources", "res_string_ids.h")
FOLDERS = ("common", "ui64", "gr64", "exclude")

# Ids that one library has on purpose and the other not: id -> reason. None today.
ONE_LIBRARY_ONLY = {}
# Ids whose text is empty on purpose: id -> reason.
EMPTY_ON_PURPOSE = {1202: "the spacer of the settings summary: an entry with an empty label leaves an empty line"}

# The calls that take a string id, with the position of the id among their arguments.
ID_ARGUMENT = {"ResLoadString": 1, "ResLoadStringMemo": 1, "ResLoadLibraryString": 1, "DlgShowWarning": 2,
               "DlgAskWarningOkCancel": 2, "DlgShowWarningWithText": 2, "DlgShowMessageStyled": 2,
               "DlgShowWarningBox": 2, "DlgOpenProgress": 2, "ModWarn": 2}
ASSIGNED = re.compile(r"\.(?:messageId|captionId)\s*=(?!=)\s*([^;]+);")
CONSTANT = re.compile(r"\b([A-Z][A-Z0-9_]*[A-Z0-9]|k[A-Z][A-Za-z0-9]*)\b")
# A number in an id argument: a decimal literal (a hexadecimal one is a mask, as in id & 0xFFFF).
NUMBER = re.compile(r"(?<![\w.])([1-9][0-9]*)[uU]?(?![\w.])")
NOT_CONSTANTS = {"TRUE", "FALSE", "NULL", "UINT", "UINT16", "INT32", "WORD", "LONG_PTR", "LPWSTR", "WCHAR"}
HEADER_NAME = re.compile(r"\bSTR_[A-Z0-9_]+\b")
DEFINED = re.compile(r"\b([A-Z][A-Z0-9_]+|k[A-Z][A-Za-z0-9]*)\s*=\s*(\d+)[uU]?\s*[,;}\n]|#define\s+([A-Z][A-Z0-9_]+)\s+\(?(\d+)[uU]?\b")
NAMED_ID = re.compile(r"^(?:(?:[A-Z]+_)?(?:MSG|WARN|STR)_[A-Z0-9_]+|kMsg[A-Za-z0-9]+|k[A-Za-z0-9]*Caption)$")
# Tables of the code whose rows hold string ids: file, table name, the columns (from 0) that do.
STRING_TABLES = [
    (os.path.join("ui64", "pages", "dlg_file_dialogs.cpp"), "kKinds", (2, 3, 6)),  # filters and title
    (os.path.join("ui64", "modules", "mod_cover_dlg.cpp"), "kKinds", (0, 1, 2, 3)),  # chapter kinds
    (os.path.join("ui64", "modules", "mod_cover_dlg.cpp"), "kPrints", (0, 1, 2)),  # chapter printing
    (os.path.join("gr64", "tpl_page_forms.cpp"), "PageFormNameTable", (1,)),  # page-number forms
]
# Names of that form that are no string ids: name -> what they are.
NOT_STRING_IDS = {"MSG_FOCUS_ALERT_CONTROL": "a window message of the print-type dialog"}
# The calls that show their string as it is, with nothing filled in.
UNFILLED_CALLS = ("DlgShowWarning", "DlgAskWarningOkCancel", "DlgShowMessageStyled", "DlgShowWarningBox", "DlgOpenProgress", "ModWarn")
LOADERS = ("ResLoadString", "ResLoadStringMemo", "ResLoadLibraryString")
FORMATTING = re.compile(r"\b(?:wsprintfW|wvsprintfW|StringCchPrintfW|StringCbPrintfW|StringCchVPrintfW|swprintf|_snwprintf|FormatMessageW|ResFormatText)\s*\(")
ARGUMENT_KIND = re.compile(r"\.argumentKind\s*=(?!=)\s*(?!0\s*;|DLG_ARG_NONE)")
# Comments become blanks of the same length, so that offsets keep their lines.
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def blank_comments(text):
    return COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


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


def header_ids(problems):
    """name -> id of the header's enumerators, in the order declared; OSError when unreadable."""
    text = blank_comments(read(HEADER))
    names, numbers = {}, {}
    for m in re.finditer(r"\b(STR_[A-Z0-9_]+)\s*=\s*(\d+)\s*,", text):
        name, sid, line = m.group(1), int(m.group(2)), line_of(text, m.start())
        if name in names:
            problems.append("%s:%d: %s is declared twice" % (HEADER, line, name))
        if sid in numbers and numbers[sid] != name:
            problems.append("%s:%d: string %d has two names, %s and %s" % (HEADER, line, sid, numbers[sid], name))
        names[name] = sid
        numbers.setdefault(sid, name)
    if not names:
        problems.append("%s: declares no string id" % HEADER)
    return names


def sources():
    """path -> text (comments blanked) of the driver's sources, the header left out."""
    texts = {}
    for folder in FOLDERS:
        for root, dirs, files in os.walk(os.path.join(TOP, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(root, name)
                    rel = os.path.relpath(path, TOP)
                    if rel == HEADER:
                        continue
                    with open(path, encoding="utf-8", errors="replace") as f:
                        texts[rel] = blank_comments(f.read())
    return texts


def uses(texts, names):
    """(path, line, id, name) of every use of a header name, by file and then by place."""
    out = []
    for path in sorted(texts):
        text = texts[path]
        for m in HEADER_NAME.finditer(text):
            if m.group(0) in names:
                out.append((path, line_of(text, m.start()), names[m.group(0)], m.group(0)))
    return out


def check_code(texts, names, problems):
    """The driver's sources: string ids named or written anywhere but the header."""
    for path, text in sorted(texts.items()):
        # A string id given its number outside the header.
        for m in DEFINED.finditer(text):
            name = m.group(1) or m.group(3)
            if NAMED_ID.match(name) and name not in NOT_STRING_IDS:
                problems.append("%s:%d: %s numbers a string outside %s" % (path, line_of(text, m.start()), name, HEADER))
        for m in HEADER_NAME.finditer(text):
            if m.group(0) not in names:
                problems.append("%s:%d: %s is not a string id of %s" % (path, line_of(text, m.start()), m.group(0), HEADER))
        # The id arguments and the message requests' ids.
        passed = []
        for call, index in ID_ARGUMENT.items():
            for m in re.finditer(r"\b%s\s*\(" % call, text):
                parts = arguments(text, m.end())
                # (A declaration or definition of the call names the argument's type.)
                if len(parts) > index and not re.match(r"^(?:const\s+)?(?:UINT|UINT16|INT32|WORD)\b", parts[index]):
                    passed.append((call, parts[index], m.start()))
        for m in ASSIGNED.finditer(text):
            passed.append(("a message request", m.group(1).strip(), m.start()))
        for call, argument, offset in passed:
            line = line_of(text, offset)
            for n in NUMBER.findall(argument):
                problems.append("%s:%d: %s is given string %s as a number: name it in %s" % (path, line, call, n, HEADER))
            for n in CONSTANT.findall(argument):
                if n not in names and n not in NOT_CONSTANTS:
                    problems.append("%s:%d: %s is given %s, which is no string id of %s" % (path, line, call, n, HEADER))
    for path, table, columns in STRING_TABLES:
        text = texts.get(path, "")
        m = re.search(r"\b%s\s*\[[^\]]*\]\s*=\s*\{" % table, text)
        if not m:
            problems.append("%s: the table %s of string ids is not there" % (path, table))
            continue
        body = text[m.end():text.index("};", m.end())]
        rows = re.findall(r"\{([^{}]*)\}", body) or [body]
        for row in rows:
            cells = [c.strip() for c in row.split(",")]
            for k in columns:
                if k >= len(cells) or cells[k] == "0":
                    continue
                if cells[k] not in names:
                    problems.append("%s: %s holds %s where a string id of %s belongs" % (path, table, cells[k], HEADER))


def function_around(text, offset):
    """The text of the function whose body holds offset: from the last line that opens a body at
    the left margin ("{" first on its line, or a line ending in "{" that starts without blanks)
    before it to the next "}" at the left margin."""
    start = 0
    for m in re.finditer(r"(?m)^(?:\{|[A-Za-z_][^\n;]*\)\s*(?:const\s*)?\{)\s*$", text[:offset]):
        start = m.start()
    end = text.find("\n}", offset)
    return text[start:end if end >= 0 else len(text)]


def check_placeholders(texts, names, english, problems):
    """Strings with a placeholder, each shown only through a call that fills it."""
    formats = {name: sid for name, sid in names.items() if sid in english and english[sid][0] == "format"}
    for path, text in sorted(texts.items()):
        calls = [(c, i, "a message box that takes no argument") for c in UNFILLED_CALLS for i in [ID_ARGUMENT[c]]]
        calls += [(c, ID_ARGUMENT[c], "the string loader") for c in LOADERS]
        for call, index, what in calls:
            for m in re.finditer(r"\b%s\s*\(" % call, text):
                parts = arguments(text, m.end())
                if len(parts) <= index:
                    continue
                for name in HEADER_NAME.findall(parts[index]):
                    if name not in formats:
                        continue
                    if call in LOADERS and FORMATTING.search(function_around(text, m.start())):
                        continue
                    problems.append("%s:%d: string %d, %s, has a placeholder that %s (%s) leaves unfilled" %
                                    (path, line_of(text, m.start()), formats[name], name, call, what))
        for m in ASSIGNED.finditer(text):
            if not m.group(0).startswith(".messageId"):
                continue
            for name in HEADER_NAME.findall(m.group(1)):
                if name in formats and not ARGUMENT_KIND.search(function_around(text, m.start())):
                    problems.append("%s:%d: string %d, %s, has a placeholder but its message request fills nothing in" %
                                    (path, line_of(text, m.start()), formats[name], name))


# The tables that give a string id by an option code, found by their names wherever they live
# in the driver's sources: the installed-options rule rows (key first), the option-text rows
# (option code, string id), the value maps (stored value, option code, flags) with their
# directory of items, and the value-name rows (item, node, option code, ..., name, ...).
RULE_TABLE = "OptionRuleTable"
OPTION_TEXT_TABLE = "g_OptionTexts"
VALUE_MAP = re.compile(r"\b(g_ValueMap_\w+)\s*\[\s*\]\s*=\s*\{(.*?)\};", re.S)
VALUE_MAP_OWNER = re.compile(r"\{\s*(ITEM_\w+)\s*,\s*\d+\s*,\s*\d+\s*,\s*(g_ValueMap_\w+)\s*\}")
VALUE_NAME = re.compile(r'\{\s*(ITEM_\w+|0)\s*,\s*\d+\s*,\s*(\d+)\s*,\s*\d+\s*,\s*\d+\s*,\s*\d+\s*,\s*"(\w+)"\s*,\s*-?\d+\s*\}')
SUMMARY_ENTRIES = re.compile(r"\b(g_Page\d+)\s*\[\s*\]\s*=\s*\{(.*?)\};", re.S)
SUMMARY_ENTRY = re.compile(r"\{\s*(\d+)\s*,\s*(ITEM_\w+|0)\s*,\s*(ITEM_\w+|0)\s*\}")
# A unit the label names in brackets at its end: "Printer memory (MB): ".
LABEL_UNIT = re.compile(r"\(([^()]+)\)\s*:?\s*$")


def find_table(texts, name):
    """(path, body) of the first source that defines the table name[] = {...}; None without."""
    for path in sorted(texts):
        m = re.search(r"\b%s\s*\[[^\]]*\]\s*=\s*\{" % name, texts[path])
        if m:
            end = texts[path].find("};", m.end())
            return path, texts[path][m.end():end if end >= 0 else len(texts[path])]
    return None


def option_strings(texts):
    """string id -> where it is named, of the strings the driver loads by an option code, and
    (item name -> [option codes of its value maps that name a string]); problems for a table that
    is not there."""
    named, missing = {}, []
    found = find_table(texts, RULE_TABLE)
    if not found:
        missing.append("the installed-options rule table %s is not in the driver's sources" % RULE_TABLE)
    else:
        for row in re.findall(r"\{([^{}]*)\}", found[1]):
            key = row.split(",")[0].strip()
            if key.isdigit() and key != "0":
                named.setdefault(int(key), "%s: the key of a row of %s" % (found[0], RULE_TABLE))
    found = find_table(texts, OPTION_TEXT_TABLE)
    shown_through = set()
    if not found:
        missing.append("the option-text table %s is not in the driver's sources" % OPTION_TEXT_TABLE)
    else:
        for option, sid in re.findall(r"\{\s*(\d+)\s*,\s*(\d+)\s*\}", found[1]):
            if option != "0":
                shown_through.add(int(option))
                named.setdefault(int(sid), "%s: %s shows option %s through it" % (found[0], OPTION_TEXT_TABLE, option))
    maps, owners, names = {}, {}, {}
    for path, text in sorted(texts.items()):
        for m in VALUE_MAP.finditer(text):
            maps[m.group(1)] = (path, [int(c, 0) for c in re.findall(r"\{\s*-?\d+\s*,\s*(0[xX][0-9a-fA-F]+|\d+)\s*,", m.group(2))])
        for item, table in VALUE_MAP_OWNER.findall(text):
            owners.setdefault(table, []).append(item)
        for item, code, name in VALUE_NAME.findall(text):
            names.setdefault((item, int(code)), name)
    if not maps:
        missing.append("no value map (g_ValueMap_...) is in the driver's sources")
    by_item = {}
    for table, (path, codes) in sorted(maps.items()):
        for item in owners.get(table, []):
            for code in codes:
                name = names.get((item, code), "")
                # (An option the option-text table shows through another string is not loaded by its code.)
                if code in (0, 0xFFFF) or code in shown_through or not name.startswith("IDS_"):
                    continue
                by_item.setdefault(item, []).append(code)
                named.setdefault(code, "%s: %s, an option of %s in %s" % (path, name, item[5:], table))
    return named, by_item, missing


def check_option_strings(texts, libraries, problems):
    named, by_item, missing = option_strings(texts)
    problems.extend(missing)
    for sid in sorted(named):
        for path, lib in libraries:
            if sid not in lib or lib[sid][2] == "":
                problems.append("string %d (%s) is missing or empty in %s" % (sid, named[sid], path))
    return by_item


def check_label_units(texts, libraries, by_item, problems):
    """Summary labels that name a unit which their value's texts carry again."""
    found = False
    for path, text in sorted(texts.items()):
        for table, body in SUMMARY_ENTRIES.findall(text):
            found = True
            for label, _, value in SUMMARY_ENTRY.findall(body):
                if value == "0":
                    continue
                for lib_path, lib in libraries:
                    m = LABEL_UNIT.search(lib.get(int(label), ("", None, ""))[2])
                    if not m:
                        continue
                    unit = re.compile(r"(?<!\w)%s(?!\w)" % re.escape(m.group(1).strip()))
                    for code in by_item.get(value, []):
                        shown = lib.get(code, ("", None, ""))[2]
                        if unit.search(shown):
                            problems.append("%s: %s: label %s \"%s\" of %s names the unit %s that its value \"%s\" (string %d) "
                                            "carries again, in %s" % (path, table, label, lib[int(label)][2], value[5:],
                                                                     m.group(1), shown, code, lib_path))
                            break
    if not found:
        problems.append("the settings summary's lists (g_Page...) are not in the driver's sources")


def check_empty_texts(libraries, problems):
    for path, lib in libraries:
        for sid in sorted(lib):
            if lib[sid][2] == "" and sid not in EMPTY_ON_PURPOSE:
                problems.append("%s: string %d is empty (the driver shows nothing where it loads it)" % (path, sid))
    for sid in sorted(EMPTY_ON_PURPOSE):
        if all(sid in lib and lib[sid][2] != "" for _, lib in libraries):
            problems.append("string %d has a text now: take it off EMPTY_ON_PURPOSE" % sid)


STATUS_TABLES = os.path.join("statusdata", "pat_status_tables.cpp")
STATUS_HEADER = os.path.join("statusdata", "pat_internal.h")
STATUS_STRINGS = os.path.join("statusdata", "res")
# Rows of the status messages that have no text on purpose: id -> reason.
STATUS_WITHOUT_TEXT = {1500: "row 0 of the second family (code 10001) has no state text",
                       2500: "row 0 of the second family (code 10001) has no message"}


def check_status_library(problems):
    """The status library's tables against its English strings, and each language against English."""
    tables = blank_comments(read(STATUS_TABLES))
    named = {}
    for m in re.finditer(r"\{\s*(k\w+Messages)\s*,[^,]*,\s*(\d+)\s*,\s*(\d+)\s*\}", tables):
        body = re.search(r"\b%s\s*\[\s*\]\s*=\s*\{([^}]*)\}" % m.group(1), tables)
        if not body:
            problems.append("%s: the message rows %s are not there" % (STATUS_TABLES, m.group(1)))
            continue
        rows = len(re.findall(r"\b(?:0[xX][0-9a-fA-F]+|\d+)[uUlL]*\b", body.group(1)))
        for base in (int(m.group(2)), int(m.group(3))):
            for row in range(rows):
                named.setdefault(base + row, "row %d of %s" % (row, m.group(1)))
    for table in ("kPatNames", "kPatOptionNames"):
        body = re.search(r"\b%s\s*\[\s*\]\s*=\s*\{(.*?)\};" % table, tables, re.S)
        if not body:
            problems.append("%s: the table %s is not there" % (STATUS_TABLES, table))
            continue
        for key, sid in re.findall(r"\{\s*(\d+)\s*,\s*(\d+)\s*\}", body.group(1)):
            named.setdefault(int(sid), "%s row %s" % (table, key))
    for name, sid in re.findall(r"#define\s+(PAT_STRING_\w+)\s+(\d+)", read(STATUS_HEADER)):
        named.setdefault(int(sid), name)
    if not named:
        problems.append("%s: names no string" % STATUS_TABLES)
    languages = {}
    for name in sorted(os.listdir(os.path.join(TOP, STATUS_STRINGS))):
        if re.match(r"^strings_\w+\.txt$", name):
            ids = set(int(i) for i in re.findall(r'(?m)^string\s+(\d+)\s+"', read(os.path.join(STATUS_STRINGS, name))))
            languages[name] = ids
    english = languages.get("strings_en.txt")
    if english is None:
        problems.append("%s: no English strings (strings_en.txt)" % STATUS_STRINGS)
        return
    for sid in sorted(named):
        if sid not in english and sid not in STATUS_WITHOUT_TEXT:
            problems.append("status string %d, %s of %s, is missing in %s" % (sid, named[sid], STATUS_TABLES,
                                                                             os.path.join(STATUS_STRINGS, "strings_en.txt")))
    for sid in sorted(STATUS_WITHOUT_TEXT):
        if sid in english:
            problems.append("status string %d has a text now: take it off STATUS_WITHOUT_TEXT" % sid)
    for name, ids in sorted(languages.items()):
        for sid in sorted(ids - english):
            problems.append("status string %d is in %s only: the English strings lack it" % (sid, os.path.join(STATUS_STRINGS, name)))


# The tables of the text library beside the help file: file, table, the column (from 0) of its ids.
HELP_TABLES = [(os.path.join("ui64", "ui_tables.cpp"), "kDocStartTexts", 1)]


def check_help_libraries(problems):
    """The document-start texts against every text library beside a help file."""
    libraries = sorted(os.path.join("modules", d, "strings.txt") for d in os.listdir(os.path.join(TOP, "modules"))
                       if re.match(r"^VX95H1\w\w$", d) and os.path.isfile(os.path.join(TOP, "modules", d, "strings.txt")))
    if not libraries:
        problems.append("modules: no text library beside the help file (VX95H1*/strings.txt)")
        return
    texts = {path: library(path, problems) for path in libraries}
    for path, table, column in HELP_TABLES:
        text = blank_comments(read(path))
        m = re.search(r"\b%s\s*\[[^\]]*\]\s*=\s*\{" % table, text)
        if not m:
            problems.append("%s: the table %s of text-library ids is not there" % (path, table))
            continue
        body = text[m.end():text.index("};", m.end())]
        for row in re.findall(r"\{([^{}]*)\{?", body):
            cells = [c.strip() for c in row.split(",")]
            if len(cells) <= column or not cells[column].isdigit() or cells[column] == "0":
                continue
            sid = int(cells[column])
            for lib, strings in texts.items():
                if sid not in strings or strings[sid][2] == "":
                    problems.append("%s: %s names string %d, which %s lacks or holds empty" % (path, table, sid, lib))


def main(argv):
    if argv[1:] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    if argv[1:] not in ([], ["--list"]):
        print("lang_strings: takes no arguments but --list (--help tells what it checks)")
        return 2
    problems = []
    try:
        names = header_ids(problems)
        texts = sources()
        if argv[1:] == ["--list"]:
            for path, _, sid, name in uses(texts, names):
                print("%s\t%d\t%s" % (path, sid, name))
            return 0
        english = library(ENGLISH, problems)
        german = library(GERMAN, problems)
    except OSError as e:
        print("lang_strings: cannot read %s: %s" % (e.filename, e.strerror))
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
    used = set(name for _, _, _, name in uses(texts, names))
    for name, sid in names.items():
        if name not in used:
            problems.append("%s: %s is used by no driver source" % (HEADER, name))
        if sid in EMPTY_ON_PURPOSE:
            continue
        for path, lib in ((ENGLISH, english), (GERMAN, german)):
            if sid not in lib or lib[sid][2] == "":
                problems.append("string %d, %s of %s, is missing or empty in %s" % (sid, name, HEADER, path))
    check_code(texts, names, problems)
    check_placeholders(texts, names, english, problems)
    libraries = ((ENGLISH, english), (GERMAN, german))
    by_item = check_option_strings(texts, libraries, problems)
    check_label_units(texts, libraries, by_item, problems)
    check_empty_texts(libraries, problems)
    if os.path.isdir(os.path.join(TOP, "modules")) and os.path.isfile(os.path.join(TOP, HELP_TABLES[0][0])):
        try:
            check_help_libraries(problems)
        except OSError as e:
            print("lang_strings: cannot read %s: %s" % (e.filename, e.strerror))
            return 2
    if os.path.isdir(os.path.join(TOP, STATUS_STRINGS)):
        try:
            check_status_library(problems)
        except OSError as e:
            print("lang_strings: cannot read %s: %s" % (e.filename, e.strerror))
            return 2
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

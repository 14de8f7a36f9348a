#!/usr/bin/env python3
"""Finds item ids written as bare numbers in the data tables of common/, gr64/ and exclude/.

Every array of a row type that holds item ids is read (the row types and the places of their
item fields are listed below), and every array of 16-bit numbers (UINT16 or WORD, of one or two
dimensions); a field there that is a plain number naming an item of the generated header
common/settings/tables/item_ids.h is reported as file:line with the name to write. 0 and 0xFFFF
(end and "none" markers) and ids of rows without a name pass. Arrays whose first field holds
device values rather than item ids are named in VALUE_ARRAYS; 16-bit arrays of other numbers
(model, tray and code-page codes, control ids that happen to match an item) in OTHER_NUMBERS.
Usage: bare_item_ids.py [DIR...] reads the given folders instead (a check of the check).
Exits 1 when it finds any, 2 for an unknown option or when the header or a folder cannot be read."""
import os, re, sys

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FOLDERS = ("common", "gr64", "exclude")
HEADER = os.path.join(TOP, "common", "settings", "tables", "item_ids.h")

# Row type -> the indexes of its item-id fields (counted in the row's own braces).
ROW_ITEM_FIELDS = {
    "ItemCodePair": (0,), "FinisherRow": (0,), "ItemPlacementRow": (0,), "SymbolRow": (0,),
    "ValueNameRow": (0,), "ValueMapIndexRow": (0,), "ConditionChainEntry": (2,),
    "PjlCommandRow": (0,), "PjlWatermarkField": (3,), "JobCredFieldRow": (2,), "FallbackRow": (0,),
    "FallbackRange": (0, 1), "LockOverrideRow": (0, 1, 2), "SameSizeRow": (0,), "TplSpecialRow": (0,),
    "DocKeptText": (0,), "PdevPutBack": (0,), "ApiStatusItemRow": (1,), "ApiObjectColorRow": (2, 3, 4, 5),
    "PictureRegionShift": (0,), "PjlItemPair": (0, 1), "OptRuleRow": (1, 3), "OptSettingValue": (0,),
}
# Rows nested one level deeper (row type -> the row type of its second field's rows); none now.
NESTED = {}
# ItemCodePair lists of the bidi decoder whose first field is a device value.
VALUE_ARRAYS = {"g_Bidi6", "g_Bidi7", "g_Bidi8", "g_Bidi9", "g_BidiModel6"}

# 16-bit arrays that hold no item ids, as "file:array" with what they hold.
OTHER_NUMBERS = {
    "item_access.cpp:table": "code pages and character-set codes",
    "rule_accessors.cpp:kTray5PaperModels": "model codes",
    "rule_accessors.cpp:kFin4Models": "model codes",
    "rule_accessors.cpp:kAutoTrayModels": "model codes",
    "rule_accessors.cpp:kTrays158": "tray codes",
    "rule_accessors.cpp:kTrays144": "tray codes",
    "rule_accessors.cpp:kTrays162": "tray codes",
    "rule_finisher.cpp:kPunch123": "punch types",
    "rule_finisher.cpp:kPunch123And17": "punch types",
    "rule_finisher.cpp:kPunch123And33": "punch types",
    "rule_finisher.cpp:kPunch17": "punch types",
    "rule_finisher.cpp:kPunch33": "punch types",
    "rule_finisher.cpp:kPunch49": "punch types",
    "rule_finisher.cpp:kPunchDom4NA": "punch types",
    "rule_finisher.cpp:kPunchDom4EU": "punch types",
    "doc_jobcred.cpp:g_versions": "job-credential versions",
}
# Two-dimensional 16-bit arrays whose rows hold item ids in some fields only ("file:array" ->
# the fields); the others are item ids in every field.
NUMBER_ROW_FIELDS = {
    "loc_names.cpp:ranges": (0, 1),  # first item, last item, step
}

ARRAY = re.compile(r"\b(%s)\s+(\w+)\s*\[[^\]]*\]\s*=\s*\{" % "|".join(list(ROW_ITEM_FIELDS) + list(NESTED)))
# A 16-bit array: its element type, then one or more declarators "name[...]... = {".
NUMBERS = re.compile(r"\b(?:UINT16|WORD)\s+(?=\w+\s*\[)")
DECLARATOR = re.compile(r"\s*(\w+)\s*((?:\[[^\]]*\]\s*)+)=\s*\{")
NUMBER = re.compile(r"(?:\(\w+\))?\s*(0[xX][0-9a-fA-F]+|\d+)[uU]?")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def load_names():
    names = {}
    with open(HEADER, encoding="utf-8") as f:
        for name, value in re.findall(r"\b(ITEM_\w+) = (\d+),", f.read()):
            names[int(value)] = name
    return names


def groups(text, start):
    """The brace groups directly inside the group opening at text[start]: (offset, body)."""
    depth, out, begin = 0, [], None
    for i in range(start, len(text)):
        c = text[i]
        if c == "{":
            depth += 1
            if depth == 2:
                begin = i
        elif c == "}":
            if depth == 2:
                out.append((begin, text[begin + 1:i]))
            depth -= 1
            if depth == 0:
                return out, i
    return out, len(text)


def fields(body):
    out, depth, cur = [], 0, ""
    for c in body:
        if c in "{(":
            depth += 1
        elif c in "})":
            depth -= 1
        if c == "," and depth == 0:
            out.append(cur)
            cur = ""
        else:
            cur += c
    out.append(cur)
    return out


def check_rows(text, start, row_type, names, report):
    rows, end = groups(text, start)
    for offset, body in rows:
        parts = fields(body)
        if row_type in NESTED:
            inner = text.index("{", offset + 1 + len(parts[0]) + 1)
            check_rows(text, inner, NESTED[row_type], names, report)
            continue
        for index in ROW_ITEM_FIELDS[row_type]:
            if index >= len(parts):
                continue
            m = NUMBER.fullmatch(parts[index].strip())
            if not m:
                continue
            value = int(m.group(1), 0)
            if value in (0, 0xFFFF) or value not in names:
                continue
            report(offset, value, names[value])
    return end


def check_numbers(text, start, key, names, report):
    """The 16-bit array whose braces open at text[start]; returns the offset of its end."""
    rows, end = groups(text, start)
    if not rows:
        # One dimension: the numbers directly inside the braces.
        body = text[start + 1:end]
        offset = start + 1
        for part in fields(body):
            m = NUMBER.fullmatch(part.strip())
            if m:
                value = int(m.group(1), 0)
                if value not in (0, 0xFFFF) and value in names:
                    report(offset + len(part) - len(part.lstrip()), value, names[value])
            offset += len(part) + 1
        return end
    wanted = NUMBER_ROW_FIELDS.get(key)
    for offset, body in rows:
        for index, part in enumerate(fields(body)):
            if wanted is not None and index not in wanted:
                continue
            m = NUMBER.fullmatch(part.strip())
            if not m:
                continue
            value = int(m.group(1), 0)
            if value not in (0, 0xFFFF) and value in names:
                report(offset, value, names[value])
    return end


def number_arrays(text):
    """(name, offset of the opening brace) of every 16-bit array, each declarator of a list."""
    for m in NUMBERS.finditer(text):
        pos = m.end()
        while True:
            d = DECLARATOR.match(text, pos)
            if not d:
                break
            brace = d.end() - 1
            _, end = groups(text, brace)
            yield d.group(1), brace
            rest = re.match(r"\s*,", text[end + 1:])
            if not rest:
                break
            pos = end + 1 + rest.end()


def main(args):
    if "--help" in args or "-h" in args:
        print(__doc__)
        return 0
    for a in args:
        if a.startswith("-"):
            print("bare_item_ids: unknown option %s (usage: bare_item_ids.py [DIR...])" % a)
            return 2
        if not os.path.isdir(a):
            print("bare_item_ids: %s is not a folder" % a)
            return 2
    folders = [os.path.abspath(a) for a in args] or [os.path.join(TOP, f) for f in FOLDERS]
    try:
        names = load_names()
    except OSError as e:
        print("bare_item_ids: cannot read %s: %s" % (HEADER, e.strerror))
        return 2
    found = 0
    for folder in folders:
        for d, _, files in os.walk(folder):
            for f in sorted(files):
                if not f.endswith((".cpp", ".h")) or f == "item_table.cpp":
                    continue
                path = os.path.join(d, f)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    # Comments become blanks of the same length so that offsets keep their lines.
                    text = COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), fh.read())
                for m in ARRAY.finditer(text):
                    if m.group(2) in VALUE_ARRAYS:
                        continue

                    def report(offset, value, name, path=path, text=text):
                        nonlocal found
                        found += 1
                        line = text.count("\n", 0, offset) + 1
                        print("%s:%d: item %d written as a number: %s" % (os.path.relpath(path, TOP), line, value, name))

                    check_rows(text, m.end() - 1, m.group(1), names, report)
                for name, brace in number_arrays(text):
                    key = "%s:%s" % (f, name)
                    if key in OTHER_NUMBERS:
                        continue

                    def report(offset, value, item, path=path, text=text):
                        nonlocal found
                        found += 1
                        line = text.count("\n", 0, offset) + 1
                        print("%s:%d: item %d written as a number: %s" % (os.path.relpath(path, TOP), line, value, item))

                    check_numbers(text, brace, key, names, report)
    if found:
        print("%d bare item id(s) in tables" % found)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

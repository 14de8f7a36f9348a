#!/usr/bin/env python3
"""Finds feature-module events and control types written as numbers or named a second time.

Events: the numbers come from common/settings/context/context_event_ids.h only. Reported are a number passed to
CtxBroadcastEvent, a `case N:` or `event == N` in a function that takes `UINT event`, and an
enumerator or macro whose name holds EVENT_ given a number anywhere else.
Control types: the numbers come from ui64/controls/ctl_type_ids.h only. Reported are a control
row's type compared with a number, and a row of the control-type table keyed by a number.
Status ids: the numbers come from exclude/api_status_ids.h only. Reported, in the status code of
the application library, are a status id compared with a number, a `case N:` of a switch on the
id, a number passed as the id of the version gate, and a row of the status tables keyed by a number.
Paper codes: the Windows DMPAPER_* and the driver's own common/settings/paper_codes.h. Reported,
in the paper tables of the rules and the driver tables, are a paper compared with a number and
a row of the size-class and automatic-group tables holding a number (0 ends a table).
Prints file:line for each; exits 1 when it finds any, 2 when a header cannot be read."""
import os, re, sys

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FOLDERS = ("common", "gr64", "exclude", "ui64", "tools")
EVENT_HEADER = os.path.join("common", "settings", "context", "context_event_ids.h")
TYPE_HEADER = os.path.join("ui64", "controls", "ctl_type_ids.h")
STATUS_HEADER = os.path.join("exclude", "api_status_ids.h")
PAPER_HEADER = os.path.join("common", "settings", "base", "paper_codes.h")
PAPER_FILES = (os.path.join("common", "rules", "rule_accessors.cpp"), os.path.join("common", "rules", "rule_finisher.cpp"),
               os.path.join("common", "settings", "items", "item_tables.cpp"))
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)

BROADCAST = re.compile(r"\bCtxBroadcastEvent\s*\([^,()]*,\s*(\d+|0[xX][0-9a-fA-F]+)\s*[,)]")
EVENT_DEFINED = re.compile(r"\b(\w*EVENT_\w+)\s*=\s*\d+|#define\s+(\w*EVENT_\w+)\s+\d+")
EVENT_FUNCTION = re.compile(r"\bUINT\s+event\b[^)]*\)\s*\{")
EVENT_NUMBER = re.compile(r"\bcase\s+(\d+)\s*:|\bevent\s*[!=]=\s*(\d+)\b")
TYPE_COMPARED = re.compile(r"\b(?:controlType|type)\s*(?:[!=]=|[<>]=?)\s*(\d+)\b")
TYPE_ROW = re.compile(r"^\s*\{\s*(\d+)\s*,", re.M)
STATUS_COMPARED = re.compile(r"\b(?:id|statusId)\s*(?:[!=]=|[<>]=?)\s*(\d+)\b")
STATUS_GATE = re.compile(r"\bApiStatusVersionGate\s*\(\s*(\d+)")
STATUS_SWITCH = re.compile(r"\bswitch\s*\(\s*id\s*\)\s*\{")
CASE = re.compile(r"\bcase\s+(\d+)\s*:")
STATUS_TABLES = re.compile(r"\b(?:s_Rows|s_RecordVersions|s_FixedSizes|s_StatusItems)\s*\[[^\]]*\]\s*=\s*\{")
ROW_KEY = re.compile(r"(?:^\s*\{|\},\s*\{)\s*(\d+)\s*,", re.M)
PAPER_COMPARED = re.compile(r"\b(?:paper|\*p)\s*(?:[!=]=|[<>]=?)\s*(\d+)\b")
PAPER_TABLES = re.compile(r"\b(?:kSizeClasses\w*|g_AutoPaperGroups|kFinisherPapers\w*)\s*\[[^\]]*\]\s*=\s*\{")
NUMBER = re.compile(r"(?<![\w.])(\d+)(?![\w.])")


def blank_comments(text):
    # Comments become blanks of the same length, so that offsets keep their lines.
    return COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def body_end(text, start):
    """The offset just past the brace group opening at text[start]."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def check_status(rel, text, report):
    for m in STATUS_COMPARED.finditer(text):
        if int(m.group(1)) > 1:
            report(rel, text, m.start(1), "status id %s written as a number" % m.group(1))
    for m in STATUS_GATE.finditer(text):
        report(rel, text, m.start(1), "status id %s written as a number" % m.group(1))
    for sw in STATUS_SWITCH.finditer(text):
        start = sw.end() - 1
        end = body_end(text, start)
        depth = 0
        for i in range(start, end):
            if text[i] == "{":
                depth += 1
            elif text[i] == "}":
                depth -= 1
            elif depth == 1:
                m = CASE.match(text, i)
                if m:
                    report(rel, text, m.start(1), "status id %s written as a number" % m.group(1))
    for t in STATUS_TABLES.finditer(text):
        start = t.end() - 1
        body = text[start:body_end(text, start)]
        for m in ROW_KEY.finditer(body):
            if m.group(1) != "0":
                report(rel, text, start + m.start(1), "status row keyed by the number %s" % m.group(1))


def check_paper(rel, text, report):
    for m in PAPER_COMPARED.finditer(text):
        if int(m.group(1)) > 0:
            report(rel, text, m.start(1), "paper code %s written as a number" % m.group(1))
    for t in PAPER_TABLES.finditer(text):
        start = t.end() - 1
        body = text[start:body_end(text, start)]
        # The first number of each row is the paper (a list holds papers only); 0 ends a table.
        pattern = r"\{\s*(\d+)\s*," if "{" in body[1:] else NUMBER.pattern
        for m in re.finditer(pattern, body[1:]):
            if m.group(1) != "0":
                report(rel, text, start + 1 + m.start(1), "paper code %s written as a number" % m.group(1))


def check_file(rel, text, report):
    base = os.path.basename(rel)
    if rel.startswith("exclude" + os.sep) and (base.startswith("api_status_") or base == "api_tables.cpp") \
            and rel != STATUS_HEADER:
        check_status(rel, text, report)
    if rel in PAPER_FILES:
        check_paper(rel, text, report)
    if rel != EVENT_HEADER:
        for m in BROADCAST.finditer(text):
            report(rel, text, m.start(1), "event %s passed as a number" % m.group(1))
        for m in EVENT_DEFINED.finditer(text):
            report(rel, text, m.start(), "event %s numbered outside %s" % (m.group(1) or m.group(2), EVENT_HEADER))
        for f in EVENT_FUNCTION.finditer(text):
            start = f.end() - 1
            body = text[start:body_end(text, start)]
            for m in EVENT_NUMBER.finditer(body):
                report(rel, text, start + m.start(), "event %s written as a number" % (m.group(1) or m.group(2)))
    if rel.startswith("ui64" + os.sep) and rel != TYPE_HEADER:
        # `type` stands for a control's type in the control and page code.
        pages = rel.startswith((os.path.join("ui64", "controls"), os.path.join("ui64", "pages")))
        for m in TYPE_COMPARED.finditer(text):
            if pages or m.group(0).startswith("controlType"):
                report(rel, text, m.start(1), "control type %s written as a number" % m.group(1))
        if rel == os.path.join("ui64", "controls", "ctl_types.cpp"):
            for m in TYPE_ROW.finditer(text):
                report(rel, text, m.start(1), "control-type row keyed by the number %s" % m.group(1))


def main():
    for header in (EVENT_HEADER, TYPE_HEADER, STATUS_HEADER, PAPER_HEADER):
        if not os.path.isfile(os.path.join(TOP, header)):
            print("bare_protocol_numbers: cannot read %s" % header)
            return 2
    found = []

    def report(rel, text, offset, what):
        found.append("%s:%d: %s" % (rel, text.count("\n", 0, offset) + 1, what))

    for folder in FOLDERS:
        for d, _, files in os.walk(os.path.join(TOP, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(d, name)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    text = blank_comments(fh.read())
                check_file(os.path.relpath(path, TOP), text, report)
    for line in found:
        print(line)
    if found:
        print("%d bare event, control-type, status or paper number(s)" % len(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Finds calls of the profile API (GetPrivateProfile..., WritePrivateProfile..., GetProfile...,
WriteProfile...) in the driver's sources outside the INI helpers of common/settings/util_ini.cpp.

The helpers (IniGetInt, IniGetString, IniGetSection, IniWriteString, IniWriteSection, IniFlush
and the ANSI IniGetIntA, IniGetStringA) replace '[' and ']' of a section name by ',' before every
call and flush the file after every write, so that a printer named with brackets finds its
sections and other processes see a write at once. A call that goes around them loses one or the
other. Exits 1 when it finds any, printing file:line and the function called."""
import os, re, sys

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FOLDERS = ("common", "ui64", "gr64", "exclude", "statusdata")
HELPERS = {os.path.join("common", "settings", "base", "util_ini.cpp")}

CALL = re.compile(r"\b((?:Get|Write)(?:Private)?Profile(?:String|Int|Section|SectionNames|Struct)[AW]?)\s*\(")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')


def main():
    found = 0
    for folder in FOLDERS:
        for d, _, files in os.walk(os.path.join(TOP, folder)):
            for f in sorted(files):
                if not f.endswith((".cpp", ".h", ".c")):
                    continue
                path = os.path.join(d, f)
                rel = os.path.relpath(path, TOP)
                if rel in HELPERS:
                    continue
                with open(path, encoding="utf-8", errors="replace") as fh:
                    # Comments and strings become blanks of the same length: lines stay in place.
                    blank = lambda m: re.sub(r"[^\n]", " ", m.group(0))
                    text = STRING.sub(blank, COMMENT.sub(blank, fh.read()))
                for m in CALL.finditer(text):
                    found += 1
                    line = text.count("\n", 0, m.start()) + 1
                    print("%s:%d: %s called directly: use the INI helpers of common/settings/base/util.h" % (rel, line, m.group(1)))
    if found:
        print("%d raw profile call(s)" % found)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

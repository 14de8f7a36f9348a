#!/usr/bin/env python3
"""The page-table generator refuses every kind of broken row with a one-line reason and writes
nothing; a sound file gives the tables and the templates."""
import os
import subprocess
import sys
import tempfile

GEN, SYMBOLS = sys.argv[1], sys.argv[2]
GOOD = '''page 1013 VPD_IDD_DIALOG_UNIT flags 0x4 help 20501 size 100 60 "Unit"
  VPD_IDC_UNIT_GROUP_UNIT 2346 4 5 7 90 30 "Unit"
  VPD_RADIOLIST_6 2182 41 10 18 80 12 "Mm" help=20503
  VPD_IDD_DIALOG_UNIT_OK 1 21 5 40 40 14 "OK"
end
'''
CASES = [
    ("unknown symbol", GOOD.replace("VPD_RADIOLIST_6", "VPD_NO_SUCH_SYMBOL"), "not in the symbol table"),
    ("unknown page symbol", GOOD.replace("VPD_IDD_DIALOG_UNIT flags", "VPD_IDD_NONE flags"), "not in the symbol table"),
    ("repeated control id", GOOD.replace(" 2182 41", " 2346 41"), "repeated on page"),
    ("repeated page", GOOD + GOOD, "repeated"),
    ("outside the page", GOOD.replace("5 40 40 14", "70 40 40 14"), "outside its page"),
    ("unknown type", GOOD.replace(" 2182 41 ", " 2182 7 "), "not a type"),
    ("bad number", GOOD.replace(" 2182 41", " 21x2 41"), "is not a number"),
    ("too large", GOOD.replace(" 2182 41", " 70000 41"), "larger than"),
    ("unknown field", GOOD.replace("help=20503", "colour=3"), "unknown field"),
    ("no end", GOOD.replace("end\n", ""), "has no end"),
    ("control outside a page", "  VPD_RADIOLIST_6 2182 41 10 18 80 12 \"Mm\"\n", "outside a page"),
    ("missing text", GOOD.replace(' "Mm"', ""), "needs SYMBOL"),
]

# The named-control list against GOOD: each broken list stops the build with its reason.
NAMED_OK = "# a comment\n1013 2182 radio   millimetres\n1013 1 21|24 OK\n1013 2346 any the group\n"
NAMED_CASES = [
    ("named control missing", NAMED_OK + "1013 2183 radio inches\n", "page 1013 lacks control 2183 (inches)"),
    ("named control of another type", NAMED_OK + "1013 2346 check the group\n", "has type 4, not 22"),
    ("named type number", "1013 2182 22 millimetres\n", "has type 41, not 22"),
    ("named page missing", "1014 2182 radio millimetres\n", "page 1014 of control 2182"),
    ("named type unknown", "1013 2182 7 millimetres\n", "not a type of the table"),
    ("named line short", "1013 2182 radio\n", "needs PAGE CONTROL TYPE"),
    ("named bad number", "1013 21x2 radio millimetres\n", "is not a number"),
]


def run(text, kind, named=None):
    with tempfile.TemporaryDirectory() as d:
        rows, out = os.path.join(d, "rows.txt"), os.path.join(d, "out")
        open(rows, "w").write(text)
        args = [sys.executable, GEN, kind, out, rows, SYMBOLS]
        if named is not None:
            open(os.path.join(d, "named.txt"), "w").write(named)
            args += ["--named", os.path.join(d, "named.txt")]
        p = subprocess.run(args, capture_output=True, text=True)
        return p.returncode, p.stderr, os.path.exists(out) and open(out).read()

failures = 0
for what, text, reason in CASES:
    code, err, written = run(text, "--tables")
    if code != 1 or reason not in err or err.count("\n") != 1 or written:
        print("FAIL %s: exit %d, %r, written %r" % (what, code, err, bool(written)))
        failures += 1
for what, named, reason in NAMED_CASES:
    code, err, written = run(GOOD, "--tables", named)
    if code != 1 or reason not in err or err.count("\n") != 1 or written:
        print("FAIL %s: exit %d, %r, written %r" % (what, code, err, bool(written)))
        failures += 1
code, err, written = run(GOOD, "--tables", NAMED_OK)
if code != 0 or not written:
    print("FAIL good named list: exit %d %r" % (code, err))
    failures += 1
for kind, want in (("--tables", "{492"), ("--dialogs", "control Button 2182")):
    code, err, written = run(GOOD, kind)
    text = written or ""
    if code != 0 or (kind == "--dialogs" and want not in text) or (kind == "--tables" and "s_Controls1013[3]" not in text):
        print("FAIL good %s: exit %d %r" % (kind, code, err))
        failures += 1
print("%d failures" % failures)
sys.exit(1 if failures else 0)

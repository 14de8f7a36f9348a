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

def run(text, kind):
    with tempfile.TemporaryDirectory() as d:
        rows, out = os.path.join(d, "rows.txt"), os.path.join(d, "out")
        open(rows, "w").write(text)
        p = subprocess.run([sys.executable, GEN, kind, out, rows, SYMBOLS], capture_output=True, text=True)
        return p.returncode, p.stderr, os.path.exists(out) and open(out).read()

failures = 0
for what, text, reason in CASES:
    code, err, written = run(text, "--tables")
    if code != 1 or reason not in err or err.count("\n") != 1 or written:
        print("FAIL %s: exit %d, %r, written %r" % (what, code, err, bool(written)))
        failures += 1
for kind, want in (("--tables", "{492"), ("--dialogs", "control Button 2182")):
    code, err, written = run(GOOD, kind)
    text = written or ""
    if code != 0 or (kind == "--dialogs" and want not in text) or (kind == "--tables" and "s_Controls1013[3]" not in text):
        print("FAIL good %s: exit %d %r" % (kind, code, err))
        failures += 1
print("%d failures" % failures)
sys.exit(1 if failures else 0)

#!/usr/bin/env python3
"""The page-table generator refuses every kind of broken row with a one-line reason and writes
nothing; a sound file gives the tables, the templates and the labels of the settings."""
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
# A page with one control of each kind that takes extra data, and one sound line per kind.
EXTRAS = GOOD + '''page 1038 VPD_IDD_DIALOG_USER_BALANCE flags 0x20 size 310 100 "Balance"
  VPD_IDC_USER_QUALITY_SAMPLE 2249 2 5 5 40 20 ""
  VPD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS 2264 84 5 30 40 12 ""
  VPD_IDC_USER_QUALITY_SCROLLBAR_CONTRAST 2267 84 50 30 40 12 ""
  VPD_IDC_USER_QUALITY_BUTTON_COLORBALANCEDOWN 2502 21 5 45 40 12 "Down"
  VPD_IDC_USER_QUALITY_BUTTON_COLORBALANCEUP 2503 24 50 45 40 12 "Up"
  VPD_IDC_PRESET_CHOICE_SOURCETRAY 2007 48 5 60 40 12 ""
  VPD_IDC_HIDDEN_FUNC 2817 49 50 60 40 12 ""
  VPD_IDC_OPTION_CHOICE_OPTION 2166 104 100 5 100 60 ""
  VPD_RADIOLIST_15 2633 41 5 75 40 12 "All"
  VPD_RADIOLIST_15 2634 41 50 75 40 12 "Object"
end
extra 1038 2249 adjust 2264 2267 0 0 0 0
extra 1038 VPD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS steps 1 10 6162
extra 1038 2502 repeat 2264:-1 2267:-1
extra 1038 2503 labels 13192 13193 1
extra 1038 2007 greyinfo 1 7005
extra 1038 2817 checks 349-351 360
extra 1038 2166 tabs 100:2264,2267 101:
'''
EXTRA_CASES = [
    ("extra on a missing page", "extra 1999 2264 steps 1 10 0", "not a page of the file"),
    ("extra on a missing control", "extra 1038 2999 steps 1 10 0", "has no control 2999"),
    ("extra on a symbol used twice", "extra 1038 VPD_RADIOLIST_15 steps 1 10 0", "names 2 controls of page 1038"),
    ("unknown kind", "extra 1038 2267 colours 1 2", "unknown extra kind"),
    ("kind on the wrong type", "extra 1038 2007 steps 1 10 0", "does not fit control 2007 of type 48"),
    ("second block", "extra 1038 2264 steps 1 1 0", "has extra data already"),
    ("too few fields", "extra 1038 2267 steps 1 10", "takes 3 fields, not 2"),
    ("step out of range", "extra 1038 2267 steps 1 40000 0", "outside -32768 to 32767"),
    ("negative picture", "extra 1038 2267 steps 1 10 -1", "is not a number"),
    ("adjust names a missing control", "extra 1038 2249 adjust 2264 2267 2270 0 0 0", "has no control 2270"),
    ("step row without a step", "extra 1038 2502 repeat 2264", "is not CONTROL:STEP"),
    ("step row on a missing control", "extra 1038 2502 repeat 2264:1 2999:1", "has no control 2999"),
    ("falling range", "extra 1038 2817 checks 351-349", "rising range"),
    ("item 0", "extra 1038 2817 checks 0", "rising range"),
    ("tab without a colon", "extra 1038 2166 tabs 100", "is not LABEL:CONTROL"),
    ("separator flag 2", "extra 1038 2503 labels 1 2 2", "larger than 1"),
    ("preview with an unknown symbol", "extra 1038 2249 preview VPD_NO_SUCH 0 0 0 0 0 0 0 0 0 0 0 0 0", "not in the symbol table"),
    ("extra inside a page", None, "extra inside page"),
    ("extra without fields", "extra 1038 2264", "needs PAGE CONTROL KIND"),
]


def extra_case(line):
    # The sound extra lines minus the one the case replaces, plus the broken line.
    kept = [l for l in EXTRAS.splitlines() if not (line and l.startswith("extra") and l.split()[2] == line.split()[2])]
    return "\n".join(kept) + "\n" + line + "\n"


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


# The texts of another language for GOOD's templates: each broken file stops the build.
TEXTS_OK = '# the German texts\n"Unit" "Einheit"\n"Mm" "mm"\n"OK" "OK"\n'
TEXTS_CASES = [
    ("text without a translation", TEXTS_OK.replace('"Mm" "mm"\n', ""), 'no translation of "Mm" (page 1013 control 2182)'),
    ("translation no page uses", TEXTS_OK + '"Inch" "Zoll"\n', '"Inch" is a text no page uses'),
    ("text given twice", TEXTS_OK + '"OK" "Gut"\n', '"OK" is given twice'),
    ("translation not quoted", TEXTS_OK.replace('"Einheit"', "Einheit"), 'a line needs "TEXT" "TRANSLATION"'),
    ("empty translation", TEXTS_OK.replace('"mm"', '""'), "an empty text has no translation"),
]


def run(text, kind, named=None, texts=None):
    with tempfile.TemporaryDirectory() as d:
        rows, out = os.path.join(d, "rows.txt"), os.path.join(d, "out")
        open(rows, "w").write(text)
        args = [sys.executable, GEN, kind, out, rows, SYMBOLS]
        if named is not None:
            open(os.path.join(d, "named.txt"), "w", encoding="utf-8").write(named)
            args += ["--named", os.path.join(d, "named.txt")]
        if texts is not None:
            open(os.path.join(d, "texts.txt"), "w", encoding="utf-8").write(texts)
            args += ["--texts", os.path.join(d, "texts.txt")]
        p = subprocess.run(args, capture_output=True, text=True)
        return p.returncode, p.stderr, os.path.exists(out) and open(out).read()

for what, line, reason in EXTRA_CASES:
    if line is None:
        text = EXTRAS.replace("end\nextra", "extra 1038 2267 steps 1 10 0\nend\nextra", 1)
    elif what in ("second block", "extra on a symbol used twice"):
        text = EXTRAS + line + "\n"
    else:
        text = extra_case(line)
    CASES.append((what, text, reason))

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
for what, texts, reason in TEXTS_CASES:
    code, err, written = run(GOOD, "--dialogs", texts=texts)
    if code != 1 or reason not in err or err.count("\n") != 1 or written:
        print("FAIL %s: exit %d, %r, written %r" % (what, code, err, bool(written)))
        failures += 1
# A sound file gives the same templates with the other language's caption and texts.
code, err, written = run(GOOD, "--dialogs", texts=TEXTS_OK)
text = written or ""
if code != 0 or 'dialog 1013 "Einheit" 0 0 100 60 ' not in text or 'control Button 2182 "mm" 10 18 80 12 ' not in text \
        or '"Unit"' in text or '"Mm"' in text:
    print("FAIL good texts: exit %d %r" % (code, err))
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
# The sound extra lines give their blocks in the layouts of the handlers.
code, err, written = run(EXTRAS, "--tables")
want = ["static const PictureAdjustExtra s_Extra1038_2249 = {1, {0, 0}, {2264, 2267, 0, 0, 0, 0}};",
        "static const ScrollStepExtra s_Extra1038_2264 = {3, 1, 10, 6162};",
        "    {2264, {0}, -1, {0}},", "    {2267, {0}, -1, {0}},",
        "static const StepButtonExtra s_Extra1038_2502 = {5, 2, {0}, s_Extra1038_2502_Rows};",
        "static const ButtonLabelExtra s_Extra1038_2503 = {9, 13192, 13193, 0, 1};",
        "static const GreyedInfoExtra s_Extra1038_2007 = {4, 0, 1, 7005};",
        "static const UINT16 s_Extra1038_2817[5] = {349, 350, 351, 360, 0};",
        "static const UINT16 s_Extra1038_2166_Tab0[2] = {2264, 2267};",
        "    {101, 0, {0}, NULL},",
        "static const TabPagesExtra s_Extra1038_2166 = {6, 2, {0}, s_Extra1038_2166_Tabs};",
        "(void*)s_Extra1038_2817, ", "(void*)&s_Extra1038_2264, "]
missing = [w for w in want if w not in (written or "")]
if code != 0 or missing:
    print("FAIL extras: exit %d %r, missing %r" % (code, err, missing))
    failures += 1
# The labels of the setting controls, as the page shows them: a check box by its own text; a list
# by the label just above it that starts where it starts (the label before its first line is too
# far off), under the check box that label is indented under; a choice by the label that ends
# just before it; radio buttons by their group box, or by the label above the top one; a choice
# with nothing beside it by the page's caption (0).
LABELS = '''page 1004 VPD_IDD_FINISH flags 0x11 size 200 120 "Finishing"
  VPD_IDC_FINISH_STATIC_STAPLE_TERM 10 1 5 30 40 16 "Needs the finisher."
  VPD_IDC_FINISH_CHOICE_STAPLE 11 22 50 5 80 10 "Staple"
  VPD_IDC_FINISH_STATIC_STAPLE 12 1 60 18 60 8 "Position:"
  VPD_IDC_FINISH_CHOICE_STAPLE_TYPE 13 47 60 28 60 30 ""
  VPD_IDC_PRESET_STATIC_OUTPUT 14 1 5 62 40 8 "Output tray:"
  VPD_IDC_PRESET_CHOICE_OUTPUT 15 48 47 60 60 12 ""
  VPD_IDC_SORT_GROUP_SORT 16 4 130 5 65 40 "Sort type"
  VPD_RADIOLIST_7 17 41 135 15 55 10 "Standard"
  VPD_RADIOLIST_7 18 41 135 27 55 10 "Rotate"
  VPD_IDC_USER_QUALITY_STATIC_MODE 19 1 130 50 65 8 "Adjust:"
  VPD_RADIOLIST_13 20 41 135 62 55 10 "All"
  VPD_RADIOLIST_13 21 41 135 74 55 10 "Each"
  VPD_IDC_FOLDING_CHOICE_PUNCH 22 48 5 100 60 12 ""
end
'''
code, err, written = run(LABELS, "--labels")
want = ["    {644, 1004, 11, 0},", "    {646, 1004, 12, 11},", "    {500, 1004, 14, 0},", "    {849, 1004, 16, 0},",
        "    {957, 1004, 19, 0},", "    {1824, 1004, 0, 0},", "static const PgLabelRow s_Labels[6] = {"]
missing = [w for w in want if w not in (written or "")]
if code != 0 or missing:
    print("FAIL labels: exit %d %r, missing %r" % (code, err, missing))
    failures += 1
# Push buttons with a text are ordinary buttons; those of the label table and those without a text
# paint their faces, but in a file dialog, where no page procedure paints, every button is an
# ordinary one. File dialogs are pop-ups whose standard controls take their own classes whatever
# the row's type, and get the controls the dialog needs when their rows lack them (the folder
# dialog lists no file types).
FILES = GOOD + '''page 1032 VPD_IDD_DIALOG_SAVE_PRESET flags 0x4 size 160 40 "Save Favourite"
  VPD_IDC_BUTTON_NEW 2864 21 50 20 40 14 "New"
  VPD_IDC_BUTTON_NEW 2865 21 95 20 20 14 ""
  VPD_IDC_BUTTON_NEW 2002 21 120 20 30 14 "Change"
end
page 4009 VPD_FILESAVE flags 0x2000 size 160 40 "Save"
  VPD_ITEM_1152 1152 61 5 5 80 12 ""
  VPD_FILESAVE_OK 1 21 5 20 40 14 "OK"
  VPD_IDC_BUTTON_NEW 5001 21 50 20 40 14 "New"
  VPD_IDC_BUTTON_NEW 5002 21 95 20 20 14 ""
  VPD_ITEM_11202 1120 22 95 5 60 12 ""
end
page 4015 VPD_IDD_DIALOG_CREATE_MIDFILES flags 0x8000 size 160 40 "Folder"
  VPD_ITEM_11527 1152 61 5 5 80 12 ""
  VPD_ITEM_11217 1121 61 5 20 80 12 ""
  VPD_ITEM_10377 2887 21 90 5 40 14 "Default"
end
'''
code, err, written = run(FILES, "--dialogs")
text = written or ""
want = ["control Button 1 \"OK\" 5 20 40 14 style BS_PUSHBUTTON|WS_TABSTOP",
        "control Button 2182 \"Mm\" 10 18 80 12 style BS_AUTORADIOBUTTON",
        "control Button 2864 \"New\" 50 20 40 14 style BS_PUSHBUTTON|WS_TABSTOP",
        "control Button 2865 \"\" 95 20 20 14 style BS_OWNERDRAW|WS_TABSTOP",
        "control Button 2002 \"Change\" 120 20 30 14 style BS_OWNERDRAW|WS_TABSTOP",
        "control Button 5001 \"New\" 50 20 40 14 style BS_PUSHBUTTON|WS_TABSTOP",
        "control Button 5002 \"\" 95 20 20 14 style BS_PUSHBUTTON|WS_TABSTOP",
        "control ListBox 1120 \"\" 95 5 60 12 style LBS_SORT|",
        "dialog 4009 \"Save\" 0 0 160 88 style WS_POPUP|", "control ComboBox 1136 \"\" 5 60 ", "control ListBox 1121 \"\" 82 44 ",
        "dialog 4015 \"Folder\" 0 0 160 40 style WS_POPUP|", "control ListBox 1121 \"\" 5 20 80 12 ",
        "control Button 2887 \"Default\" 90 5 40 14 style BS_PUSHBUTTON|WS_TABSTOP"]
missing = [w for w in want if w not in text]
if text.count("control ComboBox 1136") != 1:
    missing.append("one type list, on the file dialog only")
if code != 0 or missing or text.count("control Edit 1152") != 2 or "dialog 1013 \"Unit\" 0 0 100 60 " not in text:
    print("FAIL file dialogs: exit %d %r, missing %r" % (code, err, missing))
    failures += 1
print("%d failures" % failures)
sys.exit(1 if failures else 0)

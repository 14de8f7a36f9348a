#!/usr/bin/env python3
"""Runs scripts/lang_strings.py on small trees, each with one fault of the kind it must report
(and one without any), and checks that it reports that fault, by file and line, and exits 1 (0
for the tree without faults, 2 for a header it cannot read).
Takes no arguments (--help prints this). Prints one line for each case that goes otherwise;
exits 1 when one does, 0 when every case went as expected."""
import os, shutil, subprocess, sys, tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lang_strings.py")

LIBRARY = 'string 153 "mm"\nstring 154 "inch"\nformat 10023 s "%s cannot be used."\nstring 10024 "Read only."\n'
# The strings the driver loads by an option code (a key of the installed-options rule table, a
# string the option-text table shows an option through, options of a value map whose value
# names make them strings) and a label of the settings summary with its unit.
OPTION_STRINGS = ('string 143 "Paper Feed Unit (Tray 2)"\nstring 261 "Download as TrueType"\nstring 13652 "No folding"\n'
                  'string 54 "Merge Print"\nstring 609 "256 MB"\nstring 13443 "Printer memory: "\n')
OPTION_TABLES = {
    "common/features/options_table_data.cpp": "static const OptRuleRow OptionRuleTable[] = {\n"
                                              "    {143, ITEM_vdmSourceOptionType1Step, 1, 0, 0, NULL, NULL, NULL, NULL, 1, 1},\n"
                                              "    {0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, 0, 0},\n};\n",
    "common/settings/resources/res_display.cpp": "static const OptionTextRow g_OptionTexts[] = {\n    {2284, 261}, {3228, 13652}, {0, 0},\n};\n",
    # (Option 3228 is shown through string 13652, never by its own code; stored value 4 of the
    # print type is not offered.)
    "common/settings/tables/value_maps.cpp": "extern const ItemValueMap g_ValueMap_209[] = {\n    {4, 0xFFFF, 0}, {5, 54, 0}, {0, 0, 0},\n};\n"
                                             "extern const ItemValueMap g_ValueMap_693[] = {\n    {8, 3228, 0}, {0, 0, 0},\n};\n"
                                             "extern const ItemValueMap g_ValueMap_10012[] = {\n    {256, 609, 0}, {0, 0, 0},\n};\n"
                                             "static const ValueMapIndexRow s_valueMapIndex[3] = {\n"
                                             "    {ITEM_vdmPrnMethod, 1, 3, g_ValueMap_209},\n    {ITEM_vdmFoldingType, 1, 2, g_ValueMap_693},\n"
                                             "    {ITEM_vdmPrinterMemory, 1, 2, g_ValueMap_10012},\n};\n",
    "common/settings/tables/value_names.cpp": "static const ValueNameRow s_valueNameRows1[4] = {\n"
                                              '    {ITEM_vdmPrnMethod, 517, 54, 0, 1, 0, "IDS_PRINTTYPE_MARGE", 5},\n'
                                              '    {ITEM_vdmPrnMethod, 517, 56, 0, 1, 0, "IDS_PRINTTYPE_STORED", 3},\n'
                                              '    {ITEM_vdmFoldingType, 1819, 3228, 0, 1, 0, "IDS_FOLDING_RADIO_FOLD_NONE", 8},\n'
                                              '    {ITEM_vdmPrinterMemory, 763, 609, 0, 1, 0, "IDS_OPTION_RAM256", 256},\n};\n',
    "common/features/summary_lists.cpp": "static const SummaryEntry g_Page4032[] = {\n    {13443, 0, ITEM_vdmPrinterMemory},\n};\n",
}
HEADER = """#pragma once
enum {
    STR_UNIT_MM = 153,      // "mm"
    STR_UNIT_INCH = 154,
    STR_MSG_FOREIGN = 10023,
    STR_MSG_READ_ONLY = 10024,
};
"""
# A driver source that names every id of the header the way the code must.
GOOD = """#include "settings/resources/res_string_ids.h"
static const UINT16 kKinds[2] = {STR_MSG_FOREIGN, STR_MSG_READ_ONLY};
void Unit(DriverContext* ctx, LPWSTR out, BOOL mm)
{
    ResLoadString(ctx, mm ? STR_UNIT_MM : STR_UNIT_INCH, out, 16, FALSE);
    ResLoadString(ctx, change & 0xFFFFu, out, 16, TRUE);
    DlgShowWarningWithText(ctx, NULL, STR_MSG_FOREIGN, file);
}
"""


def load_script():
    """The script as a module, for the tables of string ids it reads."""
    import importlib.util
    spec = importlib.util.spec_from_file_location("lang_strings", SCRIPT)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def table_text(table, columns, cell):
    """A one-row table that holds cell in each of its string columns and 1 in the others."""
    cells = [cell if k in columns else "1" for k in range(max(columns) + 1)]
    return "const Row %s[] = {\n    {%s},\n};\n" % (table, ", ".join(cells))


# The script's tables of string ids, each in a file of its own: (path, table, columns).
TABLES = [(p.replace(os.sep, "/"), t, c) for p, t, c in load_script().STRING_TABLES]

# A status library whose tables name state and message texts (1000 + row, 2000 + row), a tray
# name, an option name and the separator, all of which its English strings hold.
STATUS_EN = ('language 0x409\nstring 1000 "Ready"\nstring 1001 "Paper jam"\nstring 2000 "The printer is ready."\n'
             'string 2001 "Paper jam in the tray."\nstring 3000 "Tray 1"\nstring 4000 "Finisher"\nstring 3500 ", "\n')
STATUS = {
    "statusdata/pat_status_tables.cpp": "const DWORD kFirstFamilyMessages[] = {\n    10001, 0xFFFFFF02u,\n};\n"
                                        "const PatMessageTable kMessageTables[1] = {\n    {kFirstFamilyMessages, 2, 1000, 2000},\n};\n"
                                        "const PatNameRow kPatNames[] = {\n    {1, 3000},\n};\n"
                                        "const PatOptionRow kPatOptionNames[] = {\n    {626, 4000},\n};\n",
    "statusdata/pat_internal.h": "#define PAT_STRING_SEPARATOR 3500\n",
    "statusdata/res/strings_en.txt": STATUS_EN,
    "statusdata/res/strings_de.txt": 'language 0x407\nstring 1000 "Bereit"\n',
}

# The document-start texts and the text library beside the help file that holds them.
HELP = {
    "ui64/ui_tables.cpp": "static const DocStartTextRow kDocStartTexts[3] = {\n    {731, 15000, {0}},\n    {733, 15001, {0}},\n"
                          "    {0, 0, {0}},\n};\n",
    "modules/VX95H1us/strings.txt": 'string 15000 "a, b, c"\nstring 15001 "a., b., c."\n',
}

# name, files to write over the good tree (path -> text; None removes), exit code, expected text.
CASES = [
    ("a good tree", {}, 0, None),
    ("a number passed to the string loader", {"common/a.cpp": GOOD.replace("mm ? STR_UNIT_MM", "mm ? 153")}, 1,
     "common/a.cpp:5: ResLoadString is given string 153 as a number"),
    ("a number passed to a message box", {"common/a.cpp": GOOD.replace("NULL, STR_MSG_FOREIGN", "NULL, 10023")}, 1,
     "common/a.cpp:7: DlgShowWarningWithText is given string 10023 as a number"),
    ("a number assigned to a message request", {"ui64/b.cpp": "void F() { r.messageId = 10024; }\n"}, 1,
     "ui64/b.cpp:1: a message request is given string 10024 as a number"),
    ("a local constant passed to the string loader",
     {"gr64/c.cpp": "enum { UNIT_TEXT = 153 };\nvoid F() { ResLoadString(ctx, UNIT_TEXT, out, 16, FALSE); }\n"}, 1,
     "gr64/c.cpp:2: ResLoadString is given UNIT_TEXT, which is no string id"),
    ("a message id numbered outside the header", {"exclude/d.cpp": "enum { MSG_READ_ONLY = 10024 };\n"}, 1,
     "exclude/d.cpp:1: MSG_READ_ONLY numbers a string outside"),
    ("a k-named message constant", {"ui64/e.cpp": "const UINT16 kMsgForeign = 10023;\n"}, 1,
     "ui64/e.cpp:1: kMsgForeign numbers a string outside"),
    ("a number in a table of string ids", {TABLES[0][0]: table_text(TABLES[0][1], TABLES[0][2], "10024")}, 1,
     "%s: %s holds 10024 where a string id" % (TABLES[0][0], TABLES[0][1])),
    ("a name the header lacks", {"common/f.cpp": "void F() { G(STR_MSG_GONE); }\n"}, 1,
     "common/f.cpp:1: STR_MSG_GONE is not a string id"),
    ("a number given two names", {"common/settings/resources/res_string_ids.h": HEADER.replace("};", "    STR_MSG_AGAIN = 10024,\n};")}, 1,
     "string 10024 has two names, STR_MSG_READ_ONLY and STR_MSG_AGAIN"),
    ("a header name used nowhere", {"common/a.cpp": GOOD.replace("mm ? STR_UNIT_MM : STR_UNIT_INCH", "id")}, 1,
     "STR_UNIT_MM is used by no driver source"),
    ("a header id a library lacks", {"modules/VX95R1gm/strings.txt": (LIBRARY + OPTION_STRINGS).replace('string 154 "inch"\n', "")}, 1,
     "string 154, STR_UNIT_INCH of common/settings/resources/res_string_ids.h, is missing or empty in modules/VX95R1gm/strings.txt"),
    ("a header id a library holds empty", {"modules/VX95R1us/strings.txt": (LIBRARY + OPTION_STRINGS).replace('"inch"', '""'),
                                           "modules/VX95R1gm/strings.txt": (LIBRARY + OPTION_STRINGS).replace('"inch"', '""')}, 1,
     "string 154, STR_UNIT_INCH of common/settings/resources/res_string_ids.h, is missing or empty in modules/VX95R1us/strings.txt"),
    ("a placeholder shown by a box that fills nothing",
     {"common/a.cpp": GOOD.replace("DlgShowWarningWithText(ctx, NULL, STR_MSG_FOREIGN, file)", "DlgShowWarning(ctx, NULL, STR_MSG_FOREIGN)")}, 1,
     "common/a.cpp:7: string 10023, STR_MSG_FOREIGN, has a placeholder that DlgShowWarning"),
    ("a placeholder loaded and shown as it is",
     {"ui64/g.cpp": "void F()\n{\n    ResLoadString(ctx, STR_MSG_FOREIGN, text, 99, TRUE);\n    DlgShowTextWarning(NULL, text, NULL);\n}\n"}, 1,
     "ui64/g.cpp:3: string 10023, STR_MSG_FOREIGN, has a placeholder that ResLoadString"),
    ("a placeholder loaded and filled in", {"ui64/g.cpp": "void F()\n{\n    ResLoadString(ctx, STR_MSG_FOREIGN, form, 99, TRUE);\n"
                                                           "    wsprintfW(text, form, file);\n}\n"}, 0, None),
    ("a placeholder in a request without argument",
     {"ui64/h.cpp": "void F()\n{\n    r.messageId = STR_MSG_FOREIGN;\n    DlgShowMessage(ctx, &r, NULL);\n}\n"}, 1,
     "ui64/h.cpp:3: string 10023, STR_MSG_FOREIGN, has a placeholder but its message request fills nothing in"),
    ("a placeholder in a request with its text",
     {"ui64/h.cpp": "void F()\n{\n    r.messageId = STR_MSG_FOREIGN;\n    r.argumentKind = DLG_ARG_TEXT;\n}\n"}, 0, None),
    ("a status tree without faults", STATUS, 0, None),
    ("a status text the English strings lack",
     dict(STATUS, **{"statusdata/res/strings_en.txt": STATUS_EN.replace('string 2001 "Paper jam in the tray."\n', "")}), 1,
     "status string 2001, row 1 of kFirstFamilyMessages of statusdata/pat_status_tables.cpp, is missing"),
    ("a status tray name the English strings lack",
     dict(STATUS, **{"statusdata/res/strings_en.txt": STATUS_EN.replace('string 3000 "Tray 1"\n', "")}), 1,
     "status string 3000, kPatNames row 1 of"),
    ("a status string of another language only",
     dict(STATUS, **{"statusdata/res/strings_de.txt": 'language 0x407\nstring 1000 "Bereit"\nstring 1999 "Nur hier"\n'}), 1,
     "status string 1999 is in statusdata/res/strings_de.txt only"),
    ("a document-start text library without faults", HELP, 0, None),
    ("a document-start text the text library lacks",
     dict(HELP, **{"modules/VX95H1us/strings.txt": 'string 15000 "a, b, c"\n'}), 1,
     "ui64/ui_tables.cpp: kDocStartTexts names string 15001, which modules/VX95H1us/strings.txt lacks or holds empty"),
    ("a key of the installed-options rule table a library lacks",
     {"modules/VX95R1gm/strings.txt": (LIBRARY + OPTION_STRINGS).replace('string 143 "Paper Feed Unit (Tray 2)"\n', "")}, 1,
     "string 143 (common/features/options_table_data.cpp: the key of a row of OptionRuleTable) is missing or empty in "
     "modules/VX95R1gm/strings.txt"),
    ("a string of the option-text table a library lacks",
     {"modules/VX95R1us/strings.txt": (LIBRARY + OPTION_STRINGS).replace('string 261 "Download as TrueType"\n', "")}, 1,
     "string 261 (common/settings/resources/res_display.cpp: g_OptionTexts shows option 2284 through it) is missing or empty in "
     "modules/VX95R1us/strings.txt"),
    ("an option of a value map a library lacks, whatever model offers it",
     {"modules/VX95R1us/strings.txt": (LIBRARY + OPTION_STRINGS).replace('string 54 "Merge Print"\n', "")}, 1,
     "string 54 (common/settings/tables/value_maps.cpp: IDS_PRINTTYPE_MARGE, an option of vdmPrnMethod in g_ValueMap_209) "
     "is missing or empty in modules/VX95R1us/strings.txt"),
    ("an option of a value map a library holds empty",
     {"modules/VX95R1gm/strings.txt": (LIBRARY + OPTION_STRINGS).replace('"Merge Print"', '""')}, 1,
     "string 54 (common/settings/tables/value_maps.cpp: IDS_PRINTTYPE_MARGE, an option of vdmPrnMethod in g_ValueMap_209) "
     "is missing or empty in modules/VX95R1gm/strings.txt"),
    ("no installed-options rule table", {"common/features/options_table_data.cpp": None}, 1,
     "the installed-options rule table OptionRuleTable is not in the driver's sources"),
    ("a summary label naming the unit its value carries again",
     {"modules/VX95R1us/strings.txt": (LIBRARY + OPTION_STRINGS).replace('"Printer memory: "', '"Printer memory (MB): "')}, 1,
     'common/features/summary_lists.cpp: g_Page4032: label 13443 "Printer memory (MB): " of vdmPrinterMemory names the unit '
     'MB that its value "256 MB" (string 609) carries again, in modules/VX95R1us/strings.txt'),
    ("a summary label naming a unit its value does not carry",
     {"modules/VX95R1us/strings.txt": (LIBRARY + OPTION_STRINGS).replace('"Printer memory: "', '"Printer memory (GB): "')}, 0,
     None),
    ("an empty text", {"modules/VX95R1us/strings.txt": LIBRARY + OPTION_STRINGS + 'string 13442 ""\n',
                       "modules/VX95R1gm/strings.txt": LIBRARY + OPTION_STRINGS + 'string 13442 ""\n'}, 1,
     "modules/VX95R1us/strings.txt: string 13442 is empty"),
    ("a text empty on purpose", {"modules/VX95R1us/strings.txt": LIBRARY + OPTION_STRINGS + 'string 1202 ""\n',
                                 "modules/VX95R1gm/strings.txt": LIBRARY + OPTION_STRINGS + 'string 1202 ""\n'}, 0, None),
    ("a text listed as empty on purpose that has one",
     {"modules/VX95R1us/strings.txt": LIBRARY + OPTION_STRINGS + 'string 1202 "Colour"\n',
      "modules/VX95R1gm/strings.txt": LIBRARY + OPTION_STRINGS + 'string 1202 "Farbe"\n'}, 1,
     "string 1202 has a text now: take it off EMPTY_ON_PURPOSE"),
    ("no header", {"common/settings/resources/res_string_ids.h": None}, 2, "lang_strings: cannot read"),
]


def build(top, changes):
    os.makedirs(os.path.join(top, "scripts"))
    shutil.copy(SCRIPT, os.path.join(top, "scripts", "lang_strings.py"))
    files = {"modules/VX95R1us/strings.txt": LIBRARY + OPTION_STRINGS, "modules/VX95R1gm/strings.txt": LIBRARY + OPTION_STRINGS,
             "common/settings/resources/res_string_ids.h": HEADER, "common/a.cpp": GOOD}
    files.update(OPTION_TABLES)
    for path, table, columns in TABLES:
        files[path] = files.get(path, "") + table_text(table, columns, "STR_MSG_READ_ONLY")
    files.update(changes)
    for path, text in files.items():
        if text is None:
            continue
        full = os.path.join(top, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def main(argv):
    if argv[1:] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    if argv[1:]:
        print("lang_strings_faults: takes no arguments (--help tells what it checks)")
        return 2
    failed = 0
    for name, changes, code, expected in CASES:
        top = tempfile.mkdtemp(prefix="lang_strings_")
        try:
            build(top, changes)
            run = subprocess.run([sys.executable, os.path.join(top, "scripts", "lang_strings.py")],
                                 capture_output=True, text=True)
        finally:
            shutil.rmtree(top, ignore_errors=True)
        out = run.stdout + run.stderr
        if run.returncode != code or (expected and expected not in out) or (not expected and out.strip()):
            failed += 1
            print("%s: exit %d, wanted %d and %r; it printed: %s" % (name, run.returncode, code, expected,
                                                                   " | ".join(out.strip().splitlines())))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

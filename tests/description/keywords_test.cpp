// Feature keywords: OpenUI types, defaults, options, variants and Identity nodes, value
// records, papers, trays, font lists, and the refusal of lines that would write a record of
// another kind.
#include "desc_fixture.h"

class KeywordsTest : public DescTest {
protected:
    // The parse of a text, asserted to succeed.
    ParsePtr Parse(const std::string& text)
    {
        ParsePtr p = ParseText(text);
        EXPECT_TRUE(p != nullptr);
        return p;
    }
    static FeatureNode* Node(const DescParseState* s, int index)
    {
        FeatureNode* n = s->header->firstNode;
        while (n && index--) n = n->next;
        return n;
    }
    static int OptionCount(const FeatureNode* n)
    {
        int count = 0;
        for (OptionRecord* o = (OptionRecord*)DescNodeValue(n); o; o = o->next) count++;
        return count;
    }
};

TEST_F(KeywordsTest, OpenUITypeWords)
{
    struct Case {
        const char* value;
        UINT16 type;
    } cases[] = {
        {"Boolean", 0x4},
        {"PickOne", 0x1},
        {"PickMany", 0x2},
        {"Numeric", 0x8},
        {"String", 0x10},
        {"PickPage", 0x101},
        {"PickSlot", 0x201},
        {"FontTbl", 0x401},
        {"PickOne | TypeUnknown", 0x2001},
        {"PickOne|TypeUnknown", 0x2001},
        {"Boolen", 0x1},
        {"", 0x1},
        {"PickSlot |", 0x201 | 0x1},
        {"PickOneTooLongForTheWordBuffer", 0x1},
        {"Numeric x | Boolean", 0xC},
        {"TypeUnknown", 0x2000},
        {"Identity", 0x1000},
        {"Identity *Unknown", 0x1000},
    };
    for (auto& c : cases) {
        ParsePtr p = Parse(std::string("*OpenUI *VPD_IDC_PRESET_CHOICE_COLOR: ") + c.value + "\n*CloseUI:\n");
        ASSERT_TRUE(Node(p.get(), 0)) << c.value;
        EXPECT_EQ(Node(p.get(), 0)->type, c.type) << c.value;
        EXPECT_EQ(Node(p.get(), 0)->subKey, 0) << c.value;
    }
}

TEST_F(KeywordsTest, OpenUIRefusals)
{
    ParsePtr p = Parse("*OpenUI VPD_IDC_PRESET_CHOICE_COLOR: PickOne\n"  // no star
                       "*OpenUI *VPD_Unknown: PickOne\n"                 // not a symbol
                       "*OpenUI *VPD_IDC_PRESET_CHOICE_COLOR: PickOne\n"
                       "*OpenUI *VPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"  // a block is open
                       "*VPD_IDC_EDIT_CHOICE_DUPLEX True: \"x\"\n"       // not the open feature: no keyword
                       "*CloseUI:\n*CloseUI:\n");
    EXPECT_EQ(p->stats.refused, 4u);
    EXPECT_EQ(p->stats.unresolved, 1u);
    ASSERT_TRUE(Node(p.get(), 0));
    EXPECT_EQ(Node(p.get(), 0)->key, 521);
    EXPECT_EQ(Node(p.get(), 1), nullptr);
    EXPECT_EQ(p->header->slotsLow[15 - 1], Node(p.get(), 0));
}

TEST_F(KeywordsTest, DefaultsBecomeOptionIndexes)
{
    struct Case {
        const char* lines;
        UINT16 defaultValue;
    } cases[] = {
        {"*DefaultVPD_IDC_PRESET_CHOICE_COLOR: IDS_MONO\n", 1},
        {"*DefaultVPD_IDC_PRESET_CHOICE_COLOR: IDS_COLOR trailing words\n", 0},
        {"*DefaultVPD_IDC_PRESET_CHOICE_COLOR: IDS_PAPERSIZE_A4\n", 0},  // names no option: index 0
        {"*DefaultVPD_IDC_PRESET_CHOICE_COLOR: Bogus\n", 0},
        {"", 0},
    };
    for (auto& c : cases) {
        ParsePtr p = Parse(std::string("*OpenUI *VPD_IDC_PRESET_CHOICE_COLOR: PickOne\n") +
                           "*VPD_IDC_PRESET_CHOICE_COLOR IDS_COLOR: \"c\"\n" + c.lines +
                           "*VPD_IDC_PRESET_CHOICE_COLOR IDS_MONO: \"m\"\n*CloseUI:\n");
        EXPECT_EQ(Node(p.get(), 0)->defaultValue, c.defaultValue) << c.lines;
    }
    // A block never closed keeps its default as an option value.
    ParsePtr open = Parse("*OpenUI *VPD_IDC_PRESET_CHOICE_COLOR: PickOne\n*VPD_IDC_PRESET_CHOICE_COLOR IDS_MONO: \"m\"\n"
                          "*DefaultVPD_IDC_PRESET_CHOICE_COLOR: IDS_MONO\n");
    EXPECT_EQ(Node(open.get(), 0)->defaultValue, 39);
    EXPECT_STREQ(open->openName, "VPD_IDC_PRESET_CHOICE_COLOR");
}

TEST_F(KeywordsTest, DuplicateOptionChangesNothing)
{
    ParsePtr p = Parse("*OpenUI *VPD_IDC_PRESET_CHOICE_COLOR: PickOne\n"
                       "*VPD_IDC_PRESET_CHOICE_COLOR IDS_COLOR: \"first\"\n"
                       "*VPD_IDC_PRESET_CHOICE_COLOR IDS_MONO: \"mono\"\n"
                       "*VPD_IDC_PRESET_CHOICE_COLOR IDS_COLOR: \"second\"\n"
                       "*VPD_IDC_PRESET_CHOICE_COLOR IDS_MONO\n"
                       "*CloseUI:\n");
    FeatureNode* n = Node(p.get(), 0);
    ASSERT_EQ(OptionCount(n), 2);
    OptionRecord* o = (OptionRecord*)DescNodeValue(n);
    EXPECT_EQ(o->value, 38u);
    EXPECT_STREQ(o->command, "first");
    EXPECT_STREQ(o->next->command, "mono");
    EXPECT_EQ(p->stats.malformed, 1u) << "an option line without its colon";
}

TEST_F(KeywordsTest, IdListOptions)
{
    ParsePtr p = Parse("*OpenUI *VPD_IDC_OPTION_CHOICE_OPTION: PickMany\n"
                       "*VPD_IDC_OPTION_CHOICE_OPTION: IDList x {\n"
                       "  Opt_Duplex {Opt_HDD \"hdd\"}{Opt_Finisher500\"fin\"} Opt_Duplex\n"
                       "  Bogus Opt_Duplex }\n"
                       "*CloseUI:\n");
    FeatureNode* n = Node(p.get(), 0);
    ASSERT_EQ(OptionCount(n), 3);
    OptionRecord* o = (OptionRecord*)DescNodeValue(n);
    EXPECT_EQ(o->value, 3u);
    EXPECT_EQ(o->command, nullptr);
    EXPECT_EQ(o->next->value, 6u);
    EXPECT_STREQ(o->next->command, "hdd");
    EXPECT_EQ(o->next->next->value, 23u);
    EXPECT_STREQ(o->next->next->command, "fin");
    EXPECT_EQ(p->stats.unresolved, 1u) << "the unknown name ends the list";
}

TEST_F(KeywordsTest, VariantsShareOptionsAndKeepTheirOwnDefaultAndCommands)
{
    ParsePtr p = Parse("*OpenUI *VPD_IDC_PRESET_CHOICE_COLOR: PickOne\n"
                       "*OptionCommand: {\"base[\" \"]\"}\n"
                       "*VPD_IDC_PRESET_CHOICE_COLOR IDS_COLOR: \"c\"\n"
                       "*DefaultVPD_IDC_PRESET_CHOICE_COLOR: IDS_COLOR\n"
                       "*CloseUI:\n"
                       "*OpenUI *VPD_IDC_PRESET_CHOICE_COLOR 2: Boolean\n"
                       "*VPD_IDC_PRESET_CHOICE_COLOR IDS_MONO: \"m\"\n"
                       "*DefaultVPD_IDC_PRESET_CHOICE_COLOR: IDS_MONO\n"
                       "*CloseUI:\n"
                       "*OpenUI *VPD_IDC_PRESET_CHOICE_COLOR -1: PickOne\n"
                       "*OptionCommand: {\"own\"}\n"
                       "*CloseUI:\n");
    FeatureNode* base = Node(p.get(), 0);
    FeatureNode* v2 = Node(p.get(), 1);
    FeatureNode* v3 = Node(p.get(), 2);
    ASSERT_TRUE(base && v2 && v3);
    EXPECT_EQ(v2->subKey, 2);
    EXPECT_EQ(v3->subKey, 0xFFFF);
    EXPECT_EQ(v2->type, 0x1) << "a variant keeps its base's type";
    EXPECT_EQ(DescNodeValue(v2), DescNodeValue(base));
    EXPECT_EQ(OptionCount(base), 2) << "the variant's option line went to the base's list";
    EXPECT_EQ(base->defaultValue, 0);
    EXPECT_EQ(v2->defaultValue, 1);
    EXPECT_EQ(v3->defaultValue, 0) << "index of the base, kept";
    ASSERT_TRUE(v2->commands && base->commands);
    EXPECT_NE(v2->commands, base->commands);
    EXPECT_STREQ(v2->commands->first, "base[");
    EXPECT_STREQ(v3->commands->first, "own");
    EXPECT_EQ(v3->commands->second, nullptr);
    EXPECT_STREQ(base->commands->first, "base[");
    EXPECT_EQ(p->header->slotsLow[15 - 1], base) << "variants take no item slot";
}

TEST_F(KeywordsTest, IdentityNodesStandForAnotherFeature)
{
    ParsePtr p = Parse("*OpenUI *VPD_Tray1PaperSize: PickOne\n"
                       "*VPD_Tray1PaperSize IDS_PAPERSIZE_A4: \"A4\"\n"
                       "*VPD_Tray1PaperSize IDS_PAPERSIZE_A3: \"A3\"\n"
                       "*DefaultVPD_Tray1PaperSize: IDS_PAPERSIZE_A3\n"
                       "*CloseUI:\n"
                       "*OpenUI *VPD_Tray2PaperSize: Identity *VPD_Tray1PaperSize\n"
                       "*OptionCommand: {\"@PJL SET TRAY2 = \"}\n"
                       "*VPD_Tray2PaperSize IDS_PAPERSIZE_LETTER: \"LT\"\n"
                       "*CloseUI:\n"
                       "*OpenUI *VPD_IDC_PRESET_CHOICE_PRINTSIZE: Identity *VPD_IDC_PRESET_CHOICE_PAPERSIZE\n"
                       "*CloseUI:\n");
    FeatureNode* t1 = Node(p.get(), 0);
    FeatureNode* t2 = Node(p.get(), 1);
    FeatureNode* lone = Node(p.get(), 2);
    EXPECT_EQ(t2->type, 0x1001);
    EXPECT_EQ(t2->subKey, 48);
    EXPECT_EQ(t2->key, 49);
    EXPECT_EQ(DescNodeValue(t2), DescNodeValue(t1));
    EXPECT_EQ(t2->defaultValue, 1) << "takes over the default index";
    EXPECT_EQ(OptionCount(t1), 3) << "the Identity block adds to the shared list";
    EXPECT_EQ(t2->commands && t2->commands->first ? std::string(t2->commands->first) : "", "@PJL SET TRAY2 = ");
    EXPECT_EQ(t1->commands, nullptr);
    EXPECT_EQ(p->header->slotsHigh[10176 - 10001], t2) << "an Identity node takes its item's slot";
    EXPECT_EQ(lone->type, 0x1000) << "standing for a feature not defined yet";
    EXPECT_EQ(DescNodeValue(lone), nullptr);
}

TEST_F(KeywordsTest, ValueRecords)
{
    ParsePtr p = Parse("*OpenUI *VPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
                       "*VPD_IDC_EDIT_CHOICE_DUPLEX True: \"on1\"\n"
                       "*VPD_IDC_EDIT_CHOICE_DUPLEX True: \"on2\"\n"
                       "*VPD_IDC_EDIT_CHOICE_DUPLEX Anything: \"off\"\n"
                       "*DefaultVPD_IDC_EDIT_CHOICE_DUPLEX: True\n"
                       "*CloseUI:\n"
                       "*OpenUI *VPD_IDC_PRESET_EDIT_COPIES: Numeric\n"
                       "*NumericValue: 7 \"3 1 1 999 1 10 1 2\"\n"
                       "*CloseUI:\n"
                       "*OpenUI *VPD_PrintQuality: Numeric\n"
                       "*NumericValue: 9 \"1 2 3 4 5 6 7 8\"\n"
                       "*NumericValue: \"1 600 150 1200\"\n"
                       "*CloseUI:\n"
                       "*OpenUI *VPD_IDC_PRINTTYPE_EDIT_USERID: String\n"
                       "*StringValue: 8 ASCII|ShowCapital\n"
                       "*DefaultVPD_IDC_PRINTTYPE_EDIT_USERID: IDS_COLOR\n"
                       "*CloseUI:\n"
                       "*OpenUI *VPD_IDC_PRESET_CHOICE_SOURCETRAY: String\n"
                       "*StringValue: 4 Bogus | Password\n"
                       "*CloseUI:\n");
    auto* b = (BooleanValueRecord*)DescNodeValue(Node(p.get(), 0));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->defaultValue, 1);
    EXPECT_STREQ(b->onCommand, "on2");
    EXPECT_STREQ(b->offCommand, "off");
    auto* n = (NumericValueRecord*)DescNodeValue(Node(p.get(), 1));
    EXPECT_EQ(n->leading, 7);
    EXPECT_EQ(n->quoted1, 3);
    EXPECT_EQ(n->defaultValue, 1);
    EXPECT_EQ(n->minimum, 1);
    EXPECT_EQ(n->maximum, 999);
    EXPECT_EQ(n->quoted5, 1);
    EXPECT_EQ(n->quoted6, 10);
    EXPECT_EQ(n->quoted7, 1);
    EXPECT_EQ(n->quoted8, 2);
    auto* q = (NumericValueRecord*)DescNodeValue(Node(p.get(), 2));
    EXPECT_EQ(q->leading, 0) << "a later NumericValue replaces the whole record";
    EXPECT_EQ(q->defaultValue, 600);
    EXPECT_EQ(q->maximum, 1200);
    EXPECT_EQ(q->quoted5, 0);
    EXPECT_EQ(q->quoted8, 0);
    auto* s = (StringValueRecord*)DescNodeValue(Node(p.get(), 3));
    EXPECT_EQ(s->defaultValue, 38);
    EXPECT_EQ(s->number, 8);
    EXPECT_EQ(s->charSet, 2);
    EXPECT_EQ(s->displayFlags, 0x200);
    auto* s2 = (StringValueRecord*)DescNodeValue(Node(p.get(), 4));
    EXPECT_EQ(s2->charSet, 1);
    EXPECT_EQ(s2->displayFlags, 0x100);
}

// Lines that would write a record of another layout into a node's value have no effect.
TEST_F(KeywordsTest, LinesForAnotherRecordKindHaveNoEffect)
{
    ParsePtr p = Parse("*OpenUI *VPD_IDC_PRINTTYPE_EDIT_USERID: String\n"
                       "*StringValue: 8 ASCII\n"
                       "*NumericValue: 1 \"1 2 3 4 5 6 7 8\"\n"
                       "*VPD_IDC_PRINTTYPE_EDIT_USERID True: \"on\"\n"
                       "*CloseUI:\n"
                       "*OpenUI *VPD_IDC_PRESET_CHOICE_COLOR: PickOne\n"
                       "*VPD_IDC_PRESET_CHOICE_COLOR IDS_COLOR: \"c\"\n"
                       "*NumericValue: 1 \"1 2 3 4 5 6 7 8\"\n"
                       "*StringValue: 1 ASCII\n"
                       "*PageValue Area IDS_COLOR: 600 IDC_PRESET_RADIO_PORTRAIT \"1 2 3 4 5 6\"\n"
                       "*PageMMValue Size IDS_COLOR: \"1 2\"\n"
                       "*SlotPaper Tray IDS_COLOR: {IDS_PAPERSIZE_A4}\n"
                       "*TTFS Fonts IDS_COLOR: IDList {{\"a\" \"b\"}}\n"
                       "*CloseUI:\n"
                       "*OpenUI *VPD_IDC_OPTION_CHOICE_OPTION: PickMany | Boolean\n"
                       "*DefaultVPD_IDC_OPTION_CHOICE_OPTION: True\n"
                       "*CloseUI:\n");
    auto* s = (StringValueRecord*)DescNodeValue(Node(p.get(), 0));
    EXPECT_EQ(s->number, 8);
    EXPECT_EQ(s->charSet, 2);
    FeatureNode* color = Node(p.get(), 1);
    ASSERT_EQ(OptionCount(color), 1);
    EXPECT_EQ(((OptionRecord*)DescNodeValue(color))->next, nullptr);
    EXPECT_STREQ(((OptionRecord*)DescNodeValue(color))->command, "c");
    EXPECT_EQ(DescNodeValue(Node(p.get(), 2)), nullptr);
}

TEST_F(KeywordsTest, PapersAndPrintableAreas)
{
    ParsePtr p = Parse(
        "*OpenUI *VPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
        "*VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
        "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
        "*PageMMValue Size IDS_PAPERSIZE_A3: \"2970 4200\"\n"  // no such option
        "*PageValue Area IDS_PAPERSIZE_A4: VDMRESO_600DPI IDC_PRESET_RADIO_PORTRAIT \"1 2 3 4 5 6\"\n"
        "*PageValue Area IDS_PAPERSIZE_A4: 1200 IDC_PRESET_RADIO_LANDSCAPE \"7 8 9 10\" \n"
        "*PageValue Area IDS_PAPERSIZE_A4: 600 IDC_PRESET_RADIO_PORTRAIT VPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_THICK1 \"11 12 13 14 15 16\"\n"
        "*PageValue Area IDS_PAPERSIZE_A4: 600 IDC_PRESET_RADIO_PORTRAIT VPD_IDC_EDIT_CHOICE_DUPLEX True \"1 1 1 1\"\n"
        "*PageValue Area IDS_PAPERSIZE_A4: 0 IDC_PRESET_RADIO_PORTRAIT \"1 1 1 1\"\n"  // no resolution
        "*PageValue Area IDS_PAPERSIZE_A4: 600 Sideways \"1 1 1 1\"\n"                 // no orientation
        "*PageValue Area IDS_PAPERSIZE_A4: 600 IDC_PRESET_RADIO_PORTRAIT VPD_Nothing 1 \"1 1 1 1\"\n"
        "*PageValue Area IDS_PAPERSIZE_A4: 600 IDC_PRESET_RADIO_PORTRAIT VPD_IDC_EDIT_CHOICE_DUPLEX\"1 1 1 1\"\n"
        "*PageValue Area IDS_PAPERSIZE_A4:\n"
        "*CloseUI:\n");
    auto* paper = (PaperOptionRecord*)DescNodeValue(Node(p.get(), 0));
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->width, 2100);
    EXPECT_EQ(paper->length, 2970);
    PrintableAreaEntry* a = paper->areas;
    ASSERT_TRUE(a);
    EXPECT_EQ(a->resolution, 600);
    EXPECT_EQ(a->orientation, 2026);
    EXPECT_EQ(a->conditionSymbol, 0);
    EXPECT_EQ(a->left, 1);
    EXPECT_EQ(a->paperLength, 6);
    a = a->next;
    ASSERT_TRUE(a);
    EXPECT_EQ(a->resolution, 1200);
    EXPECT_EQ(a->orientation, 2027);
    EXPECT_EQ(a->printableLength, 10);
    EXPECT_EQ(a->paperWidth, 0) << "four numbers leave the paper size at 0";
    a = a->next;
    ASSERT_TRUE(a);
    EXPECT_EQ(a->conditionSymbol, 496);
    EXPECT_EQ(a->conditionValue, 13232);
    EXPECT_EQ(a->top, 12);
    a = a->next;
    ASSERT_TRUE(a);
    EXPECT_EQ(a->conditionSymbol, 615);
    EXPECT_EQ(a->conditionValue, 1) << "the truth value when the word is no value name";
    EXPECT_EQ(a->next, nullptr);
}

TEST_F(KeywordsTest, TraysFontsAndSubstitutions)
{
    ParsePtr p = Parse("*OpenUI *VPD_IDC_PRESET_CHOICE_SOURCETRAY: PickSlot\n"
                       "*VPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_TRAY1: \"T1\"\n"
                       "*VPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_MULTI: \"MP\"\n"
                       "*VPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_AUTO: \"AU\"\n"
                       "*SlotPaper Tray IDS_SOURCE_TRAY1: { IDS_PAPERSIZE_A4  IDS_PAPERSIZE_A3 }\n"
                       "*SlotPaper Tray IDS_SOURCE_MULTI: {IDS_PAPERSIZE_A4 IDS_PAPERSIZE_B9}\n"
                       "*SlotPaper Tray IDS_SOURCE_AUTO: {IDS_PAPERSIZE_LETTER}\n"
                       "*SlotPaper Tray IDS_SOURCE_AUTO: { }\n"
                       "*CloseUI:\n"
                       "*OpenUI *VPD_RADIOLIST_8: FontTbl\n"
                       "*VPD_RADIOLIST_8 IDC_USER_TTF_RADIO_TABLE: \"table\"\n"
                       "*TTFS Fonts IDC_USER_TTF_RADIO_TABLE: IDList {\n"
                       "  {\"Arial\" \"Helvetica\"}\n  {\"Times New Roman\" \"Times\"}\n  {\"Lonely\"}\n}\n"
                       "*CloseUI:\n"
                       "*DeviceFonts: IDList { {\"Courier\" 3} {\"Helvetica\" 5} {\"NoId\"} }\n"
                       "*FontCartridge: IDList { {\"Old\" 1} }\n"
                       "*FontCartridge: IDList { }\n");
    SlotOptionRecord* tray = (SlotOptionRecord*)DescNodeValue(Node(p.get(), 0));
    ASSERT_EQ(tray->paperCount, 2);
    EXPECT_EQ(tray->papers[0], 41);
    EXPECT_EQ(tray->papers[1], 40);
    EXPECT_EQ(tray->next->paperCount, 0) << "an unknown paper leaves the tray unchanged";
    EXPECT_EQ(tray->next->papers, nullptr);
    EXPECT_EQ(tray->next->next->paperCount, 1) << "an empty list changes nothing";
    EXPECT_EQ(tray->next->next->papers[0], 48);
    auto* table = (FontTableOptionRecord*)DescNodeValue(Node(p.get(), 1));
    ASSERT_EQ(table->pairCount, 2);
    EXPECT_STREQ(table->trueTypeNames[1], "Times New Roman");
    EXPECT_STREQ(table->deviceNames[1], "Times");
    ASSERT_EQ(p->header->deviceFontCount, 3);
    EXPECT_EQ(p->header->deviceFonts[0]->id, 3);
    EXPECT_STREQ(p->header->deviceFonts[1]->name, "Helvetica");
    EXPECT_EQ(p->header->deviceFonts[2]->id, 0);
    EXPECT_EQ(p->header->fontCartridgeCount, 0) << "IDList without entries: count 0 and no list";
    EXPECT_EQ(p->header->fontCartridges, nullptr);
}

TEST_F(KeywordsTest, VersionAndLibraryNames)
{
    ParsePtr p = Parse("*FileVersion: \"9.00\" and more text here\n"
                       "*UIResDLLName: \"first.DLL\"\n"
                       "*UIResDLLName: \"VX95R1us.DLL\"\n"
                       "*ExcDepDLLName: \"dep.DLL\"\n");
    EXPECT_EQ(std::u16string(p->header->version), u"\"9.00\" and mor");
    EXPECT_EQ(p->header->version[15], 0);
    EXPECT_EQ(std::u16string(p->header->uiResDllName), u"VX95R1us.DLL");
    EXPECT_EQ(std::u16string(p->header->excDepDllName), u"dep.DLL");
}

// Running out of memory anywhere fails the parse and frees everything built so far
// (LeakSanitizer checks the second half under the sanitizer build).
TEST_F(KeywordsTest, OutOfMemoryAtAnyAllocationFailsTheParse)
{
    std::string text = ReadFile(VPLX_FIXTURE_DIR "/golden.vpd");
    ASSERT_FALSE(text.empty());
    ParsePtr whole = ParseText(text);
    ASSERT_TRUE(whole);
    static int budget;
    DescAllocFn limited = [](SIZE_T size) -> LPVOID { return budget-- > 0 ? calloc(1, size) : nullptr; };
    for (int n = 0;; n++) {
        budget = n;
        DescSetAllocator(limited, free);
        DescParseState* s = DescParseBuffer(reinterpret_cast<const BYTE*>(text.data()), (DWORD)text.size(), 0);
        bool ranOut = budget < 0;
        DescFreeParseState(s);
        DescSetAllocator(nullptr, nullptr);
        if (!ranOut) {
            ASSERT_TRUE(s) << "enough memory for the whole parse";
            break;
        }
        EXPECT_EQ(s, nullptr) << "allocation " << n << " failed, yet the parse succeeded";
    }
}

// The template walk: every node kind, conditions that hold, fail or are absent with their else
// parts, nested commands, the failures that drop a whole header, and the write pass that never
// goes past the size of the size pass. Then each row of the formatter table.
#include "tpl_fixture.h"
#include <functional>

namespace {

const char kStrings[] = "*CommandString 901: \"A<00>B<0D0A>\"\n"
                        "*CommandString 902: \"[then]\"\n"
                        "*CommandString 903: \"[else]\"\n"
                        "*CommandString 904: \"[inner]\"\n"
                        "*CommandString 905: \"[inner-else]\"\n"
                        "*CommandString 906: \"[elseif]\"\n";

class TemplateWalk : public TemplateTest {
public:
    // The job header of a JobStart body after the settings change.
    Expansion Body(const std::string& body, const std::function<void(TemplateWalk*)>& change = nullptr)
    {
        Open(std::string(kStrings) + "*CommandGroup: JobStart {\n" + body + "\n}\n");
        if (change) change(this);
        return Run(TplJobHeaderText);
    }
    void Duplex(LONG_PTR on) { SetOptionValue("VPD_IDC_EDIT_CHOICE_DUPLEX", on); }
    void Sort(LONG_PTR on) { SetOptionValue("VPD_IDC_FINISH_CHOICE_SORT", on); }
};

TEST_F(TemplateWalk, NodeKindsAndConditions)
{
    const std::string ifElse = "Command : DuplexOn { Type : StringType 902 } Else { Type : StringType 903 }";
    const std::string nested = "Command : DuplexOn {\n Type : StringType 902\n Command : SortOn { Type : StringType 904 } "
                               "Else { Type : StringType 905 }\n}";
    const std::string chain = "Command : Booklet { Type : StringType 902 } ElseIf : SortOn { Type : StringType 906 } "
                              "Else { Type : StringType 903 }";
    struct Case {
        const char* name;
        std::string body;
        std::function<void(TemplateWalk*)> change;
        std::string text;
    } cases[] = {
        {"string with a zero byte of its own", "Type : StringType 901", nullptr, std::string("A\0B\r\n", 5)},
        {"string number that no CommandString defines", "Type : StringType 977", nullptr, ""},
        {"condition holds", ifElse, [](TemplateWalk* t) { t->Duplex(1); }, "[then]"},
        {"condition fails: else list", ifElse, [](TemplateWalk* t) { t->Duplex(0); }, "[else]"},
        {"condition fails without else", "Command : DuplexOn { Type : StringType 902 }", nullptr, ""},
        {"no condition: the then list always", "Command : NULL { Type : StringType 902 }", nullptr, "[then]"},
        // "A Command item whose condition word is NULL or names no Judge has condition 0, so its
        // then-branch always applies"; a Judge number without its line resolves to no condition.
        {"unknown Judge name: no condition", "Command : NoSuchJudge { Type : StringType 902 }", nullptr, "[then]"},
        {"Judge number that no line defines: the then list always",
         "Command : Judge777 { Type : StringType 902 } Else { Type : StringType 903 }", nullptr, "[then]"},
        {"nested: both hold", nested,
         [](TemplateWalk* t) {
             t->Duplex(1);
             t->Sort(1);
         },
         "[then][inner]"},
        {"nested: inner fails", nested, [](TemplateWalk* t) { t->Duplex(1); }, "[then][inner-else]"},
        {"nested: outer fails", nested, [](TemplateWalk* t) { t->Sort(1); }, ""},
        {"ElseIf holds", chain, [](TemplateWalk* t) { t->Sort(1); }, "[elseif]"},
        {"ElseIf fails: its Else", chain, nullptr, "[else]"},
        {"a failing reference in a branch not taken",
         "Command : DuplexOn { Type : GroupType VPD_IDC_OTHERS_CHOICE_APPLICATIONSORT }", nullptr, ""},
        {"device-font node without fonts", "Type : FontType", nullptr, ""},
        {"device-font node", "Type : StringType 902\n Type : FontType",
         [](TemplateWalk* t) { t->SetList(ITEM_vdmDeviceFontNum, ITEM_vdmDeviceFont, {FontRow(3, u"Times")}); },
         "[then]@PJL SET DEVFONTID = \"3+Times\" \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Expansion e = Body(c.body, c.change);
        EXPECT_EQ(e.sizeResult, c.text.empty() ? 0 : 1);
        EXPECT_EQ(e.text, c.text);
    }
}

TEST_F(TemplateWalk, FailingReferenceFailsTheWholeHeader)
{
    for (const char* body :
         {"Type : StringType 902\n Type : GroupType VPD_IDC_OTHERS_CHOICE_APPLICATIONSORT\n Type : StringType 903",
          "Command : DuplexOn { Type : StringType 902 } Else { Type : GroupType VPD_DeviceName }"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(Body(body).sizeResult, -1);
        BYTE buffer[64];
        DWORD n = 0;
        EXPECT_EQ(TplJobHeaderText(ctx_, sizeof buffer - 1, buffer, &n), -1);
    }
}

// A cache file whose rule area is hostile (a right checksum, a program with an unknown op) is
// loaded, but the first template whose condition is asked for fails the job header instead of
// being written; the next context's load replaces the image and rebuilds the cache file.
TEST_F(TemplateWalk, HostileRuleAreaFailsTheHeaderAndIsRebuilt)
{
    const std::string body = "Command : DuplexOn { Type : StringType 902 } Else { Type : StringType 903 }";
    auto duplex = [](TemplateWalk* t) { t->Duplex(1); };
    ASSERT_EQ(Body(body, duplex).text, "[then]");
    WCHAR cachePath[DESC_CACHE_PATH_CHARS];
    ASSERT_TRUE(DescGetCacheFilePath(cachePath, dataFile_.c_str()));
    const std::string good = ReadHostFile(Host(cachePath));
    ASSERT_GT(good.size(), (size_t)DESC_IMAGE_MIN_SIZE);
    // The first program of the block (the rule area starts with the programs) gets an op kind
    // no program has; the block is sealed again as a hostile writer would.
    std::string bad = good;
    bad[DESC_HEADER_SIZE] = 9;
    bad[DESC_HEADER_SIZE + 1] = 0;
    UINT64 sum = DescImageChecksum((const BYTE*)bad.data(), bad.size());
    memcpy(&bad[bad.size() - 8], &sum, 8);
    WriteHostFile(Host(cachePath), bad);
    Close();
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();

    Expansion e = Body(body, duplex);
    EXPECT_EQ(e.sizeResult, -1) << "a condition from an unchecked rule area was used";
    EXPECT_TRUE(DescImageRulesFailed(ctx_->image));
    const DescriptionImage* refused = ctx_->image;
    Close();
    CtxCachePurge(TRUE);

    Expansion again = Body(body, duplex);
    EXPECT_EQ(again.text, "[then]");
    EXPECT_NE(ctx_->image, refused);
    EXPECT_FALSE(DescImageRulesFailed(ctx_->image));
    EXPECT_EQ(ReadHostFile(Host(cachePath)), good);
}

// Records the parser never makes: a node of another kind, and nesting deeper than the
// expander follows.
TEST_F(TemplateWalk, MalformedRecordsFail)
{
    Open();
    TemplateNode text = {};
    text.kind = DESC_TNODE_STRING;
    char hello[] = "hi";
    text.string.text = hello;
    text.string.length = 3;
    TemplateNode odd = {};
    odd.kind = 9;
    text.next = &odd;
    TemplateRecord top = {};
    top.thenFirst = &text;
    EXPECT_EQ(Expand(&top).sizeResult, -1);

    // A chain of records, each the only Command of the one above.
    auto chain = [](int levels, std::vector<TemplateRecord>& records, std::vector<TemplateNode>& nodes, TemplateNode* leaf) {
        records.assign(levels, TemplateRecord{});
        nodes.assign(levels, TemplateNode{});
        for (int i = 0; i < levels; i++) {
            if (i + 1 < levels) {
                nodes[i].kind = DESC_TNODE_COMMAND;
                nodes[i].command = &records[i + 1];
                records[i].thenFirst = &nodes[i];
            } else {
                records[i].thenFirst = leaf;
            }
        }
        return &records[0];
    };
    TemplateNode leaf = {};
    leaf.kind = DESC_TNODE_STRING;
    leaf.string.text = hello;
    leaf.string.length = 3;
    std::vector<TemplateRecord> records;
    std::vector<TemplateNode> nodes;
    EXPECT_EQ(Expand(chain(TPL_MAX_DEPTH, records, nodes, &leaf)).text, "hi");
    EXPECT_EQ(Expand(chain(TPL_MAX_DEPTH + 1, records, nodes, &leaf)).sizeResult, -1);
}

// A setting that changes between the passes makes the text longer than the buffer: the write
// pass stops at the buffer's size and fails.
TEST_F(TemplateWalk, WritePassNeverGoesPastTheSize)
{
    Open();
    DWORD size = 0;
    ASSERT_EQ(TplJobHeaderText(ctx_, 0, NULL, &size), 1);
    SetOptionValue("VPD_IDC_PRESET_EDIT_COPIES", 999);
    std::vector<BYTE> buffer(size + 2, 0xEE);
    DWORD written = 0;
    EXPECT_EQ(TplJobHeaderText(ctx_, size, buffer.data(), &written), -1);
    EXPECT_LE(written, size);
    EXPECT_EQ(buffer[size], 0xEE);
    EXPECT_EQ(buffer[size + 1], 0xEE);
    // Shorter than the size is no failure: the count says what was written.
    SetOptionValue("VPD_IDC_PRESET_EDIT_COPIES", 1);
    std::vector<BYTE> more(size + 11, 0xEE);
    EXPECT_EQ(TplJobHeaderText(ctx_, size + 10, more.data(), &written), 0);
    EXPECT_EQ(written, size);
    EXPECT_EQ(more[size], 0);
}

// ---- formatters ------------------------------------------------------------------------------

class Formatters : public TemplateTest {};

TEST_F(Formatters, EachRowOfTheTable)
{
    struct Case {
        const char* name;
        const char* feature;
        INT16 subKey;
        std::function<void(Formatters*)> change;
        const char* text;
    } cases[] = {
        {"PickOne", "VPD_RADIOLIST_1", 0,
         [](Formatters* t) { t->SetOption("VPD_RADIOLIST_1", "IDC_PRESET_RADIO_LANDSCAPE"); },
         "@PJL SET ORIENTATION = LANDSCAPE \r\n"},
        {"PickOne without a command", "VPD_IDC_EDIT_CHOICE_NUP_KIND", 0, nullptr, ""},
        {"PickOne value without an option", "VPD_RADIOLIST_1", 0,
         [](Formatters* t) { t->SetStored(t->ItemOf("VPD_RADIOLIST_1"), 77); }, ""},
        {"PickPage", "VPD_IDC_PRESET_CHOICE_PAPERSIZE", 0,
         [](Formatters* t) { t->SetOption("VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_B4"); },
         "@PJL SET APLPAGESIZE = JISB4 \r\n"},
        {"PickPage variant with its own commands", "VPD_IDC_PRESET_CHOICE_PAPERSIZE", 1, nullptr,
         "@PJL SET PAGESIZE1 = A4 \r\n"},
        {"PickSlot", "VPD_IDC_PRESET_CHOICE_SOURCETRAY", 0,
         [](Formatters* t) { t->SetOption("VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_MULTI"); },
         "@PJL SET TRAY = MULTI \r\n"},
        {"FontTbl without substitution pairs", "VPD_RADIOLIST_8", 0,
         [](Formatters* t) { t->SetOption("VPD_RADIOLIST_8", "IDC_USER_TTF_RADIO_BEST"); },
         "@PJL SET TTFONT = DOWNLOAD \r\n"},
        {"FontTbl with the substitution table", "VPD_RADIOLIST_8", 0,
         [](Formatters* t) {
             t->SetList(ITEM_vdmFontTableNum, ITEM_vdmFontTable,
                        {SubstRow(u"Arial", u"Helvetica"), SubstRow(u"Times New Roman", u"Times")});
         },
         "@PJL SET TTFONT = SUBSTITUTE \r\n@PJL SET SUBFONTTABLE = \"Arial+Helvetica/Times New Roman+Times\" \r\n"},
        {"FontTbl, option with pairs but no table", "VPD_RADIOLIST_8", 0, nullptr, "@PJL SET TTFONT = SUBSTITUTE \r\n"},
        {"FontTbl, table with a count of 0", "VPD_RADIOLIST_8", 0,
         [](Formatters* t) {
             t->SetList(ITEM_vdmFontTableNum, ITEM_vdmFontTable, {SubstRow(u"Arial", u"Helvetica")});
             t->SetStored(ITEM_vdmFontTableNum, 0);
         },
         "@PJL SET TTFONT = SUBSTITUTE \r\n"},
        {"Boolean on", "VPD_IDC_FINISH_CHOICE_SORT", 0,
         [](Formatters* t) { t->SetOptionValue("VPD_IDC_FINISH_CHOICE_SORT", 1); }, "@PJL SET COLLATE = SORT \r\n"},
        {"Boolean off", "VPD_IDC_FINISH_CHOICE_SORT", 0, nullptr, "@PJL SET COLLATE = OFF \r\n"},
        {"Boolean with an empty on command", "VPD_IDC_EDIT_CHOICE_NUP", 0,
         [](Formatters* t) { t->SetOptionValue("VPD_IDC_EDIT_CHOICE_NUP", 1); }, ""},
        {"Numeric 1/1", "VPD_IDC_PRESET_EDIT_COPIES", 0,
         [](Formatters* t) { t->SetOptionValue("VPD_IDC_PRESET_EDIT_COPIES", 100); }, "@PJL SET COPIES = 100 \r\n"},
        {"Numeric 254/10", "VPD_IDC_BASIC_SPIN_COPIES", 0,
         [](Formatters* t) { t->SetOptionValue("VPD_IDC_PRESET_EDIT_COPIES", 100); }, "@PJL SET SCALEDCOPIES = 2540 \r\n"},
        {"Numeric 254/10 truncates", "VPD_IDC_BASIC_SPIN_COPIES", 0,
         [](Formatters* t) { t->SetOptionValue("VPD_IDC_PRESET_EDIT_COPIES", 3); }, "@PJL SET SCALEDCOPIES = 76 \r\n"},
        {"Numeric with denominator 0 is unscaled", "VPD_IDC_BASIC_EDIT_SCALE", 0,
         [](Formatters* t) { t->SetStored(89, 150); }, "@PJL SET SCALE = 150 \r\n"},
        {"String", "VPD_IDC_PRINTTYPE_EDIT_USERID", 0,
         [](Formatters* t) { ItemSetString(t->ctx_, ItemFindById(t->ctx_, 202), u"AB-12"); },
         "@PJL SET USERID = \"AB-12\" \r\n"},
        {"String empty", "VPD_IDC_PRINTTYPE_EDIT_USERID", 0, nullptr, ""},
        {"Identity node", "VPD_Tray2PaperSize", 0,
         [](Formatters* t) { t->SetOption("VPD_Tray2PaperSize", "IDS_PAPERSIZE_LETTER"); },
         "@PJL SET TRAYPAPER2 = LETTER \r\n"},
        {"TypeUnknown writes nothing", "VPD_IDC_VERSION_EDIT_SYSTEM", 0, nullptr, ""},
        {"a type without a formatter writes nothing", "VPD_IDC_VERSION_EDIT_VPLX", 0, nullptr, ""},
    };
    Open(kTestFeatures);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kTestFeatures);
        if (c.change) c.change(this);
        Expansion e = ExpandItem(c.feature, c.subKey);
        EXPECT_EQ(e.sizeResult, *c.text ? 1 : 0);
        EXPECT_EQ(e.text, c.text);
    }
    // The table itself: seven rows and the end row, PickOne's formatter for the whole family.
    EXPECT_EQ(TplFormatterTable[TPL_FORMATTER_ROWS].format, nullptr);
    for (UINT32 type : {0x1u, 0x101u, 0x201u, 0x401u}) {
        const TplFormatterRow* r = TplFormatterTable;
        while (r->format && r->type != type) r++;
        EXPECT_EQ(r->format, TplFormatPickOne) << type;
    }
}

TEST_F(Formatters, ReferenceWithoutFeatureOrItemFails)
{
    Open();
    EXPECT_EQ(ExpandItem("VPD_IDC_OTHERS_CHOICE_APPLICATIONSORT").sizeResult, -1) << "no feature node";
    EXPECT_EQ(ExpandItem("VPD_IDC_PRESET_CHOICE_PAPERSIZE", 5).sizeResult, -1) << "no variant 5";
    TemplateNode node = {};
    node.kind = DESC_TNODE_GROUP;
    node.group.featureKey = 0xFFF0;  // no symbol, no item
    TemplateRecord group = {};
    group.thenFirst = &node;
    EXPECT_EQ(Expand(&group).sizeResult, -1);
}

// The String formatter on wide and narrow settings, with the machine's code page.
TEST_F(Formatters, StringsInTheAnsiCodePage)
{
    struct Case {
        UINT acp;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {1252, u"Dr\u00FCcker",
         "Dr\xFC"
         "cker"},
        {932, u"\u660E\u671D\u30D7\u30EA\u30F3\u30BF", "\x96\xBE\x92\xA9\x83\x76\x83\x8A\x83\x93\x83\x5E"},
        {932, u"", ""},
    };
    Open(kTestFeatures);
    FakeFeature f;
    f.node.type = DESC_TYPE_STRING;
    char prefix[] = "<", suffix[] = ">";
    f.commands.first = prefix;
    f.commands.second = suffix;
    f.node.commands = &f.commands;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acp);
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        cfg.acp = c.acp;
        PlatSetMachineConfig(&cfg);
        // dmDeviceName: wide text of 64 bytes.
        std::u16string field(32, u'\0');
        field.replace(0, c.text.size(), c.text);
        TplItemRef ref = {ctx_, ItemFindById(ctx_, 1), &f.node, 0, (LONG_PTR)field.data()};
        TplCursor cursor = {};
        EXPECT_EQ(TplFormatString(&ref, &cursor), 0);
        std::string expected = c.bytes.empty() ? "" : "<" + c.bytes + ">";
        EXPECT_EQ(cursor.count, (INT32)expected.size());
        std::vector<BYTE> out(expected.size() + 1);
        TplCursor write = {0, out.data(), (INT32)expected.size(), FALSE};
        TplFormatString(&ref, &write);
        EXPECT_EQ(std::string((char*)out.data(), write.count), expected);
    }
    // A wide text that fills its field without an end is taken up to the field's size.
    std::u16string full(32, u'W');
    TplItemRef ref = {ctx_, ItemFindById(ctx_, 1), &f.node, 0, (LONG_PTR)full.data()};
    TplCursor cursor = {};
    TplFormatString(&ref, &cursor);
    EXPECT_EQ(cursor.count, 34);
    // No value: the reference fails. A number setting has no text.
    ref.value = 0;
    EXPECT_EQ(TplFormatString(&ref, &cursor), -1);
    TplItemRef number = {ctx_, ItemFindById(ctx_, 12), &f.node, 0, 5};
    TplCursor none = {};
    EXPECT_EQ(TplFormatString(&number, &none), 0);
    EXPECT_EQ(none.count, 0);
    // Memory short: nothing, and no failure.
    ref.value = (LONG_PTR)full.data();
    PlatSetTestAllocFailure(0, 0xFFFFFFFF);
    TplCursor starved = {};
    EXPECT_EQ(TplFormatString(&ref, &starved), 0);
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(starved.count, 0);
}

}  // namespace

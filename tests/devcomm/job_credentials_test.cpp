// The job-credential library seen from the settings library: a binding loaded for a request and
// freed when it ends, the fields exchanged in both directions under their masks, missing and
// failing libraries, hostile answers, card authentication, the printer-data copy, the driver
// identity and the card-authentication request at the start of a document.
#include "jobcred_fixture.h"
#include <algorithm>
#include <filesystem>
#include "description/desc_parse.h"
#include "session/devmode_merge.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/tables/name_tables.h"
#include "settings/base/static_tables.h"
#include "storage/storage_vsu_load.h"
#include "devcomm/jobcred.h"
#include "devcomm/plugin.h"
#include "settings/context/context.h"

namespace {

struct FieldCase {
    UINT32 code;
    UINT16 item;
    const char16_t* value;  // what the library holds or is sent
    const char* setting;    // the setting's text after a fetch
};

// One row per job field; values longer than the setting are cut when fetched.
const FieldCase kFields[] = {
    {1, 203, u"12345678", "12345678"},
    {2, 204, u"Owner Name", "Owner Name"},
    {3, 207, u"pw1234", "pw1234"},
    {4, 202, u"user01", "user01"},
    {5, 206, u"Quarterly report", "Quarterly report"},
    {6, 231, u"+49 30 1234567", "+49 30 1234567"},
    {8, 208, u"9876", "9876"},
    {9, 1112, u"alice@example", "alice@example"},
    {10, 1113, u"auth secret", "auth secret"},
    {11, 1114, u"net-key-01", "net-key-01"},
};

UINT32 MaskOf(UINT32 code)
{
    const JobCredFieldRow* r = JobCredFindField(code);
    return r ? r->maskBit : 0;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

// ---- tables --------------------------------------------------------------------------------------------

TEST_F(JobCredTest, FieldTableOrderMasksAndVersions)
{
    const JobCredFieldRow* rows = JobCredFieldTable();
    const UINT32 codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 256, 257, 258, 9, 10, 11};
    UINT32 all = 0;
    for (int i = 0; i < JOBCRED_FIELD_ROWS; i++) {
        EXPECT_EQ(rows[i].code, codes[i]) << i;
        EXPECT_EQ(rows[i].maskBit, 1u << i) << i;
        all |= rows[i].maskBit;
    }
    EXPECT_EQ(all, 0x3FFFu);
    EXPECT_EQ(JobCredVersionList()[0], 517);
    EXPECT_EQ(JobCredVersionList()[1], 0);
    // Every text field's buffer holds its setting with the terminator.
    for (const JobCredFieldRow* r = rows; r < rows + JOBCRED_FIELD_ROWS; r++) {
        if (!r->itemId || r->code == 7 || r->code == 258) continue;
        EXPECT_LE(ItemStringCapacity(ItemFindById(ctx_, r->itemId)) - 1, r->capacity) << r->code;
    }
    EXPECT_EQ(JobCredEffectiveMask(ctx_, 0x389F), 0x389Fu);  // the authentication feature is on
}

// ---- binding ------------------------------------------------------------------------------------------

TEST_F(JobCredTest, SelfContainedRequestLoadsAndFreesTheLibrary)
{
    LibrarySet(2, u"Owner");
    ClearJournal();
    EXPECT_EQ(JobCredPullFields(ctx_, 0x2), 0u);
    EXPECT_EQ(Text(204), "Owner");
    EXPECT_TRUE(BindingEmpty());
    std::vector<std::string> expect = {
        "load",
        "get-interface 517 -> 0x0",
        "open VPLX Test -> 0x0",
        "state 2 -> 0x0 state=1",
        "get 2 type=1 size=0 -> 0x20000001 needed=12",
        "get 2 type=1 size=12 -> 0x0 needed=12",
        "close -> 0x0",
        "dispose",
        "unload tables=0 sessions=0",
    };
    EXPECT_EQ(Journal(), expect);
}

TEST_F(JobCredTest, OpenAndCloseBracketARequestSeries)
{
    LibrarySet(4, u"uid7");
    LibrarySet(5, u"Doc");
    ClearJournal();
    ASSERT_EQ(JobCredOpen(ctx_), 0u);
    JobCredentialBinding& b = *JobCredGetBinding(ctx_);
    EXPECT_NE(b.module, nullptr);
    EXPECT_NE(b.session, 0u);
    EXPECT_NE(b.ops, nullptr);
    EXPECT_EQ(b.interfaceVersion, 517);
    // A second open keeps the session and gives the first table back before taking a new one.
    UINT64 session = b.session;
    ASSERT_EQ(JobCredOpen(ctx_), 0u);
    EXPECT_EQ(b.session, session);
    EXPECT_EQ(JobCredGetFields(ctx_, 0x8), 0u);
    EXPECT_EQ(JobCredGetFields(ctx_, 0x10), 0u);
    EXPECT_EQ(Text(202), "uid7");
    EXPECT_EQ(Text(206), "Doc");
    EXPECT_EQ(JournalLines("open").size(), 1u);
    EXPECT_EQ(JobCredClose(ctx_), 0u);
    EXPECT_TRUE(BindingEmpty());
    EXPECT_EQ(Journal().back(), "unload tables=0 sessions=0");
    // Closing again does nothing.
    EXPECT_EQ(JobCredClose(ctx_), 0u);
    // Mask requests without a session do nothing at all.
    ClearJournal();
    SetText(202, u"kept");
    EXPECT_EQ(JobCredGetFields(ctx_, 0x389F), 0u);
    EXPECT_EQ(JobCredPutFields(ctx_, 0x389F), 0u);
    JobCredPutValue(ctx_, 0x9E);
    EXPECT_EQ(JobCredNotify(ctx_, 2), 0u);
    EXPECT_EQ(JobCredSendLanguage(ctx_), 0u);
    EXPECT_EQ(Text(202), "kept");
    EXPECT_TRUE(Journal().empty());
}

TEST_F(JobCredTest, MissingLibraryExportOrVersion)
{
    struct Case {
        const char* name;
        int library;  // 0 none, 1 the stand-in, 2 another module, 3 not a module
        const char16_t* key;
        const char16_t* value;
        UINT32 result;
    } cases[] = {
        {"no library", 0, nullptr, nullptr, ERROR_MOD_NOT_FOUND},
        {"another module", 2, nullptr, nullptr, ERROR_PROC_NOT_FOUND},
        {"not a module", 3, nullptr, nullptr, ERROR_PROC_NOT_FOUND},
        {"version refused", 1, u"Versions", u"600", 0x20000002},
        {"version refused, own code", 1, u"Refuse", u"0x20000077", 0x20000077},
        {"no table", 1, u"NoTable", u"1", ERROR_INVALID_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallLibrary(c.library == 1);
        std::string target = Host(File(u"ZANJC64.DLL").c_str());
        if (c.library == 2) std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/ZIRADev.dll", target);
        if (c.library == 3) WriteHostFile(target, "not a library");
        std::filesystem::remove(Host(File(u"ZANJC64.ini").c_str()));
        if (c.key) Configure(c.key, c.value);
        if (c.key && std::u16string(c.key) == u"Refuse") Configure(u"Versions", u"1");
        SetText(204, u"unchanged");
        EXPECT_EQ(JobCredPullFields(ctx_, 0x389F), c.result);
        EXPECT_EQ(JobCredPushFields(ctx_, 0x389F), c.result);
        EXPECT_EQ(JobCredOpen(ctx_), c.result);
        EXPECT_TRUE(BindingEmpty());
        EXPECT_EQ(JobCredGetFields(ctx_, 0x389F), 0u);
        EXPECT_EQ(JobCredClose(ctx_), 0u);
        EXPECT_EQ(JobCredSyncFields(ctx_), 0u);
        EXPECT_EQ(Text(204), "unchanged");
        if (c.library == 1) { EXPECT_EQ(Journal().back(), "unload tables=0 sessions=0"); }
        ClearJournal();
    }
}

TEST_F(JobCredTest, RefusedOpen)
{
    LibrarySet(2, u"Owner");
    Configure(u"FailOpen", u"0x2000000F");
    ClearJournal();
    SetText(204, u"mine");
    // The self-contained requests close nothing, fetch or send nothing and free the library.
    EXPECT_EQ(JobCredPullFields(ctx_, 0x389F), 0x2000000Fu);
    EXPECT_EQ(JobCredPushFields(ctx_, 0x389F), 0x2000000Fu);
    EXPECT_EQ(Text(204), "mine");
    EXPECT_TRUE(JournalLines("get ").empty());
    EXPECT_TRUE(JournalLines("put ").empty());
    EXPECT_TRUE(JournalLines("close").empty());
    EXPECT_TRUE(BindingEmpty());
    // The bracket's open leaves the library bound until the caller's close.
    EXPECT_EQ(JobCredOpen(ctx_), 0x2000000Fu);
    EXPECT_NE(JobCredGetBinding(ctx_)->module, nullptr);
    EXPECT_EQ(JobCredGetBinding(ctx_)->session, 0u);
    EXPECT_EQ(JobCredGetFields(ctx_, 0x2), 0u);
    EXPECT_EQ(Text(204), "mine");
    EXPECT_EQ(JobCredClose(ctx_), 0u);
    EXPECT_TRUE(BindingEmpty());
    EXPECT_EQ(Journal().back(), "unload tables=0 sessions=0");
}

// ---- the fields in both directions -------------------------------------------------------------------------

TEST_F(JobCredTest, EachFieldIsFetched)
{
    for (const FieldCase& f : kFields) {
        SCOPED_TRACE(f.code);
        LibrarySet(f.code, f.value);
        SetText(f.item, u"old");
        EXPECT_EQ(JobCredPullFields(ctx_, MaskOf(f.code)), 0u);
        EXPECT_EQ(Text(f.item), f.setting);
    }
    // The telephone line is a number: the leading digits of the text, at most 255.
    struct Line {
        const char16_t* text;
        LONG_PTR value;
    } lines[] = {{u"3", 3}, {u"12abc", 12}, {u"x7", 0}, {u"99999", 255}};
    for (const Line& l : lines) {
        SCOPED_TRACE(U8(l.text));
        LibrarySet(7, l.text);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, 232, 9, NULL));
        EXPECT_EQ(JobCredPullFields(ctx_, 0x40), 0u);
        EXPECT_EQ(Stored(ctx_, 232), l.value);
    }
}

TEST_F(JobCredTest, EachFieldIsSent)
{
    for (const FieldCase& f : kFields) {
        SCOPED_TRACE(f.code);
        SetText(f.item, f.value);
        ClearJournal();
        EXPECT_EQ(JobCredPushFields(ctx_, MaskOf(f.code)), 0u);
        EXPECT_EQ(U8(LibraryGet(f.code).c_str()), f.setting);
        // The whole buffer goes, twice its capacity in bytes.
        std::vector<std::string> puts = JournalLines("put ");
        ASSERT_EQ(puts.size(), 1u);
        EXPECT_EQ(puts[0], "put " + std::to_string(f.code) +
                               " type=1 size=" + std::to_string(2 * JobCredFindField(f.code)->capacity) + " -> 0x0");
    }
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 232, 42, NULL));
    EXPECT_EQ(JobCredPushFields(ctx_, 0x40), 0u);
    EXPECT_EQ(LibraryGet(7), u"42");
}

TEST_F(JobCredTest, DriverIdentityAndLanguage)
{
    struct Case {
        const char16_t* language;
        UINT32 windowsId;
        const char* record;
    } cases[] = {
        {u"us", 0x0009, "language 1 primary=0x9 sub=0x0 -> 0x0"},
        {u"cs", 0x0804, "language 1 primary=0x4 sub=0x2 -> 0x0"},
        {u"ct", 0x0404, "language 1 primary=0x4 sub=0x1 -> 0x0"},
        {nullptr, 0, "language 1 primary=0x0 sub=0x0 -> 0x0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        UINT16 id = c.language ? TblLanguageIdOfCode(c.language) : 250;
        ASSERT_TRUE(!c.language || TblIsLanguageId(id));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, 169, id, NULL));
        EXPECT_EQ(JobCredWindowsLanguageId(ctx_), c.windowsId);
        ClearJournal();
        EXPECT_EQ(JobCredPushFields(ctx_, 0x700), 0u);
        EXPECT_EQ(LibraryGet(256), u"VPLX");
        EXPECT_EQ(U8(LibraryGet(257).c_str()), Text(1250));
        EXPECT_EQ(LibraryGet(258), U16(std::to_string(c.windowsId).c_str()));
        std::vector<std::string> expect = {"put 256 type=1 size=32 -> 0x0", "put 257 type=1 size=32 -> 0x0",
                                           "put 258 type=4 size=4 -> 0x0"};
        EXPECT_EQ(JournalLines("put "), expect);
        // The language record goes on an open session.
        ASSERT_EQ(JobCredOpen(ctx_), 0u);
        ClearJournal();
        EXPECT_EQ(JobCredSendLanguage(ctx_), 0u);
        EXPECT_EQ(Journal(), std::vector<std::string>{c.record});
        JobCredClose(ctx_);
    }
    EXPECT_FALSE(Text(1250).empty());
}

TEST_F(JobCredTest, MasksSelectTheFields)
{
    const UINT32 all[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (UINT32 code : all) LibrarySet(code, code == 7 ? u"5" : u"LIB");
    struct Case {
        UINT32 mask;
        std::vector<UINT32> fetched;
    } cases[] = {
        {0x9E, {2, 3, 4, 5, 8}},
        {0x389E, {2, 3, 4, 5, 8, 9, 10, 11}},
        {0x389F, {1, 2, 3, 4, 5, 8, 9, 10, 11}},
        {0x189E, {2, 3, 4, 5, 8, 9, 10}},
        {0x1, {1}},
        {0x2000, {11}},
        {0x700, {}},  // the identity is sent only: nothing is fetched for it
        {0x60, {6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        for (UINT32 code : all) {
            if (code == 7) ASSERT_TRUE(ItemSetStoredValueById(ctx_, 232, 0, NULL));
            else SetText(JobCredFieldItem(code), u"-");
        }
        ClearJournal();
        EXPECT_EQ(JobCredPullFields(ctx_, c.mask), 0u);
        std::vector<UINT32> got;
        for (UINT32 code : all) {
            bool changed = code == 7 ? Stored(ctx_, 232) == 5 : Text(JobCredFieldItem(code)) == "LIB";
            if (changed) got.push_back(code);
        }
        EXPECT_EQ(got, c.fetched);
        // Fields are asked in table order, and only the masked ones.
        std::vector<std::string> states = JournalLines("state ");
        ASSERT_EQ(states.size(), c.fetched.size());
        for (size_t i = 0; i < states.size(); i++)
            EXPECT_EQ(states[i], "state " + std::to_string(c.fetched[i]) + " -> 0x0 state=1");
    }
}

TEST_F(JobCredTest, EmptyFieldsAndUnknownCodes)
{
    // A field the library holds no value for leaves the setting as it is.
    LibraryDrop(2);
    SetText(204, u"mine");
    EXPECT_EQ(JobCredPullFields(ctx_, 0x2), 0u);
    EXPECT_EQ(Text(204), "mine");
    LibrarySet(2, u"");
    EXPECT_EQ(JobCredPullFields(ctx_, 0x2), 0u);
    EXPECT_EQ(Text(204), "mine");
    // Codes outside the table, on an open session.
    ASSERT_EQ(JobCredOpen(ctx_), 0u);
    EXPECT_EQ(JobCredFetchField(ctx_, 12), JOBCRED_MORE_DATA);
    EXPECT_EQ(JobCredFetchField(ctx_, 256), JOBCRED_MORE_DATA);
    EXPECT_EQ(JobCredSendField(ctx_, 259, JOBCRED_REQ_PUT), JOBCRED_MORE_DATA);
    EXPECT_EQ(JobCredSendField(ctx_, 0, JOBCRED_REQ_PUT), JOBCRED_MORE_DATA);
    JobCredClose(ctx_);
    // Without a session every field operation answers 0.
    EXPECT_EQ(JobCredFetchField(ctx_, 12), 0u);
    EXPECT_EQ(JobCredSendField(ctx_, 2, JOBCRED_REQ_PUT), 0u);
}

// ---- failing calls and hostile answers -------------------------------------------------------------------------

TEST_F(JobCredTest, FailingCallsAreHandedBack)
{
    LibrarySet(2, u"Owner");
    struct Case {
        const char16_t* op;
        UINT32 fetch, send;
    } cases[] = {
        {u"FailState", 0x20000031, 0},
        {u"FailGet", 0x20000032, 0},
        {u"FailPut", 0, 0x20000033},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.op));
        char hex[16];
        snprintf(hex, sizeof hex, "0x%X", c.fetch ? c.fetch : c.send);
        Configure(c.op, U16(hex).c_str());
        SetText(204, u"mine");
        ASSERT_EQ(JobCredOpen(ctx_), 0u);
        EXPECT_EQ(JobCredFetchField(ctx_, 2), c.fetch);
        EXPECT_EQ(Text(204), c.fetch ? "mine" : "Owner");
        EXPECT_EQ(JobCredSendField(ctx_, 2, JOBCRED_REQ_PUT), c.send);
        // Mask requests do not report per-field failures.
        EXPECT_EQ(JobCredGetFields(ctx_, 0x389F), 0u);
        EXPECT_EQ(JobCredPutFields(ctx_, 0x389F), 0u);
        EXPECT_EQ(JobCredClose(ctx_), 0u);
        Configure(c.op, nullptr);
        LibrarySet(2, u"Owner");
    }
    // A failing close still ends the session and frees the library.
    Configure(u"FailClose", u"0x20000034");
    ClearJournal();
    EXPECT_EQ(JobCredPullFields(ctx_, 0x2), 0u);
    EXPECT_TRUE(BindingEmpty());
    EXPECT_EQ(Journal().back(), "unload tables=0 sessions=0");
}

TEST_F(JobCredTest, OverlongAndUnterminatedAnswers)
{
    struct Case {
        const char* name;
        UINT32 code;
        const char16_t* value;
        const char16_t* key;
        const char16_t* setting;
        UINT32 result;
        const char* expect;
        bool unterminated;
    } cases[] = {
        // 19 characters: a 40-byte block is read, and the user code keeps 8 characters.
        {"longer than the setting", 1, u"1234567890123456789", nullptr, nullptr, 0, "12345678", false},
        {"longer, probe answers 0", 1, u"1234567890123456789", u"ProbeAnswer", u"0", 0, "12345678", false},
        {"authentication name of 200", 9, nullptr, nullptr, nullptr, 0, nullptr, false},
        {"no terminator", 2, u"ab", u"Needed2", u"6", 0, "aba", true},
        {"no terminator in the whole buffer", 2, u"ab", u"Needed2", u"34", 0, "abababababababab", true},
        {"no terminator in a larger block", 2, u"ab", u"Needed2", u"100", 0, "abababababababab", true},
        {"claims 2 GB", 2, u"ab", u"Needed2", u"0x7FFFFFFF", ERROR_INSUFFICIENT_BUFFER, "mine", false},
        {"claims an odd size", 2, u"abc", u"Needed2", u"7", JOBCRED_MORE_DATA, "mine", false},
        {"claims nothing", 2, u"abc", u"Needed2", u"0", JOBCRED_MORE_DATA, "mine", false},
    };
    std::u16string longName(200, u'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibrarySet(c.code, c.value ? c.value : longName.c_str());
        if (c.key) Configure(c.key, c.setting);
        Configure(u"Unterminated", c.unterminated ? u"1" : nullptr);
        UINT16 item = JobCredFieldItem(c.code);
        SetText(item, u"mine");
        ASSERT_EQ(JobCredOpen(ctx_), 0u);
        EXPECT_EQ(JobCredFetchField(ctx_, c.code), c.result);
        JobCredClose(ctx_);
        if (c.expect) EXPECT_EQ(Text(item), c.expect);
        else EXPECT_EQ(Text(item), std::string(128, 'n'));
        if (c.key) Configure(c.key, nullptr);
    }
    // The 40-byte block of the first case.
    LibrarySet(1, u"1234567890123456789");
    ClearJournal();
    JobCredPullFields(ctx_, 0x1);
    EXPECT_TRUE(Contains(Journal(), "get 1 type=1 size=40 -> 0x0 needed=40"));
}

// ---- clearing ------------------------------------------------------------------------------------------------

TEST_F(JobCredTest, ClearFieldsAndPutCleared)
{
    for (const FieldCase& f : kFields) SetText(f.item, f.value);
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 232, 9, NULL));
    ClearJournal();
    // 0x389F leaves the two telephone fields alone; their own bits clear them, the line to 0.
    EXPECT_EQ(JobCredClearFields(ctx_, 0x389F), 0u);
    for (const FieldCase& f : kFields) EXPECT_EQ(Text(f.item), f.code == 6 ? U8(f.value) : "") << f.code;
    EXPECT_EQ(Stored(ctx_, 232), 9);
    EXPECT_EQ(JobCredClearFields(ctx_, 0x60), 0u);
    EXPECT_EQ(Text(231), "");
    EXPECT_EQ(Stored(ctx_, 232), 0);
    EXPECT_TRUE(Journal().empty());  // nothing is sent
    // Identity codes are not cleared.
    EXPECT_EQ(JobCredClearField(ctx_, 257), JOBCRED_MORE_DATA);
    SetText(204, u"x");
    EXPECT_EQ(JobCredClearOneField(ctx_, 2), 0u);
    EXPECT_EQ(Text(204), "");
    EXPECT_FALSE(Text(1250).empty());

    // Clear-then-send: the telephone line takes its description default.
    FeatureNode node = {};
    NumericValueRecord value = {};
    value.defaultValue = 3;
    node.itemId = 232;
    node.type = DESC_TYPE_NUMERIC;
    node.valueRecord = &value;
    std::vector<BYTE> image(sizeof(DescImageHeader));
    DescImageHeader* h = (DescImageHeader*)image.data();
    h->firstNode = &node;
    h->slotsLow[231] = &node;
    DescriptionImage* real = ctx_->image;
    ctx_->image = (DescriptionImage*)image.data();
    for (const FieldCase& f : kFields) SetText(f.item, f.value);
    LibrarySet(2, u"Library owner");
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 232, 9, NULL));
    ASSERT_EQ(JobCredOpen(ctx_), 0u);
    JobCredPutValue(ctx_, 0x9E | 0x40);
    JobCredClose(ctx_);
    ctx_->image = real;
    EXPECT_EQ(Stored(ctx_, 232), 3);
    EXPECT_EQ(LibraryGet(7), u"3");
    for (UINT32 code : {2u, 3u, 4u, 5u, 8u}) {
        EXPECT_EQ(Text(JobCredFieldItem(code)), "") << code;
        EXPECT_EQ(LibraryGet(code), u"<none>") << code;
    }
    EXPECT_EQ(Text(203), "12345678");  // not in the mask
}

// ---- card authentication -------------------------------------------------------------------------------------------

TEST_F(JobCredTest, CardAuthenticationKeepsNameAndPasswordBack)
{
    for (bool card : {false, true}) {
        SCOPED_TRACE(card);
        Configure(u"CardAuth", card ? u"1" : u"0");
        SetText(1112, u"name");
        SetText(1113, u"password");
        SetText(1114, u"key");
        LibraryDrop(9);
        LibraryDrop(10);
        LibraryDrop(11);
        ClearJournal();
        EXPECT_EQ(JobCredPushFields(ctx_, 0x3800), 0u);
        EXPECT_EQ(LibraryGet(9), card ? u"<none>" : u"name");
        EXPECT_EQ(LibraryGet(10), card ? u"<none>" : u"password");
        EXPECT_EQ(LibraryGet(11), u"key");
        // The probe is bracketed by set flags 2.
        std::vector<std::string> flags = JournalLines("flags");
        ASSERT_EQ(flags.size(), 4u);
        EXPECT_EQ(flags[0], "flags set=2 clear=0 -> 0x0");
        EXPECT_EQ(flags[1], "flags set=0 clear=2 -> 0x0");
        EXPECT_EQ(JobCredSyncFields(ctx_), card ? 1u : 0u);
        EXPECT_TRUE(BindingEmpty());
    }
    // A failing property read counts as no card.
    Configure(u"CardAuth", u"1");
    Configure(u"FailProperty", u"5");
    EXPECT_EQ(JobCredSyncFields(ctx_), 0u);
    SetText(1112, u"sent");
    JobCredPushFields(ctx_, 0x800);
    EXPECT_EQ(LibraryGet(9), u"sent");
}

TEST_F(JobCredTest, DocumentStartAsksForTheCardHolder)
{
    struct Case {
        const char* name;
        bool library;
        const char16_t* card;
        std::vector<std::string> expect;
    } cases[] = {
        {"card",
         true,
         u"1",
         {"load", "get-interface 517 -> 0x0", "open VPLX Test -> 0x0", "flags set=2 clear=0 -> 0x0", "property 9 1 -> 0x0",
          "flags set=0 clear=2 -> 0x0", "flags set=3 clear=0 -> 0x0", "ask card holder",
          "get 9 type=1 size=0 -> 0xE8 needed=0", "flags set=0 clear=3 -> 0x0", "close -> 0x0", "dispose",
          "unload tables=0 sessions=0"}},
        {"no card",
         true,
         u"0",
         {"load", "get-interface 517 -> 0x0", "open VPLX Test -> 0x0", "flags set=2 clear=0 -> 0x0", "property 9 1 -> 0x0",
          "flags set=0 clear=2 -> 0x0", "close -> 0x0", "dispose", "unload tables=0 sessions=0"}},
        {"no library", false, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallLibrary(c.library);
        if (c.card) Configure(u"CardAuth", c.card);
        if (c.library) LibraryDrop(9);
        ClearJournal();
        std::vector<BYTE> before((BYTE*)ctx_->values, (BYTE*)ctx_->values + VDM_SIZE);
        JobCredOpenFromDocumentEvent(printer_);
        EXPECT_EQ(Journal(), c.expect);
        EXPECT_EQ(std::vector<BYTE>((BYTE*)ctx_->values, (BYTE*)ctx_->values + VDM_SIZE), before);
    }
    JobCredOpenFromDocumentEvent(NULL);
}

// ---- printer-data copy --------------------------------------------------------------------------------------------

TEST_F(JobCredTest, PrinterDataCopyProtectsPasswords)
{
    for (const FieldCase& f : kFields) SetText(f.item, f.value);
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 232, 4, NULL));
    EXPECT_EQ(JobCredSaveFieldsToPrinterData(ctx_, 0x38FF), 0u);
    for (const FieldCase& f : kFields) {
        SCOPED_TRACE(f.code);
        ItemDescriptor* d = ItemFindById(ctx_, f.item);
        ASSERT_NE(d, nullptr);
        std::vector<BYTE> raw(8192);
        DWORD type = 0, needed = 0;
        ASSERT_EQ(GetPrinterDataW(printer_, (LPWSTR)d->aux->itemName, &type, raw.data(), (DWORD)raw.size(), &needed),
                  (DWORD)ERROR_SUCCESS);
        EXPECT_EQ(type, (DWORD)REG_BINARY);
        std::string bytes((char*)raw.data(), needed);
        bool password = f.code == 3 || f.code == 8 || f.code == 10 || f.code == 11;
        std::string plain = U8(f.value);
        if (password) {
            EXPECT_EQ(bytes.find(plain), std::string::npos);
        } else {
            EXPECT_EQ(needed, ITEM_SIZE(d->sizeType));
            EXPECT_EQ(std::string(bytes.c_str()), plain);
        }
    }
    DWORD type = 0, needed = 0;
    BYTE line = 0;
    ASSERT_EQ(GetPrinterDataW(printer_, (LPWSTR)u"vdmTelLine", &type, &line, 1, &needed), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(line, 4);
    // A fresh context reads the copy back.
    JobCredClearFields(ctx_, 0x38FF);
    EXPECT_EQ(JobCredStoreMaskedFields(ctx_, 0x38FF), 0u);
    for (const FieldCase& f : kFields) EXPECT_EQ(Text(f.item), U8(f.value)) << f.code;
    EXPECT_EQ(Stored(ctx_, 232), 4);
    // A changed password value is not taken; the identity codes have no copy.
    BYTE junk[40] = {1, 2, 3};
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"vdmJOBPassword", REG_BINARY, junk, sizeof junk), (DWORD)ERROR_SUCCESS);
    SetText(207, u"kept");
    EXPECT_EQ(JobCredLoadField(ctx_, 3), 0u);
    EXPECT_EQ(Text(207), "kept");
    for (UINT32 code : {0u, 12u, 256u, 257u, 258u}) {
        EXPECT_EQ(JobCredLoadField(ctx_, code), JOBCRED_MORE_DATA) << code;
        EXPECT_EQ(JobCredSaveField(ctx_, code), JOBCRED_MORE_DATA) << code;
        EXPECT_EQ(JobCredClearField(ctx_, code), JOBCRED_MORE_DATA) << code;
    }
}

// ---- callers ----------------------------------------------------------------------------------------------------------

// A plain setting-file load ends with the job fields: "the job-credential provider is opened,
// field mask 1 fetched and field mask 0x389E sent, and the provider closed".
TEST_F(JobCredTest, ASettingFileLoadTakesTheUserCodeAndHandsTheJobFieldsOver)
{
    LibrarySet(1, u"4711");
    char header[160];
    snprintf(header, sizeof header, "VsuVersion=%u\r\nVsuMachine=%u\r\nVsuLanguage=%u\r\n",
             (unsigned)MiGetNumber(ctx_, MI_SETTING_FILE_VERSION), (unsigned)MiGetNumber(ctx_, MI_MODEL_CODE),
             (unsigned)Stored(ctx_, ITEM_vdmLanguageID));
    std::u16string file = File(u"load.vsu");
    WriteHostFile(Host(file.c_str()), std::string("[VPLX Test]\r\n") + header);
    SetText(204, u"Owner Loaded");
    SetText(203, u"old");
    ClearJournal();
    VsuLoadFile(printer_, (LPCWSTR)file.c_str(), 0, ctx_);
    EXPECT_EQ(Text(203), "4711");
    EXPECT_EQ(LibraryGet(2), u"Owner Loaded");
    EXPECT_EQ(JournalLines("open").size(), 1u);
    EXPECT_EQ(JournalLines("put 1 ").size(), 0u) << "the user code is fetched, not sent";
    EXPECT_TRUE(BindingEmpty());
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal().back(), "unload tables=0 sessions=0");
}

// ---- the driver identity push -----------------------------------------------------------------------------------------

TEST_F(JobCredTest, PushDriverIdentity)
{
    // With the library: the identity goes, the user-code settings stay as they are.
    DmSetCurUserCodeGet(ctx_, 1);
    DmSetCurUserCodeDll(ctx_, 1);
    ClearJournal();
    EXPECT_EQ(JobCredPushDriverIdentity(ctx_), 0u);
    EXPECT_EQ(JournalLines("put ").size(), 3u);
    EXPECT_EQ(DmGetCurUserCodeGet(ctx_), 1u);
    EXPECT_TRUE(BindingEmpty());

    // Without it: the user-code settings go to 0 and the identity push's load failure is the answer.
    InstallLibrary(false);
    EXPECT_EQ(JobCredPushDriverIdentity(ctx_), (UINT32)ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(DmGetCurUserCodeGet(ctx_), 0u);
    EXPECT_EQ(Stored(ctx_, 719), 0);
    EXPECT_TRUE(BindingEmpty());

    // A library that refuses sessions: the remembered user code becomes the job's user code.
    InstallLibrary(true);
    Configure(u"FailOpen", u"0x20000000");
    BYTE one = 1;
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"ServerUse", REG_BINARY, &one, 1), (DWORD)ERROR_SUCCESS);
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"UserCodeUse", REG_BINARY, &one, 1), (DWORD)ERROR_SUCCESS);
    BYTE code[9] = {'4', '3', '2', '1'};
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"UserCode", REG_BINARY, code, sizeof code), (DWORD)ERROR_SUCCESS);
    SetText(203, u"");
    EXPECT_EQ(JobCredPushDriverIdentity(ctx_), 0x20000000u);
    EXPECT_EQ(Text(203), "4321");
    EXPECT_EQ(Text(10003), "4321");
}

// ---- drop field -------------------------------------------------------------------------------------------------

TEST_F(JobCredTest, NotifyDropsAFieldOnTheOpenSession)
{
    LibrarySet(2, u"gone soon");
    LibrarySet(3, u"stays");
    ASSERT_EQ(JobCredOpen(ctx_), 0u);
    EXPECT_EQ(JobCredNotify(ctx_, 2), 0u);
    Configure(u"FailDrop", u"0x20000040");
    EXPECT_EQ(JobCredNotify(ctx_, 3), 0x20000040u);
    JobCredClose(ctx_);
    EXPECT_EQ(LibraryGet(2), u"<none>");
    EXPECT_EQ(LibraryGet(3), u"stays");
}

// ---- the merge's pull ------------------------------------------------------------------------------------------------

TEST_F(JobCredTest, TheMergePullsThroughTheLibraryByDefault)
{
    DmMergeProviders p = DmDefaultMergeProviders();
    EXPECT_EQ(p.pullJobCredentials, &JobCredPullFields);
    EXPECT_EQ(p.isTintBlockListed, &PluginIsTintBlockListed);
    EXPECT_EQ(p.findTintBlockPlugin, &PluginHasTintBlockPlugin);
    EXPECT_EQ(p.probeUiControlPlugins, &PluginProbeUiControlPlugins);
    // Making the locks at load leaves the providers alone.
    DmMergeProviders other = {};
    other.probeUiControlPlugins = [](DriverContext*) {};
    DmSetMergeProviders(&other);
    EnvTermLocks();
    EnvInitLocks();
    p = DmSetMergeProviders(NULL);
    EXPECT_EQ(p.pullJobCredentials, nullptr);
    EXPECT_EQ(p.probeUiControlPlugins, other.probeUiControlPlugins);
}

// ---- memory and stale sessions ------------------------------------------------------------------------------------

TEST_F(JobCredTest, NoMemoryForAFieldSkipsIt)
{
    LibrarySet(2, u"Owner");
    SetText(204, u"mine");
    ASSERT_EQ(JobCredOpen(ctx_), 0u);
    ClearJournal();
    PlatSetTestAllocFailure(0, 1);
    UINT32 fetched = JobCredFetchField(ctx_, 2);
    UINT32 sent = JobCredSendField(ctx_, 2, JOBCRED_REQ_PUT);
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(Text(204), "mine");
    // The send after it had its memory.
    EXPECT_EQ(sent, 0u);
    EXPECT_TRUE(JournalLines("state").empty());
    EXPECT_EQ(JournalLines("put ").size(), 1u);
    JobCredClose(ctx_);
}

TEST_F(JobCredTest, AFailedRebindLeavesNoSessionBehind)
{
    ASSERT_EQ(JobCredOpen(ctx_), 0u);
    // A request inside the bracket binds the loaded library again; the library now refuses.
    Configure(u"Versions", u"600");
    EXPECT_EQ(JobCredPushFields(ctx_, 0x2), 0x20000002u);
    EXPECT_TRUE(BindingEmpty());
    // Nothing is called through the table that was given back.
    ClearJournal();
    EXPECT_EQ(JobCredGetFields(ctx_, 0x389F), 0u);
    EXPECT_EQ(JobCredNotify(ctx_, 2), 0u);
    EXPECT_EQ(JobCredClose(ctx_), 0u);
    EXPECT_TRUE(Journal().empty());
}

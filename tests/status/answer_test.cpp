// The printer's answers: PJL answer texts and IEEE 1284 device-id strings as real printers send
// them (complete, cut short, with over-long fields, bad numbers or lines missing) and what each
// leaves in the printer-information record.
#include "status_fixture.h"
#include <functional>

namespace {
// Runs printer answers through PatSetCentroDataTo and checks what they leave in one shared record.
// Parse builds an answer tree around a PJL text or a device id, hands it over with record version
// 2, keeps the last error and frees the tree; Tray, Ids and TrayIds then read the record's linked
// lists. The table-driven tests clear the record and seed a field or two before each row, so a row
// sees nothing of the one before. Tests that need a query, another root or failing allocations
// build the tree themselves and read GetLastError directly.
class AnswerTest : public StatusTest {
public:
    // Hands an answer (without its query) to the library.
    BOOL Parse(const char* pjl, const char* deviceId = nullptr)
    {
        // With a null query nothing is checked for completeness, so even a text cut short after
        // "@PJL INQUIRE" can return TRUE; the tests of incomplete answers pass a real query
        // instead.
        PatNode* answer = NewAnswer(nullptr, pjl, deviceId);
        BOOL ok = PatSetCentroDataTo(answer, 0, rec.get(), 2);
        // Read before FreeTree, since the calls made while freeing could replace the last error.
        error = GetLastError();
        FreeTree(answer);
        return ok;
    }
    // Looks a tray up by the record's own id, not the number in the PJL name: INTRAY1, INTRAY2 and
    // INTRAY3 are 3, 4 and 5, and the INTRAYM names are 1. An absent id gives null.
    const PrnTray* Tray(WORD id)
    {
        for (const PrnTray* t = rec->trays; t; t = t->next)
            if (t->id == id) return t;
        return nullptr;
    }
    // Keeps list order, so comparing with an expected vector checks order, length and duplicates
    // at once.
    std::vector<WORD> Ids(const PrnSimpleNode* n)
    {
        std::vector<WORD> ids;
        for (; n; n = n->next) ids.push_back(n->id);
        return ids;
    }
    std::vector<WORD> TrayIds()
    {
        std::vector<WORD> ids;
        for (const PrnTray* t = rec->trays; t; t = t->next) ids.push_back(t->id);
        return ids;
    }
    Record rec;
    // Set by Parse alone; after a direct call of PatSetCentroDataTo it still holds the value of an
    // earlier Parse.
    DWORD error = 0;
};

// One PJL text with the expected return value and last error. Parse does not clear the last error
// first, so a 0 expected right after a failing row also shows that the earlier code did not
// linger. The check may be null when the return value and error say enough.
struct AnswerCase {
    const char* name;
    const char* pjl;
    BOOL ok;
    DWORD error;
    std::function<void(AnswerTest*, PrnInfoEx*)> check;
};

// Longer than the text lengths the tests expect to be kept: 15 characters for a version and 32 for
// the emulation's other value.
const std::string kLong(100, 'X');

TEST_F(AnswerTest, AnswersFillTheRecord)
{
    // The table stores only the c_str() pointer, so the joined text needs a named object that
    // outlives the loop; a temporary would be gone before the row is parsed.
    static const std::string longMedia = "@PJL INQUIRE INTRAY1MEDIA\r\n" + kLong + "\r\n\f";
    static const std::string longVersion = "@PJL INFO CONFIG\r\nVERSION [1 ENUMERATED]\r\n\tVPDL " + kLong + "\r\n\f";
    // Each text is a command line, its body lines and a closing form feed. Paper levels come out
    // as percentages: 2/5 gives 40, and FULL gives 100. Words that are not recognised, such as the
    // size B4 or the 100-letter media, give 0 without failing the call.
    const AnswerCase cases[] = {
        {"paper size creates tray 1", "@PJL INQUIRE INTRAY1SIZE\r\nA4SRT\r\n\f", TRUE, 0,
         [](AnswerTest* t, PrnInfoEx* r) {
             ASSERT_NE(t->Tray(3), nullptr);
             EXPECT_EQ(t->Tray(3)->paperSize, 9);
             EXPECT_EQ(r->trayCount, 1u);
         }},
        {"LF line ends, unknown size", "@PJL INQUIRE INTRAYMSIZE\nB4\n\f", TRUE, 0,
         [](AnswerTest* t, PrnInfoEx*) {
             // The tray is created even though its size is unknown, and a bare line feed ends the
             // lines as well as CR LF does.
             ASSERT_NE(t->Tray(1), nullptr);
             EXPECT_EQ(t->Tray(1)->paperSize, 0);
         }},
        {"paper level", "@PJL INQUIRE INTRAY2QUANT\r\n2/5\r\n\f", TRUE, 0,
         [](AnswerTest* t, PrnInfoEx*) { EXPECT_EQ(t->Tray(4)->paperLevel, 40); }},
        {"media", "@PJL INQUIRE INTRAY3MEDIA\r\nRECYCLED\r\n\f", TRUE, 0,
         [](AnswerTest* t, PrnInfoEx*) { EXPECT_EQ(t->Tray(5)->media, 2); }},
        {"over-long media word is cut, unknown", longMedia.c_str(), TRUE, 0,
         [](AnswerTest* t, PrnInfoEx*) { EXPECT_EQ(t->Tray(3)->media, 0); }},
        {"tray locked", "@PJL INQUIRE INTRAY1\r\nLOCKED\r\n\f", TRUE, 0,
         [](AnswerTest* t, PrnInfoEx*) { EXPECT_EQ(t->Tray(3)->flags, (DWORD)PRN_TRAY_LOCKED); }},
        {"front-cover tray", "@PJL INQUIRE FRONTCOVERPRINTTRAY\r\nTRAY2\r\n\f", TRUE, 0,
         [](AnswerTest* t, PrnInfoEx*) { EXPECT_EQ(t->Tray(4)->flags, (DWORD)PRN_TRAY_FRONT_COVER); }},
        {"front-cover tray unknown", "@PJL INQUIRE FRONTCOVERPRINTTRAY\r\nTRAY9\r\n\f", TRUE, 0,
         [](AnswerTest* t, PrnInfoEx* r) { EXPECT_EQ(r->trays, nullptr); }},
        {"configuration",
         "@PJL INFO CONFIG\r\nIN TRAYS [3 ENUMERATED]\r\n\tINTRAY1\r\n\tINTRAY2\r\n\tINTRAY3\r\n"
         "OUT TRAYS [1 ENUMERATED]\r\n\tUPPER FACEDOWN\r\nDUPLEX\r\nMEMORY=65536\r\n"
         "DISPLAY LINES=2\r\nVERSION [3 ENUMERATED]\r\n\tFIRMWARE 1.20\r\n\tVPDL 2.05\r\n"
         "\tPOSTSCRIPT=3.01\r\n\f",
         TRUE, 0,
         [](AnswerTest* t, PrnInfoEx* r) {
             EXPECT_EQ(t->TrayIds(), (std::vector<WORD>{3, 4, 5}));
             // INTRAY2 and INTRAY3 leave 105 and 106 and DUPLEX leaves 1; INTRAY1 adds a tray but
             // no device entry.
             EXPECT_EQ(t->Ids(r->deviceInfo), (std::vector<WORD>{105, 106, 1}));
             // The answer counts bytes and the record kilobytes: 65536 / 1024 = 64.
             EXPECT_EQ(r->memoryKB, 64u);
             ASSERT_NE(r->sysVersion, nullptr);
             EXPECT_STREQ(r->sysVersion, "1.20");
             ASSERT_NE(r->emulations, nullptr);
             // Three VERSION items leave two emulations, with VPDL at the head. Its 2.05 is also
             // stored as mainProgVersion, while the firmware and PostScript versions have fields
             // of their own. A space or an equals sign may separate name and version.
             EXPECT_EQ(r->emulationCount, 2u);
             EXPECT_EQ(r->emulations->id, 1);
             EXPECT_STREQ(r->emulations->version, "2.05");
             EXPECT_STREQ(r->mainProgVersion, "2.05");
             EXPECT_STREQ(r->vpsVersion, "3.01");
         }},
        {"version of an unknown emulation, over-long text", longVersion.c_str(), TRUE, 0,
         [](AnswerTest*, PrnInfoEx* r) {
             ASSERT_NE(r->emulations, nullptr);
             // Both copies of the 100-letter version are cut to the same 15 characters.
             EXPECT_EQ(std::string(r->emulations->version), std::string(15, 'X'));
             EXPECT_EQ(std::string(r->mainProgVersion), std::string(15, 'X'));
         }},
        {"bypass tray and disk", "@PJL INFO CONFIG\r\nIN TRAYS [1 ENUMERATED]\r\n\tINTRAYMANUAL\r\nDISK\r\n\f", TRUE, 0,
         [](AnswerTest* t, PrnInfoEx* r) {
             EXPECT_EQ(t->TrayIds(), (std::vector<WORD>{1}));
             // The manual tray shows up twice, as tray 1 and as device entry 16; DISK adds the 3.
             EXPECT_EQ(t->Ids(r->deviceInfo), (std::vector<WORD>{16, 3}));
         }},
        {"output bin full", "@PJL INFO OUTBINSTATUS\r\nUPPER=FULL\r\n\f", TRUE, 0,
         [](AnswerTest*, PrnInfoEx* r) {
             ASSERT_NE(r->outBins, nullptr);
             EXPECT_EQ(r->outBins->id, 1);
             EXPECT_EQ(r->outBins->state, 2);
             EXPECT_EQ(r->outBinCount, 1u);
             EXPECT_EQ(r->outBinField, 255u);
         }},
        {"output bin without state", "@PJL INFO OUTBINSTATUS\r\nUPPER\r\n\f", TRUE, 0,
         [](AnswerTest*, PrnInfoEx* r) {
             ASSERT_NE(r->outBins, nullptr);
             // A bin named without "=" is still listed, with state 0; FULL gives 2 and PAPEREXIST
             // gives 1.
             EXPECT_EQ(r->outBins->state, 0);
         }},
        {"memory that is no number", "@PJL INFO CONFIG\r\nMEMORY=64MB\r\n\f", FALSE, ERROR_INVALID_PARAMETER,
         [](AnswerTest*, PrnInfoEx* r) { EXPECT_EQ(r->memoryKB, 7u); }},
        {"memory beyond 32 bits", "@PJL INFO CONFIG\r\nMEMORY=99999999999\r\n\f", FALSE, ERROR_INVALID_PARAMETER,
         [](AnswerTest*, PrnInfoEx* r) { EXPECT_EQ(r->memoryKB, 7u); }},
        {"tray count that is no number", "@PJL INFO CONFIG\r\nIN TRAYS [x ENUMERATED]\r\n\f", FALSE, ERROR_INVALID_PARAMETER,
         nullptr},
        {"inquiry answered without a value", "@PJL INQUIRE INTRAY1SIZE\r\n\f", FALSE, ERROR_INVALID_PARAMETER,
         [](AnswerTest* t, PrnInfoEx*) {
             // A failing parse does not roll back: the command line has already created tray 3 by
             // the time the missing value is noticed, so the tray stays with size 0.
             ASSERT_NE(t->Tray(3), nullptr);
             EXPECT_EQ(t->Tray(3)->paperSize, 0);
         }},
        {"a syntax error stops the parse silently", "@PJL INFO CONFIG\r\nDUPLEX\r\nBAD]LINE\r\nDISK\r\n\f", TRUE, 0,
         [](AnswerTest* t, PrnInfoEx* r) { EXPECT_EQ(t->Ids(r->deviceInfo), (std::vector<WORD>{1})); }},
        {"cut short inside the brackets", "@PJL INFO CONFIG\r\nMEMORY=131072\r\nIN TRAYS [2 ENUM", TRUE, 0,
         [](AnswerTest*, PrnInfoEx* r) { EXPECT_EQ(r->memoryKB, 128u); }},
        {"cut short after the command", "@PJL INQUIRE", TRUE, 0,
         [](AnswerTest*, PrnInfoEx* r) { EXPECT_EQ(r->trays, nullptr); }},
        {"no @PJL at all", "garbage \x1b%-12345X", TRUE, 0, nullptr},
        {"two answers in one text", "@PJL INQUIRE INTRAY1SIZE\r\nA5SRT\r\n\f@PJL INQUIRE INTRAY1QUANT\r\nFULL\r\n\f", TRUE,
         0,
         [](AnswerTest* t, PrnInfoEx* r) {
             // Both answers concern INTRAY1, so the second one fills in the tray made by the first
             // and adds no other.
             EXPECT_EQ(r->trayCount, 1u);
             EXPECT_EQ(t->Tray(3)->paperSize, 13);
             EXPECT_EQ(t->Tray(3)->paperLevel, 100);
         }},
        {"quoted body value", "@PJL INFO CONFIG\r\nDISPLAY=\"Ready : [x]\"\r\nDUPLEX\r\n\f", TRUE, 0,
         [](AnswerTest* t, PrnInfoEx* r) { EXPECT_EQ(t->Ids(r->deviceInfo), (std::vector<WORD>{1})); }},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Clear();
        // A marker for the rows whose memory value is refused: 64MB is no number and 99999999999
        // exceeds 4294967295, and both must leave the 7 in place. A good value replaces it, as
        // 131072 does with 128.
        rec->memoryKB = 7;
        EXPECT_EQ(Parse(c.pjl), c.ok);
        EXPECT_EQ(error, c.error);
        if (c.check) c.check(this, rec.get());
    }
}

TEST_F(AnswerTest, TrayCountDecidesWhetherTheTrayListIsKept)
{
    // The bracket says three but only two trays are listed, which separates the reported count
    // from the number of items: it is the count that is compared with the trays already in the
    // record.
    const char* answer = "@PJL INFO CONFIG\r\nIN TRAYS [3 ENUMERATED]\r\n\tINTRAY2\r\n\tINTRAY3\r\n\f";
    // One tray in the record, three reported: the list is rebuilt from the items.
    rec.AddTray(1)->paperSize = 9;
    EXPECT_TRUE(Parse(answer));
    // Tray 1 is gone along with its size, because one tray against a reported three drops the old
    // list.
    EXPECT_EQ(TrayIds(), (std::vector<WORD>{4, 5}));
    EXPECT_EQ(Ids(rec->deviceInfo), (std::vector<WORD>{105, 106}));
    // Three trays, three reported: kept, with their settings.
    rec.Clear();
    rec.AddTray(3)->paperSize = 9;
    rec.AddTray(4);
    rec.AddTray(5);
    EXPECT_TRUE(Parse(answer));
    // Tray 3 survives although the answer does not list it, since the counts agree.
    EXPECT_EQ(TrayIds(), (std::vector<WORD>{3, 4, 5}));
    EXPECT_EQ(Tray(3)->paperSize, 9);
}

TEST_F(AnswerTest, ConfigurationAndBinAnswersReplaceTheirLists)
{
    // Entry 3 is what DISK would leave; the new configuration names only DUPLEX, so it has to
    // disappear.
    rec.AddDeviceInfo(3);
    // GPTR zeroes the block, so next is null and the list ends after this one bin.
    PrnOutBin* old = static_cast<PrnOutBin*>(GlobalAlloc(GPTR, sizeof(PrnOutBin)));
    old->id = 7;
    rec->outBins = old;
    rec->outBinCount = 1;
    EXPECT_TRUE(Parse("@PJL INFO CONFIG\r\nDUPLEX\r\n\f@PJL INFO OUTBINSTATUS\r\nUPPER=READY\r\n\f"));
    EXPECT_EQ(Ids(rec->deviceInfo), (std::vector<WORD>{1}));
    ASSERT_NE(rec->outBins, nullptr);
    EXPECT_EQ(rec->outBins->id, 1);
    // Shows that the old bin 7 was dropped and not chained behind the new one.
    EXPECT_EQ(rec->outBins->next, nullptr);
}

TEST_F(AnswerTest, EmulationUniqueAnswer)
{
    // The emulation number travels as four bytes of node data, low byte first, so these bytes read
    // as 15. The length is given explicitly because the data contains zero bytes.
    PatNode* answer = NewNode(PAT_ID_ANSWER_EMULATION, "\x0f\0\0\0", 4);
    AddChild(answer, NewTextNode(PAT_ID_PJL_TEXT, "@PJL INFO VPLX\r\nMEMORYUSAGE=PAGE\r\nOTHER=" + kLong +
                                                      "\r\nIMAGEROTATION=IMPOSSIBLE\r\n\f"));
    EXPECT_TRUE(PatSetCentroDataTo(answer, 0, rec.get(), 2));
    FreeTree(answer);
    ASSERT_NE(rec->emulUnique, nullptr);
    EXPECT_EQ(rec->emulUnique->id, 15);
    EXPECT_EQ(rec->emulUnique->memoryUse, 1u);
    EXPECT_EQ(std::string(rec->emulUnique->other), std::string(32, 'X'));
    // This line follows the over-long OTHER value, so it also shows that cutting a value to 32
    // characters does not disturb the lines after it.
    EXPECT_EQ(rec->emulUnique->imageRotation, 2u);
    EXPECT_EQ(rec->emulUniqueCount, 1u);

    // The root's data must be the emulation 15.
    for (DWORD data : {0u, 18u}) {
        PatNode* wrong = NewNode(PAT_ID_ANSWER_EMULATION, &data, 4);
        AddChild(wrong, NewTextNode(PAT_ID_PJL_TEXT, "@PJL INFO VPLX\r\n\f"));
        EXPECT_FALSE(PatSetCentroDataTo(wrong, 0, rec.get(), 2));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
        FreeTree(wrong);
    }
}

TEST_F(AnswerTest, IncompleteAnswersLeaveTheRecordUntouched)
{
    struct Case {
        const char* name;
        // A bit set of what was asked: 2 the device id, 4 the configuration, 8 the tray inquiries,
        // 0x10 the output bins.
        DWORD queryFlags;
        const char* pjl;
        const char* deviceId;
    } cases[] = {
        {"output bins asked, not answered", 0x10, "@PJL INFO CONFIG\r\nDUPLEX\r\n\f", nullptr},
        {"category without its form feed", 4, "@PJL INFO CONFIG\r\nDUPLEX\r\n", nullptr},
        {"form feed only before the category", 4, "\f@PJL INFO CONFIG\r\nDUPLEX\r\n", nullptr},
        {"one tray line of many missing", 8,
         "@PJL INQUIRE FRONTCOVERPRINTTRAY\r\nTRAY1\r\n\f@PJL INQUIRE INTRAY1SIZE\r\nA4SRT\r\n\f", nullptr},
        {"no answer text", 4, nullptr, nullptr},
        {"empty answer text", 4, "", nullptr},
        {"device id asked, missing", 2, nullptr, nullptr},
        {"device id asked, empty", 2, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Clear();
        rec->memoryKB = 7;
        // The query in the tree is what the answer is measured against. The same empty text that
        // gives ERROR_INVALID_PARAMETER without a query gives PAT_ERROR_NOT_ANSWERED here.
        PatNode* answer = NewAnswer(PatCreateQueryInfo(rec.get(), 2, c.queryFlags), c.pjl, c.deviceId);
        EXPECT_FALSE(PatSetCentroDataTo(answer, 0, rec.get(), 2));
        EXPECT_EQ(GetLastError(), PAT_ERROR_NOT_ANSWERED);
        // In the first row DUPLEX was answered properly, yet nothing is stored: completeness is
        // settled before the record is written. A category counts as answered only if a form feed
        // follows it.
        EXPECT_EQ(rec->deviceInfo, nullptr);
        EXPECT_EQ(rec->trays, nullptr);
        EXPECT_EQ(rec->memoryKB, 7u);
        FreeTree(answer);
    }
}

TEST_F(AnswerTest, CompleteAnswerToAFullQuery)
{
    // Asks for all four groups at once, so each line the query expects must be present in the text
    // below for the call to succeed.
    PatNode* answer = NewAnswer(PatCreateQueryInfo(rec.get(), 2, 2 | 4 | 8 | 0x10),
                                "@PJL INFO CONFIG\r\nIN TRAYS [1 ENUMERATED]\r\n\tINTRAY1\r\nMEMORY=262144\r\n\f"
                                "@PJL INQUIRE FRONTCOVERPRINTTRAY\r\nBYPASS\r\n\f"
                                "@PJL INQUIRE INTRAY1SIZE\r\nLETTERSRT\r\n\f@PJL INQUIRE INTRAY1QUANT\r\n3/5\r\n\f"
                                "@PJL INQUIRE INTRAY1MEDIA\r\nTHICK\r\n\f@PJL INQUIRE INTRAY1\r\nUNLOCKED\r\n\f"
                                "@PJL INQUIRE INTRAYMSIZE\r\nCOM10\r\n\f@PJL INQUIRE INTRAYMMEDIA\r\nENVELOPE\r\n\f"
                                "@PJL INQUIRE INTRAYMULTI\r\nUNLOCKED\r\n\f"
                                "@PJL INFO OUTBINSTATUS\r\nUPPER=PAPEREXIST\r\n\f",
                                "MFG:ZANDO;MDL:Brisel TQ C930DN;STS:10023,1,Printing;");
    EXPECT_TRUE(PatSetCentroDataTo(answer, 0, rec.get(), 2)) << GetLastError();
    FreeTree(answer);
    EXPECT_EQ(rec->memoryKB, 256u);
    // Tray 3 comes from the configuration's list; the bypass tray is not in that list and is added
    // behind it by the later inquiries.
    EXPECT_EQ(TrayIds(), (std::vector<WORD>{3, 1}));
    EXPECT_EQ(Tray(3)->paperSize, 23);
    EXPECT_EQ(Tray(3)->paperLevel, 60);
    EXPECT_EQ(Tray(3)->media, 6);
    EXPECT_EQ(Tray(1)->paperSize, 53);
    EXPECT_EQ(Tray(1)->media, 36);
    // BYPASS names tray 1 as the front-cover tray, and the UNLOCKED answer that comes later must
    // not clear that flag.
    EXPECT_EQ(Tray(1)->flags, (DWORD)PRN_TRAY_FRONT_COVER);
    EXPECT_EQ(rec->outBins->state, 1);
    EXPECT_STREQ(rec->makerName, "ZANDO");
    EXPECT_EQ(rec->engineStates->code, 10023u);
}

TEST_F(AnswerTest, BadArgumentsAreRefused)
{
    Record small;
    // The record states its own size, and a size of 403 is refused before any field is filled.
    small->size = 403;
    PatNode* good = NewAnswer(nullptr, "@PJL INFO CONFIG\r\n\f");
    // Same text as the good answer, so the changed root id is the only reason for the refusal.
    PatNode* wrongRoot = NewAnswer(nullptr, "@PJL INFO CONFIG\r\n\f");
    wrongRoot->id = 5;
    PatNode* emptyText = NewAnswer(nullptr, "");
    // The PJL text is valid here; an empty device id is enough to refuse the whole answer.
    PatNode* emptyId = NewAnswer(nullptr, "@PJL INFO CONFIG\r\n\f", "");
    struct {
        const char* name;
        PatNode* answer;
        PrnInfoEx* record;
        BYTE version;
    } cases[] = {
        {"no answer", nullptr, rec.get(), 2},       {"no record", good, nullptr, 2},
        {"version 3", good, rec.get(), 3},          {"record of 403 bytes", good, small.get(), 2},
        {"root id 5", wrongRoot, rec.get(), 2},     {"empty answer text", emptyText, rec.get(), 2},
        {"empty device id", emptyId, rec.get(), 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the error checked below comes from this row's call and not from the one
        // before.
        SetLastError(0);
        EXPECT_FALSE(PatSetCentroDataTo(c.answer, 0, c.record, c.version));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(rec->deviceInfo, nullptr);
    // The library does not take ownership of an answer, even a refused one. The good tree serves
    // several rows, so it is listed once here and freed once.
    for (PatNode* n : {good, wrongRoot, emptyText, emptyId}) FreeTree(n);
}

// There is no expected result because every row must return TRUE, even the one with a bad code.
// The loop calls check without testing it, so each row has to supply one.
struct DeviceIdCase {
    const char* name;
    const char* id;
    std::function<void(PrnInfoEx*)> check;
};

// Collects the codes in list order, which is the order they have in the STS field.
std::vector<DWORD> Codes(const PrnInfoEx* r)
{
    std::vector<DWORD> codes;
    for (const PrnEngineState* s = r->engineStates; s; s = s->next) codes.push_back(s->code);
    return codes;
}

TEST_F(AnswerTest, DeviceIdStrings)
{
    static const std::string longModel = "MFG:ZANDO;MDL:" + std::string(300, 'M') + ";";
    const DeviceIdCase cases[] = {
        {"maker, model and one state", "MFG:ZANDO;MDL:Brisel TQ K725DN;STS:10001,1,Ready;",
         [](PrnInfoEx* r) {
             EXPECT_STREQ(r->makerName, "ZANDO");
             EXPECT_STREQ(r->modelName, "Brisel TQ K725DN");
             EXPECT_EQ(r->modelIndex, 255);
             // STS holds three parts separated by commas: the codes, the online value and the
             // text.
             EXPECT_EQ(Codes(r), (std::vector<DWORD>{10001}));
             EXPECT_EQ(r->engineStates->id, 10001 & 0xFFFF);
             EXPECT_STREQ(r->engineStates->text, "Ready");
             EXPECT_EQ(r->online, 1);
             EXPECT_EQ(r->offline, 0);
             EXPECT_EQ(r->error, 0);
         }},
        {"several states, an error among them", "STS:40991/10023,0,Load paper;",
         [](PrnInfoEx* r) {
             // A slash separates codes. 40991 lies between 40000 and 50000 and sets the error
             // flag; a later row shows that the two limits themselves do not.
             EXPECT_EQ(Codes(r), (std::vector<DWORD>{40991, 10023}));
             EXPECT_STREQ(r->engineStates->next->text, "Load paper");
             EXPECT_EQ(r->error, 1);
             EXPECT_EQ(r->online, 0);
             EXPECT_EQ(r->offline, 1);
         }},
        {"offline is an error", "STS:10002,2,Offline;",
         [](PrnInfoEx* r) {
             // The error flag is set although 10002 is below 40000. The online part is stored as
             // sent, here 2, and offline becomes 1.
             EXPECT_EQ(r->error, 1);
             EXPECT_EQ(r->online, 2);
             EXPECT_EQ(r->offline, 1);
         }},
        {"40000 and 50000 themselves are no errors", "STS:40000/50000,1,x;", [](PrnInfoEx* r) { EXPECT_EQ(r->error, 0); }},
        {"unknown key and a field without colon are skipped", "XYZ:a,b;garbage;MFG:Z;",
         [](PrnInfoEx* r) { EXPECT_STREQ(r->makerName, "Z"); }},
        {"last field without its semicolon", "MFG:ZANDO;DES:Colour laser printer",
         [](PrnInfoEx* r) { EXPECT_STREQ(r->description, "Colour laser printer"); }},
        {"command set is skipped", "CMD:VPLX,PJL,PCLXL;MDL:X;", [](PrnInfoEx* r) { EXPECT_STREQ(r->modelName, "X"); }},
        {"over-long model is cut at 255", longModel.c_str(),
         [](PrnInfoEx* r) { EXPECT_EQ(std::string(r->modelName), std::string(255, 'M')); }},
        {"state parts are cut at 30", "STS:10001,1,0123456789012345678901234567890123456789;",
         [](PrnInfoEx* r) { EXPECT_EQ(std::string(r->engineStates->text), "012345678901234567890123456789"); }},
        {"a bad code stops the parse", "STS:10001/4x991,1,x;MFG:LATER;",
         [](PrnInfoEx* r) {
             // The state before the bad code is kept, while the MFG field behind it is never
             // reached.
             EXPECT_EQ(Codes(r), (std::vector<DWORD>{10001}));
             EXPECT_EQ(r->makerName, nullptr);
         }},
        {"counter", "VIJ:123456/78,9;",
         [](PrnInfoEx* r) {
             ASSERT_NE(r->counters, nullptr);
             EXPECT_EQ(r->counters->id, 1);
             // Only the number before the slash becomes the counter's value.
             EXPECT_EQ(r->counters->value, 123456u);
             EXPECT_EQ(r->counterCount, 1u);
         }},
        {"state without online part", "STS:10023;",
         [](PrnInfoEx* r) {
             EXPECT_EQ(Codes(r), (std::vector<DWORD>{10023}));
             EXPECT_EQ(r->online, 9);
         }},
    };
    for (const DeviceIdCase& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Clear();
        // A value none of the strings sends, so the row whose STS has no online part can show that
        // the field was left alone.
        rec->online = 9;
        EXPECT_TRUE(Parse(nullptr, c.id)) << error;
        c.check(rec.get());
    }
}

TEST_F(AnswerTest, DeviceIdReplacesTheStateList)
{
    rec.AddState(40800, "old");
    EXPECT_TRUE(Parse(nullptr, "STS:10001,1,Ready;"));
    EXPECT_EQ(Codes(rec.get()), (std::vector<DWORD>{10001}));
    // The count must drop with the old list; adding to it would give 2.
    EXPECT_EQ(rec->engineCount, 1u);
}

TEST_F(AnswerTest, OutOfMemoryIsReported)
{
    // The rows make the parse store different things: a tray, a device entry, a maker name and an
    // engine state. Each must report the failed allocation.
    struct {
        const char* pjl;
        const char* deviceId;
    } cases[] = {
        {"@PJL INQUIRE INTRAY1SIZE\r\nA4SRT\r\n\f", nullptr},
        {"@PJL INFO CONFIG\r\nDUPLEX\r\n\f", nullptr},
        {nullptr, "MFG:ZANDO;"},
        {nullptr, "STS:10001,1,Ready;"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pjl ? c.pjl : c.deviceId);
        // Built before allocations start to fail, because the tree needs memory of its own.
        PatNode* answer = NewAnswer(nullptr, c.pjl, c.deviceId);
        PlatSetTestAllocFailure(0, 0xFFFFFFFF);
        BOOL ok = PatSetCentroDataTo(answer, 0, rec.get(), 2);
        // Saved at once, since switching the failures off and freeing the tree could change the
        // last error.
        DWORD err = GetLastError();
        // Switched off before the tree is freed and the results are checked; left on, it would
        // also reach the next row's NewAnswer.
        PlatSetTestAllocFailure(0, 0);
        FreeTree(answer);
        EXPECT_FALSE(ok);
        EXPECT_EQ(err, (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    }
}
}

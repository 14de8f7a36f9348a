// The port monitor's records converted into the printer-information record, and the record
// converted into the flat PrnInfo.
#include "status_fixture.h"

namespace {
// As a tray's level this value is expected back as 100 percent, as a width or length it means
// unknown, and as media bits it leads to media 0.
const DWORD kAllOnes = 0xFFFFFFFFu;
// A pointer with all bits set, the second form of "no pointer" beside null. The conversion must
// skip it without following it, both as a list and as an entry within a list.
void* const kAbsent = reinterpret_cast<void*>(~static_cast<ULONG_PTR>(0));

class PMInfoTest : public StatusTest {
public:
    // Follows the next pointers rather than engineCount, so a comparison with the result checks
    // the order and the end of the chain; the tests check the counter separately.
    std::vector<DWORD> Codes()
    {
        std::vector<DWORD> codes;
        for (const PrnEngineState* s = rec->engineStates; s; s = s->next) codes.push_back(s->code);
        return codes;
    }
    // Each test gets its own fixture and so an empty record. A test that converts several cases
    // shares this one between them and has to account for what the last case left.
    Record rec;
};

// A count list over records the test owns.
struct List {
    PMCountList head{};
    std::vector<void*> records;
    // Call this after the last change to records: the head borrows the vector's storage, and
    // growing the vector later could move it. The List itself must also outlive the conversion. An
    // empty vector gives a list with count 0, which is not the same as an absent list.
    PMCountList* Make()
    {
        head.count = static_cast<DWORD>(records.size());
        head.records = records.data();
        return &head;
    }
};

TEST_F(PMInfoTest, LayoutDStatusBitsAndEngineStates)
{
    struct Case {
        const char* name;
        // Flag 1 asks for the status bits and flag 2 for the engine states. With flags 3, bits 0x1
        // and an empty list both show: online becomes 1 and the state list gets the Ready code
        // 10001.
        DWORD kind, flags, bits;
        // Status bits can yield states too. The same three bits give three codes for kind 1 but
        // only 0xFFFFFF02 for kind 0x80000001, while the four byte fields come out equal for both.
        std::vector<DWORD> codes;
        BYTE online, offline, noResponse, bit22;
    } cases[] = {
        {"flags 2 without states gives Ready", 1, 2, 0, {10001}, 0, 0, 0, 0},
        {"online", 1, 1, 0x1, {}, 1, 0, 0, 0},
        {"no response, busy and printing",
         1,
         1,
         (1u << 27) | (1u << 7) | (1u << 22),
         {0xFFFFFF02u, 10003, 10023},
         0,
         1,
         1,
         1},
        {"second family: only no response", 0x80000001u, 1, (1u << 27) | (1u << 7) | (1u << 22), {0xFFFFFF02u}, 0, 1, 1, 1},
        {"status bits and empty state list", 1, 3, 0x1, {10001}, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Clear();
        // No case expects 40800, so this fails if the conversion appends to the old list instead
        // of replacing it. That holds even for flag 1 alone, where the expected list is empty.
        rec.AddState(40800, "left over");
        // The record wants a pointer to a writable DWORD, and the case is const, so the bits are
        // copied to a local that lives until the call returns.
        DWORD bits = c.bits;
        List engines;
        PMInfoD info{};
        info.statusBits = &bits;
        info.engineStates = engines.Make();
        ASSERT_TRUE(PatPMInfoToPrnInfoEx(c.kind, &info, 'd', c.flags, rec.get()));
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(rec->engineCount, c.codes.size());
        EXPECT_EQ(rec->online, c.online);
        EXPECT_EQ(rec->offline, c.offline);
        EXPECT_EQ(rec->noResponse, c.noResponse);
        EXPECT_EQ(rec->statusBit22, c.bit22);
    }
}

TEST_F(PMInfoTest, LayoutDListsOfTheMonitor)
{
    CHAR jam[] = "Paper jam", low[] = "Toner low", v1[] = "1.10", v2[] = "3.01", vx[] = "9.9", n1[] = "VPDL",
         n2[] = "Adobe PostScript 3", nx[] = "Brand new", font[] = "Courier";
    // The first record has severity 3, which is what sets rec->error below; severity 1 of the
    // second does not clear it again.
    PMEngineRecord e1{0, 47200, jam, 3, 0}, e2{0, 50101, low, 1, 0};
    PMEmulationRecord m1{nullptr, v1, n1}, m2{nullptr, v2, n2}, m3{nullptr, vx, nx};
    PMFontRecord f{font};
    List engines, emulations, fonts;
    // The unusable entries stand between the two real ones, so the test fails if the conversion
    // stops at the first bad entry instead of stepping over it.
    engines.records = {&e1, nullptr, kAbsent, &e2};
    emulations.records = {&m1, &m2, &m3};
    fonts.records = {&f, &f};
    PMInfoD info{};
    // Flag 1 is not among the flags of this call, and the pointer could not be followed in any
    // case.
    info.statusBits = static_cast<DWORD*>(kAbsent);
    info.engineStates = engines.Make();
    info.emulations = emulations.Make();
    info.fonts = fonts.Make();
    // A left-over value; the conversion of the emulations must set it back to 0.
    rec->emulationField = 5;
    ASSERT_TRUE(PatPMInfoToPrnInfoEx(1, &info, 'd', 2 | 4 | 8, rec.get()));
    EXPECT_EQ(Codes(), (std::vector<DWORD>{47200, 50101}));
    EXPECT_STREQ(rec->engineStates->text, "Paper jam");
    EXPECT_EQ(rec->engineStates->id, 47200);
    EXPECT_EQ(rec->error, 1);
    ASSERT_EQ(rec->emulationCount, 3u);
    // Names are looked up for their ids: "VPDL" gives 1 and "Adobe PostScript 3" gives 2. The
    // unknown "Brand new" gets id 0 but keeps its node and its version.
    EXPECT_EQ(rec->emulations->id, 1);
    EXPECT_EQ(rec->emulations->next->id, 2);
    EXPECT_EQ(rec->emulations->next->next->id, 0);
    EXPECT_STREQ(rec->emulations->next->next->version, "9.9");
    // The two version texts are taken from the emulation list: "1.10" came with "VPDL" and "3.01"
    // with "Adobe PostScript 3".
    EXPECT_STREQ(rec->mainProgVersion, "1.10");
    EXPECT_STREQ(rec->vpsVersion, "3.01");
    EXPECT_EQ(rec->emulationField, 0u);
    // The same font record is listed twice and gives two nodes, so duplicates are not merged.
    EXPECT_EQ(rec->fontCount, 2u);
    EXPECT_EQ(rec->fonts->id, 0);

    // A severity other than -1 and 3 is no error; absent lists are skipped.
    e1.severity = 2;
    info.emulations = static_cast<PMCountList*>(kAbsent);
    info.fonts = nullptr;
    // The record is not cleared before this second call. It still holds three emulations and two
    // fonts, and both lists must end up empty although the monitor now supplies neither.
    ASSERT_TRUE(PatPMInfoToPrnInfoEx(1, &info, 'd', 2 | 4 | 8, rec.get()));
    EXPECT_EQ(rec->error, 0);
    EXPECT_EQ(rec->emulations, nullptr);
    EXPECT_EQ(rec->fonts, nullptr);
}

TEST_F(PMInfoTest, LayoutHDeviceBinsOptions)
{
    CHAR model[] = "Brisel TQ C930DN", sys[] = "V1.02", maker[] = "ZANDO", bin[] = "Standard Tray", other[] = "Finisher";
    // Memory arrives in bytes and is stored in whole kilobytes. The extra 1000 bytes are less than
    // 1024 and are dropped: 268436456 / 1024 gives 262144.
    PMDeviceRecord device{model, sys, 256u * 1024 * 1024 + 1000, 0, maker};
    // The 1 in the first bin becomes state 2, and the 0 in the second stays 0. "Finisher" is not a
    // known bin name, so that bin is kept with id 255.
    PMOutBinRecord b1{bin, 1, 0}, b2{other, 0, 0};
    // The numbers are translated in list order: 626 to 105, 629 to 3 and 628 to 1. The unknown 999
    // adds no node, unlike an unknown bin or emulation.
    PMDeviceInfoRecord d1{626}, d2{629}, d3{999}, d4{628};
    PMOptionRecord o1{17}, o2{2008};
    List bins, devices, options;
    bins.records = {&b1, &b2};
    devices.records = {&d1, &d2, &d3, &d4};
    options.records = {&o1, &o2};
    PMInfoH info{};
    info.device = &device;
    info.outBins = bins.Make();
    info.deviceInfo = devices.Make();
    info.options = options.Make();
    // An old text that the conversion has to drop. It comes from GlobalAlloc because the record's
    // texts are released with GlobalFree.
    rec->description = static_cast<CHAR*>(GlobalAlloc(GPTR, 8));
    ASSERT_TRUE(PatPMInfoToPrnInfoEx(0x8000, &info, 'h', 1 | 4 | 0x40 | 0x80, rec.get()));
    EXPECT_STREQ(rec->modelName, "Brisel TQ C930DN");
    EXPECT_EQ(rec->modelIndex, 255);
    EXPECT_STREQ(rec->sysVersion, "V1.02");
    EXPECT_STREQ(rec->makerName, "ZANDO");
    EXPECT_EQ(rec->memoryKB, 262144u);
    EXPECT_EQ(rec->description, nullptr);
    ASSERT_EQ(rec->outBinCount, 2u);
    EXPECT_EQ(rec->outBins->id, 1);
    EXPECT_EQ(rec->outBins->state, 2);
    EXPECT_EQ(rec->outBins->next->id, 255);
    EXPECT_EQ(rec->outBins->next->state, 0);
    EXPECT_EQ(rec->outBinField, 255u);
    std::vector<WORD> ids;
    for (const PrnSimpleNode* d = rec->deviceInfo; d; d = d->next) ids.push_back(d->id);
    EXPECT_EQ(ids, (std::vector<WORD>{105, 3, 1}));
    EXPECT_EQ(rec->option2008, 1u);
    // "flags 0x80: the option flag at +280 is set when an option number is 2008": without that
    // option the flag is left as it was, never cleared.
    List fewer;
    fewer.records = {&o1};
    info.options = fewer.Make();
    ASSERT_TRUE(PatPMInfoToPrnInfoEx(0x8000, &info, 'h', 0x80, rec.get()));
    EXPECT_EQ(rec->option2008, 1u);
}

TEST_F(PMInfoTest, TraysFromListA)
{
    CHAR tray1[] = "Tray 1", bypass[] = "Bypass Tray", odd[] = "Tray 9";
    // Media bit 0x800000 sends the lookup on to the extended bits. There 0x400 gives media 17,
    // while 0x1 or a null pointer gives 0.
    INT ext = 0x400, extOther = 0x1;
    struct Case {
        const char* name;
        CHAR* trayName;
        // The level bits become a percentage: 0x100 gives 10, 0x200 gives 25, 0x400 gives 50 and
        // 0x800 gives 75. Media 0x3 has two bits set and yields 0, although 0x1 and 0x2 alone
        // yield 1 and 2.
        DWORD level, width, length, media;
        INT* ext;
        DWORD flags;
        // Sizes match within 2 mm: 299 x 211 is 2 and 1 mm away from 297 x 210 and so gets 9. At
        // 300 x 297 no full size fits and the result is 260, the same as for an unknown width with
        // length 297. Where nothing fits the size is 2.
        WORD id, size, paperLevel, mediaId;
        // Flags 0x101 come back as 1, and the size is then 2 instead of the 8 that 210 x 297 gives
        // without them.
        DWORD trayFlags;
    } cases[] = {
        {"A4 portrait", tray1, kAllOnes, 210, 297, 0x1, nullptr, 0, 3, 8, 100, 1, 0},
        {"A4 landscape", tray1, 0x100, 297, 210, 0x2, nullptr, 0, 3, 9, 10, 2, 0},
        {"within 2 mm", tray1, 0x200, 299, 211, 0x800, nullptr, 0, 3, 9, 25, 3, 0},
        {"3 mm off matches the width-only row", tray1, 0x400, 300, 297, 0x4, nullptr, 0, 3, 260, 50, 5, 0},
        {"unknown length", bypass, 0x800, 210, kAllOnes, 0x400000, nullptr, 0, 1, 41, 75, 25, 0},
        {"unknown width", bypass, 0x2, kAllOnes, 297, 0x3, nullptr, 0, 1, 260, 0, 0, 0},
        {"unknown width and no length row", bypass, 0x10, kAllOnes, 299 + 50, 0x1, nullptr, 0, 1, 2, 0, 1, 0},
        {"no size matches", odd, 0x0, 5, 7, 0x0, nullptr, 0, 0, 2, 100, 0, 0},
        {"custom size flag, locked", tray1, 0x1, 210, 297, 0x1, nullptr, 0x101, 3, 2, 100, 1, 1},
        {"extended media", tray1, kAllOnes, 148, 100, 0x800000, &ext, 0, 3, 34, 100, 17, 0},
        {"extended media not in the table", tray1, kAllOnes, 1189, 841, 0x800000, &extOther, 0, 3, 90, 100, 0, 0},
        {"extended media absent", tray1, kAllOnes, 216, 356, 0x800000, nullptr, 0, 3, 21, 100, 0, 0},
        {"media from the (empty) name table", tray1, kAllOnes, 216, 279, kAllOnes, nullptr, kAllOnes, 3, 2, 100, 0,
         kAllOnes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Clear();
        // The tray and the field value are left over on purpose; the count of 1 and the field
        // value 0 below show that both were replaced.
        rec.AddTray(5);
        rec->trayField = 9;
        PMTrayRecordA t{};
        t.name = c.trayName;
        t.levelBits = c.level;
        t.width = c.width;
        t.length = c.length;
        t.mediaBits = c.media;
        t.extendedMediaBits = c.ext;
        t.trayFlags = c.flags;
        List trays;
        trays.records = {&t};
        PMInfoH info{};
        info.traysA = trays.Make();
        ASSERT_TRUE(PatPMInfoToPrnInfoEx(0x8000, &info, 'h', 2, rec.get()));
        ASSERT_EQ(rec->trayCount, 1u);
        EXPECT_EQ(rec->trayField, 0u);
        const PrnTray* n = rec->trays;
        EXPECT_EQ(n->id, c.id);
        EXPECT_EQ(n->paperSize, c.size);
        EXPECT_EQ(n->paperLevel, c.paperLevel);
        EXPECT_EQ(n->media, c.mediaId);
        EXPECT_EQ(n->flags, c.trayFlags);
    }
}

TEST_F(PMInfoTest, TraysFromListBKeepTheirFlags)
{
    CHAR tray2[] = "Tray 2";
    INT ext = 0x400;
    PMTrayRecordB b{};
    b.name = tray2;
    b.levelBits = kAllOnes;
    b.width = 182;
    b.length = 257;
    b.mediaBits = 0x800000;  // the extended bits are read only from list A
    // Comes back whole as 0x105, whereas list A turns 0x101 into 1. Size 2 is also what list A
    // gives when 0x100 is set.
    b.trayFlags = 0x105;
    PMTrayRecordA a{};
    a.name = tray2;
    a.width = 210;
    a.length = 297;
    a.mediaBits = 0x800000;
    a.extendedMediaBits = &ext;
    List listA, listB;
    listA.records = {&a};
    listB.records = {kAbsent, &b};
    PMInfoH info{};
    info.traysA = listA.Make();
    info.traysB = listB.Make();
    // Flag 2 alone brings in list A in the test above; with 0x400 added, list B follows it. The
    // trays of A stand first, and the two records named "Tray 2" stay two separate trays.
    ASSERT_TRUE(PatPMInfoToPrnInfoEx(0x8000, &info, 'h', 0x400 | 2, rec.get()));
    ASSERT_EQ(rec->trayCount, 2u);
    EXPECT_EQ(rec->trays->paperSize, 8);
    EXPECT_EQ(rec->trays->media, 17);
    const PrnTray* t = rec->trays->next;
    EXPECT_EQ(t->id, 4);
    EXPECT_EQ(t->paperSize, 2);
    EXPECT_EQ(t->media, 0);
    EXPECT_EQ(t->flags, 0x105u);
}

TEST_F(PMInfoTest, BadArgumentsAreRefused)
{
    Record small;
    // Only the size field changes, to one byte below the minimum of 404; the memory behind it
    // keeps its full length.
    small->size = 403;
    PMInfoD d{};
    PMInfoH h{};
    struct {
        const char* name;
        DWORD kind;
        const void* info;
        CHAR tag;
        PrnInfoEx* rec;
    } cases[] = {
        {"no info", 1, nullptr, 'd', rec.get()},
        {"no record", 1, &d, 'd', nullptr},
        {"kind 1 with tag h", 1, &h, 'h', rec.get()},
        {"kind 0x8000 with tag d", 0x8000, &d, 'd', rec.get()},
        {"kind 2", 2, &d, 'd', rec.get()},
        {"record of 403 bytes", 1, &d, 'd', small.get()},
        {"record of 403 bytes, layout h", 0x8000, &h, 'h', small.get()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, the code left by the previous case would satisfy the check even if
        // this call set none.
        SetLastError(0);
        EXPECT_FALSE(PatPMInfoToPrnInfoEx(c.kind, c.info, c.tag, 2, c.rec));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    // A call with kind 1 and flag 2 would have added at least the Ready state, so an empty list
    // shows that the size was checked before anything was written.
    EXPECT_EQ(small->engineStates, nullptr);
}

TEST_F(PMInfoTest, OutOfMemoryKeepsWhatWasAppended)
{
    PMEngineRecord e{0, 47200, nullptr, 0, 0};
    List engines;
    engines.records = {&e, &e, &e};
    PMInfoD info{};
    info.engineStates = engines.Make();
    // Two allocations succeed and the following ones fail. Each engine record needs one node, so
    // two of the three are appended before the call gives up.
    PlatSetTestAllocFailure(2, 0xFFFFFFFF);
    BOOL ok = PatPMInfoToPrnInfoEx(1, &info, 'd', 2, rec.get());
    // Read the error before the hook is reset, and reset the hook before the checks: both steps
    // could otherwise disturb the result or make the test's own allocations fail.
    DWORD err = GetLastError();
    PlatSetTestAllocFailure(0, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(rec->engineCount, 2u);

    // The tray conversion reports a tray it cannot add as a bad parameter.
    CHAR name[] = "Tray 1";
    PMTrayRecordA t{};
    t.name = name;
    List trays;
    trays.records = {&t, &t};
    PMInfoH h{};
    h.traysA = trays.Make();
    // One allocation succeeds, so the first tray is added and the second is not.
    PlatSetTestAllocFailure(1, 0xFFFFFFFF);
    ok = PatPMInfoToPrnInfoEx(0x8000, &h, 'h', 2, rec.get());
    err = GetLastError();
    PlatSetTestAllocFailure(0, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(rec->trayCount, 1u);
}

class PrnInfoTest : public StatusTest {
public:
    Record rec;
    // The fixture sets nothing in here, so the zeros the tests expect have to come from the
    // conversion.
    PrnInfo old;
};

TEST_F(PrnInfoTest, SeventyTraysAreCutToTheArrays)
{
    // 70 is more than both arrays hold, 64 entries for sizes and media and 16 for levels. Ids
    // start at 100 so that an id cannot be confused with an index: entry 63 must show id 163, size
    // 63 and media 65.
    for (WORD i = 0; i < 70; i++) {
        PrnTray* t = rec.AddTray(static_cast<WORD>(100 + i));
        t->paperSize = i;
        t->paperLevel = static_cast<WORD>(i + 1);
        t->media = static_cast<WORD>(i + 2);
    }
    rec->trayField = 3;
    ASSERT_TRUE(PatPrnInfoExToPrnInfo(rec.get(), &old, 8));
    EXPECT_EQ(old.trayCount, 64u);
    EXPECT_EQ(old.trayLevelCount, 16u);
    EXPECT_EQ(old.trayField, 3u);
    EXPECT_EQ(old.trayPaperSizes[63].id, 163u);
    EXPECT_EQ(old.trayPaperSizes[63].value, 63u);
    EXPECT_EQ(old.trayMedia[63].value, 65u);
    EXPECT_EQ(old.trayPaperLevels[15].id, 115u);
    EXPECT_EQ(old.trayPaperLevels[15].value, 16u);
    // Nothing past the arrays was written.
    EXPECT_EQ(old.trayLevelCount, 16u);
    for (BYTE b : old.reserved5) EXPECT_EQ(b, 0);
}

TEST_F(PrnInfoTest, FieldsByFlag)
{
    rec.AddState(40991);
    rec.AddState(10023);
    rec.AddEmulation(16);
    rec.AddDeviceInfo(1);
    rec.AddDeviceInfo(3);
    rec->online = 1;
    rec->error = 1;
    rec->memoryKB = 512;
    rec->modelIndex = 255;
    rec->makerName = static_cast<CHAR*>(GlobalAlloc(GPTR, 40));
    strcpy(rec->makerName, "ZANDO Corporation Ltd.");
    rec->sysVersion = static_cast<CHAR*>(GlobalAlloc(GPTR, 8));
    strcpy(rec->sysVersion, "1.20");

    ASSERT_TRUE(PatPrnInfoExToPrnInfo(rec.get(), &old, 0));
    EXPECT_EQ(old.size, 2400u);
    EXPECT_EQ(old.engineState, 0u);
    EXPECT_EQ(old.duplex, 0u);
    // The value reflects the device-info entries 1 and 3 added above, and drops to 0 once Clear
    // has removed them. The duplex field also depends on them but is filled only when its flag is
    // given.
    EXPECT_EQ(old.hardDisk, 0x10003u);  // independent of the flags

    ASSERT_TRUE(PatPrnInfoExToPrnInfo(rec.get(), &old, 0x80000 | 2 | 4 | 0x100 | 0x400 | 0x20000));
    // With several states the codes are added and moved to the upper half: 40991 + 10023 = 51014,
    // or 0xC746, which gives 0xC746006B. A single state is stored as its plain id, as shown
    // further down.
    EXPECT_EQ(old.engineState, ((40991u + 10023u) << 16) | 0x6B);
    EXPECT_EQ(old.engineCount, 2u);
    EXPECT_EQ(old.engineCodes[0], 40991u);
    EXPECT_EQ(old.engineCodes[1], 10023u);
    EXPECT_EQ(old.error, 1);
    EXPECT_EQ(old.online, 1u);
    EXPECT_EQ(old.memoryKB, 512u);
    EXPECT_STREQ(old.sysVersion, "1.20");
    // The field has room for 15 characters and the terminator, so the longer name is cut rather
    // than refused.
    EXPECT_STREQ(old.makerName, "ZANDO Corporati");
    EXPECT_EQ(old.modelIndex, 255);
    EXPECT_EQ(old.emulationCount, 1u);
    EXPECT_EQ(old.emulationIds[0], 16u);
    EXPECT_EQ(old.duplex, 1u);

    // One state: its id.
    rec.Clear();
    rec.AddState(10001);
    ASSERT_TRUE(PatPrnInfoExToPrnInfo(rec.get(), &old, 0x80000));
    EXPECT_EQ(old.engineState, 10001u);
    EXPECT_EQ(old.hardDisk, 0u);
}

TEST_F(PrnInfoTest, SmallRecordIsRefused)
{
    rec->size = 403;
    EXPECT_FALSE(PatPrnInfoExToPrnInfo(rec.get(), &old, 8));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(PatPrnInfoExToPrnInfo(nullptr, &old, 8));
    // The size is made valid again so that only the missing output can be the reason for the
    // refusal.
    rec->size = 404;
    EXPECT_FALSE(PatPrnInfoExToPrnInfo(rec.get(), nullptr, 8));
}
}

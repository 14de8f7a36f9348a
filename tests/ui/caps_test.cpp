// Device capabilities: every index with its answer and the bytes it writes, each field width
// guarded by canaries; the printer-data answers on a printer with a duplex unit, locks, a model
// INI rate and a stored devmode.
#include "ui_fixture.h"
#include <iterator>
#include <fstream>
#include "ui_entry.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "session/ctx_open.h"
#include <algorithm>
#include <string.h>

namespace {
const BYTE kCanary = 0xA5;
const DWORD kAny = 0xFFFFFFFE;  // a positive count, the same for the indexes of one list

struct Probe {
    DWORD answer;
    std::vector<BYTE> out;
};

Probe Ask(HANDLE printer, WORD index, size_t bytes, const DEVMODEW* dm = nullptr)
{
    Probe p;
    p.out.assign(bytes + 64, kCanary);
    p.answer = UiDeviceCapabilities(printer, u"VPLX Sample", index, bytes ? p.out.data() : nullptr, dm);
    return p;
}

bool CanariesFrom(const Probe& p, size_t from)
{
    for (size_t i = from; i < p.out.size(); i++)
        if (p.out[i] != kCanary) return false;
    return true;
}

std::string Field(const Probe& p, size_t i, size_t chars)
{
    const char16_t* f = reinterpret_cast<const char16_t*>(p.out.data()) + i * chars;
    std::string s;
    for (size_t k = 0; k < chars && f[k]; k++) s += (char)f[k];
    return s;
}

class CapsTest : public UiTest {
protected:
    void SetBinary(const char16_t* name, const void* data, DWORD size)
    {
        std::u16string n = name;
        ASSERT_EQ(SetPrinterDataW(printer_, &n[0], REG_BINARY, (LPBYTE)data, size), (DWORD)ERROR_SUCCESS);
    }
    // The driver's default devmode stored as the printer's devmode, changed by `edit`.
    template <class F> void StoreDevmode(F edit)
    {
        std::vector<BYTE> dm(1236);
        LONG size = (LONG)dm.size();
        ASSERT_TRUE(UiConvertDevMode(u"VPLX Sample", nullptr, (DEVMODEW*)dm.data(), &size, CDM_DRIVER_DEFAULT));
        edit((DEVMODEW*)dm.data());
        PRINTER_INFO_9W pi9 = {(DEVMODEW*)dm.data()};
        PRINTER_INFO_2W* pi2 = nullptr;
        (void)pi2;
        HANDLE admin = Open(u"VPLX Sample", PRINTER_ALL_ACCESS);
        ASSERT_NE(admin, nullptr);
        std::vector<BYTE> info(16384);
        DWORD need = 0;
        ASSERT_TRUE(GetPrinterW(admin, 2, info.data(), (DWORD)info.size(), &need));
        ((PRINTER_INFO_2W*)info.data())->pDevMode = pi9.pDevMode;
        ((PRINTER_INFO_2W*)info.data())->pSecurityDescriptor = nullptr;
        ASSERT_TRUE(SetPrinterW(admin, 2, info.data(), 0)) << GetLastError();
    }
};
}

// Every index on the default model without buffer and with one just large enough: the same
// answer, nothing written past the fields.
TEST_F(CapsTest, EveryIndexAnswersAndWritesOnlyItsFields)
{
    struct Case {
        WORD index;
        DWORD answer;
        size_t fieldBytes;  // bytes per answered entry (0: nothing is written)
    } cases[] = {
        {0, (DWORD)-1, 0},
        {DC_PAPERS, kAny, 2},
        {DC_PAPERSIZE, kAny, 8},
        {DC_MINEXTENT, 700u | 1480u << 16, 0},
        {DC_MAXEXTENT, 2160u | 9000u << 16, 0},
        {DC_BINS, 3, 2},
        {DC_DUPLEX, (DWORD)-1, 0},  // no "Duplex" printer data
        {DC_SIZE, 220, 0},
        {DC_EXTRA, 1016, 0},
        {DC_VERSION, 0x401, 0},
        {DC_DRIVER, 0x400, 0},
        {DC_BINNAMES, 3, 48},
        {DC_ENUMRESOLUTIONS, 2, 8},  // 600 x 600 and 1200 x 1200 dpi
        {DC_FILEDEPENDENCIES, 0, 0},
        {DC_TRUETYPE, DCTT_BITMAP, 0},
        {DC_PAPERNAMES, kAny, 128},
        {DC_ORIENTATION, 90, 0},
        {DC_COPIES, 999, 0},
        {DC_BINADJUST, (DWORD)-1, 0},
        {DC_EMF_COMPLIANT, (DWORD)-1, 0},
        {DC_DATATYPE_PRODUCED, (DWORD)-1, 0},
        {DC_COLLATE, 1, 0},
        {DC_MANUFACTURER, (DWORD)-1, 0},
        {DC_MODEL, (DWORD)-1, 0},
        {DC_PERSONALITY, 1, 64},
        {DC_PRINTRATE, 0, 0},  // no model INI rate
        {DC_PRINTRATEUNIT, 1, 0},
        {DC_PRINTERMEM, (DWORD)-1, 0},
        // Tray 1 and the bypass tray are present ("*DefaultVPD_Tray1Field: True", "*DefaultVPD_MultiField:
        // True") and both hold A4 (the bypass paper is an Identity of tray 1's, default A4): "each
        // paper code is listed once".
        {DC_MEDIAREADY, 1, 128},
        {DC_STAPLE, 0, 0},
        {DC_PRINTRATEPPM, 0, 0},
        {DC_COLORDEVICE, 1, 0},  // no stored devmode yet: the driver's default one, of a colour machine
        {DC_NUP, 5, 4},
        {34, (DWORD)-1, 0},
    };
    DWORD papers = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Probe bare = Ask(printer_, c.index, 0);
        if (c.answer == kAny) {
            EXPECT_GT((int)bare.answer, 0);
            if (c.index != DC_ENUMRESOLUTIONS) {
                if (!papers) papers = bare.answer;
                EXPECT_EQ(bare.answer, papers);  // codes, sizes and names list the same papers
            }
        } else {
            EXPECT_EQ(bare.answer, c.answer);
        }
        size_t n = (int)bare.answer > 0 ? bare.answer : 0;
        size_t bytes = c.index == DC_MINEXTENT || c.index == DC_MAXEXTENT ? 4 : n * c.fieldBytes;
        Probe full = Ask(printer_, c.index, bytes ? bytes : 1);
        EXPECT_EQ(full.answer, bare.answer);
        EXPECT_TRUE(CanariesFrom(full, bytes)) << "written past " << bytes << " bytes";
        if (bytes) { EXPECT_FALSE(CanariesFrom(full, 0)) << "nothing written"; }
    }
}

TEST_F(CapsTest, ListsCarryTheModelsPapersTraysAndResolutions)
{
    Probe codes = Ask(printer_, DC_PAPERS, 2 * 64);
    Probe sizes = Ask(printer_, DC_PAPERSIZE, 8 * 64);
    Probe names = Ask(printer_, DC_PAPERNAMES, 128 * 64);
    ASSERT_GT((int)codes.answer, 1);
    const UINT16* c = (const UINT16*)codes.out.data();
    const INT32* s = (const INT32*)sizes.out.data();
    // The default paper A4 (DMPAPER_A4) with its size in 0.1 mm and its name.
    int a4 = -1;
    for (DWORD i = 0; i < codes.answer; i++)
        if (c[i] == DMPAPER_A4) a4 = (int)i;
    ASSERT_GE(a4, 0);
    EXPECT_EQ(s[2 * a4], 2100);
    EXPECT_EQ(s[2 * a4 + 1], 2970);
    EXPECT_EQ(Field(names, (size_t)a4, 64), "A4");

    Probe bins = Ask(printer_, DC_BINS, 2 * 3);
    Probe binNames = Ask(printer_, DC_BINNAMES, 48 * 3);
    const UINT16* b = (const UINT16*)bins.out.data();
    EXPECT_EQ(std::vector<UINT16>(b, b + 3), (std::vector<UINT16>{DMBIN_AUTO, DMBIN_UPPER, DMBIN_MANUAL}));
    EXPECT_EQ(Field(binNames, 0, 24), "Auto Select");
    EXPECT_EQ(Field(binNames, 1, 24), "Tray 1");

    Probe personality = Ask(printer_, DC_PERSONALITY, 64);
    EXPECT_EQ(Field(personality, 0, 32), "VPLX");
}

// The resolutions: "for each selectable option, the value-name row ... gives a dpi value. Item
// 38: write (value, value)". The model offers VDMRESO_600DPI and VDMRESO_1200DPI for item 38 and
// its rules take 1200 dpi away on transparencies; the caller's devmode is merged first.
TEST_F(CapsTest, ResolutionsAreTheSelectableOptionsAsPairs)
{
    // The default devmode with the media type set to transparencies.
    std::vector<BYTE> transparency;
    {
        DriverContext* ctx = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
        ASSERT_NE(ctx, nullptr);
        UINT16 code = 0;
        for (UINT k = 0; const ValueNameTable* t = TblGetValueNameTable(k); k++)
            for (INT16 i = 0; i < t->count; i++)
                if (t->rows[i].itemId == ITEM_vdmMediaType && !strcmp(t->rows[i].name, "IDS_MEDIATYPE_TRANSPARENCY"))
                    code = t->rows[i].optionCode;
        ASSERT_NE(code, 0);
        EXPECT_TRUE(ItemSetOptionValueById(ctx, ITEM_vdmMediaType, code, NULL));
        const DEVMODEW* dm = (const DEVMODEW*)ctx->values;
        transparency.assign((const BYTE*)dm, (const BYTE*)dm + dm->dmSize + dm->dmDriverExtra);
        CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    }
    struct Case {
        const char* what;
        const DEVMODEW* dm;
        bool has1200;
    } cases[] = {
        {"no devmode", nullptr, true},
        {"transparencies", (const DEVMODEW*)transparency.data(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD n = Ask(printer_, DC_ENUMRESOLUTIONS, 0, c.dm).answer;
        ASSERT_GE((int)n, 1);
        ASSERT_LE(n, 32u);
        Probe res = Ask(printer_, DC_ENUMRESOLUTIONS, 8 * n, c.dm);
        ASSERT_EQ(res.answer, n);
        EXPECT_TRUE(CanariesFrom(res, 8 * n));
        const INT32* r = (const INT32*)res.out.data();
        std::vector<INT32> dpi;
        for (DWORD i = 0; i < n; i++) {
            EXPECT_EQ(r[2 * i], r[2 * i + 1]) << "pair " << i;
            EXPECT_EQ(std::count(dpi.begin(), dpi.end(), r[2 * i]), 0) << "listed twice: " << r[2 * i];
            dpi.push_back(r[2 * i]);
        }
        EXPECT_EQ(std::count(dpi.begin(), dpi.end(), 600), 1);
        EXPECT_EQ(std::count(dpi.begin(), dpi.end(), 1200), c.has1200 ? 1 : 0);
    }
}

// The answers read from the queue: printer data, lock bytes, the model INI and the devmode.
TEST_F(CapsTest, PrinterDataLocksRateAndStoredDevmode)
{
    // N-up locked to the stored kind, on a queue without a stored devmode: nothing to read.
    BYTE lock0 = 0x20 | 0x08;  // duplex locked on; N-up locked to the stored kind
    SetBinary(u"vdmLock000InfoBit", &lock0, 1);
    EXPECT_EQ(Ask(printer_, DC_NUP, 0).answer, 2u);
    EXPECT_EQ(Ask(printer_, DC_NUP, 16).answer, 0u);
    // The default devmode request sets the queue up (its printer data included); the stored
    // devmode then carries N-up kind 2 (4 pages).
    ASSERT_NO_FATAL_FAILURE(StoreDevmode([](DEVMODEW* dm) { ((BYTE*)dm)[VDM_OFS_NUP_POST_KIND] = 2; }));

    DWORD yes = 1, no = 0;
    SetBinary(u"Duplex", &yes, 4);
    EXPECT_EQ(Ask(printer_, DC_DUPLEX, 0).answer, 1u);
    SetBinary(u"Duplex", &no, 4);
    BYTE noLocks = 0;
    SetBinary(u"vdmLock000InfoBit", &noLocks, 1);
    EXPECT_EQ(Ask(printer_, DC_DUPLEX, 0).answer, 0u);
    EXPECT_EQ(Ask(printer_, DC_NUP, 0).answer, 5u);
    SetBinary(u"vdmLock000InfoBit", &lock0, 1);
    EXPECT_EQ(Ask(printer_, DC_DUPLEX, 0).answer, 1u);

    std::u16string ini = DriverDir() + u"VX95D172.ini";
    // The shipped model INI gives the model's speed under the driver's name: 35 pages a minute.
    std::ifstream shipped(std::string(VPLX_SOURCE_DIR) + "/models/VX95D172.ini", std::ios::binary);
    WriteHostFile(Host(ini.c_str()),
                  std::string((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>()));
    EXPECT_EQ(Ask(printer_, DC_PRINTRATE, 0).answer, 35u);
    EXPECT_EQ(Ask(printer_, DC_PRINTRATEPPM, 0).answer, 35u);
    WriteHostFile(Host(ini.c_str()), "[ZANDO NOVRA TQ K736 VPLX]\nPPM=45\n");
    EXPECT_EQ(Ask(printer_, DC_PRINTRATE, 0).answer, 45u);
    EXPECT_EQ(Ask(printer_, DC_PRINTRATEPPM, 0).answer, 45u);

    Probe nup = Ask(printer_, DC_NUP, 8);
    ASSERT_EQ(nup.answer, 2u);
    EXPECT_EQ(((UINT32*)nup.out.data())[0], 1u);
    EXPECT_EQ(((UINT32*)nup.out.data())[1], 4u);
    EXPECT_TRUE(CanariesFrom(nup, 8));

    // Colour: "0 when the vdmMachineTypeColor bit ... is clear; 0 when the second lock byte has
    // LockColor and the copy's dmColor is 1; else 1". The shipped model is a colour machine, in
    // the stored devmode as in the default one.
    EXPECT_EQ(Ask(printer_, DC_COLORDEVICE, 0).answer, 1u);
    ASSERT_NO_FATAL_FAILURE(StoreDevmode([](DEVMODEW* dm) { ((BYTE*)dm)[VDM_OFS_MACHINE_TYPE_BITS] &= ~1; }));
    EXPECT_EQ(Ask(printer_, DC_COLORDEVICE, 0).answer, 0u);  // a monochrome machine
    // (The driver's default devmode now starts from the stored one: the bit is set again.)
    ASSERT_NO_FATAL_FAILURE(StoreDevmode([](DEVMODEW* dm) { ((BYTE*)dm)[VDM_OFS_MACHINE_TYPE_BITS] |= 1; }));
    EXPECT_EQ(Ask(printer_, DC_COLORDEVICE, 0).answer, 1u);
    BYTE lock1 = 0x01;
    SetBinary(u"vdmLock001InfoBit", &lock1, 1);
    EXPECT_EQ(Ask(printer_, DC_COLORDEVICE, 0).answer, 1u);  // locked, but the devmode is in colour
    ASSERT_NO_FATAL_FAILURE(StoreDevmode([](DEVMODEW* dm) {
        ((BYTE*)dm)[VDM_OFS_MACHINE_TYPE_BITS] |= 1;
        dm->dmColor = DMCOLOR_MONOCHROME;
    }));
    SetBinary(u"vdmLock001InfoBit", &lock1, 1);
    EXPECT_EQ(Ask(printer_, DC_COLORDEVICE, 0).answer, 0u);
    BYTE unlocked = 0;
    SetBinary(u"vdmLock001InfoBit", &unlocked, 1);
    EXPECT_EQ(Ask(printer_, DC_COLORDEVICE, 0).answer, 1u);  // monochrome, but colour is not locked
}

// The loaded papers: "a tray counts when bit j of the tray-field word ... is set and its paper
// (item 10175 + j, stored value) is non-zero; each paper code is listed once (first
// occurrence)", in tray order; and, as every list, "a list that comes out empty ... answers
// -1". The shipped model's tray 1 (bit 0) and bypass tray (bit 27) hold A4.
TEST_F(CapsTest, LoadedPapersAreThoseOfThePresentTrays)
{
    const UINT16 letter = DMPAPER_LETTER;
    const DWORD absent = 0, present = 1;
    struct Case {
        const char* what;
        const char16_t* name;
        const void* data;
        DWORD bytes;
        DWORD answer;
        std::vector<std::string> names;
    } cases[] = {
        {"as installed", nullptr, nullptr, 0, 1, {"A4"}},
        {"Letter in tray 1", u"Tray1Paper", &letter, 2, 2, {"Letter", "A4"}},
        {"tray 1 not present", u"Tray1Field", &absent, 4, 1, {"A4"}},
        {"no tray present", u"MultiField", &absent, 4, (DWORD)-1, {}},
        {"tray 1 back, with Letter", u"Tray1Field", &present, 4, 1, {"Letter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.name) SetBinary(c.name, c.data, c.bytes);
        // The answers of a new context, not of one cached before the change.
        CtxCachePurge(TRUE);
        EXPECT_EQ(Ask(printer_, DC_MEDIAREADY, 0).answer, c.answer);
        Probe names = Ask(printer_, DC_MEDIAREADY, 128 * 2);
        EXPECT_EQ(names.answer, c.answer);
        std::vector<std::string> got;
        for (size_t i = 0; (int)c.answer > 0 && i < c.answer; i++) got.push_back(Field(names, i, 64));
        EXPECT_EQ(got, c.names);
        EXPECT_TRUE(CanariesFrom(names, c.names.size() * 128));
    }
}

// A model whose paper and tray features carry a type flag ("PickPage | TypeUnknown"): "Papers
// need the PickOne type 0x101, trays the PickOne type 0x201", the types as DescGetFeatureType
// gives them (the flags cleared). The lists are the shipped model's: 13 papers, 3 trays.
class CapsOfFlaggedFeaturesTest : public UiTest {
protected:
    void SetUp() override
    {
        skipDefaultSetup_ = true;
        UiTest::SetUp();
        if (HasFatalFailure()) return;
        std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const char* type :
             {"*VPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage", "*VPD_IDC_PRESET_CHOICE_SOURCETRAY: PickSlot"}) {
            size_t at = text.find(type);
            ASSERT_NE(at, std::string::npos) << type;
            text.insert(at + strlen(type), " | TypeUnknown");
        }
        ModelDriverInstall how;
        how.description = text;
        ASSERT_NO_FATAL_FAILURE(InstallModelDriver(how));
        printer_ = AddModelPrinter(u"VPLX Sample");
        ASSERT_NE(printer_, nullptr) << GetLastError();
        handles_.push_back(printer_);
    }
};

TEST_F(CapsOfFlaggedFeaturesTest, PapersAndTraysAreListed)
{
    struct Case {
        WORD index;
        DWORD answer;
    } cases[] = {{DC_PAPERS, 13}, {DC_PAPERSIZE, 13}, {DC_PAPERNAMES, 13}, {DC_BINS, 3}, {DC_BINNAMES, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Ask(printer_, c.index, 0).answer, c.answer);
    }
    Probe bins = Ask(printer_, DC_BINS, 2 * 3);
    const UINT16* b = (const UINT16*)bins.out.data();
    EXPECT_EQ(std::vector<UINT16>(b, b + 3), (std::vector<UINT16>{DMBIN_AUTO, DMBIN_UPPER, DMBIN_MANUAL}));
}

// "reused within 500 ms for the same printer and kind": the spooler opens a handle of its own
// for every DeviceCapabilities call, so a context cached under one handle of the printer serves
// the next call through another handle, which it then carries; the answers stay the same.
// Disabled while the printer event that sets the printer up leaves the install mark set for the
// rest of the process: every context of the fixture's process then has the install kind bit,
// and the cache looks for it in the other table. It passes once the mark is given back.
TEST_F(CapsTest, ContextOfAnotherHandleOfThePrinterIsReused)
{
    CtxCachePurge(TRUE);
    Probe first = Ask(printer_, DC_PAPERS, 2 * 256);
    ASSERT_NE(first.answer, (DWORD)-1);
    EXPECT_EQ(CtxCacheCount(1), 1);
    HANDLE other = Open(u"VPLX Sample", PRINTER_ACCESS_USE);
    ASSERT_NE(other, nullptr);
    Probe second = Ask(other, DC_PAPERS, 2 * 256);
    EXPECT_EQ(second.answer, first.answer);
    EXPECT_EQ(second.out, first.out);
    // One context in the cache: the second call took the first one's and gave it back.
    EXPECT_EQ(CtxCacheCount(1), 1);
    DriverContext* ctx = CtxOpenWithFlags(other, other, NULL, CTX_FLAG_REUSE | CTX_FLAG_ANY_HANDLE, CTX_KIND_DEVCAPS, NULL,
                                          NULL);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(CtxCacheCount(1), 0);  // taken from the cache, not built
    EXPECT_EQ(ctx->printer, other);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

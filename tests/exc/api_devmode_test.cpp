// Devmodes and quality data for applications: which operation a flags value runs and what it
// answers, the caller's custom size kept, the job passwords blanked in an application's copy
// only, and the quality subset put back by a restore.
#include "exc_fixture.h"
#include <string.h>
#include <vector>
#include "api_devmode.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "settings/base/devmode_doc_state.h"

namespace {

class ApiDevmodeTest : public ExcTest {
public:
    void SetUp() override
    {
        ExcTest::SetUp();
        WriteModelIni("[VPLXAPI]\r\nVPLXAPIVer=16\r\n");
        ApiCheckVersion("VPLX Sample");
        struct {
            UINT32 size;
            INT32 version;
            UINT32 more[4];
        } rec = {24, 16, {}};
        ApiInit(1, &rec);
        handle_ = ApiEnable("VPLX Sample");
        ASSERT_NE(handle_, 0u);
        size_ = (INT32)DmGetExchangeSize();
    }
    DriverContext* Ctx() { return ApiContextOf(handle_); }
    DEVMODEW* Dm() { return (DEVMODEW*)Ctx()->values; }
    LONG_PTR Stored(UINT16 item) { return ItemGetStoredValueById(Ctx(), item, NULL); }
    void SetText(UINT16 item, const char16_t* text) { ItemSetString(Ctx(), ItemFindById(Ctx(), item), text); }
    ApiHandle handle_ = 0;
    INT32 size_ = 0;
};

// The first of 1, 2, 4 decides; 8 only alone and only in the Ex form. The marker: copies 7 set
// before the call survive a validate and are replaced by a reload or the defaults.
TEST_F(ApiDevmodeTest, FlagsChooseTheOperation)
{
    const INT16 defaultCopies = [&] {
        ApiGetDevmode(handle_, API_DM_DEFAULTS, NULL, API_DM_FOR_APPLICATION);
        return Dm()->dmCopies;
    }();
    ASSERT_NE(defaultCopies, 7);
    struct {
        INT32 flags;
        bool ex;
        INT32 answer;
        INT32 lastError;
        bool copiesKept;
    } cases[] = {
        {API_DM_RELOAD | API_DM_DEFAULTS, false, 0, 0, false},    // 3: the reload only
        {API_DM_DEFAULTS | API_DM_VALIDATE, false, 0, 0, false},  // 6: the defaults only
        {API_DM_VALIDATE, false, 0, 7, true},                     // validate keeps the settings
        {API_DM_DEVICE_TRAYS, false, -1, 1, true},                // a modifier alone
        {0, false, -1, 1, true},
        {API_DM_COMPLETE, false, -1, 1, true},                       // 8 is the Ex form's
        {API_DM_COMPLETE | API_DM_VALIDATE, true, 0, 7, true},       // 12: validate, caller ignored
        {API_DM_COMPLETE | API_DM_RELOAD, true, 0, 0, false},        // 9: the reload
        {API_DM_COMPLETE | API_DM_DEVICE_TRAYS, true, -1, 1, true},  // not exactly 8
        {API_DM_COMPLETE, true, -1, 5, true},                        // 8 without a caller devmode
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Dm()->dmCopies = 7;
        ApiStateOf(handle_)->lastError = 7;
        INT32 r = c.ex ? ApiGetDevmodeEx(handle_, c.flags, NULL, NULL, 0, API_DM_FOR_APPLICATION)
                       : ApiGetDevmode(handle_, c.flags, NULL, API_DM_FOR_APPLICATION);
        EXPECT_EQ(r, c.answer ? c.answer : size_) << "a null buffer still runs the operation";
        EXPECT_EQ(ApiGetLastError(handle_), c.lastError);
        EXPECT_EQ(Dm()->dmCopies == 7, c.copiesKept);
    }
    EXPECT_EQ(ApiGetDevmode(0, API_DM_RELOAD, NULL, API_DM_FOR_APPLICATION), -1);
    EXPECT_EQ(ApiGetDevmodeEx(0, API_DM_COMPLETE, NULL, NULL, 0, API_DM_FOR_APPLICATION), -1);
}

// The frame opens the queue first ("failure: last error 100") and only then looks at the
// operation flags, in both forms; and it "clears the context's flag that marks the chapter
// items as loaded".
TEST_F(ApiDevmodeTest, FrameOpensTheQueueFirst)
{
    WCHAR* name = Ctx()->work->identity.printerName;
    std::u16string kept = name;
    const char16_t gone[] = u"No Such Printer";
    memcpy(name, gone, sizeof gone);
    struct {
        INT32 flags;
        bool ex;
    } cases[] = {
        {API_DM_DEVICE_TRAYS, false}, {API_DM_DEVICE_TRAYS, true}, {0, true}, {API_DM_COMPLETE | API_DM_DEVICE_TRAYS, true},
        {API_DM_VALIDATE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        ApiStateOf(handle_)->lastError = 7;
        INT32 r = c.ex ? ApiGetDevmodeEx(handle_, c.flags, NULL, NULL, 0, API_DM_FOR_APPLICATION)
                       : ApiGetDevmode(handle_, c.flags, NULL, API_DM_FOR_APPLICATION);
        EXPECT_EQ(r, -1);
        EXPECT_EQ(ApiGetLastError(handle_), 100);
    }
    memcpy(name, kept.c_str(), (kept.size() + 1) * sizeof(WCHAR));
    for (INT32 flags : {API_DM_VALIDATE, API_DM_DEVICE_TRAYS}) {
        Ctx()->work->document->chapterItemsLoaded = 1;
        ApiGetDevmode(handle_, flags, NULL, API_DM_FOR_APPLICATION);
        EXPECT_EQ(Ctx()->work->document->chapterItemsLoaded, 0) << flags;
    }
    Ctx()->work->document->chapterItemsLoaded = 1;
    ApiGetDevmodeEx(handle_, API_DM_DEVICE_TRAYS, NULL, NULL, 0, API_DM_FOR_APPLICATION);
    EXPECT_EQ(Ctx()->work->document->chapterItemsLoaded, 0);
}

// The caller's devmode merged and completed: its custom size stays, DM_PAPERSIZE cleared; the
// context keeps the merged settings and the copy is the context's devmode.
TEST_F(ApiDevmodeTest, CompleteKeepsTheCallersCustomSize)
{
    std::vector<BYTE> caller((BYTE*)Ctx()->values, (BYTE*)Ctx()->values + size_);
    DEVMODEW* dm = (DEVMODEW*)caller.data();
    dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm->dmPaperWidth = 1234;
    dm->dmPaperLength = 2345;
    dm->dmCopies = 3;
    std::vector<BYTE> out((size_t)size_ + 8, 0xEE);
    ASSERT_EQ(ApiGetDevmodeEx(handle_, API_DM_COMPLETE, out.data(), caller.data(), caller.size(), API_DM_FOR_APPLICATION),
              size_);
    const DEVMODEW* got = (const DEVMODEW*)out.data();
    EXPECT_EQ(got->dmPaperWidth, 1234);
    EXPECT_EQ(got->dmPaperLength, 2345);
    EXPECT_EQ(got->dmFields & DM_PAPERSIZE, 0u);
    EXPECT_EQ(got->dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), (DWORD)(DM_PAPERWIDTH | DM_PAPERLENGTH));
    EXPECT_EQ(got->dmCopies, 3);
    EXPECT_EQ(Dm()->dmCopies, 3) << "the handle works on the merged settings";
    EXPECT_EQ(out[(size_t)size_], 0xEE) << "written past the devmode";

    // A devmode whose sizes claim more than the caller's bytes is merged as none.
    dm->dmDriverExtra = 0xFFFF;
    dm->dmCopies = 9;
    EXPECT_EQ(ApiGetDevmodeEx(handle_, API_DM_COMPLETE, out.data(), caller.data(), caller.size(), API_DM_FOR_APPLICATION),
              size_);
    EXPECT_NE(Dm()->dmCopies, 9);
}

// Each devmode operation merges with the administrator's locks, and "a document merge keeps the
// locked values": under the duplex lock the binding is the locked one after the operation, even
// where the handle's settings held another edge before it. (The lock greys the duplex switch, and
// the sub-choice a greyed function keeps across the merge is no longer the one that prints.)
TEST_F(ApiDevmodeTest, OperationsKeepTheLockedBinding)
{
    HANDLE admin = NULL;
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW((LPWSTR)u"VPLX Sample", &admin, &all));
    // The duplex lock (bit 5 of "vdmLock000InfoBit") with the binding at the top edge, 1, in
    // "LockDuplexTypeData" as a 32-bit number; the handle's context was opened before, so it
    // takes the lock bit as the printer data store would load it.
    BYTE bits = 0x20;
    UINT32 top = 1;
    ASSERT_EQ(SetPrinterDataW(admin, (LPWSTR)u"vdmLock000InfoBit", REG_BINARY, &bits, 1), (DWORD)ERROR_SUCCESS);
    ASSERT_EQ(SetPrinterDataW(admin, (LPWSTR)u"LockDuplexTypeData", REG_BINARY, (BYTE*)&top, 4), (DWORD)ERROR_SUCCESS);
    ClosePrinter(admin);
    const INT32 operations[] = {API_DM_RELOAD, API_DM_VALIDATE};
    for (INT32 flags : operations) {
        SCOPED_TRACE(flags);
        ASSERT_TRUE(ItemSetStoredValueById(Ctx(), ITEM_vdmLock000InfoBitDuplex, 1, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(Ctx(), ITEM_vdmFuncSelectDuplex, 1, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(Ctx(), ITEM_vdmDuplexType, 3, NULL));  // the left edge
        ASSERT_EQ(ApiGetDevmode(handle_, flags, NULL, API_DM_FOR_APPLICATION), size_);
        EXPECT_EQ(Stored(ITEM_vdmFuncSelectDuplex), 1);
        EXPECT_EQ(Stored(ITEM_vdmDuplexType), 1);
    }
}

// The job passwords stay in the context; an application's copy has their bytes zero, the
// driver's copy has them. Fields that are no secrets are in both.
TEST_F(ApiDevmodeTest, JobSecretsBlankedForApplications)
{
    SetText(ITEM_vdmJOBPassword, u"4711");
    SetText(ITEM_vdmStoredPassword, u"0815");
    SetText(ITEM_vdmUserID, u"alice");
    const ItemDescriptor* job = ItemFindById(Ctx(), ITEM_vdmJOBPassword);
    const ItemDescriptor* stored = ItemFindById(Ctx(), ITEM_vdmStoredPassword);
    const ItemDescriptor* user = ItemFindById(Ctx(), ITEM_vdmUserID);
    auto at = [&](const ItemDescriptor* d) { return (size_t)(ItemValuePtr(Ctx(), d) - (BYTE*)Ctx()->values); };
    ASSERT_LT(at(job), (size_t)size_);
    ASSERT_LT(at(stored), (size_t)size_);
    struct {
        INT32 recipient;
        bool secretsIn;
    } cases[] = {{API_DM_FOR_APPLICATION, false}, {API_DM_FOR_DRIVER, true}};
    for (const auto& c : cases) {
        std::vector<BYTE> out((size_t)size_, 0xEE);
        ASSERT_EQ(ApiGetDevmode(handle_, API_DM_VALIDATE, out.data(), c.recipient), size_);
        EXPECT_EQ(std::string((const char*)&out[at(job)]), c.secretsIn ? "4711" : "") << c.recipient;
        EXPECT_EQ(std::string((const char*)&out[at(stored)]), c.secretsIn ? "0815" : "") << c.recipient;
        EXPECT_EQ(std::string((const char*)&out[at(user)]), "alice") << c.recipient;
        for (size_t k = 0; !c.secretsIn && k < ITEM_SIZE(job->sizeType); k++) EXPECT_EQ(out[at(job) + k], 0);
        EXPECT_EQ(std::string((const char*)ItemValuePtr(Ctx(), job)), "4711") << "the context keeps it";
    }
}

// A restore puts back the quality subset (state bits 0x30) and the three macro items, nothing
// else; twice gives the same settings.
TEST_F(ApiDevmodeTest, QualityRestore)
{
    ItemTable* t = Ctx()->items;
    ItemDescriptor* quality = NULL;
    for (INT32 i = 0; i < t->count && !quality; i++)
        if ((t->rows[i].stateBits & 0x30) && ITEM_TYPE(t->rows[i].sizeType) == ITYPE_U8) quality = &t->rows[i];
    ASSERT_NE(quality, nullptr) << "the model has a one-byte quality item";
    LONG_PTR q0 = ItemReadStoredValue(Ctx(), quality), macro0 = Stored(ITEM_vdmPrintMacro);
    EXPECT_EQ(ApiSaveQualityData(handle_), 1);
    ItemWriteStoredValue(Ctx(), quality, q0 ^ 1);
    ItemSetStoredValueById(Ctx(), ITEM_vdmPrintMacro, macro0 + 1, NULL);
    Dm()->dmCopies = 5;
    EXPECT_EQ(ApiRestoreQualityData(handle_), 1);
    EXPECT_EQ(ItemReadStoredValue(Ctx(), quality), q0);
    EXPECT_EQ(Stored(ITEM_vdmPrintMacro), macro0);
    EXPECT_EQ(Dm()->dmCopies, 5) << "not a quality setting";
    std::vector<BYTE> once((BYTE*)Ctx()->values, (BYTE*)Ctx()->values + DmGetBufferSize());
    EXPECT_EQ(ApiRestoreQualityData(handle_), 1);
    EXPECT_EQ(memcmp(once.data(), Ctx()->values, once.size()), 0);
    EXPECT_EQ(ApiSaveQualityData(0), 0);
    EXPECT_EQ(ApiRestoreQualityData(0), 0);
    // The saved block's items are read with their types.
    EXPECT_EQ(ApiReadSavedItemValue(quality, ApiStateOf(handle_)->qualitySave, DmGetBufferSize()), q0);
    EXPECT_EQ(ApiSavedItemPtr(quality, ApiStateOf(handle_)->qualitySave, 16), nullptr) << "a block too short";
}

}  // namespace

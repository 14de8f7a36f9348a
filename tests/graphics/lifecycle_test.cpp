// The library's entry and the device lifecycle: the driver-information query, the enable
// record and hook table, the validity test of every hook, device creation with its failures
// (nothing left behind), the devmode copy, the driver directory on PATH, the 32-bit print
// host rule, and the hand-over of a continued document on ResetDC.
#include "device_fixture.h"
#include <stdio.h>
#include <string.h>
#include <functional>
#include <string>
#include "cmd_encoders.h"
#include "settings/devmode/devmode_layout.h"

namespace {

// ---- entry ---------------------------------------------------------------------------------------

TEST(DriverInfo, UserModeQuery)
{
    struct Case {
        DWORD query;
        DWORD size;
        bool buffer;
        BOOL result;
        DWORD error, needed, value;
    } cases[] = {
        {DRVQUERY_USERMODE, 4, true, TRUE, 0, 4, 1},
        {DRVQUERY_USERMODE, 64, true, TRUE, 0, 4, 1},
        {DRVQUERY_USERMODE, 3, true, FALSE, ERROR_INSUFFICIENT_BUFFER, 4, 0xEEEEEEEE},
        {DRVQUERY_USERMODE, 4, false, FALSE, ERROR_INSUFFICIENT_BUFFER, 4, 0xEEEEEEEE},
        {2, 4, true, FALSE, ERROR_INVALID_PARAMETER, 0x77, 0xEEEEEEEE},
        {0, 4, true, FALSE, ERROR_INVALID_PARAMETER, 0x77, 0xEEEEEEEE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "query " << c.query << " size " << c.size);
        DWORD value = 0xEEEEEEEE, needed = 0x77;
        SetLastError(0);
        EXPECT_EQ(PdevQueryDriverInfo(c.query, c.buffer ? &value : NULL, c.size, &needed), c.result);
        if (!c.result) { EXPECT_EQ(GetLastError(), c.error); }
        EXPECT_EQ(needed, c.needed);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_FALSE(PdevQueryDriverInfo(DRVQUERY_USERMODE, NULL, 0, NULL));
}

// "30 DRVFN rows {u32 function index; function pointer}, in this order" (DrvLineTo is not one).
// "Hook table (DdiHookTable): 30 DRVFN rows {u32 function index; function pointer}, in this
// order": the rows of the table as written, each index with its hook.
// A hook as the table holds it: a function pointer of no particular type.
template <class F> PFN AsPfn(F f) { return (PFN)(void (*)(void))f; }

const DRVFN kHooks[] = {
    {0, AsPfn(DrvEnablePDEV)},
    {2, AsPfn(DrvDisablePDEV)},
    {1, AsPfn(DrvCompletePDEV)},
    {7, AsPfn(DrvResetPDEV)},
    {3, AsPfn(DrvEnableSurface)},
    {4, AsPfn(DrvDisableSurface)},
    {33, AsPfn(DrvStartPage)},
    {32, AsPfn(DrvSendPage)},
    {35, AsPfn(DrvStartDoc)},
    {34, AsPfn(DrvEndDoc)},
    {57, AsPfn(DrvStartBanding)},
    {58, AsPfn(DrvNextBand)},
    {18, AsPfn(DrvBitBlt)},
    {20, AsPfn(DrvStretchBlt)},
    {14, AsPfn(DrvStrokePath)},
    {15, AsPfn(DrvFillPath)},
    {16, AsPfn(DrvStrokeAndFillPath)},
    {12, AsPfn(DrvRealizeBrush)},
    {24, AsPfn(DrvEscape)},
    {37, AsPfn(DrvGetGlyphMode)},
    {13, AsPfn(DrvDitherColor)},
    {19, AsPfn(DrvCopyBits)},
    {26, AsPfn(DrvQueryFont)},
    {28, AsPfn(DrvQueryFontData)},
    {27, AsPfn(DrvQueryFontTree)},
    {64, AsPfn(DrvIcmCreateColorTransform)},
    {65, AsPfn(DrvIcmDeleteColorTransform)},
    {69, AsPfn(DrvStretchBltROP)},
    {53, AsPfn(DrvQueryAdvanceWidths)},
    {23, AsPfn(DrvTextOut)},
};

TEST(EnableDriver, VersionRecordAndHooks)
{
    struct Case {
        ULONG engine, size;
        BOOL result;
        DWORD error;
    } cases[] = {
        {0x30000, 16, TRUE, 0},
        {0x30101, 64, TRUE, 0},
        {0x2FFFF, 16, FALSE, ERROR_BAD_DRIVER_LEVEL},
        {0x20000, 16, FALSE, ERROR_BAD_DRIVER_LEVEL},
        {0x30000, 15, FALSE, ERROR_INVALID_PARAMETER},
        {0x30000, 0, FALSE, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.engine << " size " << std::dec << c.size);
        DRVENABLEDATA data = {0xAAAA, 0xBBBB, nullptr};
        SetLastError(0);
        ASSERT_EQ(PdevEnableDriver(c.engine, c.size, &data), c.result);
        if (!c.result) {
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_EQ(data.iDriverVersion, 0xAAAAu);
            continue;
        }
        EXPECT_EQ(data.iDriverVersion, 0x30101u);
        EXPECT_EQ(data.c, DdiHookCount);
        EXPECT_EQ(data.pdrvfn, DdiHookTable);
    }
    const ULONG rows = sizeof kHooks / sizeof kHooks[0];
    ASSERT_EQ(rows, 30u);
    ASSERT_EQ(DdiHookCount, rows);
    for (ULONG i = 0; i < rows; i++) {
        EXPECT_EQ(DdiHookTable[i].iFunc, kHooks[i].iFunc) << "row " << i + 1;
        EXPECT_EQ(DdiHookTable[i].pfn, kHooks[i].pfn) << "row " << i + 1 << " index " << kHooks[i].iFunc;
    }
    EXPECT_EQ(PdevEnableDriver(0x30000, 16, NULL), FALSE);
}

// ---- devices -------------------------------------------------------------------------------------

class Lifecycle : public DeviceTest {};

// A device whose first or last word is not the magic number (or no device at all) is refused
// by every hook, which changes nothing.
TEST_F(Lifecycle, EveryHookRefusesABadDevice)
{
    PDEV* good = Enable();
    ASSERT_NE(good, nullptr);
    std::vector<BYTE> headBroken(sizeof(PDEV)), tailBroken(sizeof(PDEV));
    memcpy(headBroken.data(), good, sizeof(PDEV));
    memcpy(tailBroken.data(), good, sizeof(PDEV));
    ((PDEV*)headBroken.data())->magicHead = 0x19651012;
    ((PDEV*)tailBroken.data())->magicTail = 0x13106519;
    HDEV hdev = PlatEngCreateDevice();
    for (PDEV* bad : {(PDEV*)nullptr, (PDEV*)headBroken.data(), (PDEV*)tailBroken.data()}) {
        SCOPED_TRACE(bad ? (bad == (PDEV*)headBroken.data() ? "first word" : "last word") : "NULL");
        std::vector<BYTE> before;
        if (bad) before.assign((BYTE*)bad, (BYTE*)bad + sizeof(PDEV));
        SURFOBJ so;
        memset(&so, 0, sizeof so);
        so.dhpdev = (DHPDEV)bad;
        POINTL origin = {5, 5};
        struct Hook {
            const char* name;
            std::function<bool()> call;  // true when the hook answered with its failure value
        } hooks[] = {
            {"DrvCompletePDEV",
             [&] {
                 DrvCompletePDEV((DHPDEV)bad, hdev);
                 return true;
             }},
            {"DrvResetPDEV old", [&] { return !DrvResetPDEV((DHPDEV)bad, (DHPDEV)good); }},
            {"DrvResetPDEV new", [&] { return !DrvResetPDEV((DHPDEV)good, (DHPDEV)bad); }},
            {"DrvEnableSurface", [&] { return DrvEnableSurface((DHPDEV)bad) == NULL; }},
            {"DrvDisableSurface",
             [&] {
                 DrvDisableSurface((DHPDEV)bad);
                 return true;
             }},
            {"DrvStartBanding", [&] { return !DrvStartBanding(&so, &origin); }},
            {"DrvNextBand", [&] { return !DrvNextBand(&so, &origin); }},
            {"DrvDisablePDEV",
             [&] {
                 DrvDisablePDEV((DHPDEV)bad);
                 return true;
             }},
        };
        for (auto& h : hooks) {
            SetLastError(0);
            EXPECT_TRUE(h.call()) << h.name;
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << h.name;
            if (bad) { EXPECT_EQ(memcmp(bad, before.data(), sizeof(PDEV)), 0) << h.name; }
        }
        EXPECT_EQ(origin.x, 5);
    }
    PlatEngDeleteDevice(hdev);
    // The good device was not touched by any of it.
    EXPECT_TRUE(PdevIsValid(good));
    EXPECT_EQ(good->engineDevice, devices_[0].second);
    EXPECT_EQ(good->stateFlags, 0u);
}

TEST_F(Lifecycle, CreationFillsTheDevice)
{
    std::vector<BYTE> dm = DefaultDevmode();
    ASSERT_FALSE(dm.empty());
    DEVMODEW* devmode = (DEVMODEW*)dm.data();
    ASSERT_EQ((size_t)devmode->dmSize + devmode->dmDriverExtra, dm.size());
    HDEV hdev = PlatEngCreateDevice();
    GDIINFO gdi;
    DEVINFO info;
    HSURF patterns[6];
    memset(patterns, 0x5A, sizeof patterns);
    memset(&info, 0x5A, sizeof info);
    WCHAR name[] = u"VPLX Sample";
    PDEV* d = (PDEV*)DrvEnablePDEV(devmode, NULL, 6, patterns, sizeof gdi, (ULONG*)&gdi, sizeof info, &info, hdev, name,
                                   printer_);
    ASSERT_NE(d, nullptr) << GetLastError();
    EXPECT_TRUE(PdevIsValid(d));
    EXPECT_EQ(d->printer, printer_);
    EXPECT_EQ(d->writer.printer, printer_);
    EXPECT_EQ(d->writer.device, d);
    EXPECT_EQ(d->driverModule, PdevGetDriverModule());
    ASSERT_NE(d->context, nullptr);
    ASSERT_NE(d->devmodeCopy, nullptr);
    EXPECT_EQ(memcmp(d->devmodeCopy, dm.data(), dm.size()), 0);
    for (HSURF p : patterns) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(info.cFonts, 0u);
    EXPECT_EQ(info.hpalDefault, d->palette);
    EXPECT_EQ(d->osVersion.dwOSVersionInfoSize, 276u);
    EXPECT_NE(d->osVersion.dwMajorVersion, 0u);
    EXPECT_EQ(std::u16string(d->outputLibraryName), u"VX95C124.DLL");
    EXPECT_EQ(d->engineDevice, nullptr);
    DrvCompletePDEV((DHPDEV)d, hdev);
    EXPECT_EQ(d->engineDevice, hdev);
    // Disabling gives the palette back and the context to the cache.
    DrvDisablePDEV((DHPDEV)d);
    PlatEngDeleteDevice(hdev);
    EXPECT_EQ(PlatEngObjectCount(PLAT_ENG_ALL), 0);
    EXPECT_EQ(CtxCacheCount(1) + CtxCacheCount(2), 1);
}

TEST_F(Lifecycle, RepeatedDevicesLeaveNothingBehind)
{
    for (int i = 0; i < 5; i++) {
        PDEV* d = Enable();
        ASSERT_NE(d, nullptr);
        GiveA4Page(d);
        ASSERT_NE(DrvEnableSurface((DHPDEV)d), nullptr);
        DrvDisableSurface((DHPDEV)d);
        Disable(d);
        EXPECT_EQ(PlatEngObjectCount(PLAT_ENG_ALL), 0);
    }
}

TEST_F(Lifecycle, FailedCreationReleasesEverything)
{
    // No process attach: no module handle.
    PdevSetDriverModule(NULL);
    SetLastError(0);
    EXPECT_EQ(Enable(), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DLL_INIT_FAILED);
    PdevSetDriverModule((HMODULE)GetModuleHandleW(NULL));
    // No palette.
    PlatEngFailCalls("EngCreatePalette", 0, 1);
    EXPECT_EQ(Enable(), nullptr);
    PlatEngFailCalls(NULL, 0, 0);
    EXPECT_EQ(PlatEngObjectCount(PLAT_ENG_ALL), 0);
    // A printer handle that is no queue: no context.
    printer_ = (HANDLE)(uintptr_t)0x4711;
    EXPECT_EQ(Enable(), nullptr);
    printer_ = handles_[0];
    EXPECT_EQ(PlatEngObjectCount(PLAT_ENG_ALL), 0);
}

// Memory running out at any allocation of the creation gives NULL and leaves nothing
// allocated (the leak checker sees whatever would be).
TEST_F(Lifecycle, CreationUnderMemoryFailure)
{
    PDEV* warm = Enable();
    ASSERT_NE(warm, nullptr);
    Disable(warm);
    std::vector<BYTE> dm = DefaultDevmode();
    bool created = false;
    DWORD after = 0;
    for (; after < 5000 && !created; after++) {
        // A context made afresh each time, not one taken from the cache.
        CtxCachePurge(TRUE);
        HDEV hdev = PlatEngCreateDevice();
        GDIINFO gdi;
        DEVINFO info;
        WCHAR name[] = u"VPLX Sample";
        PlatSetTestAllocFailure(after, 0xFFFFFFFF);
        DHPDEV d = DrvEnablePDEV((DEVMODEW*)dm.data(), NULL, 0, NULL, sizeof gdi, (ULONG*)&gdi, sizeof info, &info, hdev,
                                 name, printer_);
        PlatSetTestAllocFailure(0, 0);
        if (d) {
            created = true;
            DrvDisablePDEV(d);
        }
        PlatEngDeleteDevice(hdev);
        ASSERT_EQ(PlatEngObjectCount(PLAT_ENG_ALL), 0) << after;
    }
    EXPECT_TRUE(created);
    // The device's own blocks, the context and the merge all allocate.
    EXPECT_GT(after, 20u);
}

// ---- driver directory and the 32-bit print host -----------------------------------------------------

TEST_F(Lifecycle, DriverDirectoryGoesOnPathOnce)
{
    PDEV* d = Enable();
    ASSERT_NE(d, nullptr);
    // The folder of the driver's file.
    std::vector<BYTE> driver(4096);
    DWORD needed;
    ASSERT_TRUE(GetPrinterDriverW(printer_, NULL, 2, driver.data(), (DWORD)driver.size(), &needed));
    std::u16string driverPath = ((DRIVER_INFO_2W*)driver.data())->pDriverPath;
    std::u16string expected = driverPath.substr(0, driverPath.rfind(u'\\'));
    WCHAR dir[MAX_PATH];
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(PdevGetDriverDir(d, printer_, dir, FALSE));
        EXPECT_EQ(std::u16string(dir), expected);
    }
    WCHAR path[8192];
    ASSERT_GT(GetEnvironmentVariableW(u"PATH", path, 8192), 0u);
    std::u16string p = path, entry = u";" + std::u16string(dir);
    size_t at = p.find(entry);
    ASSERT_NE(at, std::u16string::npos);
    EXPECT_EQ(p.find(entry, at + 1), std::u16string::npos);

    ASSERT_TRUE(PdevGetDriverDir(d, printer_, dir, TRUE));
    EXPECT_EQ(std::u16string(dir), expected + u"\\VX95C124.DLL");
    LPCWSTR library = d->outputLibraryName;
    d->outputLibraryName = NULL;
    EXPECT_FALSE(PdevGetDriverDir(d, printer_, dir, TRUE));
    EXPECT_EQ(dir[0], 0);
    EXPECT_TRUE(PdevGetDriverDir(d, printer_, dir, FALSE));
    d->outputLibraryName = library;

    // A PATH longer than the usual buffer still gets the directory.
    std::u16string longPath(5000, u'x');
    ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", longPath.c_str()));
    ASSERT_TRUE(PdevGetDriverDir(d, printer_, dir, FALSE));
    std::vector<WCHAR> big(8192);
    DWORD n = GetEnvironmentVariableW(u"PATH", big.data(), 8192);
    EXPECT_EQ(std::u16string(big.data(), n), longPath + u";" + dir);
    SetEnvironmentVariableW(u"PATH", path);
    // No driver for the handle: no directory.
    EXPECT_FALSE(PdevGetDriverDir(d, (HANDLE)(uintptr_t)0x4711, dir, FALSE));
    EXPECT_EQ(dir[0], 0);
}

TEST_F(Lifecycle, PrintHostSpoolsMetafiles)
{
    PDEV* d = Enable();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(ItemSetStoredValueById(d->context, 193, 0, NULL));
    struct Case {
        DWORD major, minor;
        const char16_t* image;
        DWORD emf;
        INT32 forceRaw;
    } cases[] = {
        {6, 2, u"C:\\Windows\\splwow64.exe", 1, 0},
        {10, 0, u"C:\\WINDOWS\\SPLWOW64.EXE", 1, 0},
        {6, 1, u"C:\\Windows\\splwow64.exe", 0, 1},
        {5, 2, u"C:\\Windows\\splwow64.exe", 0, 1},
        {10, 0, u"C:\\Windows\\System32\\splwow64.exe", 0, 1},
        {10, 0, u"C:\\Program Files\\VPLX\\app.exe", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << " " << U8(c.image));
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        cfg.osMajor = c.major;
        cfg.osMinor = c.minor;
        ASSERT_TRUE(PlatSetMachineConfig(&cfg));
        PlatSetProcessImagePath(c.image);
        d->forceRaw = 1;
        PdevReadSettings(d);
        EXPECT_EQ(d->emfSpool, c.emf);
        EXPECT_EQ(d->forceRaw, c.forceRaw);
        EXPECT_EQ(PdevInSplwow64(), (BOOL)c.emf);
    }
    PlatSetProcessImagePath(NULL);
    WCHAR out[MAX_PATH];
    WCHAR windows[MAX_PATH];
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    ASSERT_GT(n, 0u);
    // The Windows directory, the backslash, the name and the terminator must fit.
    std::u16string name(MAX_PATH - n - 2, u'a');
    EXPECT_TRUE(PdevWindowsDirFile(name.c_str(), out, MAX_PATH));
    name += u'a';
    EXPECT_FALSE(PdevWindowsDirFile(name.c_str(), out, MAX_PATH));
    EXPECT_EQ(out[0], 0);
}

// ---- hand-over on ResetDC ----------------------------------------------------------------------------

struct Sink {
    std::string bytes;
    bool fail = false;
};

BOOL WINAPI SinkWrite(HANDLE spool, LPVOID bytes, DWORD length, LPDWORD written)
{
    Sink* s = (Sink*)spool;
    if (s->fail) {
        *written = 0;
        return FALSE;
    }
    s->bytes.append((const char*)bytes, length);
    *written = length;
    return TRUE;
}

class Reset : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        dm_ = DefaultDevmode();
        ASSERT_FALSE(dm_.empty());
    }
    // The old device with a document started, its channel bound to the sink and a record pending.
    void StartDocument(PDEV* d, INT32 pages)
    {
        d->stateFlags |= PDEV_STATE_DOC_STARTED;
        d->pageCount = pages;
        d->jobId = 42;
        CmdWriterBindOutput(&d->writer, (HMODULE)GetModuleHandleW(NULL), (HANDLE)&sink_, SinkWrite);
        ASSERT_NE(CmdPutRop(&d->writer, 0xCC), nullptr);
    }
    // A devmode of the default with some fields changed.
    std::vector<BYTE> Devmode(short collate, short copies, BYTE tonerSave, short outPaper, short source, short color)
    {
        std::vector<BYTE> dm = dm_;
        DEVMODEW* p = (DEVMODEW*)dm.data();
        p->dmCollate = collate;
        p->dmCopies = copies;
        p->dmDefaultSource = source;
        p->dmColor = color;
        dm[595] = tonerSave;             // vdmTonerSave
        memcpy(&dm[400], &outPaper, 2);  // vdmOutPaperSize
        return dm;
    }
    std::vector<BYTE> dm_;
    Sink sink_;
};

TEST_F(Reset, WithoutADocumentNothingIsCarried)
{
    PDEV* oldDevice = Enable();
    PDEV* newDevice = Enable();
    oldDevice->pageCount = 4;
    oldDevice->jobId = 9;
    EXPECT_TRUE(DrvResetPDEV((DHPDEV)oldDevice, (DHPDEV)newDevice));
    EXPECT_EQ(newDevice->pageCount, 0);
    EXPECT_EQ(newDevice->jobId, 0u);
    EXPECT_EQ(newDevice->stateFlags, 0u);
    EXPECT_EQ(oldDevice->stateFlags, 0u);
}

TEST_F(Reset, ContinuedDocumentTakesTheChannel)
{
    for (INT32 pages : {0, 3}) {
        SCOPED_TRACE(pages);
        sink_ = Sink();
        PDEV* oldDevice = Enable();
        PDEV* newDevice = Enable();
        StartDocument(oldDevice, pages);
        BYTE name[] = "Report";
        oldDevice->documentName = name;
        oldDevice->documentNameLength = 6;
        ASSERT_TRUE(DrvResetPDEV((DHPDEV)oldDevice, (DHPDEV)newDevice));
        EXPECT_EQ(newDevice->pageCount, pages);
        EXPECT_EQ(newDevice->jobId, 42u);
        EXPECT_EQ(newDevice->stateFlags, PDEV_STATE_CONTINUED | PDEV_STATE_DOC_STARTED);
        EXPECT_TRUE(oldDevice->stateFlags & PDEV_STATE_CONTINUED);
        // The old device's record went out as a command block before the hand-over.
        ASSERT_GE(sink_.bytes.size(), 8u);
        EXPECT_EQ((BYTE)sink_.bytes[0], 0xF5);
        EXPECT_EQ(oldDevice->writer.pending, 0u);
        EXPECT_EQ(newDevice->writer.spoolHandle, (HANDLE)&sink_);
        EXPECT_EQ(newDevice->writer.writeFunction, (CmdWriteFunction)SinkWrite);
        EXPECT_EQ(oldDevice->writer.writeFunction, nullptr);
        EXPECT_EQ(oldDevice->writer.spoolHandle, nullptr);
        // The name is the new device's own copy.
        ASSERT_NE(newDevice->documentName, nullptr);
        EXPECT_NE(newDevice->documentName, name);
        EXPECT_EQ(newDevice->documentNameLength, 6);
        EXPECT_EQ(std::string((char*)newDevice->documentName), "Report");
        oldDevice->documentName = NULL;
        Disable(oldDevice);
        // The new device writes on the channel alone.
        size_t before = sink_.bytes.size();
        ASSERT_NE(CmdPutRop(&newDevice->writer, 0xCC), nullptr);
        ASSERT_TRUE(CmdBufFlush(&newDevice->writer));
        EXPECT_GT(sink_.bytes.size(), before);
        Disable(newDevice);
    }
}

TEST_F(Reset, FailedFlushFails)
{
    PDEV* oldDevice = Enable();
    PDEV* newDevice = Enable();
    StartDocument(oldDevice, 1);
    sink_.fail = true;
    EXPECT_FALSE(DrvResetPDEV((DHPDEV)oldDevice, (DHPDEV)newDevice));
    EXPECT_TRUE(oldDevice->stateFlags & PDEV_STATE_OUTPUT_FAILED);
}

TEST_F(Reset, RasterSuccessorTakesTheJobCredentials)
{
    const UINT16 items[] = {203, 204, 207, 202, 206, 231, 232, 208, 1112, 1114, 1113};
    for (bool raster : {true, false}) {
        SCOPED_TRACE(raster);
        // Fresh contexts, not those the last round gave back to the cache.
        CtxCachePurge(TRUE);
        PDEV* oldDevice = Enable();
        PDEV* newDevice = Enable();
        for (UINT16 id : items) {
            char text[200];
            memset(text, 0, sizeof text);
            snprintf(text, sizeof text, "v%u", id);
            ItemDescriptor* d = ItemFindById(oldDevice->context, id);
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(ItemWriteStoredValue(oldDevice->context, d, id == 232 ? 7 : (LONG_PTR)text));
        }
        StartDocument(oldDevice, 1);
        LONG_PTR line = Get(newDevice, 232);
        newDevice->rasterMode = raster ? 1 : 0;
        ASSERT_TRUE(DrvResetPDEV((DHPDEV)oldDevice, (DHPDEV)newDevice));
        for (UINT16 id : items) {
            LONG_PTR v = Get(newDevice, id);
            if (id == 232) {
                EXPECT_EQ(v, raster ? 7 : line);
            } else {
                std::string expected = raster ? "v" + std::to_string(id) : "";
                EXPECT_EQ(std::string((const char*)v), expected) << id;
            }
        }
        Disable(oldDevice);
        Disable(newDevice);
    }
}

TEST_F(Reset, TakeOverOfTheDocumentSettings)
{
    struct Case {
        const char* what;
        DWORD takeOver;
        short oldColor, oldOutPaper;
        bool taken;
        short collate, copies, source;
        BYTE toner;
    } cases[] = {
        // old: collate 1, copies 5, toner 1, source 7; new: collate 0, copies 2, toner 0, source 4
        {"take-over off", 0, 1, 1024, false, 0, 2, 4, 0},
        {"agreeing, output paper as input", 1, 1, 1024, true, 1, 2, 4, 0},
        {"agreeing, own output paper", 1, 1, 9, true, 1, 2, 7, 0},
        {"colour differs", 1, 2, 1024, false, 0, 2, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> oldDm = Devmode(1, 5, 1, c.oldOutPaper, 7, c.oldColor);
        std::vector<BYTE> newDm = Devmode(0, 2, 0, 1024, 4, 1);
        PDEV* oldDevice = Enable((DEVMODEW*)oldDm.data());
        PDEV* newDevice = Enable((DEVMODEW*)newDm.data());
        ASSERT_TRUE(oldDevice && newDevice);
        StartDocument(oldDevice, 1);
        oldDevice->takeOver = c.takeOver;
        oldDevice->rawPassThrough = 1;
        oldDevice->printMethod = 3;
        newDevice->printMethod = 0;
        ASSERT_TRUE(DrvResetPDEV((DHPDEV)oldDevice, (DHPDEV)newDevice));
        DEVMODEW* result = (DEVMODEW*)newDevice->devmodeCopy;
        EXPECT_EQ(result->dmCollate, c.collate);
        EXPECT_EQ(result->dmCopies, c.copies);
        EXPECT_EQ(result->dmDefaultSource, c.source);
        EXPECT_EQ(newDevice->devmodeCopy[595], c.toner);
        EXPECT_EQ(newDevice->rawPassThrough, c.taken ? 1 : 0);
        EXPECT_EQ(newDevice->printMethod, c.taken ? 3u : 0u);
        EXPECT_EQ(newDevice->takeOver, c.takeOver);
        Disable(oldDevice);
        Disable(newDevice);
    }
}

// Devmodes of different lengths: the new copy grows to the old one's length.
TEST_F(Reset, TakeOverBetweenDevmodesOfDifferentLengths)
{
    std::vector<BYTE> newDm = Devmode(0, 2, 0, 1024, 4, 1);
    std::vector<BYTE> oldDm = Devmode(1, 5, 1, 1024, 7, 1);
    oldDm.resize(oldDm.size() + 300, 0x3C);
    ((DEVMODEW*)oldDm.data())->dmDriverExtra += 300;
    PDEV* oldDevice = Enable((DEVMODEW*)oldDm.data());
    PDEV* newDevice = Enable((DEVMODEW*)newDm.data());
    ASSERT_TRUE(oldDevice && newDevice);
    StartDocument(oldDevice, 1);
    oldDevice->takeOver = 1;
    ASSERT_TRUE(DrvResetPDEV((DHPDEV)oldDevice, (DHPDEV)newDevice));
    DEVMODEW* result = (DEVMODEW*)newDevice->devmodeCopy;
    EXPECT_EQ((size_t)result->dmSize + result->dmDriverExtra, oldDm.size());
    EXPECT_EQ(newDevice->devmodeCopy[oldDm.size() - 1], 0x3C);
    EXPECT_EQ(result->dmCollate, 1);
    EXPECT_EQ(result->dmCopies, 2);

    // And the other way round: the old copy is the shorter one.
    Disable(oldDevice);
    Disable(newDevice);
    oldDm.resize(oldDm.size() - 300);
    ((DEVMODEW*)oldDm.data())->dmDriverExtra -= 300;
    newDm.resize(newDm.size() + 300, 0x3C);
    ((DEVMODEW*)newDm.data())->dmDriverExtra += 300;
    oldDevice = Enable((DEVMODEW*)oldDm.data());
    newDevice = Enable((DEVMODEW*)newDm.data());
    StartDocument(oldDevice, 1);
    oldDevice->takeOver = 1;
    ASSERT_TRUE(DrvResetPDEV((DHPDEV)oldDevice, (DHPDEV)newDevice));
    result = (DEVMODEW*)newDevice->devmodeCopy;
    EXPECT_EQ((size_t)result->dmSize + result->dmDriverExtra, oldDm.size());
    EXPECT_EQ(result->dmCollate, 1);
    EXPECT_EQ(result->dmCopies, 2);
}

}  // namespace

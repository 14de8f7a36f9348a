// Print jobs from start to end: vplxgr.dll driven through its hook table the way GDI drives
// it, the job written by the output library stand-in into the spool folder, and the file
// decoded record by record; the output library failing at the start and at a write; and the
// header lines and page rules of the document code on devices of the library's core.
#include "device_fixture.h"
#include <string.h>
#include "gr_text.h"
#include "out_channel.h"
#include "stream_decode.h"
#include "stream_records.h"
#include "tpl_text.h"

namespace {

template <class F, class P> F As(P p) { return (F)(void (*)(void))p; }

const char kReport[] = "C:\\Windows\\System32\\VX95C124.ini";

class Documents : public DeviceTest {
protected:
    void TearDown() override
    {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
        DeviceTest::TearDown();
    }
    std::string JobFile(DWORD job)
    {
        char name[80];
        snprintf(name, sizeof name, "C:\\Windows\\System32\\spool\\PRINTERS\\%05u.PRN", (unsigned)job);
        return Host(U16(name).c_str());
    }
    void ConfigureOutput(const std::string& lines) { WriteHostFile(Host(U16(kReport).c_str()), "[Output]\n" + lines); }
    UINT Reported(const char16_t* key) { return GetPrivateProfileIntW(u"Last", key, 999, U16(kReport).c_str()); }
    static StreamDecoded Decode(const std::string& bytes)
    {
        StreamDecoded d;
        EXPECT_TRUE(StreamDecode((const uint8_t*)bytes.data(), bytes.size(), &d));
        return d;
    }
    static std::string Types(const StreamDecoded& d)
    {
        std::string s;
        char t[4];
        for (auto& r : d.outer) {
            snprintf(t, sizeof t, "%02X ", r.type);
            s += t;
        }
        return s;
    }
    static std::string Payload(const StreamOuterRecord& r) { return std::string(r.payload.begin(), r.payload.end()); }
    // Both passes of a header template writer on a context.
    static std::string Expand(OutTextWriter tpl, DriverContext* ctx)
    {
        DWORD size = 0;
        EXPECT_GE(tpl(ctx, 0, NULL, &size), 0);
        std::string out(size + 4, '\0');
        DWORD filled = 0;
        EXPECT_GE(tpl(ctx, size, (BYTE*)out.data(), &filled), 0);
        out.resize(filled);
        return out;
    }

    // The document hooks of the core, on a surface object that names the device.
    struct Hooks {
        SURFOBJ so = {};
        BOOL StartDoc(const char16_t* name, DWORD job) { return DrvStartDoc(&so, (LPWSTR)name, job); }
        BOOL StartPage() { return DrvStartPage(&so); }
        BOOL SendPage() { return DrvSendPage(&so); }
        BOOL EndDoc() { return DrvEndDoc(&so, 0); }
    };
    Hooks On(PDEV* d)
    {
        Hooks h;
        h.so.dhpdev = (DHPDEV)d;
        return h;
    }
    HMODULE module_ = nullptr;
};

// ---- a whole job through the library -------------------------------------------------------------

struct GdiRun {
    BOOL startDoc = FALSE;
    std::vector<BOOL> startPage, sendPage;
    BOOL endDoc = FALSE;
    DWORD stateAfterPages = 0;
    std::string jobHeader, pageHeader, trailer;  // the library's own expansions after the job
};

TEST_F(Documents, TwoPagesThroughTheLibraryAndTheOutputLibrary)
{
    struct Case {
        const char* name;
        const char* output;  // [Output] settings of the output library
        int pages;
        BOOL startDoc;
        std::vector<BOOL> startPage;
        bool outputFailed;
    } cases[] = {
        {"clean", "", 2, TRUE, {TRUE, TRUE}, false},
        {"no pages", "", 0, TRUE, {}, false},
        // No spool handle: the first write of the job header fails, and so does every page.
        {"start fails", "FailStart=1\n", 2, TRUE, {FALSE, FALSE}, true},
        {"first write fails", "FailWrite=1\n", 2, TRUE, {FALSE, FALSE}, true},
        {"short write", "ShortWrite=2\n", 2, TRUE, {FALSE, FALSE}, true},
    };
    module_ = LoadLibraryW(u"vplxgr.dll");
    ASSERT_NE(module_, nullptr) << GetLastError();
    auto enableDriver = As<PFN_DrvEnableDriver>(GetProcAddress(module_, "DrvEnableDriver"));
    ASSERT_NE(enableDriver, nullptr);
    DRVENABLEDATA data = {};
    ASSERT_TRUE(enableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof data, &data));
    auto hook = [&](ULONG index) -> PFN {
        for (ULONG i = 0; i < data.c; i++)
            if (data.pdrvfn[i].iFunc == index) return data.pdrvfn[i].pfn;
        return nullptr;
    };
    auto enablePdev = As<PFN_DrvEnablePDEV>(hook(INDEX_DrvEnablePDEV));
    auto completePdev = As<PFN_DrvCompletePDEV>(hook(INDEX_DrvCompletePDEV));
    auto disablePdev = As<PFN_DrvDisablePDEV>(hook(INDEX_DrvDisablePDEV));
    auto enableSurface = As<PFN_DrvEnableSurface>(hook(INDEX_DrvEnableSurface));
    auto disableSurface = As<PFN_DrvDisableSurface>(hook(INDEX_DrvDisableSurface));
    auto startDoc = As<PFN_DrvStartDoc>(hook(INDEX_DrvStartDoc));
    auto startPage = As<PFN_DrvStartPage>(hook(INDEX_DrvStartPage));
    auto sendPage = As<PFN_DrvSendPage>(hook(INDEX_DrvSendPage));
    auto endDoc = As<PFN_DrvEndDoc>(hook(INDEX_DrvEndDoc));
    ASSERT_TRUE(enablePdev && completePdev && disablePdev && enableSurface && disableSurface && startDoc && startPage &&
                sendPage && endDoc);

    DWORD job = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigureOutput(c.output);
        job++;
        GdiRun run;
        HDEV hdev = PlatEngCreateDevice();
        GDIINFO gdi;
        DEVINFO info;
        HSURF patterns[6];
        WCHAR name[] = u"VPLX Sample";
        DHPDEV dhpdev = enablePdev(NULL, NULL, 6, patterns, sizeof gdi, (ULONG*)&gdi, sizeof info, &info, hdev, name,
                                   printer_);
        ASSERT_NE(dhpdev, nullptr);
        PlatEngSetDevicePdev(hdev, dhpdev);
        completePdev(dhpdev, hdev);
        HSURF surface = enableSurface(dhpdev);
        ASSERT_NE(surface, nullptr);
        SURFOBJ* so = EngLockSurface(surface);
        ASSERT_NE(so, nullptr);
        WCHAR doc[] = u"Report \"Q3\"";
        run.startDoc = startDoc(so, doc, job);
        for (int p = 0; p < c.pages; p++) {
            run.startPage.push_back(startPage(so));
            run.sendPage.push_back(sendPage(so));
        }
        run.stateAfterPages = ((PDEV*)dhpdev)->stateFlags;
        DriverContext* ctx = ((PDEV*)dhpdev)->context;
        run.jobHeader = Expand(TplJobHeaderText, ctx);
        run.pageHeader = Expand(TplPageHeaderText, ctx);
        run.trailer = Expand(TplPageEndText, ctx);
        BOOL usable = PdevIsItemUsable(ctx, 530, 0) || PdevIsItemUsable(ctx, 531, 0);
        DWORD notification = OutNotificationValue(ctx);
        run.endDoc = endDoc(so, 0);
        EngUnlockSurface(so);
        disableSurface(dhpdev);
        disablePdev(dhpdev);
        PlatEngDeleteDevice(hdev);

        EXPECT_EQ(run.startDoc, c.startDoc);
        EXPECT_EQ(run.startPage, c.startPage);
        EXPECT_TRUE(run.endDoc);
        EXPECT_EQ((run.stateAfterPages & PDEV_STATE_OUTPUT_FAILED) != 0, c.outputFailed);
        EXPECT_EQ(run.stateAfterPages & PDEV_STATE_DOC_STARTED, PDEV_STATE_DOC_STARTED);
        if (!strcmp(c.name, "start fails")) continue;  // no spool handle: no file, no report
        EXPECT_EQ(Reported(u"Ended"), 1u);
        EXPECT_EQ(Reported(u"Job"), job);
        EXPECT_EQ(Reported(u"StartPages"), (UINT)c.pages);
        EXPECT_EQ(Reported(u"EndPages"), (UINT)c.pages);
        std::string bytes = ReadHostFile(JobFile(job));
        EXPECT_EQ(Reported(u"Bytes"), (UINT)bytes.size());
        if (c.outputFailed) continue;
        // Pieces of at most 4,096 bytes.
        EXPECT_GE(Reported(u"Writes"), (UINT)(bytes.size() / STREAM_WRITE_PIECE_BYTES));
        if (!c.pages) {
            EXPECT_EQ(bytes.size(), 0u);
            continue;
        }
        StreamDecoded d = Decode(bytes);
        std::string head = usable ? "F3 F3 F3 " : "F3 F3 ";
        EXPECT_EQ(Types(d), head + "F4 F0 F5 F1 F4 F0 F5 F1 ");
        ASSERT_GE(d.outer.size(), 6u);
        EXPECT_FALSE(run.jobHeader.empty());
        EXPECT_EQ(Payload(d.outer[0]), run.jobHeader);
        EXPECT_EQ(Payload(d.outer[1]), "@PJL SET JOBNAME = \"Report 'Q3'\"\r\n");
        if (usable) {
            char line[40];
            snprintf(line, sizeof line, "@PJL COMMENT NOTIFICATION = \"0x%02x\" \r\n", (unsigned)notification);
            EXPECT_EQ(Payload(d.outer[2]), line);
        }
        size_t first = usable ? 3 : 2;
        for (size_t page = 0; page < 2; page++) {
            const auto* r = &d.outer[first + 4 * page];
            EXPECT_EQ(Payload(r[0]), run.pageHeader);
            EXPECT_EQ(r[1].length, 0u);
            ASSERT_GE(r[2].payload.size(), 8u);
            EXPECT_EQ(r[2].payload[0], CMD_OP_PAGE_START);
            EXPECT_EQ(Payload(r[3]), run.trailer);
        }
        // Every command block run holds a page start first and a page end last.
        std::vector<uint8_t> ops;
        for (auto& rec : d.inner) ops.push_back(rec.bytes[0]);
        EXPECT_EQ(ops, (std::vector<uint8_t>{CMD_OP_PAGE_START, CMD_OP_PAGE_END, CMD_OP_PAGE_START, CMD_OP_PAGE_END}));
    }
}

// ---- header lines ----------------------------------------------------------------------------------

TEST_F(Documents, JobNameLine)
{
    std::string longName(300, 'a');
    std::string leadAtLimit = std::string(231, 'b') + "\x82\xA0" + "c";  // lead byte at the 232nd position
    std::string leadBefore = std::string(230, 'b') + "\x82\xA0" + "c";
    struct Case {
        const char* name;
        UINT codePage;
        std::string in, expected;
    } cases[] = {
        {"plain", 1252, "Invoice", "Invoice"},
        {"quotes", 1252, "a \"b\" c", "a 'b' c"},
        {"cut at 232", 1252, longName, std::string(232, 'a')},
        {"lead byte at the limit is left out", 932, leadAtLimit, std::string(231, 'b')},
        {"pair inside the limit is kept", 932, leadBefore, std::string(230, 'b') + "\x82\xA0"},
        {"single-byte code page keeps the byte", 1252, leadAtLimit, std::string(231, 'b') + "\x82"},
        // Text of a user never ends the line, closes the quotes or starts a printer command.
        {"CR LF", 1252, "a\r\n@PJL SET EVIL=1", "a  @PJL SET EVIL=1"},
        {"quote, CR, LF", 1252, "a\"b\r\n@PJL SET EVIL=1", "a'b  @PJL SET EVIL=1"},
        {"job break", 1252, "x\x1b%-12345X@PJL", "x %-12345X@PJL"},
        {"NUL and tab", 1252, std::string("a\0b\tc", 5), "a b c"},
        {"lead byte before a control byte", 932, "a\x82\r\nb", "a  b"},
        {"lead byte before a quote", 932, "a\x82\"b", "a'b"},
        {"10,000 bytes", 1252, std::string(10000, '\n'), std::string(232, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BYTE line[OUT_JOBNAME_LIMIT + 3];
        DWORD n = OutFormatJobName((const BYTE*)c.in.data(), (DWORD)c.in.size(), c.codePage, line);
        EXPECT_EQ(std::string((char*)line, n), "@PJL SET JOBNAME = \"" + c.expected + "\"\r\n");
    }
}

TEST_F(Documents, NotificationValue)
{
    PDEV* d = Enable();
    ASSERT_NE(d, nullptr);
    struct Case {
        LONG_PTR complete, error, completeSupported, errorSupported;
        const char* digits;
    } cases[] = {
        {1, 1, 1, 0, "01"},
        {1, 1, 1, 1, "03"},
        {0, 1, 1, 1, "02"},
        {1, 0, 0, 1, "00"},
    };
    for (const Case& c : cases) {
        Set(d, 530, c.complete);
        Set(d, 531, c.error);
        Set(d, 562, c.completeSupported);
        Set(d, 563, c.errorSupported);
        BYTE line[OUT_NOTIFICATION_BYTES];
        OutFormatNotification(OutNotificationValue(d->context), line);
        EXPECT_EQ(std::string((char*)line, sizeof line),
                  std::string("@PJL COMMENT NOTIFICATION = \"0x") + c.digits + "\" \r\n");
    }
}

// ---- page rules on the core's devices ----------------------------------------------------------------

TEST_F(Documents, PageRules)
{
    ConfigureOutput("");
    PDEV* d = Enable();
    ASSERT_NE(d, nullptr);
    GiveA4Page(d);
    Hooks h = On(d);

    // A second page start before the page is sent writes nothing; a page sent without a start
    // still counts.
    ASSERT_TRUE(h.StartDoc(u"Rules", 61));
    ASSERT_TRUE(h.StartPage());
    DWORD pending = d->writer.pending;
    EXPECT_TRUE(h.StartPage());
    EXPECT_EQ(d->writer.pending, pending);
    EXPECT_EQ(d->pageCount, 1);
    EXPECT_TRUE(h.SendPage());
    EXPECT_TRUE(h.SendPage());
    EXPECT_EQ(d->pageCount, 2);
    ASSERT_TRUE(h.EndDoc());
    EXPECT_EQ(d->writer.outputModule, nullptr);
    EXPECT_EQ(d->documentName, nullptr);
    EXPECT_EQ(d->stateFlags & (PDEV_STATE_DOC_STARTED | PDEV_STATE_CONTINUED), 0u);
    StreamDecoded twice = Decode(ReadHostFile(JobFile(61)));
    std::string types = Types(twice);
    EXPECT_EQ(types.substr(types.size() - 18), "F4 F0 F5 F1 F5 F1 ");

    // Raw pass-through: the first page carries nothing of its own, the second everything.
    d->rawPassThrough = 1;
    ASSERT_TRUE(h.StartDoc(u"Raw", 62));
    for (int p = 0; p < 2; p++) {
        ASSERT_TRUE(h.StartPage());
        ASSERT_TRUE(h.SendPage());
    }
    ASSERT_TRUE(h.EndDoc());
    StreamDecoded raw = Decode(ReadHostFile(JobFile(62)));
    types = Types(raw);
    EXPECT_EQ(types.substr(types.size() - 12), "F4 F0 F5 F1 ");
    EXPECT_EQ(types.find("F4"), types.rfind("F4"));
    std::vector<uint8_t> ops;
    for (auto& rec : raw.inner) ops.push_back(rec.bytes[0]);
    EXPECT_EQ(ops, (std::vector<uint8_t>{CMD_OP_PAGE_START, CMD_OP_PAGE_END}));
}

// "The glyph cache is cleared" before "the filter's end page must return non-zero (else
// FALSE)": a page whose end the filter refuses still leaves no glyph behind for the next page.
BOOL WINAPI RefusingEndPage(HANDLE) { return FALSE; }

TEST_F(Documents, RefusedEndPageStillClearsTheGlyphCache)
{
    ConfigureOutput("");
    PDEV* d = Enable();
    ASSERT_NE(d, nullptr);
    GiveA4Page(d);
    Hooks h = On(d);
    ASSERT_TRUE(h.StartDoc(u"Glyphs", 63));
    ASSERT_TRUE(h.StartPage());
    UINT16 g = d->glyphGeneration;
    UINT index = GlyphCacheHash(d, 7, g, 65);
    ASSERT_NE(GlyphCacheInsert(d, index, 7, g, 65, FONT_TEXT_UNICODE), nullptr);

    FilterInterfaceTable table = {};
    FilterHandleFn endPage = RefusingEndPage;
    memcpy(table.bytes + FILTER_OFS_END_PAGE, &endPage, sizeof endPage);
    d->filterTable = &table;
    d->filterListInUse = 1;
    BOOL sent = h.SendPage();
    d->filterTable = NULL;
    d->filterListInUse = 0;

    EXPECT_FALSE(sent);
    EXPECT_EQ(d->glyphSlabs, nullptr);
    EXPECT_FALSE(GlyphCacheLookup(d, index, 7, g, 65, FONT_TEXT_UNICODE));
    EXPECT_NE(d->glyphGeneration, g);
    EXPECT_TRUE(h.EndDoc());
}

TEST_F(Documents, MetafileJobTakesTheSpoolerName)
{
    ConfigureOutput("");
    struct Case {
        const char16_t* spooled;
        const char* expected;
    } cases[] = {{u"From spooler", "From spooler"}, {u"", "Given"}};
    for (const Case& c : cases) {
        PDEV* d = Enable();
        ASSERT_NE(d, nullptr);
        DOC_INFO_1W info = {(LPWSTR)c.spooled, NULL, NULL};
        DWORD job = StartDocPrinterW(printer_, 1, (LPBYTE)&info);
        ASSERT_NE(job, 0u);
        d->emfSpool = 1;
        Hooks h = On(d);
        ASSERT_TRUE(h.StartDoc(u"Given", job));
        EXPECT_EQ(std::string((char*)d->documentName, (size_t)d->documentNameLength), c.expected);
        ASSERT_TRUE(h.EndDoc());
        EndDocPrinter(printer_);
        Disable(d);
    }
}

TEST_F(Documents, ChannelFailures)
{
    PDEV* d = Enable();
    ASSERT_NE(d, nullptr);
    Hooks h = On(d);
    // A device that is no device.
    SURFOBJ bad = {};
    SetLastError(0);
    EXPECT_FALSE(DrvStartDoc(&bad, (LPWSTR)u"x", 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(DrvStartPage(nullptr));
    // A model without an output library name opens no channel.
    LPCWSTR name = d->outputLibraryName;
    d->outputLibraryName = u"";
    EXPECT_FALSE(h.StartDoc(u"x", 5));
    d->outputLibraryName = u"VX95NONE.DLL";
    EXPECT_FALSE(h.StartDoc(u"x", 5));
    d->outputLibraryName = name;
    // The output library has no filter interface to bind.
    ConfigureOutput("");
    ASSERT_TRUE(h.StartDoc(u"x", 5));
    EXPECT_FALSE(FilterBindInterface(d));
    // A device released inside its document gives the channel back.
    Disable(d);
    EXPECT_EQ(Reported(u"Ended"), 1u);
}

TEST_F(Documents, FilterChain)
{
    LPCSTR paths[] = {"C:\\f\\one.dll", NULL, "C:\\f\\three.dll"};
    PluginIdList* chain = FilterChainBuild(paths, 3, "C:\\d\\VX95C124.DLL");
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->count, 5u);
    EXPECT_STREQ(chain->paths[0], "C:\\f\\one.dll");
    EXPECT_STREQ(chain->paths[1], "C:\\f\\three.dll");
    EXPECT_STREQ(chain->paths[2], "C:\\d\\VX95C124.DLL");
    EXPECT_EQ(chain->paths[3], nullptr);
    FilterChainFree(chain);
    EXPECT_EQ(FilterChainBuild(paths, 3, NULL), nullptr);
}

}  // namespace

// Spooler queries, the printer facts a context keeps, connections, renamed queues and the
// administrator-change value, with the spooler's calls counted.
#include "env_fixture.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include <filesystem>

namespace {

class EnvSpool : public SpoolTest {};

TEST_F(EnvSpool, QueriesProbeTheSizeAndReturnOneBlock)
{
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(local_, 2);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(S16(pi->pPrinterName), u"VPLX Local");
    EXPECT_EQ(S16(pi->pDriverName), kDriverName);
    EXPECT_EQ(pi->pServerName, nullptr);
    EXPECT_EQ(Calls("GetPrinterW"), 2u);  // the probe and the read
    UtilFreeGlobal(pi);

    DRIVER_INFO_3W* di = (DRIVER_INFO_3W*)EnvGetDriverInfo(local_, 3);
    ASSERT_NE(di, nullptr);
    EXPECT_EQ(S16(di->pDriverPath), std::u16string(kDriverDir) + u"VPLXGR.DLL");
    EXPECT_EQ(Calls("GetPrinterDriverW"), 2u);
    UtilFreeGlobal(di);

    PRINTER_INFO_1W* p1 = (PRINTER_INFO_1W*)EnvGetPrinterInfo(local_, 1);
    ASSERT_NE(p1, nullptr);
    UtilFreeGlobal(p1);
    EXPECT_EQ(EnvGetPrinterInfo(local_, 99), nullptr);
    EXPECT_EQ(EnvGetDriverInfo(local_, 99), nullptr);
    EXPECT_EQ(EnvGetPrinterInfo(NULL, 2), nullptr);
    EXPECT_EQ(EnvGetDriverInfo(NULL, 3), nullptr);
}

TEST_F(EnvSpool, AttributesAreFetchedOnceAndRemembered)
{
    HANDLE bidi = AddPrinter(u"VPLX Bidi", PRINTER_ATTRIBUTE_ENABLE_BIDI);
    PlatResetSpoolerCallCounts();
    DriverContext* ctx = BareContext(bidi);
    EXPECT_EQ(EnvIsBidiEnabled(ctx), 1);
    EXPECT_EQ(Calls("GetPrinterW"), 2u);
    // The facts of the record are kept with the attributes.
    WorkArea* w = ctx->work;
    EXPECT_EQ(w->identity.attributesKnown, 1);
    EXPECT_EQ(w->identity.serverKind, 2);
    EXPECT_EQ(S16(w->identity.printerName), u"VPLX Bidi");
    EXPECT_EQ(S16(w->identity.plainPrinterName), u"VPLX Bidi");
    EXPECT_EQ(S16(w->identity.driverName), kDriverName);

    // Switch bidirectional support off: the same context does not see it.
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(bidi, 2);
    ASSERT_NE(pi, nullptr);
    pi->Attributes &= ~(DWORD)PRINTER_ATTRIBUTE_ENABLE_BIDI;
    ASSERT_TRUE(SetPrinterW(bidi, 2, (LPBYTE)pi, 0));
    UtilFreeGlobal(pi);
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(EnvIsBidiEnabled(ctx), 1);
    EXPECT_EQ(EnvTestPrinterAttribute(ctx, PRINTER_ATTRIBUTE_LOCAL), 1);
    EXPECT_EQ(EnvTestPrinterAttribute(ctx, PRINTER_ATTRIBUTE_NETWORK), 0);
    EXPECT_EQ(EnvIsPrinterConnection(ctx), 0);
    EXPECT_EQ(Calls(nullptr), 0u);
    // A new context does.
    EXPECT_EQ(EnvIsBidiEnabled(BareContext(bidi)), 0);

    EXPECT_EQ(EnvTestPrinterAttribute(nullptr, PRINTER_ATTRIBUTE_LOCAL), 0);
}

TEST_F(EnvSpool, ConnectionIsFoundOutOnceByContextAndEveryTimeByHandle)
{
    DriverContext* ctx = BareContext(connection_);
    EXPECT_EQ(EnvIsPrinterConnection(ctx), 1);
    EXPECT_EQ(ctx->work->identity.serverKind, 1);
    EXPECT_EQ(EnvIsPrinterConnection(ctx), 1);
    EXPECT_EQ(Calls("GetPrinterW"), 2u);
    EXPECT_EQ(EnvIsPrinterConnection(BareContext(local_)), 0);
    PlatResetSpoolerCallCounts();

    EXPECT_EQ(EnvIsPrinterConnectionByHandle(connection_), 1);
    EXPECT_EQ(EnvIsPrinterConnectionByHandle(connection_), 1);
    EXPECT_EQ(Calls("GetPrinterW"), 4u);
    EXPECT_EQ(EnvPrinterIsLocal(connection_), 0);
    EXPECT_EQ(EnvPrinterIsLocal(local_), 1);
    EXPECT_EQ(EnvPrinterIsLocal(NULL), 1);  // a failed query counts as local

    PRINTER_INFO_2W info;
    memset(&info, 0, sizeof info);
    EXPECT_EQ(EnvInfoIsPrinterConnection(&info), 0);
    EXPECT_EQ(EnvInfoIsLocal(&info), 1);
    info.pServerName = (LPWSTR)u"\\\\PRINTSRV";
    EXPECT_EQ(EnvInfoIsPrinterConnection(&info), 1);
    EXPECT_EQ(EnvInfoIsLocal(&info), 0);
    EXPECT_EQ(EnvInfoIsPrinterConnection(nullptr), 0);
    EXPECT_EQ(EnvInfoIsLocal(nullptr), 1);
}

TEST_F(EnvSpool, FailedQueriesCountAsLocalAndMissing)
{
    DriverContext* ctx = BareContext(NULL);
    EXPECT_EQ(EnvIsPrinterConnection(ctx), 0);
    EXPECT_EQ(ctx->work->identity.serverKind, 2);  // remembered as local
    EXPECT_EQ(EnvQueryConnection(ctx), 0);
    EXPECT_EQ(EnvIsBidiEnabled(ctx), 0);
    EXPECT_EQ(ctx->work->identity.attributesKnown, 0);
}

TEST_F(EnvSpool, PrinterFactsAreFilledOnlyWhereStillEmpty)
{
    DriverContext* ctx = BareContext(local_);
    WorkArea* w = ctx->work;
    lstrcpynW(w->identity.driverName, u"Kept driver", ENV_NAME_CHARS);
    w->identity.serverKind = 1;
    PRINTER_INFO_2W info;
    memset(&info, 0, sizeof info);
    info.pPrinterName = (LPWSTR)u"From record";
    info.pDriverName = (LPWSTR)u"Record driver";
    info.Attributes = 0x1234;
    EnvCachePrinterInfo(&info, ctx);
    EXPECT_EQ(w->identity.serverKind, 1);
    EXPECT_EQ(S16(w->identity.driverName), u"Kept driver");
    EXPECT_EQ(S16(w->identity.printerName), u"From record");
    EXPECT_EQ(S16(w->identity.plainPrinterName), u"From record");
    EXPECT_EQ(w->identity.printerAttributes, 0x1234u);
    info.Attributes = 0x1;
    info.pPrinterName = (LPWSTR)u"Other";
    EnvCachePrinterInfo(&info, ctx);
    EXPECT_EQ(w->identity.printerAttributes, 0x1234u);
    EXPECT_EQ(S16(w->identity.printerName), u"From record");

    // A name longer than its field is not kept cut short.
    DriverContext* other = BareContext(local_);
    std::u16string longName(ENV_NAME_CHARS, u'n');
    info.pPrinterName = (LPWSTR)longName.c_str();
    EnvCachePrinterInfo(&info, other);
    EXPECT_EQ(other->work->identity.printerName[0], 0);
    EXPECT_EQ(other->work->identity.plainPrinterName[0], 0);
    EXPECT_EQ(other->work->identity.serverKind, 2);

    EnvCachePrinterInfo(nullptr, ctx);
    EnvCachePrinterInfo(&info, nullptr);
}

TEST_F(EnvSpool, RenamedQueues)
{
    PRINTER_INFO_2W* conn = (PRINTER_INFO_2W*)EnvGetPrinterInfo(connection_, 2);
    ASSERT_NE(conn, nullptr);
    PlatResetSpoolerCallCounts();
    // A connection is never renamed, and its printer data is not read.
    EXPECT_EQ(EnvIsPrinterRenamed(connection_, conn), 0);
    EXPECT_EQ(Calls("GetPrinterDataW"), 0u);
    UtilFreeGlobal(conn);
    EXPECT_EQ(EnvIsPrinterRenamed(local_, nullptr), 0);

    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(local_, 2);
    ASSERT_NE(pi, nullptr);
    struct Case {
        const char16_t* stored;
        const char16_t* client;
        int renamed;
    } cases[] = {
        {nullptr, nullptr, 1},  // no recorded name: counts as new
        {u"VPLX Local", nullptr, 0},
        {u"vplx LOCAL", nullptr, 0},  // letter case only
        {u"VPLX Old Name", nullptr, 1},
        {u"VPLX Old Name", u"", 1},  // an empty client name does not count
        {u"VPLX Old Name", u"CLIENT7", 0},
        {nullptr, u"CLIENT7", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << U8(c.stored) << " / " << U8(c.client));
        DeletePrinterDataW(local_, (LPWSTR)u"VPLXPrinterName");
        DeletePrinterDataW(local_, (LPWSTR)u"ClientName");
        if (c.stored) SetData(local_, u"VPLXPrinterName", c.stored);
        if (c.client) SetData(local_, u"ClientName", c.client);
        EXPECT_EQ(EnvIsPrinterRenamed(local_, pi), c.renamed);
    }
    UtilFreeGlobal(pi);
}

TEST_F(EnvSpool, StoredNameWithoutTerminatorStaysInItsBuffer)
{
    // A value of exactly 261 characters with no terminator: read into 261 characters, ended.
    std::u16string name(300, u'x');
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"VPLXPrinterName", REG_SZ, (LPBYTE)name.data(), 261 * sizeof(WCHAR)),
              (DWORD)ERROR_SUCCESS);
    WCHAR buf[262];
    buf[261] = u'#';
    EXPECT_FALSE(RegGetPrinterNameValueAlt(local_, buf));  // larger than the buffer
    EXPECT_EQ(buf[0], 0);
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"VPLXPrinterName", REG_SZ, (LPBYTE)name.data(), 260 * sizeof(WCHAR)),
              (DWORD)ERROR_SUCCESS);
    EXPECT_TRUE(RegGetPrinterNameValueAlt(local_, buf));
    EXPECT_EQ(lstrlenW(buf), 260);
    EXPECT_EQ(buf[261], u'#');
    EXPECT_FALSE(RegGetPrinterNameValueAlt(local_, nullptr));
}

TEST_F(EnvSpool, AdministratorChange)
{
    DWORD v = 77;
    EXPECT_EQ(EnvGetAdminChange(local_, &v), 0);  // missing
    EXPECT_EQ(v, 0u);
    SetDword(local_, u"AdminChange", 0);
    EXPECT_EQ(EnvGetAdminChange(local_, &v), 0);
    SetDword(local_, u"AdminChange", 5);
    EXPECT_EQ(EnvGetAdminChange(local_, &v), 1);
    EXPECT_EQ(v, 5u);
    EXPECT_EQ(EnvGetAdminChange(local_, nullptr), 1);
    EXPECT_EQ(EnvGetAdminChange(NULL, &v), 0);
}

TEST_F(EnvSpool, TerminalServerModuleIsFoundThroughThePrintersDriver)
{
    SetMachine(5, 2, VER_NT_SERVER, VER_SUITE_TERMINAL);
    EXPECT_EQ(EnvIsTerminalServer(local_), 0);  // no module in the driver directory
    std::string target = Host((std::u16string(kDriverDir) + u"VX00C150.dll").c_str());
    std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/VX00C150.dll", target);
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(EnvIsTerminalServer(local_), 1);
    EXPECT_EQ(Calls("GetPrinterDriverW"), 2u);
    EXPECT_EQ(EnvIsTerminalServerCached(local_), 1);
    EXPECT_EQ(EnvIsTerminalServerCached(local_), 1);
    EXPECT_EQ(Calls("GetPrinterDriverW"), 4u);  // only the first cached test asked
}

}  // namespace

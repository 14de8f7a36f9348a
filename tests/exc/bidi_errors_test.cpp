// The application library leaves the reason of a failed bidi module step as the interface's
// last error of the handle whose context asked.
#include "exc_fixture.h"
#include <filesystem>
#include <string.h>
#include "devcomm/bidi.h"

namespace {

// Runs bidi device queries that are made to fail at different steps and checks the number each one
// leaves as the handle's last error. The fixture enables bidi on the printer, puts the module DLL
// and a model INI in the driver directory and opens an API handle. The test then writes a text
// file beside the DLL to choose how the module answers, runs the silent query on the handle's
// context and reads the error back through the handle.
struct CallerRecord {
    UINT32 size;
    INT32 version;
    UINT32 more[4];
};

class BidiErrorsTest : public ExcTest {
protected:
    void SetUp() override
    {
        ExcTest::SetUp();
        std::vector<BYTE> info(8192);
        DWORD needed = 0;
        ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), (DWORD)info.size(), &needed));
        ((PRINTER_INFO_2W*)info.data())->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
        ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
        std::u16string dir = DriverDir();
        std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/vx4man64.dll", Host((dir + u"vx4man64.dll").c_str()),
                                   std::filesystem::copy_options::overwrite_existing);
        WriteModelIni("[VPLXAPI]\r\nVPLXAPIVer=16\r\n[Models]\r\nZANDO NOVRA TQ K736 VPLX=NOVRA TQ K736\r\n");
        CallerRecord rec = {sizeof rec, 16, {}};
        ApiCheckVersion("VPLX Sample");
        ApiInit(1, &rec);
        handle_ = ApiEnable("VPLX Sample");
        ASSERT_NE(handle_, 0u);
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion stopped SetUp, so the handle may still be 0. It has
        // to be released before the base class resets the API state and detaches the library.
        if (handle_) ApiDisable(handle_);
        ExcTest::TearDown();
    }
    void Printer(const std::string& fixture) { WriteHostFile(Host((DriverDir() + u"vx4man64.txt").c_str()), fixture); }
    ApiHandle handle_ = 0;
};

}  // namespace

TEST_F(BidiErrorsTest, FailedStepsLeaveTheirReason)
{
    DriverContext* ctx = ApiContextOf(handle_);
    ASSERT_NE(ctx, nullptr);
    struct {
        const char* what;
        const char* fixture;
        INT32 lastError;
    } cases[] = {
        {"open fails", "fail.open = 14\n", 201},
        {"the printer does not confirm the open", "ok = 0\n", 200},
        {"the request fails", "fail.request = 10\n", 202},
        {"prepare fails", "fail.prepare = 56\n", 201},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases expect 201, so without this reset a number left by an earlier case could pass
        // for a fresh one.
        ApiSetLastError(handle_, 0);
        Printer(std::string("model = NOVRA TQ K736\n") + c.fixture);
        BidiQueryDeviceInfoSilent(ctx);
        EXPECT_EQ(ApiGetLastError(handle_), c.lastError);
    }
    // An answered query leaves the last error alone, and without the library's reporter a
    // failure does too.
    ApiSetLastError(handle_, 0);
    Printer("model = NOVRA TQ K736\n");
    EXPECT_EQ(BidiQueryDeviceInfoSilent(ctx), 1);
    EXPECT_EQ(ApiGetLastError(handle_), 0);
    // The same failing open gave 201 above, but with no reporter the 0 stays. The setter takes no
    // handle, so the previous reporter is put back for whatever runs next.
    BidiFailureReporter old = BidiSetFailureReporter(NULL);
    Printer("model = NOVRA TQ K736\nfail.open = 14\n");
    BidiQueryDeviceInfoSilent(ctx);
    EXPECT_EQ(ApiGetLastError(handle_), 0);
    BidiSetFailureReporter(old);
}

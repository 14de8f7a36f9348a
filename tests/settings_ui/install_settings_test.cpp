// The user-interface build of the settings library and the job-credential library: a full
// context applies install-time settings that are pending for its printer once (their printer-
// data copy is pushed to the library) and clears the mark; an interactive devmode merge pulls
// the job fields from the library once process attach has installed the pull.
#include "driver_root.h"
#include <winspool.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "description/desc_image.h"
#include "devcomm/jobcred.h"
#include "session/devmode_merge.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/items/item_blocks.h"

namespace {

alignas(8) BYTE g_Image[DESC_HEADER_SIZE];  // a zeroed header: no nodes, fonts or rules
DescriptionImage* LoadImage(DriverContext*) { return (DescriptionImage*)g_Image; }

class JobCredUiTest : public DriverRootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(InstallStandInDriver());
        printer_ = AddModelPrinter(u"VPLX Test");
        ASSERT_NE(printer_, nullptr);
        // The library goes into the folder the installed driver's files went to.
        std::vector<BYTE> info(4096);
        DWORD needed = 0;
        ASSERT_TRUE(GetPrinterDriverW(printer_, NULL, 2, info.data(), (DWORD)info.size(), &needed));
        std::u16string dir = ((DRIVER_INFO_2W*)info.data())->pDriverPath;
        dir.resize(dir.rfind(u'\\') + 1);
        library_ = dir + u"ZANJC64.DLL";
        journal_ = dir + u"ZANJC64.log";
        std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/ZANJC64.DLL", Host(library_.c_str()));
        CtxBuildHooks hooks = {.loadImage = LoadImage, .createDefault = CtxCreateBareBlock};
        CtxSetBuildHooks(&hooks);
    }
    void TearDown() override
    {
        CtxCachePurge(TRUE);
        CtxSetBuildHooks(NULL);
        DmSetMergeProviders(NULL);
        ClosePrinter(printer_);
        EnvTermLocks();
        RootTest::TearDown();
    }
    std::vector<std::string> Puts()
    {
        std::vector<std::string> out;
        std::istringstream in(ReadHostFile(Host(journal_.c_str())));
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, 4, "put ") == 0) out.push_back(line.substr(0, line.find(' ', 4)));
        return out;
    }
    // A field the library keeps for the printer, put there as another client would.
    void LibrarySet(UINT32 code, const std::u16string& value)
    {
        HMODULE m = LoadLibraryW(library_.c_str());
        ASSERT_NE(m, nullptr);
        auto get = (JobCredGetInterfaceFn)(void*)GetProcAddress(m, JOBCRED_EXPORT_GET_INTERFACE);
        auto dispose = (JobCredDisposeInterfaceFn)(void*)GetProcAddress(m, JOBCRED_EXPORT_DISPOSE_INTERFACE);
        const JobCredentialOps* ops = NULL;
        UINT64 s = 0;
        ASSERT_EQ(get(JOBCRED_VERSION_517, &ops), 0u);
        ASSERT_EQ(ops->open(u"VPLX Test", &s), 0u);
        ops->putField(s, code, JOBCRED_TYPE_TEXT, value.c_str(), (UINT32)(value.size() + 1) * 2);
        ops->close(s);
        dispose(ops);
        FreeLibrary(m);
    }
    HANDLE printer_ = NULL;
    std::u16string library_, journal_;
};

}  // namespace

TEST_F(JobCredUiTest, PendingSettingsArePushedOnceByTheFirstFullContext)
{
    std::string ini = Host(u"C:\\Windows\\System32\\VPLX.ini");
    WriteHostFile(ini, "[VPLX Test]\r\nDrvInstSet=1\r\n");
    // The install-time copy: the owner name and the user code kept under their item names.
    BYTE owner[17] = {'I', 'n', 's', 't', 'a', 'l', 'l', 'e', 'r', 0};
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"vdmOwnerName", REG_BINARY, owner, sizeof owner), (DWORD)ERROR_SUCCESS);
    BYTE code[9] = {'1', '2', '3', '4', 0};
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"vdmUserCode", REG_BINARY, code, sizeof code), (DWORD)ERROR_SUCCESS);

    // A context that is not full (mode 1) leaves the mark alone.
    DriverContext* c = CtxCreate(
        {.printer = printer_, .secondPrinter = printer_, .flags = CTX_MODE_DRIVER_LANGUAGE, .kind = CTX_KIND_UI});
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(Puts().empty());
    CtxDestroy(c, CTX_RELEASE_DESTROY);

    c = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
    ASSERT_NE(c, nullptr);
    // The fields of 0x389E in table order, then the user code.
    std::vector<std::string> expect = {"put 2", "put 3", "put 4", "put 5", "put 8", "put 9", "put 10", "put 11", "put 1"};
    EXPECT_EQ(Puts(), expect);
    EXPECT_STREQ((const char*)ItemValuePtr(c, ItemFindById(c, 204)), "Installer");
    EXPECT_STREQ((const char*)ItemValuePtr(c, ItemFindById(c, 203)), "1234");
    EXPECT_EQ(GetPrivateProfileIntW(u"VPLX Test", u"DrvInstSet", 7, u"C:\\Windows\\System32\\VPLX.ini"), 0u);
    EXPECT_TRUE(JobCredGetBinding(c)->module == NULL);
    CtxDestroy(c, CTX_RELEASE_DESTROY);

    // The next full context finds nothing pending.
    std::filesystem::remove(Host(journal_.c_str()));
    c = CtxCreate({.printer = printer_, .secondPrinter = printer_, .flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_UI});
    EXPECT_TRUE(Puts().empty());
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

TEST_F(JobCredUiTest, InteractiveMergePullsFromTheLibrary)
{
    LibrarySet(2, u"From library");
    LibrarySet(11, u"key-9");
    DriverContext* ctx = CtxCreate({.printer = printer_,
                                    .secondPrinter = printer_,
                                    .flags = CTX_FLAG_HOLDS_MUTEX | CTX_MODE_BARE,
                                    .kind = CTX_KIND_UI});
    ASSERT_NE(ctx, nullptr);
    ctx->values = (SettingsValueBlock*)UtilAllocZero(VB_BLOCK_SIZE);
    ASSERT_NE(ctx->values, nullptr);
    VbWriteSectionBases(ctx->values);
    DEVMODEW* dm = (DEVMODEW*)ctx->values;
    dm->dmSize = VB_PUBLIC_SIZE;
    dm->dmDriverExtra = VB_PRIVATE_SIZE;
    // The merge providers the library starts with.
    DmMergeProviders providers = DmDefaultMergeProviders();
    DmSetMergeProviders(&providers);
    auto owner = [&] { return std::string((const char*)ItemValuePtr(ctx, ItemFindById(ctx, 204))); };
    ASSERT_TRUE(DmMerge(ctx, NULL, 0x2000000));
    EXPECT_EQ(owner(), "");
    ASSERT_TRUE(DmMerge(ctx, NULL, 0x2000004));
    EXPECT_EQ(owner(), "From library");
    EXPECT_STREQ((const char*)ItemValuePtr(ctx, ItemFindById(ctx, 1114)), "key-9");
    EXPECT_TRUE(JobCredGetBinding(ctx)->module == NULL);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

// The job fields of the application interface on the Windows 9x platform: each field through
// the one-code bridge of the job-credential library stand-in, into and out of its setting.
#include "exc_fixture.h"
#include <filesystem>
#include <string.h>
#include "api_jobcode.h"
#include "api_jobfields.h"
#include "settings/items/items.h"

namespace {

class JobFieldsTest : public ExcTest {
public:
    void SetUp() override
    {
        ExcTest::SetUp();
        dir_ = DriverDir();
        std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/ZANJC64.DLL", Host((dir_ + u"ZANJC64.DLL").c_str()),
                                   std::filesystem::copy_options::overwrite_existing);
        // The one-code send binds interface version 257.
        WriteHostFile(Host((dir_ + u"ZANJC64.ini").c_str()), "[Library]\r\nVersions=517,257\r\n");
    }
    void Fields(const std::string& lines)
    {
        WriteHostFile(Host((dir_ + u"ZANJC64.dat").c_str()), "[VPLX Sample]\r\n" + lines);
    }
    void Win9x()
    {
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        cfg.platformId = VER_PLATFORM_WIN32_WINDOWS;
        cfg.osMajor = 4;
        cfg.osMinor = 10;
        PlatSetMachineConfig(&cfg);
    }
    static std::string Text(DriverContext* ctx, UINT16 id)
    {
        ItemDescriptor* d = ItemFindById(ctx, id);
        return d ? std::string((const char*)ItemValuePtr(ctx, d)) : "(no item)";
    }
    std::u16string dir_;
};

}  // namespace

TEST_F(JobFieldsTest, PullTakesEachFieldIntoItsSetting)
{
    ExcSession* s = Open();
    DriverContext* ctx = s->context;
    Fields("Field1=1234\r\nField2=OwnerNameLongerThanSixteen\r\nField4=u7\r\nField7=42\r\n");
    Win9x();
    ItemSetStoredValueById(ctx, ITEM_vdmTelLine, 5, NULL);
    // Field 3 has no value; 0x100 is no field of the pull.
    EXPECT_EQ(ApiPullJobFields(ctx, 0x1 | 0x2 | 0x4 | 0x8 | 0x40 | 0x100), 4u);
    EXPECT_EQ(Text(ctx, ITEM_vdmUserCode), "1234");
    EXPECT_EQ(Text(ctx, ITEM_vdmOwnerName), "OwnerNameLongerT");  // 16 bytes and the terminator
    EXPECT_EQ(Text(ctx, ITEM_vdmUserID), "u7");
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmTelLine, NULL), 42);
    // A line number that is not a plain decimal number, or too large for the setting, leaves it.
    struct {
        const char* text;
    } bad[] = {{"4x"}, {"-1"}, {"256"}, {"99999999999"}};
    for (const auto& b : bad) {
        Fields(std::string("Field7=") + b.text + "\r\n");
        EXPECT_EQ(ApiPullJobFields(ctx, 0x40), 0u) << b.text;
        EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmTelLine, NULL), 42) << b.text;
    }
    EXPECT_EQ(ApiPullJobFields(NULL, 0x1), 0u);
}

TEST_F(JobFieldsTest, PushSendsOneField)
{
    ExcSession* s = Open();
    DriverContext* ctx = s->context;
    Fields("");
    Win9x();
    ItemDescriptor* owner = ItemFindById(ctx, ITEM_vdmOwnerName);
    ASSERT_NE(owner, nullptr);
    char zed[17] = "Zed";
    ItemWriteStoredValue(ctx, owner, (LONG_PTR)zed);
    ItemSetStoredValueById(ctx, ITEM_vdmTelLine, 17, NULL);
    EXPECT_EQ(ApiPushJobField(ctx, 0x2), 1u);
    EXPECT_EQ(ApiPushJobField(ctx, 0x40), 1u);
    WCHAR buf[64];
    ASSERT_EQ(ApiJobCodeGetValue(printer_, 2, 1, buf, sizeof buf), 1);
    EXPECT_EQ(U8(buf), "Zed");
    ASSERT_EQ(ApiJobCodeGetValue(printer_, 7, 1, buf, sizeof buf), 1);
    EXPECT_EQ(U8(buf), "17");
    // Not one field bit: nothing is sent.
    struct {
        UINT32 bit;
    } refused[] = {{0}, {0x3}, {0x100}, {0x400}, {0x4000}};
    for (const auto& r : refused) EXPECT_EQ(ApiPushJobField(ctx, r.bit), 0u) << r.bit;
}

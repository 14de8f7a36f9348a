// The user settings file's own parts: the search for a free preset file name, the document-
// defaults section kept in step with the lock default data, and the chapter limits.
#include "storage_fixture.h"
#include "settings/devmode/devmode_fields.h"
#include "storage/uset_file.h"

namespace {
class UsetFileTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        ini_ = LocGetUserIniPath(ctx_);
        ASSERT_FALSE(ini_.empty());
        WriteHostFile(Host(ini_.c_str()), "");
        WCHAR dir[MAX_PATH];
        ASSERT_GT(LocGetDataDir(dir, MAX_PATH, ctx_), 0u);
        dir_ = dir;
    }
    std::u16string VsuName(int n)
    {
        char name[32];
        snprintf(name, sizeof name, "\\user%04d.vsu", n);
        return dir_ + U16(name);
    }
    void Preset(int n, bool owned)
    {
        WriteHostFile(Host(VsuName(n).c_str()), owned ? "[VPLX Local]\r\nVsuMachine=7\r\n" : "[VPLX Local]\r\nOther=1\r\n");
    }
    std::string Key(LPCWSTR section, LPCWSTR key)
    {
        WCHAR buf[64];
        GetPrivateProfileStringW(section, key, u"<missing>", buf, 64, ini_.c_str());
        return U8(buf);
    }
    LONG_PTR Get(UINT16 id) { return ItemGetStoredValueById(ctx_, id, NULL); }
    std::u16string ini_, dir_;
};

TEST_F(UsetFileTest, NewPresetFileName)
{
    WCHAR buf[USET_VSU_NAME_CHARS];
    ASSERT_TRUE(UsetMakeNewVsuName(ctx_, buf));
    EXPECT_EQ(std::u16string(buf), VsuName(0));
    for (int i = 0; i < 16; i++) Preset(i, true);
    ASSERT_TRUE(UsetMakeNewVsuName(ctx_, buf));
    EXPECT_EQ(std::u16string(buf), VsuName(16));
    // A file without "VsuMachine" for this printer counts as free.
    Preset(3, false);
    ASSERT_TRUE(UsetMakeNewVsuName(ctx_, buf));
    EXPECT_EQ(std::u16string(buf), VsuName(3));
    EXPECT_FALSE(UsetMakeNewVsuName(ctx_, NULL));
}

TEST_F(UsetFileTest, DefaultSectionSync)
{
    const char16_t* section = u"VPLX Local.DefaultSection";
    UINT bytes = DmGetBufferSize();
    // Without the section: the lock default data, validated, becomes the section.
    ItemSetStoredValueById(ctx_, 10012, 48, NULL);
    std::vector<BYTE> before((BYTE*)ctx_->values, (BYTE*)ctx_->values + bytes);
    std::vector<BYTE> frozen(before);
    ItemDescriptor* ram = ItemFindById(ctx_, 10012);
    VbPutU32(frozen.data() + VB_SECTION2_BASE + ram->offset, 96);
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"LockDefaultData", REG_BINARY, frozen.data(), bytes), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(UsetSyncDefaultSection(ctx_), 1);
    EXPECT_EQ(Key(section, u"vdmPrinterMemory"), "96");
    EXPECT_EQ(Key(section, u"vdmServerLogCode"), "<missing>");
    EXPECT_EQ(memcmp(ctx_->values, before.data(), bytes), 0) << "the settings are unchanged";
    EXPECT_EQ(ItemGetLockDefaultValueById(ctx_, 10012, NULL), 96);

    // With the section (it names the machine): its values become the lock default data.
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"vdmMachineID", u"1", ini_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"vdmPrinterMemory", u"200", ini_.c_str()));
    EXPECT_EQ(UsetSyncDefaultSection(ctx_), 1);
    std::string stored = Data(u"LockDefaultData");
    ASSERT_EQ(stored.size(), bytes);
    EXPECT_EQ(VbGetU32(stored.data() + VB_SECTION2_BASE + ram->offset), 200u);
    EXPECT_EQ(stored.substr(VB_OFS_LIST_SLOTS, 32), std::string(32, '\0'));
    EXPECT_EQ(memcmp(ctx_->values, before.data(), bytes), 0);
    EXPECT_EQ(Get(10012), 48);
}

TEST_F(UsetFileTest, ChapterLimitsAndDeferredItems)
{
    ItemSetStoredValueById(ctx_, 994, 5, NULL);
    EXPECT_EQ(UsetLoadChapterLimits(ctx_), 1);
    EXPECT_EQ(Get(994), 0);
    EXPECT_EQ(Get(995), 0);
    ASSERT_TRUE(WritePrivateProfileStringW(u"VPLX Local", u"ChapterMax", u"20", ini_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"VPLX Local", u"ChapterTrayMax", u"4", ini_.c_str()));
    EXPECT_EQ(UsetLoadChapterLimits(ctx_), 1);
    EXPECT_EQ(Get(994), 20);
    EXPECT_EQ(Get(995), 4);
    EXPECT_EQ(CtxNotifyLoadDeferredItems(ctx_), 1) << "no module changes the preset value";
}
}  // namespace

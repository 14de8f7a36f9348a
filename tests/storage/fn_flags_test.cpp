// Function-enable flags: which of the sixteen values are read (the build's feature bits 2, 4,
// 7, 8, 10 and 11), the three kinds of section, the paths the model INI may name, and that every
// failure leaves the values 0.
#include "storage_fixture.h"
#include "settings/base/static_tables.h"
#include "settings/items/item_tables.h"
#include "storage/fn_flags.h"

namespace {
class FnFlagsTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        std::u16string ini = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" +
                             std::u16string(MiGetText(ctx_, MI_MODEL_INI));
        modelIni_ = ini;
        WriteHostFile(Host(u"C:\\site\\keep"), "");
        WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\keep"), "");
        // Every function key holds its number + 100, in every section a test may choose.
        std::string body;
        for (const char* s : {"vplxuser", "VPLX Test Driver", "VPLX Local"}) {
            body += std::string("[") + s + "]\r\n";
            for (int i = 1; i <= 16; i++) body += "Function" + std::to_string(i) + "=" + std::to_string(100 + i) + "\r\n";
        }
        body_ = body;
    }
    void Site(const char* sectionName, const char16_t* fileValue = u"C:\\site\\users.ini")
    {
        WriteHostFile(Host(u"C:\\site\\users.ini"), std::string("[Common]\r\nSectionName=") + sectionName + "\r\n" + body_);
        ASSERT_TRUE(WritePrivateProfileStringW(u"VPLX Local", u"UserInfomationFile", fileValue, modelIni_.c_str()));
    }
    std::vector<LONG_PTR> Flags()
    {
        for (UINT16 id = 1169; id <= 1184; id++) ItemSetStoredValueById(ctx_, id, 7, NULL);
        FnLoadFunctionFlags(ctx_);
        std::vector<LONG_PTR> v;
        for (UINT16 id = 1169; id <= 1184; id++) v.push_back(ItemGetStoredValueById(ctx_, id, NULL));
        return v;
    }
    std::u16string modelIni_;
    std::string body_;
};

// The values when every enabled key is read.
std::vector<LONG_PTR> Enabled()
{
    std::vector<LONG_PTR> v(16, 0);
    for (int bit : {2, 4, 7, 8, 10, 11}) v[bit] = 101 + bit;
    return v;
}

TEST_F(FnFlagsTest, SectionKindsAndPaths)
{
    const std::vector<LONG_PTR> none(16, 0);
    struct Case {
        const char* kind;
        const char16_t* file;
        bool read;
    } cases[] = {
        {"User", u"C:\\site\\users.ini", true},
        {"user", u"C:\\site\\users.ini", true},
        {"DRIVER", u"C:\\site\\users.ini", true},
        {"Printer", u"C:\\site\\users.ini", true},
        {"Machine", u"C:\\site\\users.ini", false},
        {"", u"C:\\site\\users.ini", false},
        {"User", u"%SYSTEMDRIVE%\\site\\users.ini", true},
        {"User", u"\\\\server\\share\\users.ini", false},
        {"User", u"site\\users.ini", false},
        {"User", u"", false},
    };
    for (const Case& c : cases) {
        Site(c.kind, c.file);
        EXPECT_EQ(Flags(), c.read ? Enabled() : none) << c.kind << " " << U8(c.file);
    }
    // No key for the printer at all.
    WritePrivateProfileStringW(u"VPLX Local", u"UserInfomationFile", NULL, modelIni_.c_str());
    EXPECT_EQ(Flags(), none);
}

TEST_F(FnFlagsTest, SettingsSwitch)
{
    UINT32 v = 9;
    EXPECT_FALSE(RegReadSettingsEnabled(&v));
    EXPECT_EQ(v, 0u);
    HKEY key = NULL;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\ZANDO\\DRIVER\\SETTINGS", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                              &key, NULL),
              0);
    for (auto [stored, want] : {std::pair<DWORD, UINT32>{1, 2}, {0, 1}, {5, 0}}) {
        ASSERT_EQ(RegSetValueExW(key, u"Enabled", 0, REG_DWORD, (const BYTE*)&stored, 4), 0);
        EXPECT_TRUE(RegReadSettingsEnabled(&v));
        EXPECT_EQ(v, want) << stored;
    }
    RegCloseKey(key);
    // Feature bit 1 is clear in this build: the switch is not read into item 1170.
    ItemSetStoredValueById(ctx_, 1170, 33, NULL);
    FnLoadSettingsEnabled(ctx_);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, 1170, NULL), TblTestFeatureBit(1) ? 2 : 33);
}
}

// The Win32 front: a description file read through a read-only mapping of the whole file.
#include "desc_fixture.h"

class FileTest : public DescTest {};

TEST_F(FileTest, ParsesAMappedFile)
{
    const char16_t* path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VX95D171.vpd";
    WriteHostFile(Host(path), ReadFile(VPLX_FIXTURE_DIR "/golden.vpd"));
    ParsePtr p(DescParseFile(path));
    ASSERT_TRUE(p);
    EXPECT_EQ(Dump(p.get()), ReadFile(VPLX_FIXTURE_DIR "/golden.dump"));
    WCHAR version[15] = {0};
    EXPECT_EQ(DescReadFileVersion(path, version), 1);
    EXPECT_EQ(std::u16string(version), u"9.00");
}

TEST_F(FileTest, EmptyAndMissingFilesFail)
{
    const char16_t* empty = u"C:\\Temp\\empty.vpd";
    WriteHostFile(Host(empty), "");
    EXPECT_EQ(DescParseFile(empty), nullptr);
    EXPECT_EQ(DescParseFile(u"C:\\Temp\\missing.vpd"), nullptr);
    WCHAR version[15] = u"unchanged";
    EXPECT_EQ(DescReadFileVersion(u"C:\\Temp\\missing.vpd", version), 1);
    EXPECT_EQ(std::u16string(version), u"unchanged");
    EXPECT_EQ(DescReadFileVersion(empty, version), 1);
    EXPECT_EQ(std::u16string(version), u"unchanged");
}

// The double-byte rule follows the machine's ANSI code page through the system's lead-byte test.
TEST_F(FileTest, DoubleByteRuleFollowsTheAnsiCodePage)
{
    DescSetLeadByteTest(nullptr);
    const char16_t* path = u"C:\\Temp\\dbcs.vpd";
    // In code page 932 the quote after 0x82 is its trail byte and the first value is whole; in
    // 1252 it closes the quoted text and the last quote is left open: the line is malformed
    // and reading resumes at the next keyword line.
    WriteHostFile(Host(path), "*ExcDepDLLName: \"\x82\"\"\n*UIResDLLName: \"a.DLL\"\n");
    struct Case {
        UINT acp;
        bool firstLineRead;
    } cases[] = {{932, true}, {1252, false}};
    for (auto& c : cases) {
        PLAT_MACHINE_CONFIG cfg;
        ASSERT_TRUE(PlatGetMachineConfig(&cfg));
        cfg.acp = c.acp;
        ASSERT_TRUE(PlatSetMachineConfig(&cfg));
        ASSERT_EQ(GetACP(), c.acp);
        ParsePtr p(DescParseFile(path));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->header->excDepDllName != nullptr, c.firstLineRead) << "code page " << c.acp;
        EXPECT_EQ(p->stats.malformed, c.firstLineRead ? 0u : 1u) << "code page " << c.acp;
        EXPECT_NE(p->header->uiResDllName, nullptr) << "code page " << c.acp;
    }
}

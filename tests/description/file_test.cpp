// The Win32 front: a description file read through a read-only mapping of the whole file.
// Built where the platform offers the spooler and file-mapping services.
#include "desc_fixture.h"

#if VPLX_DESC_HAVE_WIN32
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
#endif

// The queue's description is found through the spooler's driver information and read whole.
#include "spooler_fixture.h"
#include "description/desc_parse.h"
#include "description/desc_reader.h"
#include "description/desc_services.h"
#include <fstream>
#include <sstream>

class PrinterDescriptionTest : public SpoolerTest {};

TEST_F(PrinterDescriptionTest, DataFileOfTheQueueIsParsed)
{
    // The fixture registers "model.vpd" as the data file; give it the default model's text.
    std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\model.vpd"), text.str());

    LPWSTR path = DescGetDataFilePath(printer_);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(U8(path), "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\model.vpd");
    WCHAR version[15] = {};
    EXPECT_TRUE(DescReadFileVersion(path, version));
    EXPECT_EQ(U8(version), "9.00");
    DescParseState* state = DescParseFile(path);
    ASSERT_NE(state, nullptr);
    DescFreeParseState(state);
    DescFreeBlock(path);
}

TEST_F(PrinterDescriptionTest, NoDataFileForAClosedOrUnknownPrinter)
{
    EXPECT_EQ(DescGetDataFilePath(nullptr), nullptr);
    EXPECT_EQ(DescParseFile(u"C:\\missing\\none.vpd"), nullptr);
}

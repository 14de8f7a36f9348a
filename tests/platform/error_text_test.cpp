// The system's message texts of error codes (FormatMessageW from the system table).
#include "test_root.h"
#include "kernel_error_text.h"

namespace {
// Looks up system messages through FormatMessageW and checks their texts, lengths and error codes.
// SystemText wraps the call with a fixed buffer and turns a return of 0 into an empty string, so a
// failed lookup shows up as a plain text mismatch. The first test uses it for known texts and then
// for each entry of the table; the second calls FormatMessageW directly, because it needs small or
// allocated buffers and the last error.
std::string SystemText(DWORD code, DWORD flags = 0)
{
    WCHAR buf[512];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | flags, nullptr, code, 0, buf, 512,
                             nullptr);
    return n ? U8(buf) : "";
}
}

TEST(ErrorText, SystemMessages)
{
    struct Case {
        DWORD code;
        const char* text;
    } cases[] = {
        {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
        {ERROR_INVALID_PRINTER_NAME, "The printer name is invalid.\r\n"},
        {ERROR_UNKNOWN_PRINTER_DRIVER, "The printer driver is unknown.\r\n"},
        {ERROR_BADDB, "The configuration registry database is corrupt.\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemText(c.code), c.text) << c.code;
    // A width of its own: no line ending.
    EXPECT_EQ(SystemText(ERROR_ACCESS_DENIED, FORMAT_MESSAGE_MAX_WIDTH_MASK), "Access is denied.");
    // The table is sorted, so that every code is found.
    for (size_t i = 1; i < kPlatErrorTextCount; i++) EXPECT_LT(kPlatErrorTexts[i - 1].code, kPlatErrorTexts[i].code) << i;
    for (size_t i = 0; i < kPlatErrorTextCount; i++) EXPECT_FALSE(SystemText(kPlatErrorTexts[i].code).empty());
}

TEST(ErrorText, FailuresAndBuffers)
{
    WCHAR buf[8];
    // Clears the last error, so that the code read below comes from the failed lookup.
    SetLastError(0);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 987654, 0, buf, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MR_MID_NOT_FOUND);
    // The text has 19 characters with its line ending, too many for a buffer of 8.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buf, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"x", 0, 0, buf, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    LPWSTR block = nullptr;
    // With the allocate flag the buffer argument is the address of a pointer that receives the
    // block, hence the cast. The caller frees the block with LocalFree, and the returned length
    // leaves out the terminating null.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_ACCESS_DENIED, 0,
                             (LPWSTR)&block, 0, nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(n, 19u);
    EXPECT_EQ(U8(block), "Access is denied.\r\n");
    LocalFree(block);
}

// The escapes of the graphics library: the support query, copy count, raw pass-through (into a
// sink and into the job file of a whole document), technology and version texts, device
// units, the job-credential texts and numbers, the read-back settings, the setting-file path
// and the page-number form names that the header templates read; each with good, short and
// missing buffers.
#include "device_fixture.h"
#include <string.h>
#include "cmd_encoders.h"
#include "tpl_page_forms.h"
#include "settings/base/storage_state.h"

namespace {

// Records what the writer sends: all bytes in a row, and the length of each write, so that a test
// can check how the output was cut. With fail set, the writes are turned down.
struct EscSink {
    std::string bytes;
    std::vector<DWORD> pieces;
    bool fail = false;
};

BOOL WINAPI EscSinkWrite(HANDLE spool, LPVOID bytes, DWORD length, LPDWORD written)
{
    // The spool handle is really the address of an EscSink, as BindSink passes it. The writer just
    // carries the value through to this callback.
    EscSink* s = (EscSink*)spool;
    // A failed write reports 0 bytes as well as FALSE and records nothing.
    if (s->fail) {
        *written = 0;
        return FALSE;
    }
    s->bytes.append((const char*)bytes, length);
    s->pieces.push_back(length);
    *written = length;
    return TRUE;
}

// Both helpers give the bytes in memory order, low byte first on Windows, as an application would
// pass the number to an escape.
std::string U32Bytes(uint32_t v) { return std::string((const char*)&v, 4); }
std::string U16Bytes(uint16_t v) { return std::string((const char*)&v, 2); }

class Escapes : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The table is global and the page-form test overwrites it. It is saved before anything
        // here can fail, because TearDown runs even after a fatal failure in SetUp and would
        // otherwise copy unset rows back.
        memcpy(savedForms_, PageFormNameTable, sizeof savedForms_);
        d_ = Enable();
        ASSERT_NE(d_, nullptr);
        so_.dhpdev = (DHPDEV)d_;
    }
    void TearDown() override
    {
        memcpy(PageFormNameTable, savedForms_, sizeof savedForms_);
        DeviceTest::TearDown();
    }
    // Takes each buffer before its size, while DrvEscape wants the size first; the swap happens
    // here, so tests should not pass their arguments on to DrvEscape in this order.
    ULONG Esc(ULONG code, const void* in, ULONG inSize, void* out = nullptr, ULONG outSize = 0)
    {
        return DrvEscape(&so_, code, inSize, (PVOID)in, outSize, out);
    }
    ULONG Esc(ULONG code, const std::string& in, void* out = nullptr, ULONG outSize = 0)
    {
        // The size is that of the string without its terminator. A case that needs the zero in the
        // input has to include it, as std::string("ab1", 4) does.
        return Esc(code, in.data(), (ULONG)in.size(), out, outSize);
    }
    // Routes the writer's output into sink_. The address of the member is bound, so a test empties
    // the sink by assigning a new value to it and need not bind again.
    void BindSink() { CmdWriterBindOutput(&d_->writer, (HMODULE)GetModuleHandleW(NULL), (HANDLE)&sink_, EscSinkWrite); }
    // For a text setting the stored value is the address of its characters, hence the cast.
    std::string Stored(UINT16 id) { return std::string((const char*)Get(d_, id)); }

    PDEV* d_ = nullptr;
    SURFOBJ so_ = {};
    EscSink sink_;
    // One row more than PAGE_FORM_ROWS, for the zero row that ends the table.
    PageFormNameRow savedForms_[PAGE_FORM_ROWS + 1];
};

TEST_F(Escapes, BadDeviceIsRefused)
{
    // A byte copy of a working device with just the tail mark cleared, so nothing but that mark
    // can be the cause of the refusal.
    std::vector<BYTE> broken(sizeof(PDEV));
    memcpy(broken.data(), d_, sizeof(PDEV));
    ((PDEV*)broken.data())->magicTail = 0;
    std::string in = U16Bytes(SETCOPYCOUNT);
    for (PDEV* bad : {(PDEV*)nullptr, (PDEV*)broken.data()}) {
        SURFOBJ so = {};
        so.dhpdev = (DHPDEV)bad;
        // Cleared first, so that an error code left by an earlier call cannot satisfy the check
        // below.
        SetLastError(0);
        EXPECT_EQ(DrvEscape(&so, QUERYESCSUPPORT, 2, (PVOID)in.data(), 0, NULL), 0u);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    SetLastError(0);
    EXPECT_EQ(DrvEscape(NULL, GETTECHNOLOGY, 0, NULL, 0, NULL), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// Asks for the support of one code at a time. The copy count answers with its maximum, 999,
// instead of 1, and pass-through depends on the device's rawPassThrough field. The last row shows
// that the high bit is not ignored: 0x8000 | 17 is not code 17.
TEST_F(Escapes, SupportQuery)
{
    struct Case {
        UINT16 code;
        INT16 raw;
        ULONG answer;
    } cases[] = {
        {SETCOPYCOUNT, 0, 999},
        {PASSTHROUGH, 0, 0},
        {PASSTHROUGH, 1, 1},
        {3, 0, 0},
        {QUERYESCSUPPORT, 0, 1},
        {GETTECHNOLOGY, 0, 1},
        {GETDEVICEUNITS, 0, 1},
        {110, 0, 0},
        {111, 0, 1},
        {117, 0, 1},
        {126, 0, 1},
        {127, 0, 0},
        {139, 0, 0},
        {140, 0, 1},
        {141, 0, 1},
        {142, 0, 0},
        {0x8000 | 17, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        d_->rawPassThrough = c.raw;
        EXPECT_EQ(Esc(QUERYESCSUPPORT, U16Bytes(c.code)), c.answer);
        // Only the first two bytes name the code.
        EXPECT_EQ(Esc(QUERYESCSUPPORT, U16Bytes(c.code) + "\x7F\x7F"), c.answer);
        // The helper must agree with the escape on yes or no. For the copy count the left side is
        // true whatever the helper returns, so its answer for that code is not checked here.
        EXPECT_EQ((ULONG)EscIsSupported(d_, c.code) || c.code == SETCOPYCOUNT, c.answer != 0);
    }
    d_->rawPassThrough = 0;
    // Without the two bytes there is no code to answer for.
    EXPECT_EQ(Esc(QUERYESCSUPPORT, "\x11", 1), 0u);
    // A size of 2 with no buffer behind it must be turned down before the code is read.
    EXPECT_EQ(Esc(QUERYESCSUPPORT, nullptr, 2), 0u);
    EXPECT_EQ(Esc(QUERYESCSUPPORT, U16Bytes(SETCOPYCOUNT).data(), 0), 0u);
    // An unsupported code changes nothing and answers 0.
    BindSink();
    // Pass-through is switched off at this point, so the same well-formed input has to be refused
    // for it just as for code 3.
    std::string pass = U16Bytes(3) + "abc";
    EXPECT_EQ(Esc(3, pass), 0u);
    EXPECT_EQ(Esc(PASSTHROUGH, pass), 0u);
    EXPECT_TRUE(sink_.bytes.empty());
}

// The count is kept within 1 to 999, and the result is checked in three places: the answer, the
// device and setting 12. A new way of setting copies has to keep the last two in step.
TEST_F(Escapes, CopyCount)
{
    struct Case {
        INT64 requested;
        INT32 inForce;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {998, 998}, {999, 999}, {5000, 999}, {-3, 999}, {0x10000, 999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        INT32 out = -7;
        // The request goes in as 32 raw bits. -3 arrives as 0xFFFFFFFD and ends at 999 instead of
        // 1, and 0x10000 ends at 999 too, which it would not if it were cut to 16 bits before the
        // comparison.
        EXPECT_EQ(Esc(SETCOPYCOUNT, U32Bytes((uint32_t)c.requested), &out, sizeof out), 1u);
        EXPECT_EQ(out, c.inForce);
        EXPECT_EQ(d_->copies, c.inForce);
        EXPECT_EQ(Get(d_, 12), c.inForce);
    }
    // Without an output the count is still set.
    EXPECT_EQ(Esc(SETCOPYCOUNT, U32Bytes(5)), 1u);
    EXPECT_EQ(d_->copies, 5);
    // An output too small for the answer is left alone.
    BYTE small[3] = {0xAA, 0xAA, 0xAA};
    // The result stays 1 and the new count takes effect, although the answer could not be
    // delivered.
    EXPECT_EQ(Esc(SETCOPYCOUNT, U32Bytes(6), small, sizeof small), 1u);
    EXPECT_EQ(small[0], 0xAA);
    EXPECT_EQ(d_->copies, 6);
    // No input, or less than a count: -1 and nothing changed.
    INT32 out = -7;
    EXPECT_EQ(Esc(SETCOPYCOUNT, nullptr, 0, &out, sizeof out), (ULONG)-1);
    EXPECT_EQ(Esc(SETCOPYCOUNT, U16Bytes(9), &out, sizeof out), (ULONG)-1);
    EXPECT_EQ(out, -7);
    // Still the 6 from the call with the small output; the refused requests changed neither copy
    // of the count.
    EXPECT_EQ(d_->copies, 6);
    EXPECT_EQ(Get(d_, 12), 6);
}

// The input is a 16-bit byte count followed by the data. Pending records must leave before the raw
// bytes, or the printer would receive the two out of order.
TEST_F(Escapes, PassThroughFlushesThenWritesTheBytesUnchanged)
{
    d_->rawPassThrough = 1;
    BindSink();
    std::string big(10000, '\0');
    // The data contains zero bytes (i = 73 gives 512, cut to 0), so a copy that treats it as text
    // would stop short.
    for (size_t i = 0; i < big.size(); i++) big[i] = (char)(i * 7 + 1);
    struct Case {
        const char* name;
        std::string input;
        ULONG result;
        std::string raw;  // bytes expected behind the flushed records
        std::vector<DWORD> rawPieces;
    } cases[] = {
        {"empty", U16Bytes(0), 0, "", {}},
        {"five bytes", U16Bytes(5) + "\x1B%-12", 5, "\x1B%-12", {5}},
        {"extra input is not sent", U16Bytes(2) + "abcdef", 2, "ab", {2}},
        {"large in pieces", U16Bytes((UINT16)big.size()) + big, (ULONG)big.size(), big, {4096, 4096, 1808}},
        {"count beyond the input", U16Bytes(9) + "abc", (ULONG)-1, "", {}},
        {"no count", "\x05", (ULONG)-1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_ = EscSink();
        // Something must be pending, or the flush before the raw bytes could not be seen.
        ASSERT_NE(CmdPutRop(&d_->writer, 0xCC), nullptr);
        EXPECT_EQ(Esc(PASSTHROUGH, c.input), c.result);
        if (c.result == (ULONG)-1) {
            // A refused input sends nothing and leaves the records pending.
            EXPECT_TRUE(sink_.bytes.empty());
            EXPECT_NE(d_->writer.pending, 0u);
            // Drops the record that the refusal left pending, so that the next case again starts
            // with exactly one.
            CmdBufReset(&d_->writer);
            continue;
        }
        // The pending record went first as a command block, then the bytes without a header.
        EXPECT_EQ(d_->writer.pending, 0u);
        // There must be more than the raw bytes, as the flushed block stands in front. For the
        // empty case that block is all that is sent.
        ASSERT_GT(sink_.bytes.size(), c.raw.size());
        EXPECT_EQ((BYTE)sink_.bytes[0], 0xF5);
        EXPECT_EQ(sink_.bytes.substr(sink_.bytes.size() - c.raw.size()), c.raw);
        // The last writes have to match the raw data in number and length: 10000 bytes go out as
        // 4096 + 4096 + 1808. The writes before them belong to the flush.
        std::vector<DWORD> tail(sink_.pieces.end() - c.rawPieces.size(), sink_.pieces.end());
        EXPECT_EQ(tail, c.rawPieces);
    }
    // Neither the sent nor the refused inputs count as an output failure; that flag is left to a
    // write that fails.
    EXPECT_EQ(d_->stateFlags & PDEV_STATE_OUTPUT_FAILED, 0u);
    // A failed write: -1 and the job's output-failed flag.
    sink_ = EscSink();
    sink_.fail = true;
    EXPECT_EQ(Esc(PASSTHROUGH, U16Bytes(3) + "xyz"), (ULONG)-1);
    EXPECT_NE(d_->stateFlags & PDEV_STATE_OUTPUT_FAILED, 0u);
}

// Takes the same escape through a whole document, from the start of the job to the spool file,
// without a sink in between.
TEST_F(Escapes, PassThroughBytesReachTheJobFile)
{
    const char kReport[] = "C:\\Windows\\System32\\VX95C124.ini";
    WriteHostFile(Host(U16(kReport).c_str()), "[Output]\n");
    GiveA4Page(d_);
    d_->rawPassThrough = 1;
    // The job number 71 names the spool file that is read back below, 00071.PRN.
    ASSERT_TRUE(DrvStartDoc(&so_, (LPWSTR)u"Raw job", 71));
    ASSERT_TRUE(DrvStartPage(&so_));
    const std::string raw = "\x1B%-12345X@PJL ENTER LANGUAGE = RAW\r\n";
    EXPECT_EQ(Esc(PASSTHROUGH, U16Bytes((UINT16)raw.size()) + raw), (ULONG)raw.size());
    ASSERT_TRUE(DrvSendPage(&so_));
    ASSERT_TRUE(DrvEndDoc(&so_, 0));
    std::string job = ReadHostFile(Host(U16("C:\\Windows\\System32\\spool\\PRINTERS\\00071.PRN").c_str()));
    size_t at = job.find(raw);
    ASSERT_NE(at, std::string::npos);
    // Found once and not again: the bytes must not be sent a second time when the page or the
    // document ends.
    EXPECT_EQ(job.find(raw, at + 1), std::string::npos);
    // The job header came first; the bytes stand on their own, without a record header.
    EXPECT_EQ((BYTE)job[0], 0xF3);
    EXPECT_GT(at, 8u);
}

// The sizes count the terminator: "VPLX" needs 5 bytes, so 5 succeeds and 4 is refused without a
// partial text. The same border is tried for code 140 at 26 and 25 and for code 141 at 13 and 12.
TEST_F(Escapes, FixedTextsAndTheOutputLibraryName)
{
    std::string library = "VX95C124.DLL";
    // The device keeps the name as wide characters while code 141 answers with single bytes, so
    // the expected size is 12 + 1 and not twice that.
    ASSERT_EQ(std::u16string(d_->outputLibraryName), u"VX95C124.DLL");
    struct Case {
        ULONG code;
        ULONG outSize;
        ULONG result;
        std::string text;  // with its zero; empty: the output is untouched
    } cases[] = {
        {GETTECHNOLOGY, 5, 1, std::string("VPLX", 5)},
        {GETTECHNOLOGY, 64, 1, std::string("VPLX", 5)},
        {GETTECHNOLOGY, 4, 0, ""},
        {GETTECHNOLOGY, 0, 0, ""},
        {140, 26, 1, std::string("DRAXEN.LIB MASTER 1.66.07", 26)},
        {140, 25, 0, ""},
        {141, 13, 1, library + '\0'},
        {141, 12, 0, ""},
        {141, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " into " << c.outSize);
        // Always 64 bytes, whatever size the escape is told, so a write past the announced size or
        // behind the text shows as a changed 0x55.
        std::string out(64, '\x55');
        EXPECT_EQ(Esc(c.code, nullptr, 0, &out[0], c.outSize), c.result);
        if (c.text.empty()) {
            EXPECT_EQ(out, std::string(64, '\x55'));
        } else {
            EXPECT_EQ(out.substr(0, c.text.size()), c.text);
            EXPECT_EQ(out.substr(c.text.size()), std::string(64 - c.text.size(), '\x55'));
        }
    }
    // No output buffer at all.
    EXPECT_EQ(Esc(GETTECHNOLOGY, nullptr, 0, nullptr, 5), 0u);
}

// The answer is four floats, 16 bytes. The last two read 0 until a page is open; 15 bytes are
// refused outright, not filled with the three values that would fit.
TEST_F(Escapes, DeviceUnits)
{
    GiveA4Page(d_);
    struct Case {
        bool pageOpen;
        float expected[4];
    } cases[] = {{false, {4760, 6816, 0, 0}}, {true, {4760, 6816, 100, 120}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageOpen);
        // Sets the flag directly instead of starting a page, so no page records are involved. It
        // is cleared again at the end of the test.
        if (c.pageOpen) d_->stateFlags |= PDEV_STATE_PAGE_OPEN;
        float out[5] = {-1, -1, -1, -1, -1};
        EXPECT_EQ(Esc(GETDEVICEUNITS, nullptr, 0, out, 16), 1u);
        for (int i = 0; i < 4; i++) EXPECT_EQ(out[i], c.expected[i]) << i;
        EXPECT_EQ(out[4], -1);
        float small[4] = {-1, -1, -1, -1};
        EXPECT_EQ(Esc(GETDEVICEUNITS, nullptr, 0, small, 15), 0u);
        EXPECT_EQ(small[0], -1);
    }
    d_->stateFlags &= ~PDEV_STATE_PAGE_OPEN;
}

TEST_F(Escapes, JobCredentialTexts)
{
    struct Field {
        ULONG code;
        UINT16 item;
        UINT size;
    } fields[] = {
        {111, 203, 9},  {112, 204, 17}, {113, 207, 9},    {114, 202, 9},   {115, 206, 17},
        {116, 231, 65}, {118, 208, 9},  {123, 1112, 129}, {124, 1114, 33}, {125, 1113, 193},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.code);
        ItemDescriptor* d = ItemFindById(d_->context, f.item);
        ASSERT_NE(d, nullptr);
        // Guards the table above: the inputs below are cut to f.size, which counts the terminator,
        // so a field of 9 holds 8 characters.
        EXPECT_EQ(ITEM_SIZE(d->sizeType), f.size);
        struct Case {
            const char* name;
            std::string input;
            std::string stored;
        } cases[] = {
            {"terminated", std::string("ab1", 4), "ab1"},
            {"whole field", std::string(f.size - 1, 'w') + '\0', std::string(f.size - 1, 'w')},
            // Without a terminator in the field the last byte becomes one.
            {"longer than the field", std::string(f.size + 10, 'x'), std::string(f.size - 1, 'x')},
            // A text shorter than the field ends with the input.
            {"short, unterminated", "zq", "zq"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Esc(f.code, c.input), 1u);
            EXPECT_EQ(Stored(f.item), c.stored);
            const BYTE* v = (const BYTE*)Get(d_, f.item);
            // Compares the whole field, not just the text. "zq" is stored right after a text that
            // filled the field, so a tail of x characters would show if the rest were not zeroed.
            EXPECT_EQ(std::string((const char*)v, f.size), c.stored + std::string(f.size - c.stored.size(), '\0'));
        }
        // No input clears the field.
        EXPECT_EQ(Esc(f.code, nullptr, 0), 1u);
        EXPECT_EQ(Stored(f.item), "");
        EXPECT_EQ(Esc(f.code, "abc"), 1u);
        // The size 0 selects the overload with a separate length, so this is a valid pointer with
        // no bytes behind it; it must clear the field just as a null input does.
        EXPECT_EQ(Esc(f.code, "abc", 0), 1u);
        EXPECT_EQ(Stored(f.item), "");
    }
}

TEST_F(Escapes, TelephoneLineNumber)
{
    // The line number is kept in one byte.
    ItemDescriptor* d = ItemFindById(d_->context, 232);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(ITEM_SIZE(d->sizeType), 1u);
    // Parsing skips leading blanks, accepts a sign and stops at the first other character: "  7x9"
    // gives 7 and "abc" gives 0. The result is then cut to one byte, which turns -1 into 255.
    struct Case {
        std::string input;
        LONG_PTR stored;
    } cases[] = {
        {std::string("12", 3), 12},
        {"12", 12},  // no terminator: the input ends the number
        {"  7x9", 7},
        {"+3", 3},
        {"abc", 0},
        {std::string("4\0"
                     "5",
                     3),
         4},
        {"-1", 255},
        {std::string(40, '1'), 255},  // beyond 32 bits: the largest number, cut to the byte
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // 99 is not among the expected values, so an escape that stores nothing cannot pass.
        Set(d_, 232, 99);
        EXPECT_EQ(Esc(117, c.input), 1u);
        EXPECT_EQ(Get(d_, 232), c.stored);
    }
    Set(d_, 232, 99);
    EXPECT_EQ(Esc(117, nullptr, 0), 1u);
    EXPECT_EQ(Get(d_, 232), 0);
}

TEST_F(Escapes, SettingsReadBack)
{
    struct Case {
        ULONG code;
        UINT16 item;
    } cases[] = {{119, 13}, {120, 209}, {126, 243}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The expected number comes from the same option lookup for whatever is currently set, so
        // this loop checks which setting each code reads. The fixed pairs further down check the
        // values themselves.
        UINT16 expected = (UINT16)ItemGetOptionValueById(d_->context, c.item, NULL);
        BYTE out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_EQ(Esc(c.code, nullptr, 0, out, sizeof out), 1u);
        UINT16 value;
        memcpy(&value, out, 2);
        EXPECT_EQ(value, expected);
        // Two bytes are written even though four were offered.
        EXPECT_EQ(out[2], 0xAA);
        // Too small or no output: 1 and nothing written.
        BYTE one = 0xAA;
        EXPECT_EQ(Esc(c.code, nullptr, 0, &one, 1), 1u);
        EXPECT_EQ(one, 0xAA);
        EXPECT_EQ(Esc(c.code, nullptr, 0, nullptr, 2), 1u);
    }
    // The answer is the option value of the stored setting.
    struct Method {
        LONG_PTR stored;
        UINT16 option;
    } methods[] = {{0, 53}, {1, 57}, {7, 432}};
    for (const Method& m : methods) {
        // The answer is not the stored index but the option value behind it: index 7 of setting
        // 209 must read 432.
        Set(d_, 209, m.stored);
        UINT16 value = 0;
        EXPECT_EQ(Esc(120, nullptr, 0, &value, 2), 1u);
        EXPECT_EQ(value, m.option) << m.stored;
    }
}

// The path is stored when its terminator lies within both the input and the field. A refused input
// leaves the field as it was, so the cases build on each other and their order matters.
TEST_F(Escapes, SettingFilePath)
{
    LPWSTR field = d_->context->work->storage->settingsIniPath;
    // Two bytes per character, with the terminator added on request. For the odd-size case 8
    // characters give 16 + 2 = 18 bytes, and cutting to 17 leaves half a terminator, which does
    // not count as one.
    auto bytes = [](const std::u16string& s, bool zero) {
        return std::string((const char*)s.c_str(), (s.size() + (zero ? 1 : 0)) * 2);
    };
    // MAX_PATH - 1 characters and the terminator just fill the field; one character more leaves no
    // room for it.
    std::u16string longest(MAX_PATH - 1, u'p'), tooLong(MAX_PATH, u'q');
    struct Case {
        const char* name;
        std::string input;
        ULONG result;
        std::u16string stored;  // what the field holds afterwards
    } cases[] = {
        {"path", bytes(u"C:\\Users\\a\\vplx.ini", true), 1, u"C:\\Users\\a\\vplx.ini"},
        {"longest", bytes(longest, true), 1, longest},
        {"no room for the terminator", bytes(tooLong, true), 0, longest},
        {"unterminated", bytes(u"D:\\x.ini", false), 0, longest},
        {"odd size cuts the terminator", bytes(u"D:\\y.ini", true).substr(0, 17), 0, longest},
        {"extra bytes behind the path", bytes(u"E:\\z.ini", true) + "garbage", 1, u"E:\\z.ini"},
        {"empty path", bytes(u"", true), 1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Esc(121, c.input), c.result);
        EXPECT_EQ(std::u16string(field), c.stored);
    }
    // Refused, while an empty but terminated path is accepted and clears the field. The field is
    // still empty here from the last case.
    EXPECT_EQ(Esc(121, nullptr, 0), 0u);
    EXPECT_EQ(std::u16string(field), u"");
}

TEST_F(Escapes, PageFormNamesForTheHeaderTemplates)
{
    // The rows as the user-interface library sends them: keys, string ids and texts, zero row last.
    auto rows = [](std::vector<std::u16string> texts, UINT16 keyBase) {
        // One row more than there are texts; it stays zero and ends the table.
        std::string in((texts.size() + 1) * PAGE_FORM_ROW_BYTES, '\0');
        for (size_t i = 0; i < texts.size(); i++) {
            PageFormNameRow row = {};
            row.key = (UINT16)(keyBase + 2 * i);
            row.stringId = (UINT16)(15000 + i);
            // At most a full row of text is copied, so a long text arrives without a terminator,
            // which the last part of this test uses.
            memcpy(row.text, texts[i].data(), std::min(texts[i].size(), (size_t)PAGE_FORM_TEXT_CHARS) * 2);
            memcpy(&in[i * PAGE_FORM_ROW_BYTES], &row, sizeof row);
        }
        return in;
    };
    std::string three = rows({u"Page %d", u"%d.", u"- %d -"}, 731);
    // Odd alignment of the caller's buffer.
    std::string shifted = "x" + three;
    // Starting one byte into the string shifts the rows off their natural alignment, so they
    // cannot be relied on to be aligned structures.
    EXPECT_EQ(Esc(122, shifted.data() + 1, (ULONG)three.size()), 1u);
    EXPECT_EQ(std::u16string(TplFindPageFormRow(731)->text), u"Page %d");
    EXPECT_EQ(std::u16string(TplFindPageFormRow(733)->text), u"%d.");
    EXPECT_EQ(std::u16string(TplFindPageFormRow(735)->text), u"- %d -");

    // The copy follows the driver's rows: the input's keys are not compared.
    EXPECT_EQ(Esc(122, rows({u"A", u"B", u"C"}, 1)), 1u);
    EXPECT_EQ(std::u16string(TplFindPageFormRow(731)->text), u"A");
    EXPECT_EQ(std::u16string(TplFindPageFormRow(735)->text), u"C");

    // A short input replaces only the rows it holds whole; no input changes nothing.
    std::string two = rows({u"X", u"Y", u"Z"}, 731).substr(0, 2 * PAGE_FORM_ROW_BYTES + 100);
    EXPECT_EQ(Esc(122, two), 1u);
    EXPECT_EQ(std::u16string(TplFindPageFormRow(731)->text), u"X");
    EXPECT_EQ(std::u16string(TplFindPageFormRow(733)->text), u"Y");
    EXPECT_EQ(std::u16string(TplFindPageFormRow(735)->text), u"C");
    EXPECT_EQ(Esc(122, nullptr, 0), 1u);
    EXPECT_EQ(Esc(122, three.data(), 0), 1u);
    EXPECT_EQ(std::u16string(TplFindPageFormRow(731)->text), u"X");

    // A text that fills its row is ended inside it.
    EXPECT_EQ(Esc(122, rows({std::u16string(400, u'L'), u"", u""}, 731)), 1u);
    // The last character of the row gives way to the terminator.
    EXPECT_EQ(std::u16string(TplFindPageFormRow(731)->text), std::u16string(PAGE_FORM_TEXT_CHARS - 1, u'L'));
    EXPECT_EQ(PageFormNameTable[0].key, 731);
    // The closing zero row is still in place, which marks the end of the table for a search by
    // key.
    EXPECT_EQ(PageFormNameTable[3].key, 0);
}

// Makes sure the escape can be reached through the driver's function table and not just by a
// direct call as in the tests above.
TEST_F(Escapes, HookTableHasTheEscape)
{
    bool found = false;
    for (ULONG i = 0; i < DdiHookCount; i++)
        if (DdiHookTable[i].iFunc == INDEX_DrvEscape) found = DdiHookTable[i].pfn == (PFN)(void (*)(void))DrvEscape;
    EXPECT_TRUE(found);
}

}  // namespace

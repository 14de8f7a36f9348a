// Test support of the print-stream tests.
#include "stream_fixture.h"
#include <stdio.h>

// Gives each test a device record whose writer sends its output to memory, so that exact bytes,
// piece sizes and block counts can be compared. SetUp has to run before W() is used, since the
// writer lives inside dev_. SinkWrite adds to sink_, and FlushOut and Take hand over the bytes
// gathered there. The free functions build expected byte strings and describe mismatches.
void StreamTest::SetUp()
{
    RootTest::SetUp();
    dev_ = PdevCreateRecord((HANDLE)(uintptr_t)0x5150);
    ASSERT_NE(dev_, nullptr);
    // Any non-NULL module handle marks the output as bound; this process's own will do.
    CmdWriterBindOutput(W(), GetModuleHandleW(NULL) ? GetModuleHandleW(NULL) : (HMODULE)&sink_, (HANDLE)&sink_, SinkWrite);
}

void StreamTest::TearDown()
{
    // Disarms an allocation failure the test may have left set before the record is freed and the
    // base class tears down.
    PlatSetTestAllocFailure(0, 0);
    PdevFreeRecord(dev_);
    dev_ = nullptr;
    RootTest::TearDown();
}

BOOL WINAPI StreamTest::SinkWrite(HANDLE spool, LPVOID bytes, DWORD length, LPDWORD written)
{
    MemorySink* s = (MemorySink*)spool;
    // Taken before the push, so the first call is 0 and the default -1 of failCall and shortCall
    // matches no call. A refused call still leaves its length in pieces.
    int call = (int)s->pieces.size();
    s->pieces.push_back(length);
    if (call == s->failCall) {
        *written = 0;
        return FALSE;
    }
    DWORD n = call == s->shortCall ? length - 1 : length;
    s->bytes.append((const char*)bytes, n);
    *written = n;
    return TRUE;
}

std::string StreamTest::FlushOut()
{
    EXPECT_TRUE(CmdBufFlush(W()));
    return Take();
}

std::string StreamTest::Take()
{
    std::string out;
    // Only the bytes are emptied. The pieces stay, so a test that counts writes again has to clear
    // them itself.
    out.swap(sink_.bytes);
    return out;
}

size_t StreamTest::AllocBlocks() const
{
    size_t n = 0;
    for (PdevAllocBlock* b = dev_->allocList->newest; b; b = b->older) n++;
    return n;
}

size_t StreamTest::ChainBlocks()
{
    size_t n = 0;
    for (CmdBlock* b = W()->chainHead; b; b = b->next) n++;
    return n;
}

std::string H(const char* hex)
{
    std::string out;
    int hi = -1;
    for (const char* p = hex; *p; p++) {
        int v;
        if (*p >= '0' && *p <= '9') v = *p - '0';
        else if (*p >= 'a' && *p <= 'f') v = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F') v = *p - 'A' + 10;
        else continue;
        // A skipped character does not reset hi, so "F 0" still gives the one byte F0.
        if (hi < 0) hi = v;
        else {
            out += (char)(hi << 4 | v);
            hi = -1;
        }
    }
    return out;
}

std::string Rep(uint8_t byte, size_t n) { return std::string(n, (char)byte); }

std::string U32(uint32_t v)
{
    std::string s;
    // Lowest byte first: 0x28 becomes 28 00 00 00.
    for (int i = 0; i < 4; i++) s += (char)(v >> (8 * i));
    return s;
}

std::string Outer(uint8_t type, uint32_t length) { return std::string(1, (char)type) + Rep(0, 3) + U32(length); }

std::string Hex(const std::string& bytes, size_t limit)
{
    std::string s;
    char buf[4];
    for (size_t i = 0; i < bytes.size() && i < limit; i++) {
        snprintf(buf, sizeof buf, "%02X", (uint8_t)bytes[i]);
        if (i && i % 4 == 0) s += ' ';
        s += buf;
    }
    if (bytes.size() > limit) s += " ...";
    return s;
}

long FirstDiff(const std::string& a, const std::string& b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i]) return (long)i;
    // When one string is a prefix of the other, the shorter length is the offset: "ab" against
    // "abc" gives 2.
    return a.size() == b.size() ? -1 : (long)n;
}

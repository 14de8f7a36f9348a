// Test support of the print-stream tests: a bare device record whose writer is bound to a
// memory sink that records every piece handed to the output, and byte helpers.
#pragma once
#include "test_root.h"
#include <stdint.h>
#include <string>
#include <vector>
#include "cmd_encoders.h"
#include "gr_device.h"
#include "stream_records.h"

// What the output received: the bytes and the size of every write call. A call can be made to
// fail (FALSE) or to come up short by one byte.
struct MemorySink {
    std::string bytes;
    std::vector<DWORD> pieces;
    int failCall = -1;   // index of the write call that returns FALSE
    int shortCall = -1;  // index of the write call that reports one byte less
};

class StreamTest : public RootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    CommandWriter* W() { return &dev_->writer; }
    // Flushes the writer and returns what the output received since the last call (or Take).
    std::string FlushOut();
    // Returns and forgets what the output received so far.
    std::string Take();
    // Number of blocks in the device's allocation list (the device record is one of them).
    size_t AllocBlocks() const;
    // Number of blocks in the writer's chain.
    size_t ChainBlocks();

    static BOOL WINAPI SinkWrite(HANDLE spool, LPVOID bytes, DWORD length, LPDWORD written);

    PDEV* dev_ = nullptr;
    MemorySink sink_;
};

// Bytes from hex text; blanks are ignored ("10 00 01 00 28000000").
std::string H(const char* hex);
// `n` copies of a byte.
std::string Rep(uint8_t byte, size_t n);
// An outer record header {type, 0, 0, 0, length}.
std::string Outer(uint8_t type, uint32_t length);
// The little-endian bytes of a 32-bit value.
std::string U32(uint32_t v);
// Hex text of bytes for failure messages (at most `limit` bytes).
std::string Hex(const std::string& bytes, size_t limit = 96);
// Offset of the first difference, or -1.
long FirstDiff(const std::string& a, const std::string& b);

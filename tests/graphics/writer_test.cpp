// The command writer: block chain and block sizes, flush order and framing into command-block
// records, the 1 MiB flush inside a reservation, raw pass-through, the output's 4,096-byte
// pieces and what a failing or short write does to the device.
#include "stream_fixture.h"
#include <string.h>

namespace {

class Writer : public StreamTest {
protected:
    // Reserves a record of `size` bytes filled with `fill` and returns its address.
    BYTE* Put(DWORD size, uint8_t fill)
    {
        BYTE* p = CmdBufReserve(W(), size);
        if (p) memset(p, fill, size);
        return p;
    }
    static size_t Capacity(const CmdBlock* b) { return (size_t)(b->end - (const BYTE*)(b + 1)); }
    static size_t Used(const CmdBlock* b) { return (size_t)(b->writePos - (const BYTE*)(b + 1)); }
};

TEST_F(Writer, FlushWithNothingPendingWritesNothing)
{
    EXPECT_TRUE(CmdBufFlush(W()));
    EXPECT_TRUE(sink_.pieces.empty());
    // Also after a reset and after records that were flushed already.
    ASSERT_TRUE(CmdPutPageEnd(W()));
    ASSERT_TRUE(CmdBufFlush(W()));
    sink_.pieces.clear();
    EXPECT_TRUE(CmdBufFlush(W()));
    EXPECT_TRUE(sink_.pieces.empty());
}

TEST_F(Writer, RefusesEmptyAndUnalignedReservations)
{
    EXPECT_EQ(CmdBufReserve(W(), 0), nullptr);
    EXPECT_EQ(CmdBufReserve(W(), 6), nullptr);
    EXPECT_EQ(W()->pending, 0u);
    EXPECT_EQ(W()->recordCount, 0);
}

TEST_F(Writer, BlockSizesFollowTheRecordThatNeedsThem)
{
    struct Case {
        DWORD first;  // reserved first, in the first block
        DWORD size;   // the record that follows
        bool newBlock;
        size_t capacity;  // data capacity of the tail block afterwards
    } cases[] = {
        {CMD_BLOCK_QUANTUM - 8, 4, false, CMD_BLOCK_QUANTUM},
        {CMD_BLOCK_QUANTUM - 4, 4, true, CMD_BLOCK_QUANTUM},  // exactly the space left: new block
        {0, CMD_BLOCK_QUANTUM, true, CMD_BLOCK_QUANTUM},      // a whole block's worth
        {0, 20000, true, 20480},                              // 20,504 bytes with the header
        {0, 20480, true, 20480},
        {0, 20484, true, 30720},
        {4, CMD_BLOCK_QUANTUM - 8, false, CMD_BLOCK_QUANTUM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.size);
        CmdBufReset(W());
        if (c.first) { ASSERT_NE(Put(c.first, 1), nullptr); }
        BYTE* p = Put(c.size, 2);
        ASSERT_NE(p, nullptr);
        CmdBlock* tail = W()->chainTail;
        EXPECT_EQ(tail != W()->chainHead, c.newBlock);
        EXPECT_EQ(Capacity(tail), c.capacity);
        EXPECT_EQ(p, c.newBlock ? (BYTE*)(tail + 1) : W()->firstBlock.data + c.first);
        EXPECT_EQ(W()->pending, c.first + c.size);
        EXPECT_EQ(W()->recordCount, c.first ? 2 : 1);
        CmdBufFreeBlocks(W());
    }
}

TEST_F(Writer, FlushSendsEveryBlockInChainOrderAndFreesTheFurtherOnes)
{
    // First block: two records; a second block of 20,480 with two records; a third of 10,240.
    ASSERT_TRUE(Put(8000, 0xA1));
    ASSERT_TRUE(Put(2000, 0xA2));
    ASSERT_TRUE(Put(20000, 0xB1));  // does not fit the 240 bytes left
    ASSERT_TRUE(Put(400, 0xB2));    // fits behind it
    ASSERT_TRUE(Put(100, 0xC1));    // 80 bytes left: new block
    EXPECT_EQ(ChainBlocks(), 3u);
    EXPECT_EQ(AllocBlocks(), 3u);  // the device record and the two further blocks
    EXPECT_EQ(W()->recordCount, 5);

    std::string out = FlushOut();
    std::string want = Outer(0xF5, 10000) + Rep(0xA1, 8000) + Rep(0xA2, 2000) + Outer(0xF5, 20400) + Rep(0xB1, 20000) +
                       Rep(0xB2, 400) + Outer(0xF5, 100) + Rep(0xC1, 100);
    EXPECT_EQ(out.size(), want.size());
    EXPECT_EQ(FirstDiff(out, want), -1);
    EXPECT_EQ(AllocBlocks(), 1u);
    EXPECT_EQ(ChainBlocks(), 1u);
    EXPECT_EQ(W()->chainTail, W()->chainHead);
    EXPECT_EQ(W()->pending, 0u);
    EXPECT_EQ(W()->recordCount, 0);
    EXPECT_EQ(Used(W()->chainHead), 0u);
}

TEST_F(Writer, MoreThanOneMebibytePendingFlushesBeforeTheNextBlock)
{
    ASSERT_TRUE(Put(CMD_FLUSH_THRESHOLD, 0x11));  // a block of its own; 1 MiB pending is not more
    ASSERT_TRUE(Put(CMD_BLOCK_QUANTUM, 0x22));    // new block, no flush yet
    EXPECT_TRUE(sink_.bytes.empty());
    EXPECT_EQ(ChainBlocks(), 3u);
    ASSERT_TRUE(Put(8, 0x33));  // needs a block with more than 1 MiB pending
    std::string first = Take();
    EXPECT_EQ(first, Outer(0xF5, 0) + Outer(0xF5, CMD_FLUSH_THRESHOLD) + Rep(0x11, CMD_FLUSH_THRESHOLD) +
                         Outer(0xF5, CMD_BLOCK_QUANTUM) + Rep(0x22, CMD_BLOCK_QUANTUM));
    // The new block follows the emptied first block, which goes out as an empty command block.
    EXPECT_EQ(W()->pending, 8u);
    EXPECT_EQ(ChainBlocks(), 2u);
    EXPECT_EQ(FlushOut(), Outer(0xF5, 0) + Outer(0xF5, 8) + Rep(0x33, 8));
}

TEST_F(Writer, FailedFlushInsideAReservationFailsIt)
{
    ASSERT_TRUE(Put(CMD_FLUSH_THRESHOLD + 4, 0x11));
    sink_.failCall = 0;
    EXPECT_EQ(Put(CMD_BLOCK_QUANTUM, 0x22), nullptr);
    EXPECT_TRUE(dev_->stateFlags & PDEV_STATE_OUTPUT_FAILED);
    // The chain was emptied and its blocks given back all the same.
    EXPECT_EQ(AllocBlocks(), 1u);
    EXPECT_EQ(W()->pending, 0u);
}

TEST_F(Writer, NoMemoryForABlockFailsTheReservationAndKeepsTheRecords)
{
    ASSERT_TRUE(Put(10000, 0x44));
    PlatSetTestAllocFailure(0, 1);
    EXPECT_EQ(Put(400, 0x55), nullptr);
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(W()->pending, 10000u);
    EXPECT_EQ(W()->recordCount, 1);
    EXPECT_TRUE(Put(200, 0x66));  // fits the first block
    EXPECT_EQ(FlushOut(), Outer(0xF5, 10200) + Rep(0x44, 10000) + Rep(0x66, 200));
}

TEST_F(Writer, EndRecordGivesBackTheRestOfAReservation)
{
    BYTE* p = Put(400, 0x77);
    ASSERT_TRUE(p);
    CmdBufEndRecord(W(), p + 22);  // rounded up to 24
    EXPECT_EQ(Used(W()->chainTail), 24u);
    CmdBufEndRecord(W(), p + 100);  // beyond what is written: ignored
    CmdBufEndRecord(W(), p - 4);    // before the block: ignored
    EXPECT_EQ(Used(W()->chainTail), 24u);
    BYTE* q = Put(4, 0x78);
    EXPECT_EQ(q, p + 24);
    // In a further block the end is taken relative to that block.
    ASSERT_TRUE(Put(CMD_BLOCK_QUANTUM - 32, 0x79));
    BYTE* r = Put(64, 0x7A);
    ASSERT_NE(W()->chainTail, W()->chainHead);
    CmdBufEndRecord(W(), r + 8);
    EXPECT_EQ(Used(W()->chainTail), 8u);
    std::string out = FlushOut();
    EXPECT_EQ(out, Outer(0xF5, 24 + 4 + CMD_BLOCK_QUANTUM - 32) + Rep(0x77, 24) + Rep(0x78, 4) +
                       Rep(0x79, CMD_BLOCK_QUANTUM - 32) + Outer(0xF5, 8) + Rep(0x7A, 8));
}

TEST_F(Writer, RawPassThroughDropsTheFirstPageOnly)
{
    dev_->rawPassThrough = 1;
    struct Case {
        INT32 pageCount;
        bool sent;
    } cases[] = {{1, false}, {2, true}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageCount);
        dev_->pageCount = c.pageCount;
        ASSERT_TRUE(CmdPutPageStart(W(), 10, 20, 600, 600));
        ASSERT_TRUE(Put(CMD_BLOCK_QUANTUM, 0x12));
        EXPECT_TRUE(CmdBufFlush(W()));
        EXPECT_EQ(!sink_.bytes.empty(), c.sent);
        EXPECT_EQ(AllocBlocks(), 1u);
        EXPECT_EQ(W()->pending, 0u);
        Take();
    }
}

TEST_F(Writer, OutputSeesPiecesOfAtMost4096Bytes)
{
    struct Case {
        DWORD length;
        std::vector<DWORD> pieces;
    } cases[] = {
        {10000, {4096, 4096, 1808}}, {4096, {4096}}, {4097, {4096, 1}}, {1, {1}}, {0, {}},
    };
    std::string data(10000, 0);
    for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 31);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        sink_.pieces.clear();
        Take();
        EXPECT_TRUE(OutWriteBytes(W(), data.data(), c.length));
        EXPECT_EQ(sink_.pieces, c.pieces);
        EXPECT_EQ(Take(), data.substr(0, c.length));
    }
    EXPECT_FALSE(dev_->stateFlags & PDEV_STATE_OUTPUT_FAILED);
}

TEST_F(Writer, FailedOrShortWriteSetsOutputFailedAndStops)
{
    struct Case {
        int failCall, shortCall;
        size_t calls;
    } cases[] = {{-1, 1, 2}, {1, -1, 2}, {0, -1, 1}, {-1, 2, 3}};
    std::string data(10000, 'q');
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fail " << c.failCall << " short " << c.shortCall);
        dev_->stateFlags = PDEV_STATE_DOC_STARTED;
        sink_.pieces.clear();
        sink_.failCall = c.failCall;
        sink_.shortCall = c.shortCall;
        EXPECT_FALSE(OutWriteBytes(W(), data.data(), 10000));
        EXPECT_EQ(sink_.pieces.size(), c.calls);
        EXPECT_EQ(dev_->stateFlags, PDEV_STATE_DOC_STARTED | PDEV_STATE_OUTPUT_FAILED);
    }
}

TEST_F(Writer, FailedWriteDuringAFlushEndsIt)
{
    ASSERT_TRUE(Put(CMD_BLOCK_QUANTUM - 4, 1));
    ASSERT_TRUE(Put(4000, 2));
    ASSERT_TRUE(Put(CMD_BLOCK_QUANTUM, 3));
    // Calls: header 1, 3 pieces of block 1, header 2, piece of block 2 (short), ...
    sink_.shortCall = 5;
    EXPECT_FALSE(CmdBufFlush(W()));
    EXPECT_EQ(sink_.pieces.size(), 6u);
    EXPECT_TRUE(dev_->stateFlags & PDEV_STATE_OUTPUT_FAILED);
    EXPECT_EQ(AllocBlocks(), 1u);
    EXPECT_EQ(W()->pending, 0u);
}

TEST_F(Writer, WithoutABoundOutputBytesAreDropped)
{
    struct Case {
        bool module, function;
    } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        CmdWriterBindOutput(W(), c.module ? (HMODULE)&sink_ : NULL, (HANDLE)&sink_, c.function ? SinkWrite : NULL);
        ASSERT_TRUE(CmdPutPageEnd(W()));
        EXPECT_TRUE(CmdBufFlush(W()));
        EXPECT_TRUE(OutWriteBytes(W(), "abc", 3));
        EXPECT_TRUE(sink_.pieces.empty());
    }
    EXPECT_EQ(dev_->stateFlags, 0u);
}

TEST_F(Writer, RecordHeaderAndDeviceRecord)
{
    EXPECT_TRUE(OutWriteRecordHeader(W(), 0xF7, 0x01020304));
    EXPECT_EQ(Take(), H("F7 000000 04030201"));
    EXPECT_TRUE(PdevIsValid(dev_));
    EXPECT_EQ(W()->device, dev_);
    EXPECT_EQ(W()->printer, dev_->printer);
    dev_->magicTail = 0;
    EXPECT_FALSE(PdevIsValid(dev_));
    dev_->magicTail = PDEV_MAGIC;
    dev_->magicHead++;
    EXPECT_FALSE(PdevIsValid(dev_));
    dev_->magicHead = PDEV_MAGIC;
    EXPECT_FALSE(PdevIsValid(nullptr));
}

TEST_F(Writer, AllocationListFreesSingleBlocksAndIgnoresStrangers)
{
    PdevAllocList* list = dev_->allocList;
    void* a = PdevAlloc(list, 16);
    void* b = PdevAlloc(list, 0);
    void* c = PdevAlloc(list, 100);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(AllocBlocks(), 4u);
    int stranger = 0;
    PdevFreeBlock(list, &stranger);
    PdevFreeBlock(list, nullptr);
    EXPECT_EQ(AllocBlocks(), 4u);
    PdevFreeBlock(list, b);
    EXPECT_EQ(AllocBlocks(), 3u);
    PdevFreeBlock(list, b);  // already gone
    EXPECT_EQ(AllocBlocks(), 3u);
    PlatSetTestAllocFailure(0, 1);
    EXPECT_EQ(PdevAlloc(list, 8), nullptr);
    // A device record fails without its list and without its own block (the list is freed).
    PlatSetTestAllocFailure(0, 1);
    EXPECT_EQ(PdevCreateRecord(NULL), nullptr);
    PlatSetTestAllocFailure(1, 1);
    EXPECT_EQ(PdevCreateRecord(NULL), nullptr);
    PlatSetTestAllocFailure(0, 0);
    // a and c go with the list in TearDown.
}

}  // namespace

// Text records: the template writer's size and fill passes, the record framing, the page
// header's page-start record, and every way the writer can fail (nothing is sent then, and the
// buffer goes back to the allocation list).
#include "stream_fixture.h"
#include <string.h>

namespace {

// A template writer whose behaviour the test sets.
struct FakeTemplate {
    std::string text = "@PJL ENTER LANGUAGE = VPLX\r\n";
    // A negative value makes that pass fail.
    int sizeResult = 0, fillResult = 0;
    long fillDelta = 0;  // reported fill count minus the size
    int calls = 0;
    DWORD capacitySeen = 0;
};
// The tests pass a null context, so the callback finds its settings through this pointer.
FakeTemplate* g_tpl;

// Plays both passes of the protocol: a null buffer asks for the size only, and any other call
// copies the text and reports how much was filled.
int TemplateWriter(DriverContext* ctx, DWORD capacity, BYTE* buffer, DWORD* size)
{
    FakeTemplate* t = g_tpl;
    t->calls++;
    if (!buffer) {
        *size = (DWORD)t->text.size();
        return t->sizeResult;
    }
    t->capacitySeen = capacity;
    if (t->fillResult < 0) return t->fillResult;
    // The copy is held to the capacity, but the count reported below is not. A fillDelta of 1 can
    // thus claim one byte too many without writing it.
    size_t n = t->text.size() < capacity ? t->text.size() : capacity;
    memcpy(buffer, t->text.data(), n);
    buffer[n] = 0;  // the writer leaves room for the terminator
    *size = (DWORD)((long)t->text.size() + t->fillDelta);
    return t->fillResult;
}

class TextRecord : public StreamTest {
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        // Set again for each test, because every test has its own fixture object and so its own
        // tpl_.
        g_tpl = &tpl_;
    }
    FakeTemplate tpl_;
};

TEST_F(TextRecord, WritesHeaderAndPayload)
{
    struct Case {
        BYTE type;
        const char* text;
    } cases[] = {{0xF3, "@PJL JOB\r\n"}, {0xF1, "@PJL EOJ\r\n\x1B%-12345X"}, {0xF4, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        tpl_.text = c.text;
        tpl_.calls = 0;
        // Take leaves the pieces of the previous case in place, and the count of 1 below is meant
        // for this case alone.
        sink_.pieces.clear();
        EXPECT_TRUE(OutWriteTextRecord(W(), nullptr, c.type, TemplateWriter));
        // One size pass and one fill pass, also for the empty text, which goes out as a bare
        // header of length 0.
        EXPECT_EQ(tpl_.calls, 2);
        EXPECT_EQ(tpl_.capacitySeen, strlen(c.text));
        EXPECT_EQ(Take(), Outer(c.type, (uint32_t)strlen(c.text)) + c.text);
        EXPECT_EQ(sink_.pieces.size(), 1u) << "header and payload in one write";
        // The one block left is the device record itself, so the text buffer has been given back.
        EXPECT_EQ(AllocBlocks(), 1u);
    }
}

TEST_F(TextRecord, LongTextGoesOutIn4096BytePieces)
{
    tpl_.text = std::string(9000, 'P');
    EXPECT_TRUE(OutWriteTextRecord(W(), nullptr, 0xF3, TemplateWriter));
    // The 8 header bytes count towards the first piece: 8 + 9000 = 9008 = 4096 + 4096 + 816.
    EXPECT_EQ(sink_.pieces, (std::vector<DWORD>{4096, 4096, 816}));
    EXPECT_EQ(Take(), Outer(0xF3, 9000) + tpl_.text);
}

TEST_F(TextRecord, FailuresSendNothing)
{
    struct Case {
        const char* name;
        int sizeResult, fillResult;
        long fillDelta;
        bool noMemory, noWriter;
    } cases[] = {
        {"size pass fails", -1, 0, 0, false, false},
        {"fill pass fails", 0, -2, 0, false, false},
        {"fill reports more than its size", 0, 0, 1, false, false},
        {"no memory for the buffer", 0, 0, 0, true, false},
        {"no template writer", 0, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tpl_.sizeResult = c.sizeResult;
        tpl_.fillResult = c.fillResult;
        tpl_.fillDelta = c.fillDelta;
        if (c.noMemory) PlatSetTestAllocFailure(0, 1);
        EXPECT_FALSE(OutWriteTextRecord(W(), nullptr, 0xF3, c.noWriter ? nullptr : TemplateWriter));
        // Disarmed right after the call, so that the next case does not inherit the failure.
        PlatSetTestAllocFailure(0, 0);
        EXPECT_TRUE(sink_.pieces.empty());
        EXPECT_EQ(AllocBlocks(), 1u);
    }
    // None of these failures reached the output, so the output-failed flag must stay clear, unlike
    // after a failed write.
    EXPECT_EQ(dev_->stateFlags, 0u);
}

TEST_F(TextRecord, ShorterFillSendsWhatWasFilled)
{
    tpl_.text = "@PJL RESET\r\n";
    // The text has 12 bytes and the fill reports 10, so the header says 10 and the CR LF stays
    // behind.
    tpl_.fillDelta = -2;
    EXPECT_TRUE(OutWriteTextRecord(W(), nullptr, 0xF4, TemplateWriter));
    EXPECT_EQ(Take(), Outer(0xF4, 10) + "@PJL RESET");
}

TEST_F(TextRecord, FailedWriteSetsOutputFailed)
{
    // The sink returns TRUE here but reports one byte less, so the writer has to compare the count
    // as well as the result.
    sink_.shortCall = 0;
    EXPECT_FALSE(OutWriteTextRecord(W(), nullptr, 0xF3, TemplateWriter));
    EXPECT_TRUE(dev_->stateFlags & PDEV_STATE_OUTPUT_FAILED);
    EXPECT_EQ(AllocBlocks(), 1u);
}

TEST_F(TextRecord, PageHeaderIsFollowedByThePageStartRecord)
{
    tpl_.text = "@PJL SET PAGE\r\n";
    EXPECT_TRUE(OutWritePageHeaderText(W(), nullptr, TemplateWriter));
    // The header text is 15 bytes long. The page-start record after it is a bare 8-byte header of
    // type F0 with length 0.
    EXPECT_EQ(Take(), Outer(0xF4, 15) + tpl_.text + H("F0 000000 00000000"));
    // A failed header text writes no page-start record.
    tpl_.sizeResult = -1;
    EXPECT_FALSE(OutWritePageHeaderText(W(), nullptr, TemplateWriter));
    EXPECT_TRUE(Take().empty());
}

}  // namespace

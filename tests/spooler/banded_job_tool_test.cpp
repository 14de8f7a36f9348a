// A job printed as an image on the shipped model (the page's "print as image" switch,
// vdmImagePrint): vplxprint draws each page once per band as GDI does, and the printer gets
// every band as an image at its place, taken from the band's own origin, with the text on it.
#include "demo_tool_fixture.h"
#include "stream_decode.h"
#include "stream_records.h"
#include <fstream>

namespace {

class BandedJobToolTest : public DemoToolTest {
protected:
    void SetUp() override
    {
        DemoToolTest::SetUp();
        // Text near the top of each of the page's three bands.
        std::ofstream(scratch_ + "/text.vps") << "font sans 100\nbrush solid 000000\n"
                                                 "text 200 300 First band\ntext 200 1500 Second band\n"
                                                 "text 200 2800 Third band\n";
    }
    // A monochrome postcard job printed with the options; its stream decoded.
    StreamDecoded Print(const std::string& options)
    {
        StreamDecoded d;
        std::string bytes = PrintJob("--set dmPaperSize=IDS_PAPERSIZE_POSTCARD2 --set dmColor=IDS_MONO " + options);
        EXPECT_TRUE(StreamDecode((const uint8_t*)bytes.data(), bytes.size(), &d)) << d.errors << " errors";
        return d;
    }
    static std::string JobHeader(const StreamDecoded& d)
    {
        for (const StreamOuterRecord& o : d.outer)
            if (o.type == STREAM_REC_JOB_HEADER) return std::string(o.payload.begin(), o.payload.end());
        return "";
    }
};

// "band height = (307200 / row bytes) rounded down to a multiple of 32, plus 32", row bytes of a
// one-bit row "((width + 31) / 32) x 4".
uint32_t BandHeight(uint32_t width) { return 307200 / ((width + 31) / 32 * 4) / 32 * 32 + 32; }

uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

}  // namespace

// "vdmImagePrint (item 174): non-zero = banded raster surface"; "its bits are sent as image
// records at that place"; "send: target (x0, y0, W, H), source (0, 0, W, H)"; "the image record
// gets the raster-mode mark". The switch has no command: the job header is the vector job's.
TEST_F(BandedJobToolTest, PageOfTextGoesAsBandImagesWithTheText)
{
    StreamDecoded vector = Print(""), banded = Print("--script text.vps --set vdmImagePrint=1");
    std::string header = JobHeader(banded);
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header, JobHeader(vector)) << "the page printed as an image sends no line of its own";
    EXPECT_EQ(header.find("IMAGESMOOTHING"), std::string::npos);
    std::vector<uint32_t> tops;
    uint32_t band = 0;
    for (const StreamInnerRecord& r : banded.inner) {
        if (r.bytes[0] != CMD_OP_IMAGE) continue;
        const std::vector<uint8_t>& b = r.bytes;
        SCOPED_TRACE(testing::Message() << "the band at " << U32At(b, CMD_IMAGE_OFS_DST_TOP));
        tops.push_back(U32At(b, CMD_IMAGE_OFS_DST_TOP));
        EXPECT_TRUE(b[CMD_IMAGE_OFS_FLAGS_MID] & CMD_IMAGE_RASTER_MARK);
        EXPECT_EQ(U32At(b, CMD_IMAGE_OFS_SRC_X), 0u);
        EXPECT_EQ(U32At(b, CMD_IMAGE_OFS_SRC_Y), 0u);
        uint32_t width = U32At(b, CMD_IMAGE_OFS_SRC_WIDTH);
        band = BandHeight(width);
        EXPECT_EQ(U32At(b, CMD_IMAGE_OFS_ROWS), band);
        // A monochrome page: grey pixels of a byte each, rows of the band's width. The band's
        // line of text is black on white.
        ASSERT_EQ(b[CMD_IMAGE_OFS_FORMAT], CMD_IMAGE_NO_PALETTE | CMD_IMAGE_GREY | CMD_IMAGE_FMT_8BPP);
        size_t rowBytes = (width + 3) / 4 * 4, dark = 0;
        const uint8_t* px = b.data() + CMD_IMAGE_HEADER_BYTES;
        for (size_t row = 0; row < band && dark < 1000 && CMD_IMAGE_HEADER_BYTES + (row + 1) * rowBytes <= b.size(); row++)
            for (size_t x = 0; x < width; x++) dark += px[row * rowBytes + x] < 0x80;
        EXPECT_GE(dark, 1000u) << "the band came out empty";
    }
    EXPECT_EQ(tops, (std::vector<uint32_t>{0, band, 2 * band}));
    // The vector job draws its text as text records, with no band images.
    size_t images = 0;
    for (const StreamInnerRecord& r : vector.inner) images += r.bytes[0] == CMD_OP_IMAGE;
    EXPECT_EQ(images, 0u);
}

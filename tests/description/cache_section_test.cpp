// Damage in each section of a cache file, one section at a time. A block whose bytes changed
// (a flipped byte anywhere in the section, the file cut at the section's start) fails its
// checksum or its size test at the load; a block made hostile in the section and sealed again
// is refused at the load or at the first use of the section, whichever checks it. Either way
// the cache file is rebuilt from the description, and what the driver gets is what a clean load
// of the model gives: the same image, and the same cache file written again.
#include "image_fixture.h"

namespace {

// Where a section of a block lies.
struct Extent {
    UINT32 index;
    BYTE kind;
    UINT64 start, end;
};

std::vector<Extent> Sections(const std::string& b)
{
    std::vector<Extent> out;
    const size_t table = b.size() - DESC_SEAL_SIZE - DESC_SECTIONS_SIZE;
    UINT64 at = DESC_HEADER_SIZE;
    for (UINT32 i = 0; i < DESC_SECTION_COUNT; i++) {
        UINT32 end;
        memcpy(&end, &b[table + 4 * i], 4);
        out.push_back({i, DescImageSectionKind(i), at, end});
        at = end;
    }
    return out;
}

void Put64(std::string& b, UINT64 at, UINT64 v) { memcpy(&b[at], &v, 8); }
void Put16(std::string& b, UINT64 at, UINT16 v) { memcpy(&b[at], &v, 2); }
void FixSize(std::string& b)
{
    UINT32 size = (UINT32)b.size();
    memcpy(&b[offsetof(DescImageHeader, imageSize)], &size, 4);
}

// A reference that reaches no record of any section: an offset inside the header.
const UINT64 kIntoTheHeader = 8;

}  // namespace

class CacheSectionTest : public ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        text_ = ModelText();
        PutFile(kData, text_);
        std::string block = Block(text_);
        ASSERT_FALSE(block.empty());
        good_ = Stamped(block, kData, u"9.00");
        ImagePtr parsed = Build(text_);
        ASSERT_TRUE(parsed);
        clean_ = DumpOf(parsed.get());
        sections_ = Sections(good_);
    }
    // A new process (empty list) that finds `bytes` as the cache file and loads the model;
    // when the load uses the file, the first use of every section follows.
    DescriptionImage* LoadWith(const std::string& bytes, DescLoadReport* report, bool* refusedAtFirstUse)
    {
        DescFreeAllCachedImages();
        PutFile(kCache, bytes);
        DescriptionImage* image = DescLoadImageFromFile(kData, u"9.00", report);
        *refusedAtFirstUse = false;
        if (image && report->source == DESC_SOURCE_CACHE) {
            *refusedAtFirstUse = !DescImageRulesChecked(image);
            if (*refusedAtFirstUse) {
                // Nothing of the refused part is handed out.
                EXPECT_EQ(DescImageFirstRuleSet(image), nullptr);
                EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_CORRUPT);
                // The next load of the description replaces the image.
                image = DescLoadImageFromFile(kData, u"9.00", report);
                EXPECT_EQ(report->cache, DESC_CACHE_MALFORMED);
                EXPECT_TRUE(report->cacheDeleted);
            }
        }
        return image;
    }
    // What the driver ends with equals a clean load: the parsed image, the cache file rebuilt.
    void ExpectRebuilt(const DescriptionImage* image, const DescLoadReport& report)
    {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(report.source, DESC_SOURCE_PARSED);
        EXPECT_TRUE(report.cacheWritten);
        EXPECT_EQ(DumpOf(image), clean_);
        EXPECT_EQ(FileBytes(kCache), good_);
        EXPECT_TRUE(DescImageRulesChecked(image));
        // And the file written again loads in the next process.
        DescFreeAllCachedImages();
        DescLoadReport again;
        DescriptionImage* next = DescLoadImageFromFile(kData, u"9.00", &again);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(again.source, DESC_SOURCE_CACHE);
        EXPECT_TRUE(DescImageRulesChecked(next));
        EXPECT_EQ(DumpOf(next), clean_);
    }
    static constexpr const char16_t* kData = u"C:\\Queue\\VX95D171.vpd";
    static constexpr const char16_t* kCache = u"C:\\Queue\\VX95D171.BCS";
    std::string text_, good_, clean_;
    std::vector<Extent> sections_;
};

// The model fills most sections; a section it leaves empty cannot be damaged here.
TEST_F(CacheSectionTest, TheModelFillsTheSectionsTheseTestsDamage)
{
    int filled = 0;
    for (const Extent& s : sections_) filled += s.end > s.start;
    EXPECT_GE(filled, DESC_SECTION_COUNT - 2);
    EXPECT_EQ(sections_.back().end, good_.size() - DESC_SEAL_SIZE - DESC_SECTIONS_SIZE);
}

// "Cache file ... too short, of the wrong size ...: the description is parsed again", and a
// changed byte fails the checksum: in every section, at its middle and last byte, and with the
// file cut at the section's start (its size field renewed; a size field that disagrees with
// the length is refused by the size test, the load test's case).
TEST_F(CacheSectionTest, AChangedOrCutSectionFailsTheLoadAndIsRebuilt)
{
    for (const Extent& s : sections_) {
        if (s.end == s.start) continue;
        SCOPED_TRACE("section " + std::to_string(s.index) + " (kind " + std::to_string(s.kind) + ")");
        const struct {
            const char* name;
            DescCacheResult result;
            std::function<void(std::string&)> damage;
        } cases[] = {
            {"middle byte flipped", DESC_CACHE_CHECKSUM, [&](std::string& b) { b[(s.start + s.end) / 2] ^= 0x40; }},
            {"last byte flipped", DESC_CACHE_CHECKSUM, [&](std::string& b) { b[s.end - 1] ^= 0x80; }},
            // The size field told the new length: the seal is gone with the cut.
            {"cut at the section's start, size field renewed", DESC_CACHE_CHECKSUM,
             [&](std::string& b) {
                 b.resize(s.start);
                 if (b.size() >= DESC_IMAGE_MIN_SIZE) FixSize(b);
             }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            std::string bytes = good_;
            c.damage(bytes);
            DescCacheResult expected = c.result;
            // A block cut below the smallest one is refused by its size, whatever its size field says.
            if (bytes.size() < DESC_IMAGE_MIN_SIZE) expected = DESC_CACHE_BAD_SIZE;
            DescLoadReport report;
            bool late = false;
            DescriptionImage* image = LoadWith(bytes, &report, &late);
            EXPECT_FALSE(late);
            EXPECT_EQ(report.cache, expected);
            ExpectRebuilt(image, report);
        }
    }
}

// A section made hostile by its writer, with a right checksum: a reference of its first record
// (or, for texts, programs and name arrays, the bytes the check relies on) no longer checks. The
// load refuses the block, or, for the sections checked at their first use, that use does; the
// next load rebuilds. Sections that hold no reference and no terminator (numeric and string
// values, tray papers, command strings) are covered by the checksum above.
TEST_F(CacheSectionTest, AHostileSectionIsRefusedAtTheLoadOrAtItsFirstUse)
{
    int atLoad = 0, atFirstUse = 0;
    for (const Extent& s : sections_) {
        if (s.end == s.start) continue;
        std::function<void(std::string&)> corrupt;
        const UINT32 size = DescImageRecordSize(s.kind);
        switch (s.kind) {
        case DRK_NUMERIC:
        case DRK_STRING:
        case DRK_U16S:
        case DRK_BYTES: continue;
        case DRK_BOOLEAN:
        case DRK_FONT:
            // The first reference of these records is their second word.
            corrupt = [&](std::string& b) { Put64(b, s.start + 8, kIntoTheHeader); };
            break;
        case DRK_TEXT:
        case DRK_WTEXT:
            // A text section ends with its terminator: without it a text could run out of it.
            corrupt = [&](std::string& b) { Put16(b, s.end - 2, 0x4141); };
            break;
        case DRK_PROGRAM:
            corrupt = [&](std::string& b) { Put16(b, s.start, 9); };  // no such op
            break;
        case DRK_TEXTREFS:
        case DRK_FONTREFS: corrupt = [&](std::string& b) { Put64(b, s.start, kIntoTheHeader); }; break;
        default:
            ASSERT_NE(size, 0u) << (int)s.kind;
            // Every other record starts with a reference (a link or a condition).
            corrupt = [&](std::string& b) { Put64(b, s.start, kIntoTheHeader); };
            break;
        }
        SCOPED_TRACE("section " + std::to_string(s.index) + " (kind " + std::to_string(s.kind) + ")");
        std::string bytes = good_;
        corrupt(bytes);
        Reseal(bytes);
        ASSERT_NE(bytes, good_);
        DescLoadReport report;
        bool late = false;
        DescriptionImage* image = LoadWith(bytes, &report, &late);
        if (!late) { EXPECT_EQ(report.cache, DESC_CACHE_MALFORMED); }
        (late ? atFirstUse : atLoad)++;
        ExpectRebuilt(image, report);
    }
    // Both ways of refusal were met.
    EXPECT_GT(atLoad, 0);
    EXPECT_GT(atFirstUse, 0);
}

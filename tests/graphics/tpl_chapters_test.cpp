// The chapter lines (special 11) and the option texts of settings they use.
#include "tpl_fixture.h"
#include <functional>
#include "tpl_chapters.h"
#include "settings/base/devmode_doc_state.h"

namespace {

// The blank before the line end belongs to the compared text, as it does in the option texts of
// setting 58.
std::string Pjl(const std::string& key, const std::string& value) { return "@PJL SET " + key + " = " + value + " \r\n"; }

// One row of a test's chapter table. SetChapters copies it into a TplChapterRecord and turns the
// tray name into an option index.
struct Chapter {
    INT16 page;
    const char* tray;  // value name of the tray option
    // As the expected lines show, kind 0 gives a page number with COPY for mode 1 or BLANK for
    // mode 0, kind 1 gives BREAK, and kind 3 gives a start and an end taken from range.
    BYTE kind, mode;
    const char16_t* range;
};

// Expands special 11 for a Boolean feature made here and compares the whole text. A case chooses
// the chapter-tray feature, fills the chapter table through SetChapters and may store 1 for
// setting 58; Lines then runs the expansion. The feature swap edits the header of the open image,
// so RestoreChapterTray has to put the model's own node back while ctx_ is still usable.
class Chapters : public TemplateTest {
public:
    void SetUp() override
    {
        TemplateTest::SetUp();
        Open();
        on_ = "CHON\r\n";
        off_ = "CHOFF\r\n";
        // The record borrows these buffers, so on_ and off_ are members and must not be changed
        // while the feature is in use.
        record_.onCommand = on_.data();
        record_.offCommand = off_.data();
        feature_.node.type = DESC_TYPE_BOOLEAN;
        feature_.node.valueRecord = &record_;
    }
    void TearDown() override
    {
        // Comes before the base class tears down, because it writes through ctx_.
        RestoreChapterTray();
        TemplateTest::TearDown();
    }
    // The chapter-tray setting (1003) takes its commands from the paper-source feature, whose
    // stored values the cases give (the model's own chapter tray stores its trays' option codes).
    void ChapterTrayFeature()
    {
        FeatureNode** slot = DescHeaderSlot(&ctx_->image->header, 1003);
        // Only the first call saves the node. A later call could find a replacement in the slot
        // and must not take that for the model's own.
        if (!ownTraySaved_) {
            ownTray_ = *slot;
            ownTraySaved_ = true;
        }
        *slot = (FeatureNode*)Node("VPD_IDC_PRESET_CHOICE_SOURCETRAY");
    }
    // A model without a chapter-tray feature.
    void NoChapterTrayFeature()
    {
        // Called for its side effect of saving the model's node, which clearing the slot would
        // otherwise lose.
        ChapterTrayFeature();
        *DescHeaderSlot(&ctx_->image->header, 1003) = NULL;
    }
    void RestoreChapterTray()
    {
        if (ctx_ && ownTraySaved_) *DescHeaderSlot(&ctx_->image->header, 1003) = ownTray_;
    }
    FeatureNode* ownTray_ = nullptr;
    bool ownTraySaved_ = false;
    void SetChapters(const std::vector<Chapter>& chapters, int chapterMax, int trayMax)
    {
        // The table is made on demand for the chapterMax then stored. Dropping the old rows and
        // storing the three settings has to come before the first TplChapterRecordAt below, or the
        // lookups would use the wrong limits.
        UtilFreeGlobal(ctx_->work->document->chapterRows);
        ctx_->work->document->chapterRows = NULL;
        SetStored(994, chapterMax);
        SetStored(995, trayMax);
        SetStored(996, (LONG_PTR)chapters.size());
        for (size_t i = 0; i < chapters.size(); i++) {
            TplChapterRecord* r = TplChapterRecordAt(ctx_, (INT32)i);
            // Chapters beyond the table are left out: a chapterMax of 1 makes two records, so the
            // third of five chapters ends the loop.
            if (!r) break;
            r->page = chapters[i].page;
            r->tray = (INT16)OptionOf(chapters[i].tray);
            r->kind = chapters[i].kind;
            r->printMode = chapters[i].mode;
            std::u16string range = chapters[i].range;
            // Copies the UTF-16 units with their terminator: "8-10" takes (4 + 1) x 2 = 10 bytes.
            memcpy(r->range, range.c_str(), (range.size() + 1) * 2);
        }
    }
    // Expands twice, first with an empty cursor that only counts and then into a buffer. Both
    // passes must agree on the count, and a limit of exactly that size must not overflow.
    std::string Lines(LONG_PTR value)
    {
        TplItemRef ref = {ctx_, ItemFindById(ctx_, 58), &feature_.node, 0, value};
        TplCursor size = {};
        EXPECT_TRUE(TplExpandSpecial(&ref, 11, &size));
        // The extra byte keeps the buffer non-empty when nothing is produced. The cursor is still
        // given size.count as its limit, so an overrun would show.
        std::vector<BYTE> out(size.count + 1);
        TplCursor write = {0, out.data(), size.count, FALSE};
        TplExpandSpecial(&ref, 11, &write);
        EXPECT_EQ(write.count, size.count);
        EXPECT_FALSE(write.overflow);
        return std::string((char*)out.data(), write.count);
    }
    std::string on_, off_;
    BooleanValueRecord record_ = {};
    FakeFeature feature_;
};

const std::vector<Chapter> kChapters = {
    {3, "IDS_SOURCE_TRAY1", 0, 1, u""},  {5, "IDS_SOURCE_TRAY2", 1, 0, u""},    {8, "IDS_SOURCE_TRAY1", 3, 2, u"8-10"},
    {12, "IDS_SOURCE_TRAY2", 0, 0, u""}, {15, "IDS_SOURCE_TRAY2", 3, 1, u"15"},
};

TEST_F(Chapters, Lines)
{
    // The last chapter of a tray decides its duplex line. TRAY1 gets mode 1 from chapter 1 and
    // then 2 from chapter 3, so OFF; TRAY2 gets 0 from chapter 4 and then 1 from chapter 5, so ON.
    const std::string trays = Pjl("CHAPTERPRINTTRAY1", "TRAY1") + Pjl("CHAPTERPRINTDUPLEX1", "OFF") +
                              Pjl("CHAPTERPRINTTRAY2", "TRAY2") + Pjl("CHAPTERPRINTDUPLEX2", "ON");
    // The number in a key is the chapter's place in the table, not its page: the third chapter,
    // "8-10", gives START3 and END3. A range of one page, "15", gives the same start and end. The
    // BREAK chapter has no tray line.
    const std::string pages = Pjl("CHAPTERPAGENUMBER1", "3") + Pjl("CHAPTERPAGE1", "COPY") +
                              Pjl("CHAPTERPAGETRAY1", "CHAPTERPRINTTRAY1") + Pjl("CHAPTERPAGENUMBER2", "5") +
                              Pjl("CHAPTERPAGE2", "BREAK") + Pjl("CHAPTERPAGESTART3", "8") + Pjl("CHAPTERPAGEEND3", "10") +
                              Pjl("CHAPTERPAGETRAY3", "CHAPTERPRINTTRAY1") + Pjl("CHAPTERPAGENUMBER4", "12") +
                              Pjl("CHAPTERPAGE4", "BLANK") + Pjl("CHAPTERPAGETRAY4", "CHAPTERPRINTTRAY2") +
                              Pjl("CHAPTERPAGESTART5", "15") + Pjl("CHAPTERPAGEEND5", "15") +
                              Pjl("CHAPTERPAGETRAY5", "CHAPTERPRINTTRAY2");
    struct Case {
        const char* name;
        std::function<void(Chapters*)> setup;
        LONG_PTR value;
        std::string text;
    } cases[] = {
        {"all kinds; later modes replace the tray's",
         [](Chapters* t) {
             t->ChapterTrayFeature();
             t->SetChapters(kChapters, 10, 4);
             t->SetStored(58, 1);
         },
         1, "CHON\r\n" + trays + pages},
        {"duplex off: every tray simplex",
         [](Chapters* t) {
             t->ChapterTrayFeature();
             // Setting 58 is not stored here, so TRAY2 comes out OFF although its last mode is 1.
             t->SetChapters(kChapters, 10, 4);
         },
         1,
         "CHON\r\n" + Pjl("CHAPTERPRINTTRAY1", "TRAY1") + Pjl("CHAPTERPRINTDUPLEX1", "OFF") +
             Pjl("CHAPTERPRINTTRAY2", "TRAY2") + Pjl("CHAPTERPRINTDUPLEX2", "OFF") + pages},
        {"the model's own chapter tray names the trays as the paper source does",
         [](Chapters* t) {
             t->SetChapters(kChapters, 10, 4);
             t->SetStored(58, 1);
         },
         1, "CHON\r\n" + trays + pages},
        {"without a chapter-tray feature the tray lines have no value",
         [](Chapters* t) {
             // Only the tray names disappear. The duplex lines stay, and the pages still refer to
             // their trays by number.
             t->NoChapterTrayFeature();
             t->SetChapters(kChapters, 10, 4);
             t->SetStored(58, 1);
         },
         1, "CHON\r\n" + Pjl("CHAPTERPRINTDUPLEX1", "OFF") + Pjl("CHAPTERPRINTDUPLEX2", "ON") + pages},
        {"one tray allowed: later trays get no tray line",
         [](Chapters* t) {
             t->ChapterTrayFeature();
             // TRAY1 takes the only place. Chapters 4 and 5 use TRAY2, so they keep their page
             // lines but lose the reference to a tray.
             t->SetChapters(kChapters, 10, 1);
         },
         1,
         "CHON\r\n" + Pjl("CHAPTERPRINTTRAY1", "TRAY1") + Pjl("CHAPTERPRINTDUPLEX1", "OFF") +
             Pjl("CHAPTERPAGENUMBER1", "3") + Pjl("CHAPTERPAGE1", "COPY") + Pjl("CHAPTERPAGETRAY1", "CHAPTERPRINTTRAY1") +
             Pjl("CHAPTERPAGENUMBER2", "5") + Pjl("CHAPTERPAGE2", "BREAK") + Pjl("CHAPTERPAGESTART3", "8") +
             Pjl("CHAPTERPAGEEND3", "10") + Pjl("CHAPTERPAGETRAY3", "CHAPTERPRINTTRAY1") + Pjl("CHAPTERPAGENUMBER4", "12") +
             Pjl("CHAPTERPAGE4", "BLANK") + Pjl("CHAPTERPAGESTART5", "15") + Pjl("CHAPTERPAGEEND5", "15")},
        {"a table shorter than the count ends the scan",
         [](Chapters* t) {
             t->ChapterTrayFeature();
             // The count says five, but the table holds chapterMax + 1 = 2 records. The second
             // chapter names TRAY2 and still adds no tray lines, because a BREAK chapter does not
             // bring in its tray.
             t->SetChapters(kChapters, 1, 4);
         },
         1,
         "CHON\r\n" + Pjl("CHAPTERPRINTTRAY1", "TRAY1") + Pjl("CHAPTERPRINTDUPLEX1", "OFF") +
             Pjl("CHAPTERPAGENUMBER1", "3") + Pjl("CHAPTERPAGE1", "COPY") + Pjl("CHAPTERPAGETRAY1", "CHAPTERPRINTTRAY1") +
             Pjl("CHAPTERPAGENUMBER2", "5") + Pjl("CHAPTERPAGE2", "BREAK")},
        {"off: the off command only", [](Chapters* t) { t->SetChapters(kChapters, 10, 4); }, 0, "CHOFF\r\n"},
        {"no chapters", [](Chapters* t) { t->SetChapters({}, 10, 4); }, 1, "CHON\r\n"},
        {"no trays allowed", [](Chapters* t) { t->SetChapters(kChapters, 10, 0); }, 1, "CHON\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh opening. The second one depends on it, as it expects
        // simplex after the first has stored 1 for setting 58.
        Open();
        c.setup(this);
        EXPECT_EQ(Lines(c.value), c.text);
        // Done before the next Open, while ctx_ is still the context whose slot was changed.
        RestoreChapterTray();
    }
    // A feature that is not Boolean has no commands to give.
    feature_.node.type = DESC_TYPE_NUMERIC;
    EXPECT_EQ(Lines(1), "");
}

TEST_F(Chapters, RecordsOfTheTable)
{
    // With chapterMax 3 and a count of 2, the count is the tighter limit: index 1 is found and
    // index 2 is not.
    SetStored(994, 3);
    SetStored(996, 2);
    EXPECT_EQ(TplChapterRecordAt(ctx_, -1), nullptr);
    EXPECT_EQ(TplChapterRecordAt(ctx_, 2), nullptr) << "not below wdmChapterNum";
    TplChapterRecord* first = TplChapterRecordAt(ctx_, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->page, 0) << "made zero-filled";
    EXPECT_EQ(TplChapterRecordAt(ctx_, 1), first + 1);
    // Raising the count does not enlarge the table already made, so its 4 records become the
    // limit: index 3 is found and index 4 is not.
    SetStored(996, 9);
    EXPECT_NE(TplChapterRecordAt(ctx_, 3), nullptr) << "chapterMax + 1 records";
    EXPECT_EQ(TplChapterRecordAt(ctx_, 4), nullptr) << "past the table made for chapterMax 3";
}

TEST_F(Chapters, OptionTextOfASetting)
{
    const ItemDescriptor* source = ItemFindById(ctx_, 13);
    // The text is looked up by stored value, not by option index: TRAY3 is option 5 but is stored
    // as 2, so 2 finds the text and 5 finds none.
    LONG_PTR tray3 = ItemOptionToStoredValue(ctx_, source, OptionOf("IDS_SOURCE_TRAY3"));
    EXPECT_EQ(tray3, 2) << "dmDefaultSource maps its values";
    EXPECT_STREQ(TplItemOptionText(ctx_, 13, tray3), "TRAY3");
    EXPECT_EQ(TplItemOptionText(ctx_, 13, OptionOf("IDS_SOURCE_TRAY3")), nullptr)
        << "option 5 is the stored value of no option";
    EXPECT_EQ(TplItemOptionText(ctx_, 13, 9999), nullptr);
    // The option text of setting 58 is a complete command line, while that of setting 13 is just
    // the value's name.
    EXPECT_STREQ(TplItemOptionText(ctx_, 58, 1), "@PJL SET DUPLEX = ON \r\n");
    EXPECT_STREQ(TplItemOptionText(ctx_, 58, 0), "@PJL SET DUPLEX = OFF \r\n");
    EXPECT_EQ(TplItemOptionText(ctx_, 12, 1), nullptr) << "a number has no option text";
    EXPECT_EQ(TplItemOptionText(ctx_, ITEM_wdmChapterTrayNum, 1), nullptr) << "no feature";
    // Every member of the PickOne family answers 1.
    EXPECT_EQ(DescGetFeatureTypeLow(ItemOf("VPD_RADIOLIST_8"), ctx_), 1);
    EXPECT_EQ(DescGetFeatureTypeLow(13, ctx_), 1);
    EXPECT_EQ(DescGetFeatureTypeLow(58, ctx_), 4);
    // A setting without a feature answers 0, which none of the settings with a feature above
    // gives.
    EXPECT_EQ(DescGetFeatureTypeLow(ITEM_wdmChapterTrayNum, ctx_), 0);
}

}  // namespace

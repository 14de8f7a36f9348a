// The edit control types: text limits and the password mark, line breaks and blanks, the cut
// to what a narrow item holds in a double-byte code page, and the numeric edit's keystroke
// checks, range rule, formatting and commit.
#include "controls/ctl_edits.h"
#include "ctl_list_fixture.h"
#include "settings/items/items.h"
#include "settings/context/context_event_ids.h"
#include <gtest/gtest.h>
#include <vplxplat.h>

namespace {

const UINT16 kEdit = 2016;  // a numeric edit of the page

struct TestStringNode {
    FeatureNode node = {};
    StringValueRecord record = {};
    TestStringNode(UINT16 maxChars, UINT16 display)
    {
        record.number = maxChars;
        record.charSet = 1;
        record.displayFlags = display;
        node.type = DESC_TYPE_STRING;
        node.valueRecord = &record;
    }
};

struct TestNumericNode {
    FeatureNode node = {};
    NumericValueRecord record = {};
    TestNumericNode(UINT16 suffix, UINT16 maxChars, UINT16 scale, INT32 minimum, INT32 maximum)
    {
        record.leading = (INT16)suffix;
        record.quoted1 = (INT16)maxChars;
        record.quoted5 = (INT16)scale;
        record.minimum = minimum;
        record.maximum = maximum;
        node.type = DESC_TYPE_NUMERIC;
        node.valueRecord = &record;
    }
};

class CtlEditsTest : public CtlListTest {
protected:
    void SetUp() override
    {
        CtlListTest::SetUp();
        if (HasFatalFailure()) return;
        ShowWindow(host_, SW_SHOW);
        ShowWindow(pageWindow_, SW_SHOW);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmDspUnit, 0, NULL));  // millimetres
    }
    ControlRow* Edit(ItemDescriptor* item, FeatureNode* node, DWORD style = ES_AUTOHSCROLL)
    {
        return Row(kEdit, u"Edit", style, item, node);
    }
    static LRESULT Limit(ControlRow* row) { return SendMessageW(row->window, EM_GETLIMITTEXT, 0, 0); }
    static WPARAM Notify(UINT code) { return MAKEWPARAM(kEdit, code); }
    // A backspace posted to the edit (taken from the queue).
    static bool BackspacePosted(HWND edit)
    {
        MSG m;
        bool found = false;
        while (PeekMessageW(&m, edit, WM_CHAR, WM_CHAR, PM_REMOVE)) found = found || m.wParam == 8;
        return found;
    }
    std::u16string Stored(ItemDescriptor* item)
    {
        std::vector<WCHAR> buf(ItemStringCapacity(item) + 1);
        ItemGetString(ctx_, item, buf.data());
        return buf.data();
    }
};

TEST_F(CtlEditsTest, TextLimitAndPasswordMark)
{
    ItemDescriptor* narrow = ItemOfType(ITYPE_TEXT, 8, 600);
    ItemDescriptor* wide = ItemOfType(ITYPE_WTEXT, 8, 600);
    ASSERT_TRUE(narrow && wide);
    struct Case {
        const char* name;
        ItemDescriptor* item;
        bool node;
        UINT16 maxChars, display;
        UINT32 flags;
        LRESULT limit;
        WCHAR password;
    } cases[] = {
        {"record's limit", narrow, true, 300, 0, 0, 300, 0},
        {"capped at 260 by the flag", narrow, true, 300, 0, CTL_FLAG_TEXT_260, 260, 0},
        {"below 260 the flag changes nothing", narrow, true, 40, 0, CTL_FLAG_TEXT_260, 40, 0},
        {"password", narrow, true, 20, 256, 0, 20, '*'},
        {"narrow item without node", narrow, false, 0, 0, 0, (LRESULT)ITEM_SIZE(narrow->sizeType) - 1, 0},
        {"wide item without node", wide, false, 0, 0, 0, (LRESULT)ITEM_SIZE(wide->sizeType) / 2 - 1, 0},
    };
    for (const Case& c : cases) {
        TestStringNode node(c.maxChars, c.display);
        ControlRow* row = Edit(c.item, c.node ? &node.node : nullptr);
        ASSERT_TRUE(row);
        row->flags = c.flags;
        EXPECT_EQ(CtlInitTextEdit(ctx_, page_, row), 0);
        EXPECT_EQ(Limit(row), c.limit) << c.name;
        EXPECT_EQ(SendMessageW(row->window, EM_GETPASSWORDCHAR, 0, 0), c.password) << c.name;
    }
    // A password character set already stays.
    TestStringNode node(20, 256);
    ControlRow* row = Edit(narrow, &node.node);
    SendMessageW(row->window, EM_SETPASSWORDCHAR, '#', 0);
    CtlInitTextEdit(ctx_, page_, row);
    EXPECT_EQ(SendMessageW(row->window, EM_GETPASSWORDCHAR, 0, 0), '#');
}

// A multi-line edit keeps a line break in the setting as backslash and 'n' and shows it as a
// real one; blanks around the text go when the edit loses the focus, unless the flag keeps them.
TEST_F(CtlEditsTest, LineBreaksAndBlanks)
{
    ItemDescriptor* item = ItemOfType(ITYPE_WTEXT, 64, 600);
    ASSERT_TRUE(item);
    ControlRow* multi = Edit(item, nullptr, ES_MULTILINE);
    ASSERT_TRUE(ItemSetString(ctx_, item, u"first\\nsecond"));
    CtlRefreshTextEdit(ctx_, page_, multi);
    EXPECT_EQ(Text(multi->window), u"first\r\nsecond");
    SetWindowTextW(multi->window, u"one\r\ntwo");
    EXPECT_EQ(CtlTextEditCommand(ctx_, page_, multi, Notify(EN_CHANGE), 0), 1);
    EXPECT_EQ(Stored(item), u"one\\ntwo");
    // The same text again (as when the refresh shows the item) changes nothing.
    EXPECT_EQ(CtlTextEditCommand(ctx_, page_, multi, Notify(EN_UPDATE), 0), 0);

    struct Case {
        const char* name;
        const char16_t* typed;
        UINT32 flags;
        const char16_t *stored, *shown;
    } cases[] = {
        {"blanks trimmed", u"  name  ", 0, u"name", u"name"},
        {"blanks kept by the flag", u"  name  ", CTL_FLAG_KEEP_BLANKS, u"  name  ", u"  name  "},
        {"inner blanks stay", u"a b", 0, u"a b", u"a b"},
        {"only blanks", u"   ", 0, u"", u""},
    };
    for (const Case& c : cases) {
        ControlRow* row = Edit(item, nullptr);
        row->flags = c.flags;
        SetWindowTextW(row->window, c.typed);
        EXPECT_EQ(CtlTextEditCommand(ctx_, page_, row, Notify(EN_CHANGE), 0), 1);
        EXPECT_EQ(CtlTextEditCommand(ctx_, page_, row, Notify(EN_KILLFOCUS), 0), 0);
        EXPECT_EQ(Stored(item), c.stored) << c.name;
        EXPECT_EQ(Text(row->window), c.shown) << c.name;
    }
    // A control whose text a feature module writes is not refreshed from the item.
    ControlRow* fed = Edit(item, nullptr);
    UINT16 block[5] = {4, 0, 0, 0, 0};
    fed->extra = block;
    SetWindowTextW(fed->window, u"module text");
    CtlRefreshTextEdit(ctx_, page_, fed);
    EXPECT_EQ(Text(fed->window), u"module text");
}

// What a narrow item stores of a typed text: its size less the terminator, never half of a
// double-byte character.
TEST_F(CtlEditsTest, TypedTextIsCutToTheNarrowItem)
{
    ItemDescriptor* item = ItemOfType(ITYPE_TEXT, 8, 64);
    ASSERT_TRUE(item);
    UINT size = ITEM_SIZE(item->sizeType);
    std::u16string room(size - 1, u'a');  // exactly what fits
    std::u16string less(size - 3, u'a');
    struct Case {
        const char* name;
        UINT acp;
        std::u16string typed, stored;
    } cases[] = {
        {"fits", 1252, room, room},
        {"one too many", 1252, room + u"b", room},
        {"double-byte character that fits", 932, less + u"\u3042", less + u"\u3042"},
        {"double-byte character over the end", 932, less + u"a\u3042", less + u"a"},
        {"single-byte page, same text", 1252, less + u"\u00e9\u00e9", less + u"\u00e9\u00e9"},
    };
    for (const Case& c : cases) {
        PLAT_MACHINE_CONFIG cfg;
        ASSERT_TRUE(PlatGetMachineConfig(&cfg));
        cfg.acp = c.acp;
        ASSERT_TRUE(PlatSetMachineConfig(&cfg));
        ControlRow* row = Edit(item, nullptr);
        ASSERT_TRUE(ItemSetString(ctx_, item, u""));
        SetWindowTextW(row->window, c.typed.c_str());
        EXPECT_EQ(CtlTextEditCommand(ctx_, page_, row, Notify(EN_CHANGE), 0), 1) << c.name;
        EXPECT_EQ(Stored(item), c.stored) << c.name;
    }
}

// A typed number is stored only when it lies within the item's range; the keystroke stays so
// that the user can type on through smaller numbers.
TEST_F(CtlEditsTest, TypedNumbersWithinTheRangeAreStored)
{
    ItemDescriptor* s32 = ItemOfType(ITYPE_S32);
    ItemDescriptor* u8 = ItemOfType(ITYPE_U8);
    ASSERT_TRUE(s32 && u8);
    TestNumericNode percent(0, 5, 1, 25, 400);
    TestNumericNode tenths(0, 5, 10, 0, 1000);
    struct Case {
        const char* name;
        ItemDescriptor* item;
        FeatureNode* node;
        const char16_t* text;
        INT32 result;
        LONG_PTR value;
    } cases[] = {
        {"within", s32, &percent.node, u"100", 1, 100},
        {"below the minimum, on the way", s32, &percent.node, u"2", 0, 50},
        {"above the maximum", s32, &percent.node, u"500", 0, 50},
        {"the same value", s32, &percent.node, u"50", 0, 50},
        {"decimals by the scale", s32, &tenths.node, u"12.5", 1, 125},
        {"negative below the range", s32, &tenths.node, u"-1", 0, 50},
        {"no node: what the item type holds", u8, nullptr, u"200", 1, 200},
        {"no node: past the item type", u8, nullptr, u"300", 0, 50},
    };
    for (const Case& c : cases) {
        ControlRow* row = Edit(c.item, c.node);
        ASSERT_TRUE(ItemSetOptionValue(ctx_, c.item, 50));
        SetWindowTextW(row->window, c.text);
        EXPECT_EQ(CtlNumEditCommand(ctx_, page_, row, Notify(EN_CHANGE), 0), c.result) << c.name;
        EXPECT_EQ(ItemGetOptionValue(ctx_, c.item), c.value) << c.name;
        EXPECT_FALSE(BackspacePosted(row->window)) << c.name;
    }
}

// A length in display units: a keystroke that makes it negative or too large for the item or
// for the settings model is undone by a posted backspace and nothing is stored.
TEST_F(CtlEditsTest, LengthKeystrokesThatOverflowAreUndone)
{
    ItemDescriptor* s32 = ItemOfType(ITYPE_S32);
    ItemDescriptor* s16 = ItemOfType(ITYPE_S16);
    ASSERT_TRUE(s32 && s16);
    TestNumericNode range(0, 9, 10, 0, 0x7FFFFFFF);
    struct Case {
        const char* name;
        ItemDescriptor* item;
        const char16_t* text;
        INT32 result;
        bool undone;
        LONG_PTR value;
    } cases[] = {
        {"210.0 mm", s32, u"210.0", 1, false, (LONG_PTR)ItemDisplayUnitsToDots(1, 2100, 1200)},
        {"negative", s32, u"-5", 0, true, 1200},
        {"past an s16 item", s16, u"700", 0, true, 1200},
        {"within an s16 item", s16, u"600", 1, false, (LONG_PTR)ItemDisplayUnitsToDots(1, 6000, 1200)},
        {"past the whole millimetres", s32, u"45455071", 0, true, 1200},
        {"the same length as shown (an inch)", s32, u"25.4", 0, false, 1200},
    };
    for (const Case& c : cases) {
        ControlRow* row = Edit(c.item, &range.node);
        row->flags = CTL_FLAG_DISPLAY_UNITS;
        ASSERT_TRUE(ItemSetOptionValue(ctx_, c.item, 1200));
        SetWindowTextW(row->window, c.text);
        EXPECT_EQ(CtlNumEditCommand(ctx_, page_, row, Notify(EN_CHANGE), 0), c.result) << c.name;
        EXPECT_EQ(BackspacePosted(row->window), c.undone) << c.name;
        EXPECT_EQ(ItemGetOptionValue(ctx_, c.item), c.value) << c.name;
    }
}

TEST_F(CtlEditsTest, RefreshShowsTheValueUnlessTheTextSaysIt)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(item);
    strings_[30001] = u"%";
    TestNumericNode scaled(30001, 5, 10, 0, 1000);
    struct Case {
        const char* name;
        const char16_t* before;
        bool written;
        const char16_t* after;
    } cases[] = {
        {"empty", u"", false, u"12.5%"},
        {"says the value", u"12.50", false, u"12.50"},
        {"says the value, item written", u"12.50", true, u"12.5%"},
        {"another number", u"99", false, u"12.5%"},
    };
    for (const Case& c : cases) {
        ControlRow* row = Edit(item, &scaled.node);
        ASSERT_TRUE(ItemSetOptionValue(ctx_, item, 125));
        if (!c.written) item->stateBits &= ~ITEM_STATE_WRITTEN_MASK;
        SetWindowTextW(row->window, c.before);
        CtlRefreshNumEdit(ctx_, page_, row);
        EXPECT_EQ(Text(row->window), c.after) << c.name;
    }
    // An empty, unfocused length shows the value clamped into the description's range, and the
    // clamped value is stored: 12,000 dots are ten inches.
    TestNumericNode range(0, 9, 10, 1200, 12000);
    ControlRow* row = Edit(item, &range.node);
    row->flags = CTL_FLAG_DISPLAY_UNITS;
    ASSERT_TRUE(ItemSetOptionValue(ctx_, item, 20000));
    SetWindowTextW(row->window, u"");
    CtlRefreshNumEdit(ctx_, page_, row);
    EXPECT_EQ(Text(row->window), u"254.0");
    EXPECT_EQ(ItemGetOptionValue(ctx_, item), 12000);
    // Inches show hundredths.
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmDspUnit, 1, NULL));
    SetWindowTextW(row->window, u"");
    CtlRefreshNumEdit(ctx_, page_, row);
    EXPECT_EQ(Text(row->window), u"10.00");
}

// Losing the focus commits the number: clamped into the item's range, stored and marked
// written; an unchanged length text keeps the stored value even where it does not round back.
TEST_F(CtlEditsTest, LosingTheFocusCommitsTheNumberWithinTheRange)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(item);
    TestNumericNode percent(0, 5, 1, 25, 400);
    TestNumericNode length(0, 9, 10, 0, 100000);
    struct Case {
        const char* name;
        FeatureNode* node;
        UINT32 flags;
        LONG_PTR before;
        const char16_t* text;
        LONG_PTR after;
    } cases[] = {
        {"within", &percent.node, 0, 100, u"150", 150},
        {"above the maximum", &percent.node, 0, 100, u"1000", 400},
        {"below the minimum", &percent.node, 0, 100, u"2", 25},
        {"empty text", &percent.node, 0, 100, u"", 25},
        {"length typed", &length.node, CTL_FLAG_DISPLAY_UNITS, 1201, u"50.8", 2400},
        {"length text unchanged", &length.node, CTL_FLAG_DISPLAY_UNITS, 1201, u"25.5", 1201},  // 25.5 reads 1204
    };
    for (const Case& c : cases) {
        ControlRow* row = Edit(item, c.node);
        row->flags = c.flags;
        ASSERT_TRUE(ItemSetOptionValue(ctx_, item, c.before));
        item->stateBits &= ~ITEM_STATE_WRITTEN_MASK;
        SetWindowTextW(row->window, c.text);
        EXPECT_EQ(CtlNumEditMessage(ctx_, page_, row, WM_KILLFOCUS, 0, 0), 0) << c.name;
        EXPECT_EQ(ItemGetOptionValue(ctx_, item), c.after) << c.name;
        EXPECT_EQ(item->stateBits & ITEM_STATE_WRITTEN_MASK, 1u) << c.name;
    }
    // Other messages are not taken.
    ControlRow* row = Edit(item, &percent.node);
    ASSERT_TRUE(ItemSetOptionValue(ctx_, item, 100));
    SetWindowTextW(row->window, u"150");
    EXPECT_EQ(CtlNumEditMessage(ctx_, page_, row, WM_SETFOCUS, 0, 0), 0);
    EXPECT_EQ(ItemGetOptionValue(ctx_, item), 100);
}

// The feature modules may show another value than the item's (event 38), and give the value the
// commit compares with (event 40); a value they compared is announced before it is stored (41).
TEST_F(CtlEditsTest, ModulesShowAndCompareOtherValues)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(item);
    TestNumericNode plain(0, 5, 1, 0, 1000);
    ControlRow* row = Edit(item, &plain.node);
    ASSERT_TRUE(ItemSetOptionValue(ctx_, item, 10));
    LONG_PTR announced = -1;
    RecordModuleEvents([&](UINT event, void* data) -> INT32 {
        CtlValueEvent* e = (CtlValueEvent*)data;
        if (event == EVENT_NUM_SHOW) e->value = 77;
        if (event == EVENT_NUM_COMPARE) e->value = 20;
        if (event == EVENT_NUM_STORE) announced = (LONG_PTR)e->value;
        return event == EVENT_NUM_SHOW || event == EVENT_NUM_COMPARE;
    });
    SetWindowTextW(row->window, u"");
    CtlRefreshNumEdit(ctx_, page_, row);
    EXPECT_EQ(Text(row->window), u"77");
    EXPECT_EQ(ItemGetOptionValue(ctx_, item), 10);
    // The text differs from what a module compares with: announced and stored.
    SetWindowTextW(row->window, u"30");
    CtlNumEditMessage(ctx_, page_, row, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(announced, 30);
    EXPECT_EQ(ItemGetOptionValue(ctx_, item), 30);
    // The text says what the module compares with: nothing stored, nothing announced.
    announced = -1;
    ASSERT_TRUE(ItemSetOptionValue(ctx_, item, 10));
    SetWindowTextW(row->window, u"20");
    CtlNumEditMessage(ctx_, page_, row, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(announced, -1);
    EXPECT_EQ(ItemGetOptionValue(ctx_, item), 10);
}

TEST_F(CtlEditsTest, NumericLimitCountsTheSuffix)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    strings_[30002] = u" mm";
    TestNumericNode withSuffix(30002, 5, 10, 0, 1000);
    TestNumericNode bare(0, 4, 1, 0, 1000);
    ControlRow* a = Edit(item, &withSuffix.node);
    ControlRow* b = Edit(item, &bare.node);
    ControlRow* c = Edit(item, nullptr);
    CtlInitNumEdit(ctx_, page_, a);
    CtlInitNumEdit(ctx_, page_, b);
    CtlInitNumEdit(ctx_, page_, c);
    EXPECT_EQ(Limit(a), 8);
    EXPECT_EQ(Limit(b), 4);
    EXPECT_EQ(Limit(c), CTL_NUM_DEFAULT_LIMIT);
    // While the suffix is shown it does not eat into the digits.
    SetWindowTextW(a->window, u"12.5 mm");
    EXPECT_EQ(CtlNumEditCommand(ctx_, page_, a, Notify(EN_UPDATE), 0), 0);
    EXPECT_EQ(Limit(a), 8);
    SetWindowTextW(a->window, u"12.5");
    CtlNumEditCommand(ctx_, page_, a, Notify(EN_UPDATE), 0);
    EXPECT_EQ(Limit(a), 5);
}

}  // namespace

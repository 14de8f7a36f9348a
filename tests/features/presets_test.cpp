// The presets module without windows: name searches, list edits on the per-user file, the
// import of a preset file, the save dialog's decision and the maintenance buttons' grey states.
#include "feature_fixture.h"
#include <string>
#include <vector>
#include "features/preset_module.h"
#include "settings/base/loc_names.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_select.h"
#include "storage/storage_quality.h"
#include "settings/context/context_pages.h"

namespace {

class Presets : public FeatureTest {
public:
    std::u16string List() { return UsetGetListSection(ctx_); }
    // Entries named by the list, each with file "<name>.vsu" and comment "c<name>".
    void WriteEntries(const std::vector<std::u16string>& names)
    {
        std::u16string ini = UserIni(), s = List();
        WriteHostFile(Host(ini.c_str()), "");
        for (size_t i = 0; i < names.size(); i++) {
            WCHAR key[40];
            WritePrivateProfileStringW(s.c_str(), PresetFormatListKey(key, (INT32)i, 0),
                                       (u"C:\\p\\" + names[i] + u".vsu").c_str(), ini.c_str());
            WritePrivateProfileStringW(s.c_str(), PresetFormatListKey(key, (INT32)i, 1), names[i].c_str(), ini.c_str());
            WritePrivateProfileStringW(s.c_str(), PresetFormatListKey(key, (INT32)i, 2), (u"c" + names[i]).c_str(),
                                       ini.c_str());
        }
        std::string n = std::to_string(names.size());
        WritePrivateProfileStringW(s.c_str(), u"Count", std::u16string(n.begin(), n.end()).c_str(), ini.c_str());
    }
    std::string Value(INT32 i, INT32 kind)
    {
        WCHAR key[40], buf[300];
        GetPrivateProfileStringW(List().c_str(), PresetFormatListKey(key, i, kind), u"<missing>", buf, 300,
                                 UserIni().c_str());
        return U8(buf);
    }
    // "name/file/comment" of every entry up to Count, space-separated, then the count.
    std::string Entries()
    {
        std::string out;
        INT32 n = PresetGetCount(ctx_);
        for (INT32 i = 0; i < n; i++) out += (i ? " " : "") + Value(i, 1) + "/" + Value(i, 0) + "/" + Value(i, 2);
        return out + " #" + std::to_string(n);
    }
};

TEST_F(Presets, NameSearchesAreExactAndPreferTheGivenEntry)
{
    WriteEntries({u"Default", u"Draft", u"draft", u"Draft", u"Photo"});
    struct Case {
        const char16_t* name;
        INT32 preferred;
        INT32 found;
    } cases[] = {
        {u"Draft", -1, 1},  {u"Draft", 3, 3}, {u"Draft", 4, 1}, {u"draft", -1, 2},  // letter case counts
        {u"DRAFT", -1, -1}, {u"", -1, -1},    {u"Photo", 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PgPresetFindByName(ctx_, c.name, c.preferred), c.found) << U8(c.name) << " " << c.preferred;
    // Duplicates: all pairs give the later of the first pair; an edited name gives the other
    // entry for entry 0 and the entry itself otherwise.
    EXPECT_EQ(PgPresetFindDuplicateName(ctx_, -1, NULL), 3);
    EXPECT_EQ(PgPresetFindDuplicateName(ctx_, 0, u"Photo"), 4);
    EXPECT_EQ(PgPresetFindDuplicateName(ctx_, 2, u"Photo"), 2);
    EXPECT_EQ(PgPresetFindDuplicateName(ctx_, 4, u"Photo"), -1);  // only itself
    WriteEntries({u"Default", u"A", u"B"});
    EXPECT_EQ(PgPresetFindDuplicateName(ctx_, -1, NULL), -1);
}

TEST_F(Presets, MovesNeverTouchEntryZero)
{
    struct Case {
        INT32 e, count;
        BOOL next;
        INT32 target;
    } cases[] = {
        {1, 5, FALSE, 1}, {2, 5, FALSE, 1}, {0, 5, TRUE, 0}, {1, 5, TRUE, 2},
        {4, 5, TRUE, 4},  {3, 5, TRUE, 4},  {0, 1, TRUE, 0}, {-1, 5, TRUE, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(PgPresetMoveTarget(c.e, c.count, c.next), c.target) << c.e << " " << c.next;
    WriteEntries({u"D", u"A", u"B"});
    EXPECT_EQ(PgPresetMoveEntry(ctx_, 2, FALSE), 1);
    EXPECT_EQ(Entries(), "D/C:\\p\\D.vsu/cD B/C:\\p\\B.vsu/cB A/C:\\p\\A.vsu/cA #3");
    EXPECT_EQ(PgPresetMoveEntry(ctx_, 1, FALSE), 1);  // not over entry 0
    EXPECT_EQ(Entries(), "D/C:\\p\\D.vsu/cD B/C:\\p\\B.vsu/cB A/C:\\p\\A.vsu/cA #3");
}

TEST_F(Presets, DeleteCarriesTheEntryToTheEnd)
{
    struct Case {
        INT32 s;
        INT32 selected;
        const char* after;
    } cases[] = {
        {4, 3, "D A B C #4"},     // the last of five: position 3 is selected
        {2, 2, "D A C E #4"},     // entries 3 and 4 move up, position 2 stays selected
        {0, -1, "D A B C E #5"},  // entry 0 is never deleted
        {5, -1, "D A B C E #5"},
    };
    for (const Case& c : cases) {
        WriteEntries({u"D", u"A", u"B", u"C", u"E"});
        EXPECT_EQ(PgPresetDeleteEntry(ctx_, c.s), c.selected) << c.s;
        std::string names;
        INT32 n = PresetGetCount(ctx_);
        for (INT32 i = 0; i < n; i++) names += Value(i, 1) + " ";
        EXPECT_EQ(names + "#" + std::to_string(n), c.after) << c.s;
        if (c.selected >= 0) {
            // The removed place is emptied, and the comments travel with their names.
            EXPECT_EQ(Value(n, 0), "");
            EXPECT_EQ(Value(n, 1), "");
            EXPECT_EQ(Value(c.selected, 2), "c" + Value(c.selected, 1));
        }
    }
}

TEST_F(Presets, ImportTakesTheFilesNameOrItsBaseName)
{
    std::u16string section = LocGetPrinterName(ctx_);
    struct Case {
        const char16_t* path;
        const char16_t* name;
        const char16_t* comment;
        const char* listed;
    } cases[] = {
        {u"D:\\sets\\a.b.vsd", nullptr, nullptr, "a.b"},
        {u"D:\\sets\\named.vsd", u"Brochure", u"two-sided", "Brochure"},
        {u"D:\\plain", nullptr, nullptr, "plain"},
    };
    WriteEntries({u"Default"});
    INT32 n = 1;
    for (const Case& c : cases) {
        WriteHostFile(Host(c.path), "");
        if (c.name) WritePrivateProfileStringW(section.c_str(), u"wdmPresetName", c.name, c.path);
        if (c.comment) WritePrivateProfileStringW(section.c_str(), u"wdmPresetComment", c.comment, c.path);
        ASSERT_TRUE(PgPresetImportFile(ctx_, c.path)) << U8(c.path);
        EXPECT_EQ(PresetGetCount(ctx_), ++n);
        EXPECT_EQ(Value(n - 1, 1), c.listed);
        EXPECT_EQ(Value(n - 1, 0), U8(c.path));
        EXPECT_EQ(Value(n - 1, 2), c.comment ? U8(c.comment) : "");
    }
    // A full list takes no more.
    WriteEntries(std::vector<std::u16string>(16, u"x"));
    EXPECT_FALSE(PgPresetImportFile(ctx_, u"D:\\sets\\a.b.vsd"));
    EXPECT_EQ(PresetGetCount(ctx_), 16);
}

// The new entry takes the name and comment the file gives, as the profile API reads them: one
// pair of surrounding quotes is taken off and whatever it kept (blanks of every kind at the ends,
// a further pair of quotes) stays part of the text the list shows afterwards.
TEST_F(Presets, ImportKeepsTheNameAndCommentAsTheFileGivesThem)
{
    std::u16string section = LocGetPrinterName(ctx_);
    struct Case {
        const char* file;
        const char* name;
        const char* comment;
    } cases[] = {
        {"wdmPresetName=\"\x1a"
         "A\"\r\nwdmPresetComment=\"\x1a\"\r\n",
         "\x1a"
         "A",
         "\x1a"},                                                                             // the end-of-file mark
        {"wdmPresetName=\"B\v\"\r\nwdmPresetComment=\"\fc\"\r\n", "B\v", "\fc"},              // vertical tab, form feed
        {"wdmPresetName=\" D\t\"\r\nwdmPresetComment=\"\t\"\r\n", " D\t", "\t"},              // blank and tab
        {"wdmPresetName=\"'E'\"\r\nwdmPresetComment=\"\"\"F\"\"\"\r\n", "'E'", "\"\"F\"\""},  // quotes kept
        {"wdmPresetName= G \r\nwdmPresetComment=\x1a h\v\r\n", "G", "h"},                     // unquoted: trimmed
    };
    for (const Case& c : cases) {
        WriteEntries({u"Default"});
        const char16_t* path = u"D:\\sets\\quoted.vsd";
        WriteHostFile(Host(path), "[" + U8(section.c_str()) + "]\r\n" + c.file);
        ASSERT_TRUE(PgPresetImportFile(ctx_, path)) << c.file;
        EXPECT_EQ(PresetGetCount(ctx_), 2) << c.file;
        EXPECT_EQ(Value(1, 1), c.name) << c.file;
        EXPECT_EQ(Value(1, 2), c.comment) << c.file;
    }
}

// The list shows what the profile API reads of each entry; moving an entry keeps that text,
// whatever blanks or quotes the file held around it.
TEST_F(Presets, MovesKeepEachEntrysTextAsTheListShowsIt)
{
    std::string list = "[" + U8(List().c_str()) + "]\r\nCount=4\r\n";
    const char* names[] = {"Default", "A\v", "\x1a\x42", "\"'C'\""};
    for (int i = 0; i < 4; i++) {
        std::string n = std::to_string(i);
        list += "PresetList" + n + "=C:\\p\\" + n + ".vsu\r\nPresetList" + n + "Name=" + names[i] + "\r\nPresetList" + n +
                "Comment=\r\n";
    }
    WriteHostFile(Host(UserIni().c_str()), list);
    EXPECT_EQ(Entries(), "Default/C:\\p\\0.vsu/ A/C:\\p\\1.vsu/ B/C:\\p\\2.vsu/ 'C'/C:\\p\\3.vsu/ #4");
    EXPECT_EQ(PgPresetMoveEntry(ctx_, 3, FALSE), 2);
    EXPECT_EQ(PgPresetMoveEntry(ctx_, 2, FALSE), 1);
    EXPECT_EQ(Entries(), "Default/C:\\p\\0.vsu/ 'C'/C:\\p\\3.vsu/ A/C:\\p\\1.vsu/ B/C:\\p\\2.vsu/ #4");
}

TEST_F(Presets, SaveDialogDecision)
{
    // Entry 2 is read-only.
    std::u16string ro = u"C:\\p\\Locked.vsu";
    WriteHostFile(Host(ro.c_str()), "");
    auto setup = [&](size_t count) {
        std::vector<std::u16string> names = {u"Default", u"Draft", u"Locked", u"Photo"};
        while (names.size() < count) names.push_back(u"n" + std::u16string(1, (char16_t)(u'a' + names.size())));
        WriteEntries(names);
        WritePrivateProfileStringW(LocGetPrinterName(ctx_), u"Readonly", u"1", ro.c_str());
    };
    struct Case {
        size_t count;
        const char16_t* name;
        LONG_PTR cur;
        int answer;
        UINT message;
        BOOL close;
        LONG_PTR presetNo;
    } cases[] = {
        {4, u"New", 118, IDNO, 0, TRUE, 118},           // a new preset
        {4, u"New", 120, IDNO, 0, TRUE, 120},           // the current preset renamed keeps its slot
        {4, u"Photo", 120, IDNO, 10052, FALSE, 118},    // the name of another preset
        {4, u"Draft", 120, IDNO, 0, TRUE, 120},         // its own name
        {4, u"Photo", 118, IDNO, 10032, FALSE, 118},    // replace it? no
        {4, u"Photo", 118, IDYES, 10032, TRUE, 122},    // yes
        {4, u"Locked", 118, IDYES, 10024, FALSE, 118},  // read-only
        {4, u"Locked", 121, IDYES, 10024, FALSE, 118},
        {16, u"New", 118, IDYES, 10049, FALSE, 118},  // sixteen presets and a new name
        {16, u"Photo", 122, IDYES, 0, TRUE, 122},     // but an existing writable one is fine
        {16, u"New", 122, IDYES, 0, TRUE, 122},       // renaming the current one too
        // Entry 0's name with no preset current replaces entry 0 without the question.
        {4, u"Default", 118, IDNO, 0, TRUE, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << U8(c.name) << " " << c.cur);
        setup(c.count);
        PgPresetSaveDecision d = PgPresetDecideSave(ctx_, c.name, c.cur, c.answer);
        EXPECT_EQ(d.messageId, c.message);
        EXPECT_EQ(d.close, c.close);
        if (c.close) { EXPECT_EQ(d.presetNo, c.presetNo); }
    }
}

TEST_F(Presets, MaintenanceButtonsGreyByPosition)
{
    WriteEntries({u"D", u"A", u"B", u"C"});
    ItemDescriptor* listItem = ItemFindById(ctx_, 1545);
    ASSERT_NE(listItem, nullptr);
    ControlRow controls[6] = {};
    const UINT16 ids[6] = {2139, 2140, 2142, 2143, 2144, 2705};
    for (int k = 0; k < 6; k++) controls[k].controlId = ids[k];
    controls[0].item = listItem;
    PageRow page = {};
    page.pageId = 1007;
    page.controls = controls;
    page.controlCount = 6;
    // Greyed for the selected entry i of four: Delete, Load, Move back, Move next, Save.
    struct Case {
        LONG_PTR i;
        const char* grey;
    } cases[] = {
        {0, "1 0 1 1 0"}, {1, "0 0 1 0 0"}, {2, "0 0 0 0 0"}, {3, "0 0 0 1 0"}, {-1, "1 0 1 1 1"}, {4, "1 0 1 1 0"},
    };
    for (const Case& c : cases) {
        ItemSetOptionValue(ctx_, listItem, c.i + 119);
        std::string grey;
        for (int k = 1; k < 6; k++) {
            controls[k].state = 0x3;  // the other state bits stay
            ControlStateEvent e = {&controls[k], &page, 0};
            EXPECT_EQ(PgPresetEvent(ctx_, 3, &e, NULL), 1);
            EXPECT_EQ(e.handled, 1u);
            EXPECT_EQ(controls[k].state & 0x3u, 0x3u);
            grey += (k > 1 ? " " : "") + std::to_string((controls[k].state & 0xC) >> 2);
        }
        EXPECT_EQ(grey, c.grey) << c.i;
    }
    // Sixteen entries grey Load; other controls and events are not the module's; a list that
    // shows no item decides nothing.
    WriteEntries(std::vector<std::u16string>(16, u"x"));
    ControlStateEvent load = {&controls[2], &page, 0};
    PgPresetEvent(ctx_, 3, &load, NULL);
    EXPECT_EQ((controls[2].state & 0xC) >> 2, 1u);
    ControlStateEvent other = {&controls[0], &page, 0};
    EXPECT_EQ(PgPresetEvent(ctx_, 3, &other, NULL), 0);
    EXPECT_EQ(PgPresetEvent(ctx_, 4, &load, NULL), 0);
    controls[0].item = NULL;
    EXPECT_EQ(PgPresetEvent(ctx_, 3, &load, NULL), 0);
}

// The open-file dialog's chosen text: one file, or a folder and names after single blanks.
TEST(PresetChosenFiles, SplitTable)
{
    struct Case {
        const char16_t* chosen;
        INT32 offset;
        INT32 capacity;
        std::vector<std::string> files;
    } cases[] = {
        {u"C:\\ a.vsd b.vsd", 4, 64, {"C:\\a.vsd", "C:\\b.vsd"}},  // the root: no doubled backslash
        {u"D:\\sets a.vsd b.vsd", 8, 64, {"D:\\sets\\a.vsd", "D:\\sets\\b.vsd"}},
        {u"D:\\sets a.vsd  b.vsd ", 8, 64, {"D:\\sets\\a.vsd", "D:\\sets\\b.vsd"}},  // empty names are none
        {u"D:\\sets\\a.vsd", 8, 64, {"D:\\sets\\a.vsd"}},
        {u"D:\\sets\\my set.vsd", 8, 64, {"D:\\sets\\my set.vsd"}},  // one file whose name has a blank
        {u"D:\\sets\\a.vsd", -1, 64, {"D:\\sets\\a.vsd"}},
        {u"D:\\sets a.vsd", 999, 64, {"D:\\sets a.vsd"}},
        {u"D:\\sets a.vsd longname.vsd", 8, 14, {"D:\\sets\\a.vsd", "<too long>"}},
        {u"D:\\sets\\a.vsd", 8, 5, {"<too long>"}},
        {u"", 0, 64, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.chosen));
        std::vector<std::string> got;
        std::vector<WCHAR> out((size_t)c.capacity + 1, 0xFDFD);
        INT32 cursor = 0, r, calls = 0;
        while ((r = PgPresetNextChosenFile(c.chosen, c.offset, &cursor, out.data(), c.capacity)) != 0 && ++calls < 10) {
            got.push_back(r > 0 ? U8(out.data()) : "<too long>");
            EXPECT_EQ(out[(size_t)c.capacity], 0xFDFD);
        }
        EXPECT_EQ(got, c.files);
    }
}

TEST_F(Presets, ImportOfAMultipleSelection)
{
    WriteEntries({u"Default"});
    for (const char16_t* f : {u"C:\\a.vsd", u"C:\\b.vsd"}) WriteHostFile(Host(f), "");
    EXPECT_EQ(PgPresetImportChosenFiles(ctx_, u"C:\\ a.vsd b.vsd", 4), 2);
    EXPECT_EQ(Entries(), "Default/C:\\p\\Default.vsu/cDefault a/C:\\a.vsd/ b/C:\\b.vsd/ #3");
}

// A refresh inside the maintenance dialog leaves the printer-property settings (and the custom
// media, whose feature this system has off) as they were before it; the other settings are
// the refresh's.
TEST_F(FeatureTest, RefreshRestoreListPutsBackPrinterSettings)
{
    ItemDescriptor* printer = NULL;
    for (INT32 i = 0; i < ctx_->items->count && !printer; i++)
        if (VsuIsPrinterPropertyItem(&ctx_->items->rows[i]) && ITEM_TYPE(ctx_->items->rows[i].sizeType) == ITYPE_U8)
            printer = &ctx_->items->rows[i];
    ASSERT_NE(printer, nullptr);
    EXPECT_FALSE(VsuIsCustomPaperItem(ctx_, ItemFindById(ctx_, ITEM_wdmCustomMediaDataNum)));
    ItemDescriptor* document = ItemFindById(ctx_, ITEM_dmCopies);
    ASSERT_FALSE(VsuIsPrinterPropertyItem(document));
    ItemWriteStoredValue(ctx_, printer, 1);
    ItemSetOptionValue(ctx_, document, 3);
    LONG_PTR before = ItemGetOptionValue(ctx_, printer);
    PgPresetRestorePair* list = PgPresetBuildRestoreList(ctx_);
    ASSERT_NE(list, nullptr);
    ItemWriteStoredValue(ctx_, printer, 0);
    ItemSetOptionValue(ctx_, document, 5);
    EXPECT_GT(PgPresetApplyRestoreList(ctx_, list), 0);
    EXPECT_EQ(ItemGetOptionValue(ctx_, printer), before);
    EXPECT_EQ(ItemGetOptionValue(ctx_, document), 5);
    EXPECT_EQ(PgPresetApplyRestoreList(ctx_, NULL), 0);
}

}  // namespace

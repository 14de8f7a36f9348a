// The preset list: applying an entry (its file, or its snapshot without reading the file), an
// entry without a file, a file that is gone against one whose header this printer refuses, the
// watermark check, the read-only test and the files given to entries before a save.
#include "storage_fixture.h"
#include <filesystem>
#include "settings/base/static_tables.h"
#include "settings/base/build_variant.h"
#include "settings/resources/res_strings.h"
#include "settings/context/context_pages.h"
#include "storage/preset_list.h"
#include "settings/items/item_language.h"
#include <vplxui.h>

namespace {
class PresetListTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        ini_ = LocGetUserIniPath(ctx_);
        ASSERT_FALSE(ini_.empty());
        WriteHostFile(Host(ini_.c_str()), "");
        // A numeric preset item of the document settings.
        for (INT i = 0; i < ctx_->items->count && !item_; i++) {
            ItemDescriptor* d = &ctx_->items->rows[i];
            if ((d->stateBits & 0xC) && d->id >= 35 && d->id < 697 && ITEM_TYPE(d->sizeType) == ITYPE_U16 &&
                VsuIsDocumentItem(d) && d->aux && d->aux->itemName)
                item_ = d;
        }
        ASSERT_NE(item_, nullptr);
    }
    // A preset file of this printer whose item holds the value (a header of another display
    // language when `language` is not 0).
    std::u16string PresetFile(const char* name, int value, int language = 0)
    {
        std::u16string path = u"C:\\presets\\" + U16(name);
        std::string body = "[VPLX Local]\r\nVsuVersion=" + std::to_string(MiGetNumber(ctx_, MI_SETTING_FILE_VERSION)) +
                           "\r\nVsuMachine=" + std::to_string(MiGetNumber(ctx_, MI_MODEL_CODE)) +
                           "\r\nVsuLanguage=" + std::to_string(language) + "\r\n" + U8(item_->aux->itemName) + "=" +
                           std::to_string(value) + "\r\n";
        WriteHostFile(Host(path.c_str()), body);
        return path;
    }
    void Entry(int n, const std::u16string& file, const char16_t* name = u"", const char16_t* comment = u"")
    {
        WCHAR key[40];
        ASSERT_TRUE(WritePrivateProfileStringW(u"VPLX Local", PresetFormatListKey(key, n, 0), file.c_str(), ini_.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(u"VPLX Local", PresetFormatListKey(key, n, 1), name, ini_.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(u"VPLX Local", PresetFormatListKey(key, n, 2), comment, ini_.c_str()));
    }
    std::string EntryFile(int n)
    {
        WCHAR key[40], buf[300];
        GetPrivateProfileStringW(u"VPLX Local", PresetFormatListKey(key, n, 0), u"<missing>", buf, 300, ini_.c_str());
        return U8(buf);
    }
    LONG_PTR Value() { return ItemReadStoredValue(ctx_, item_); }
    std::string Text(UINT16 id)
    {
        WCHAR buf[600];
        ItemGetString(ctx_, ItemFindById(ctx_, id), buf);
        return U8(buf);
    }
    std::u16string ini_;
    ItemDescriptor* item_ = nullptr;
};

// The property sheet's apply: the snapshot first, then the file; a file that is gone costs the
// entry its link and entry 0 applies with a warning; the entry's name and comment follow.
TEST_F(PresetListTest, ApplyReadsTheFileOnceAndKeepsNameAndComment)
{
    if (BuildAppliesPresetsSilently()) GTEST_SKIP() << "the property sheet's apply (run by the settings_ui tests)";
    UINT boxes = PlatUiGetMessageBoxCount();
    Entry(0, PresetFile("zero.vsu", 11), u"Zero");
    Entry(3, PresetFile("three.vsu", 33), u"Three", u"third one");
    EXPECT_EQ(PresetSelectIndex(ctx_, 3), 1);
    EXPECT_EQ(Value(), 33);
    EXPECT_EQ(Text(925), "Three");
    EXPECT_EQ(Text(926), "third one");
    // The second apply restores the snapshot: the file is not read again.
    std::filesystem::remove(Host(u"C:\\presets\\three.vsu"));
    ItemWriteStoredValue(ctx_, item_, 0);
    EXPECT_EQ(PresetSelectIndex(ctx_, 3), 1);
    EXPECT_EQ(Value(), 33);
    EXPECT_EQ(EntryFile(3), "C:\\presets\\three.vsu");
    EXPECT_EQ(PlatUiGetMessageBoxCount(), boxes);
    // After the snapshots are dropped the missing file costs the entry its link; entry 0 applies.
    PresetSnapshot(ctx_, NULL, 3);
    EXPECT_EQ(PresetSelectIndex(ctx_, 3), 1);
    EXPECT_EQ(Value(), 11);
    EXPECT_EQ(EntryFile(3), "");
    EXPECT_EQ(Text(925), "Three");
    // An entry without a file shows its own name over entry 0's settings; other indexes empty both.
    Entry(5, u"", u"Five", u"no file");
    ItemWriteStoredValue(ctx_, item_, 0);
    EXPECT_EQ(PresetSelectIndex(ctx_, 5), 1);
    EXPECT_EQ(Value(), 11);
    EXPECT_EQ(Text(925), "Five");
    EXPECT_EQ(PresetSelectIndex(ctx_, 16), 1);
    EXPECT_EQ(Text(925), "");
    EXPECT_EQ(Text(926), "");
}

// "When a warning was remembered, show string 10023 ... in a message box with the warning icon,
// owned by the active window, with the printer name as caption", in the English library's words:
// the message names the settings file of the favourite that could not be loaded.
TEST_F(PresetListTest, TheWarningNamesTheFileThatCouldNotBeLoaded)
{
    if (BuildAppliesPresetsSilently()) GTEST_SKIP() << "the application library warns nobody";
    static HMODULE english;
    english = LoadLibraryW(u"VX95R1us.DLL");
    ASSERT_TRUE(english);
    ResStringProvider saved = ResSetStringProvider(
        [](DriverContext*, UINT id, LPWSTR buf, INT32 capacity) { return ResReadStringTable(english, id, buf, capacity); });
    UINT boxes = PlatUiGetMessageBoxCount();
    Entry(0, PresetFile("zero.vsu", 11), u"Zero");
    Entry(2, u"C:\\presets\\gone.vsu", u"Gone");
    EXPECT_EQ(PresetSelectIndex(ctx_, 2), 1);
    ResSetStringProvider(saved);
    FreeLibrary(english);
    ASSERT_EQ(PlatUiGetMessageBoxCount(), boxes + 1);
    PLAT_UI_MSGBOX box;
    ASSERT_TRUE(PlatUiGetMessageBox(boxes, &box));
    std::string text = U8(box.text);
    EXPECT_EQ(text.find("The settings file C:\\presets\\gone.vsu cannot be loaded: it does not exist or cannot be read"), 0u)
        << text;
    EXPECT_EQ(text.find('%'), std::string::npos) << text;
    EXPECT_EQ(box.flags & MB_ICONMASK, (UINT)MB_ICONWARNING);
    EXPECT_EQ(U8(box.caption), U8(LocGetPrinterName(ctx_)));
    EXPECT_EQ(Value(), 11);
}

// The application library's apply: every apply reads the file (no snapshot is restored), a
// file that fails changes nothing, keeps its entry and leaves the load error, nobody is warned,
// the name and comment stay as they were and an index outside the list does nothing.
TEST_F(PresetListTest, ApplicationLibraryAppliesWithoutRepairs)
{
    if (!BuildAppliesPresetsSilently()) GTEST_SKIP() << "the application library's apply";
    UINT boxes = PlatUiGetMessageBoxCount();
    Entry(0, PresetFile("zero.vsu", 11), u"Zero");
    Entry(3, PresetFile("three.vsu", 33), u"Three", u"third one");
    ItemSetString(ctx_, ItemFindById(ctx_, 925), u"Mine");
    EXPECT_EQ(PresetSelectIndex(ctx_, 3), 1);
    EXPECT_EQ(Value(), 33);
    EXPECT_EQ(Text(925), "Mine");
    EXPECT_EQ(Text(926), "");
    // The file is read again although a snapshot exists.
    PresetFile("three.vsu", 34);
    EXPECT_EQ(PresetSelectIndex(ctx_, 3), 1);
    EXPECT_EQ(Value(), 34);
    // A file that is gone: no fallback to entry 0, the entry keeps its file, the error stays.
    std::filesystem::remove(Host(u"C:\\presets\\three.vsu"));
    ItemWriteStoredValue(ctx_, item_, 7);
    EXPECT_EQ(PresetSelectIndex(ctx_, 3), 1);
    EXPECT_EQ(Value(), 7);
    EXPECT_EQ(EntryFile(3), "C:\\presets\\three.vsu");
    EXPECT_EQ(CtxGetFileLoadError(ctx_), VSU_STATUS_UNREADABLE);
    EXPECT_EQ(PlatUiGetMessageBoxCount(), boxes);
    for (INT32 index : {16, -1, 99}) {
        EXPECT_EQ(PresetSelectIndex(ctx_, index), 1);
        EXPECT_EQ(Text(925), "Mine") << index;
        EXPECT_EQ(Value(), 7) << index;
    }
}

// Keys that name no entry take no snapshot.
TEST_F(PresetListTest, SnapshotKeys)
{
    for (const char16_t* key : {u"PresetList16", u"PresetList03", u"PresetList-1", u"Preset", u"PresetList1x"})
        EXPECT_EQ(PresetKeyIndex(key), -1) << U8(key);
    EXPECT_EQ(PresetKeyIndex(u"PresetList15"), 15);
}

TEST_F(PresetListTest, ARefusedHeaderKeepsTheEntrysLink)
{
    // A file saved under another display language is refused but stays the entry's file; the
    // property sheet falls back to entry 0 and shows the entry's name, the application library
    // changes nothing.
    ItemWriteStoredValue(ctx_, item_, 7);
    Entry(0, PresetFile("zero.vsu", 11));
    Entry(2, PresetFile("other.vsu", 22, 5), u"Other");
    EXPECT_EQ(PresetSelectIndex(ctx_, 2), 1);
    EXPECT_EQ(EntryFile(2), "C:\\presets\\other.vsu");
    if (BuildAppliesPresetsSilently()) {
        EXPECT_EQ(Value(), 7);
        EXPECT_EQ(Text(925), "");
    } else {
        EXPECT_EQ(Value(), 11);
        EXPECT_EQ(Text(925), "Other");
    }
}

TEST_F(PresetListTest, WatermarkCheckAfterApply)
{
    Entry(0, PresetFile("zero.vsu", 11));
    WritePrivateProfileStringW(UsetGetLanguageSection(ctx_), u"StampCount", u"3", ini_.c_str());
    ItemSetStoredValueById(ctx_, 60, 1, NULL);
    ItemSetStoredValueById(ctx_, 118, 5, NULL);
    EXPECT_EQ(PresetSelectIndex(ctx_, 0), 1);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, 60, NULL), 0);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, 118, NULL), 0);
}

TEST_F(PresetListTest, ReadOnlyAndOwnFiles)
{
    struct Case {
        const char* readonly;
        BOOL writable;
    } cases[] = {{"1", FALSE}, {"2", TRUE}, {"0", TRUE}, {nullptr, TRUE}};
    for (const Case& c : cases) {
        std::u16string f = PresetFile("ro.vsu", 1);
        if (c.readonly) WritePrivateProfileStringW(u"VPLX Local", u"Readonly", U16(c.readonly).c_str(), f.c_str());
        Entry(1, f);
        EXPECT_EQ(PresetIsIndexWritable(ctx_, 1), c.writable) << (c.readonly ? c.readonly : "none");
    }
    EXPECT_FALSE(PresetIsIndexWritable(ctx_, 16));
    EXPECT_FALSE(PresetIsIndexWritable(ctx_, -1));

    WCHAR dir[MAX_PATH];
    ASSERT_GT(LocGetDataDir(dir, MAX_PATH, ctx_), 0u);
    std::string fresh = U8(dir) + "\\user0000.vsu";
    struct Own {
        const char16_t* file;
        std::string after;
    } own[] = {
        {u"C:\\presets\\user0007.vsu", "C:\\presets\\user0007.vsu"},
        {u"C:\\presets\\copy.VSR", fresh},
        {u"C:\\presets\\copy.vsr", fresh},
        {u"C:\\presets\\FOLDER", "C:\\presets\\FOLDER"},  // ends in 'R' but is no user copy
        {u"", fresh},
    };
    for (const Own& o : own) {
        Entry(4, o.file);
        EXPECT_EQ(PresetAssignVsuFile(ctx_, 4), 1);
        if (o.after != fresh) {
            EXPECT_EQ(EntryFile(4), o.after) << U8(o.file);
            continue;
        }
        // A new file of the data directory, made (with the current settings) before the entry
        // names it; each one takes the next free name.
        std::string got = EntryFile(4);
        EXPECT_EQ(got.rfind(U8(dir) + "\\user", 0), 0u) << U8(o.file) << " -> " << got;
        EXPECT_TRUE(std::filesystem::exists(Host(U16(got.c_str()).c_str()))) << got;
    }
}
}  // namespace

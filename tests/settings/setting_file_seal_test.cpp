// Setting files written whole or not at all and trusted only when whole: a save seals its section
// ("VsuSeal" after the header, "VsuSealEnd" with the count and checksum of the lines before it
// last), goes through a private copy beside the file that replaces it only when the save
// succeeded, and removes the copies killed saves left; a load refuses a sealed section that is
// cut short or changed, and reads an older file without a seal as before. The list edits read,
// change and write a list section in one step and remove the file a killed save left pending.
#include "devmode_fixture.h"
#include <filesystem>
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "session/ctx_open.h"
#include "storage/list_edit.h"
#include "storage/preset_save.h"

namespace {

class SettingFileSealTest : public DevmodeTest {
protected:
    void SetUp() override
    {
        DevmodeTest::SetUp();
        if (HasFatalFailure()) return;
        a_ = Open(0);
        ASSERT_NE(a_, nullptr);
        ASSERT_TRUE(LocEnsureVplxDataDir(a_));
        file_ = driverDir_ + u"\\Sealed.vsu";
    }
    void TearDown() override
    {
        if (a_) CtxDestroy(a_, CTX_RELEASE_DESTROY);
        DevmodeTest::TearDown();
    }
    std::string Text() { return ReadHostFile(Host((LPCWSTR)file_.c_str())); }
    void Put(const std::string& text) { WriteHostFile(Host((LPCWSTR)file_.c_str()), text); }
    // Loads the file into the context with dmCopies set to 1 first; the status.
    INT32 LoadCopies(LONG_PTR* copies)
    {
        ItemSetStoredValueById(a_, ITEM_dmCopies, 1, NULL);
        CtxSetFileLoadError(a_, VSU_STATUS_OK);
        INT32 r = VsuLoadFile(printer_, (LPCWSTR)file_.c_str(), VSU_SILENT, a_);
        *copies = ItemGetStoredValueById(a_, ITEM_dmCopies, NULL);
        INT32 status = CtxGetFileLoadError(a_);
        if (status != VSU_STATUS_OK) {
            EXPECT_EQ(r, 0);
        }
        return status;
    }
    static std::string Without(std::string text, const std::string& linePrefix)
    {
        size_t at = text.find("\r\n" + linePrefix);
        if (at == std::string::npos) return text;
        size_t end = text.find("\r\n", at + 2);
        return text.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    DriverContext* a_ = nullptr;
    std::u16string file_;
};

TEST_F(SettingFileSealTest, AWholeSaveIsSealedAndLoadsBack)
{
    ItemSetStoredValueById(a_, ITEM_dmCopies, 7, NULL);
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_));
    std::string text = Text();
    // The header keys stay first, as every reader expects; the opening key follows them.
    size_t os = text.find("VsuOSKind="), seal = text.find("\r\nVsuSeal=1\r\n"), end = text.find("\r\nVsuSealEnd=");
    ASSERT_NE(os, std::string::npos);
    ASSERT_NE(seal, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(os, seal);
    EXPECT_EQ(text.find("\r\n", os), seal) << "the opening key directly after the header";
    // The closing key ends the section: no line of the save follows it.
    size_t after = text.find("\r\n", end + 2);
    EXPECT_TRUE(after == std::string::npos || after + 2 >= text.size() || text[after + 2] == '[') << text.substr(end);
    LONG_PTR copies = 0;
    EXPECT_EQ(LoadCopies(&copies), VSU_STATUS_OK);
    EXPECT_EQ(copies, 7);
}

TEST_F(SettingFileSealTest, ACutOrShortenedSealedFileIsRefusedAndChangesNothing)
{
    ItemSetStoredValueById(a_, ITEM_dmCopies, 7, NULL);
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_));
    const std::string whole = Text();
    ASSERT_NE(whole.find("\r\ndmCopies=7\r\n"), std::string::npos);
    std::string changed = whole;
    changed.replace(changed.find("\r\ndmCopies=7\r\n"), 14, "\r\ndmCopies=8\r\n");
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut at two thirds", whole.substr(0, whole.size() * 2 / 3)},
        {"cut before the closing key", whole.substr(0, whole.find("\r\nVsuSealEnd=") + 2)},
        {"the closing key missing", Without(whole, "VsuSealEnd=")},
        {"a line taken out", Without(whole, "dmCopies=")},
    };
    for (const Case& c : cases) {
        Put(c.text);
        LONG_PTR copies = 0;
        EXPECT_EQ(LoadCopies(&copies), VSU_STATUS_UNREADABLE) << c.what;
        EXPECT_EQ(copies, 1) << c.what << ": nothing is read from a torn file";
    }
    // A value changed since the save (a single-key write, or a change by hand) keeps every
    // sealed line in its place: the file is taken with the new value.
    Put(changed);
    LONG_PTR copies = 0;
    EXPECT_EQ(LoadCopies(&copies), VSU_STATUS_OK);
    EXPECT_EQ(copies, 8);
}

TEST_F(SettingFileSealTest, FilesWithoutASealAndKeysAfterTheSealStillLoad)
{
    ItemSetStoredValueById(a_, ITEM_dmCopies, 7, NULL);
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_));
    const std::string whole = Text();
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"a file of an older version (no seal)", Without(Without(whole, "VsuSeal=1"), "VsuSealEnd=")},
        {"a key written after the save", whole + "Readonly=1\r\n"},
    };
    for (const Case& c : cases) {
        Put(c.text);
        LONG_PTR copies = 0;
        EXPECT_EQ(LoadCopies(&copies), VSU_STATUS_OK) << c.what;
        EXPECT_EQ(copies, 7) << c.what;
    }
}

TEST_F(SettingFileSealTest, ASaveLeavesNoPrivateCopyAndRemovesThoseOfKilledSaves)
{
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_));
    std::string host = Host((LPCWSTR)file_.c_str());
    // A copy of a save that was killed, and files of the user that only look alike.
    WriteHostFile(host + ".~vs0000ABCD00001234", "[half");
    WriteHostFile(host + ".~vsmine", "keep");
    WriteHostFile(host + ".~vs0000ABCD0000123", "keep");
    ItemSetStoredValueById(a_, ITEM_dmCopies, 3, NULL);
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_));
    namespace fs = std::filesystem;
    EXPECT_FALSE(fs::exists(host + ".~vs0000ABCD00001234"));
    EXPECT_TRUE(fs::exists(host + ".~vsmine"));
    EXPECT_TRUE(fs::exists(host + ".~vs0000ABCD0000123"));
    int copies = 0;
    for (const auto& e : fs::directory_iterator(fs::path(host).parent_path()))
        if (e.path().filename().string().find("Sealed.vsu.~vs") == 0) copies++;
    EXPECT_EQ(copies, 2) << "only the user's two look-alike files";
}

TEST_F(SettingFileSealTest, AFailedSaveLeavesTheOldFile)
{
    ItemSetStoredValueById(a_, ITEM_dmCopies, 7, NULL);
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_));
    const std::string old = Text();
    // "A save whose section write fails (read-only file) returns 0."
    ASSERT_TRUE(SetFileAttributesW((LPCWSTR)file_.c_str(), FILE_ATTRIBUTE_READONLY));
    ItemSetStoredValueById(a_, ITEM_dmCopies, 9, NULL);
    EXPECT_EQ(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_), 0);
    SetFileAttributesW((LPCWSTR)file_.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Text(), old);
}

TEST_F(SettingFileSealTest, AListEditRemovesTheFileAKilledSaveLeftPending)
{
    LPCWSTR ini = LocGetUserIniPath(a_);
    LPCWSTR section = UsetGetListSection(a_);
    ASSERT_TRUE(ini && section);
    // A killed save recorded its new file and made it; no entry names it.
    std::u16string orphan = driverDir_ + u"\\user0007.vsu";
    WriteHostFile(Host((LPCWSTR)orphan.c_str()), "[x]\r\nVsuMachine=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(section, LIST_PENDING_FILE_KEY, (LPCWSTR)orphan.c_str(), ini));
    // A save killed while it wrote the file through its private copy left that copy too; a
    // user's file that only looks alike stays.
    const std::string host = Host((LPCWSTR)orphan.c_str());
    WriteHostFile(host + ".~vs00001A2B00001A2B", "[half");
    WriteHostFile(host + ".~vsbackup", "keep");
    INT32 before = PresetGetCount(a_);
    ASSERT_TRUE(PgPresetAppendEntry(a_, u"C:\\elsewhere\\p.vsu", u"Name", u"Comment"));
    EXPECT_FALSE(std::filesystem::exists(host));
    EXPECT_FALSE(std::filesystem::exists(host + ".~vs00001A2B00001A2B"));
    EXPECT_TRUE(std::filesystem::exists(host + ".~vsbackup"));
    WCHAR value[300];
    EXPECT_EQ(GetPrivateProfileStringW(section, LIST_PENDING_FILE_KEY, u"", value, 300, ini), 0u);
    EXPECT_EQ(PresetGetCount(a_), before + 1);
    // A pending file that an entry names is kept (the save got as far as the list).
    WCHAR key[40];
    ASSERT_TRUE(WritePrivateProfileStringW(section, PresetFormatListKey(key, before, 0), (LPCWSTR)orphan.c_str(), ini));
    WriteHostFile(Host((LPCWSTR)orphan.c_str()), "[x]\r\nVsuMachine=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(section, LIST_PENDING_FILE_KEY, (LPCWSTR)orphan.c_str(), ini));
    ASSERT_TRUE(PgPresetClearList(a_));
    EXPECT_TRUE(std::filesystem::exists(Host((LPCWSTR)orphan.c_str())));
}

TEST_F(SettingFileSealTest, ANewPresetNamesOnlyAFileThatIsWhole)
{
    ASSERT_TRUE(PgPresetClearList(a_));
    ASSERT_TRUE(PgPresetAppendEntry(a_, u"", u"Default", u""));
    INT32 index = PresetSaveNewEntry(a_, u"Mine", u"A comment", -1);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(PresetGetCount(a_), 2);
    WCHAR key[40], file[300], name[64];
    LPCWSTR ini = LocGetUserIniPath(a_);
    LPCWSTR section = UsetGetListSection(a_);
    GetPrivateProfileStringW(section, PresetFormatListKey(key, 1, 0), u"", file, 300, ini);
    GetPrivateProfileStringW(section, PresetFormatListKey(key, 1, 1), u"", name, 64, ini);
    EXPECT_EQ(U8(name), "Mine");
    std::string text = ReadHostFile(Host(file));
    EXPECT_NE(text.find("VsuSealEnd="), std::string::npos) << U8(file);
    // The entry's own file: its section loads back whole.
    CtxSetFileLoadError(a_, VSU_STATUS_OK);
    VsuLoadFile(printer_, file, VSU_SILENT | VSU_PRESET, a_);
    EXPECT_EQ(CtxGetFileLoadError(a_), VSU_STATUS_OK);
}

}  // namespace

// Setting files written whole or not at all and trusted only when whole: a save seals its section
// ("VsuSeal" after the header, "VsuSealEnd" with the count and checksum of the lines before it
// last), goes through a private copy beside the file that replaces it only when the save
// succeeded, and removes the copies killed saves left; a load refuses a sealed section that is
// cut short or changed, and reads an older file without a seal as before. The list edits read,
// change and write a list section in one step and remove the file a killed save left pending.
#include "../settings/devmode_fixture.h"
#include <filesystem>
#include <xxhash.h>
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
        // "A refused header: the load returns 1 with status 1"; a file that cannot be taken
        // gives 0.
        if (status == VSU_STATUS_UNREADABLE) { EXPECT_EQ(r, 0); }
        return status;
    }
    static std::string Without(std::string text, const std::string& linePrefix)
    {
        size_t at = text.find("\r\n" + linePrefix);
        if (at == std::string::npos) return text;
        size_t end = text.find("\r\n", at + 2);
        return text.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    static std::string Replaced(std::string text, const std::string& from, const std::string& to)
    {
        size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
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
    size_t os = text.find("VsuOSKind="), seal = text.find("\r\nVsuSeal=2\r\n"), end = text.find("\r\nVsuSealEnd=");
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

// A sealed section is trusted only when whole: "a file cut short or damaged in the middle is
// refused", and a refused file changes nothing. Every line a reader takes is covered, so a
// changed digit or a flipped byte anywhere in the section is as much damage as a lost line.
TEST_F(SettingFileSealTest, DamageToASealedFileIsRefusedAndChangesNothing)
{
    ItemSetStoredValueById(a_, ITEM_dmCopies, 7, NULL);
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_));
    const std::string whole = Text();
    ASSERT_NE(whole.find("\r\ndmCopies=7\r\n"), std::string::npos);
    // The covered part: from the first line after the section's name to the closing key.
    const size_t first = whole.find("\r\n") + 2, closing = whole.find("\r\nVsuSealEnd=");
    ASSERT_LT(first, closing);
    struct Case {
        std::string what;
        std::string text;
        INT32 status = VSU_STATUS_UNREADABLE;
    };
    std::vector<Case> cases = {
        {"cut at two thirds", whole.substr(0, whole.size() * 2 / 3)},
        {"cut before the closing key", whole.substr(0, closing + 2)},
        {"the closing key missing", Without(whole, "VsuSealEnd=")},
        {"the opening key missing", Without(whole, "VsuSeal=")},
        {"an item line taken out", Without(whole, "dmCopies=")},
        // A plain load reads the driver's section only when it holds "VsuVersion": without it the
        // load looks for the printer's section, and "a section missing from the file is a
        // refused header".
        {"the version line taken out", Without(whole, "VsuVersion="), VSU_STATUS_REFUSED},
        {"a value changed", Replaced(whole, "\r\ndmCopies=7\r\n", "\r\ndmCopies=8\r\n")},
        {"the version changed within its hundred", Replaced(whole, "VsuVersion=322", "VsuVersion=321")},
        {"the opening key's value changed", Replaced(whole, "VsuSeal=2", "VsuSeal=3")},
        {"the opening key's name damaged", Replaced(whole, "VsuSeal=2", "VsuSeaL_2")},
        {"the checksum changed", Replaced(whole, "VsuSealEnd=", "VsuSealEnd=1")},
    };
    // Four digits of values changed, one at a time (each by one, as a careless edit would).
    int digits = 0;
    for (size_t at = first; at < closing && digits < 4; at += (closing - first) / 5) {
        size_t d = whole.find_first_of("0123456789", whole.find('=', at));
        if (d == std::string::npos || d >= closing) continue;
        std::string text = whole;
        text[d] = text[d] == '9' ? '0' : (char)(text[d] + 1);
        cases.push_back({"a digit changed at " + std::to_string(d), text, VSU_STATUS_UNREADABLE});
        digits++;
    }
    EXPECT_EQ(digits, 4);
    // Eight single bytes flipped, spread over the covered part.
    for (int i = 0; i < 8; i++) {
        size_t at = first + (closing - first) * (2 * i + 1) / 16;
        // A byte of a line, not of its line break: a CR or LF flipped to a form feed or a vertical
        // tab is a blank the profile reader trims, so the lines read stay the same (where the
        // breaks fall moves with every item the model adds).
        while (at < closing && (whole[at] == '\r' || whole[at] == '\n')) at++;
        std::string text = whole;
        text[at] = (char)(text[at] ^ 0x01);
        cases.push_back({"byte " + std::to_string(at) + " flipped", text, VSU_STATUS_UNREADABLE});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.text, whole);
        Put(c.text);
        LONG_PTR copies = 0;
        EXPECT_EQ(LoadCopies(&copies), c.status);
        EXPECT_EQ(copies, 1) << "nothing is read from a damaged file";
    }
}

// What a reader does not take keeps the seal: the header line that no load tests or reads
// ("VsuOSKind": a header is accepted on VsuVersion, VsuMachine and VsuLanguage), blank and
// comment lines, the line ends, keys written after the save; and a file without a seal at all
// (written before seals existed, by hand or by another program) is read as before.
TEST_F(SettingFileSealTest, WhatAReaderDoesNotTakeKeepsTheFileReadable)
{
    ItemSetStoredValueById(a_, ITEM_dmCopies, 7, NULL);
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_));
    const std::string whole = Text();
    ASSERT_NE(whole.find("\r\nVsuOSKind="), std::string::npos);
    std::string lf;
    for (char c : whole)
        if (c != '\r') lf += c;
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"a file of an older version (no seal)", Without(Without(whole, "VsuSeal="), "VsuSealEnd=")},
        {"the optional header line taken out", Without(whole, "VsuOSKind=")},
        {"the optional header line with another value", whole.substr(0, whole.find("VsuOSKind=")) + "VsuOSKind=9" +
                                                            whole.substr(whole.find("\r\n", whole.find("VsuOSKind=")))},
        {"a blank line and a comment added", Replaced(whole, "\r\ndmCopies=7\r\n", "\r\n\r\n; mine\r\ndmCopies=7\r\n")},
        {"line ends of LF alone", lf},
        {"a key written after the save", whole + "Readonly=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.text);
        LONG_PTR copies = 0;
        EXPECT_EQ(LoadCopies(&copies), VSU_STATUS_OK);
        EXPECT_EQ(copies, 7);
    }
}

// A section an earlier build sealed ("VsuSeal=1", its checksum over every line before the
// closing key as written, line ends included) is read when whole, also without its
// "VsuOSKind" line, and refused when a value changed.
TEST_F(SettingFileSealTest, AnEarlierBuildsSealIsCheckedAsStrictly)
{
    ItemSetStoredValueById(a_, ITEM_dmCopies, 7, NULL);
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_));
    const std::string now = Text();
    const size_t open = now.find("\r\nVsuSeal=2\r\n"), closing = now.find("\r\nVsuSealEnd=");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(closing, std::string::npos);
    // The section as an earlier build sealed it: its opening key's value 1, and the closing key
    // counting the lines from the section's name to it (UTF-16 text as read, each line up to its
    // line end).
    std::string body = now.substr(0, open) + "\r\nVsuSeal=1" + now.substr(open + 11, closing - open - 11 + 2);
    auto Sealed = [](const std::string& text) {
        size_t from = text.find("\r\n") + 2;
        XXH3_state_t* state = XXH3_createState();
        XXH3_64bits_reset(state);
        unsigned lines = 0, chars = 0;
        for (size_t at = from; at < text.size();) {
            size_t lf = text.find('\n', at);
            size_t last = lf > at && text[lf - 1] == '\r' ? lf - 1 : lf;
            std::u16string line(text.begin() + at, text.begin() + last);
            XXH3_64bits_update(state, line.data(), line.size() * 2);
            XXH3_64bits_update(state, "\n", 1);
            lines++;
            chars += (unsigned)line.size();
            at = lf + 1;
        }
        unsigned long long sum = XXH3_64bits_digest(state);
        XXH3_freeState(state);
        char value[64];
        snprintf(value, sizeof value, "%u,%u,%016llX", lines, chars, sum);
        return text + "VsuSealEnd=" + value + "\r\n";
    };
    const std::string earlier = Sealed(body);
    struct Case {
        const char* what;
        std::string text;
        INT32 status;
        LONG_PTR copies;
    } cases[] = {
        {"whole", earlier, VSU_STATUS_OK, 7},
        {"without its optional header line", Without(earlier, "VsuOSKind="), VSU_STATUS_OK, 7},
        {"a value changed", Replaced(earlier, "\r\ndmCopies=7\r\n", "\r\ndmCopies=8\r\n"), VSU_STATUS_UNREADABLE, 1},
        {"a line taken out", Without(earlier, "dmCopies="), VSU_STATUS_UNREADABLE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.text);
        LONG_PTR copies = 0;
        EXPECT_EQ(LoadCopies(&copies), c.status);
        EXPECT_EQ(copies, c.copies);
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
    // A killed save recorded its new file and made it (the printer's section); no entry names it.
    std::u16string orphan = driverDir_ + u"\\user0007.vsu";
    const std::string own = "[" + U8(section) + "]\r\nVsuMachine=1\r\n";
    WriteHostFile(Host((LPCWSTR)orphan.c_str()), own);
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
    // Another printer's favourite in the same file stays there: only the printer's section goes.
    WriteHostFile(host, own + "[x]\r\nVsuMachine=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(section, LIST_PENDING_FILE_KEY, (LPCWSTR)orphan.c_str(), ini));
    ASSERT_TRUE(PgPresetAppendEntry(a_, u"C:\\elsewhere\\q.vsu", u"Name", u"Comment"));
    EXPECT_EQ(ReadHostFile(host).find(U8(section)), std::string::npos);
    EXPECT_NE(ReadHostFile(host).find("[x]"), std::string::npos);
    EXPECT_EQ(GetPrivateProfileIntW(u"x", u"VsuMachine", 0, (LPCWSTR)orphan.c_str()), 1u);
    EXPECT_EQ(PresetGetCount(a_), before + 2);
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

// Changes of several writes to the user settings file made on a private copy: until the change
// ends the file holds its old bytes, a dropped or failed change leaves nothing, a neighbour's
// write made meanwhile is kept, the private copies of killed changes go at the next change, and
// the watermark delete and save that run this way give the list as before.
#include "user_files_fixture.h"
#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>
#include "storage/device_state.h"
#include "settings/base/loc_files.h"
#include "storage/storage_vsu_load.h"
#include "storage/uset_file.h"
#include "settings/base/env.h"
#include "storage/stamp_list.h"
#include "storage/uset_stage.h"
#include "settings/items/items.h"

namespace {

class UsetStageTest : public UserFilesTest {
protected:
    void SetUp() override
    {
        UserFilesTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WritePrivateProfileStringW(lang_.c_str(), u"StampCount", u"0", ini_.c_str()));
    }
    std::string Bytes() { return ReadHostFile(Host(ini_.c_str())); }
    // The files beside the user settings file whose names start with its own name.
    std::vector<std::string> Beside()
    {
        std::filesystem::path own(Host(ini_.c_str()));
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(own.parent_path())) {
            std::string n = e.path().filename().string();
            if (n != own.filename().string() && n.rfind(own.filename().string(), 0) == 0) names.push_back(n);
        }
        return names;
    }
    std::string Value(const std::u16string& section, const char16_t* key)
    {
        WCHAR buf[300];
        GetPrivateProfileStringW(section.c_str(), key, u"<missing>", buf, 300, ini_.c_str());
        return U8(buf);
    }
    // Whether another thread can take the driver's named mutex at once.
    static bool NamedMutexFree()
    {
        bool free = false;
        std::thread t([&] {
            HANDLE h = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, ENV_GLOBAL_MUTEX_NAME);
            if (!h) {
                free = true;
                return;
            }
            DWORD w = WaitForSingleObject(h, 0);
            free = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
            if (free) ReleaseMutex(h);
            CloseHandle(h);
        });
        t.join();
        return free;
    }
    std::u16string Stamp(int n) { return u"Stamp" + U16(std::to_string(n).c_str()) + lang_; }
    std::string StampText(int n) { return Value(Stamp(n), ItemGetKeyName(ctx_, ITEM_wdmWmChar)); }
    void SaveStamps(std::initializer_list<const char16_t*> texts)
    {
        int i = 0;
        for (const char16_t* t : texts) {
            ASSERT_NE(ItemSetString(ctx_, ItemFindById(ctx_, ITEM_wdmWmChar), t), nullptr);
            ASSERT_EQ(UsetSaveStampIndex(ctx_, i++), 1);
        }
    }
};

// "each done whole or not at all as a user sees it": the file keeps its bytes while the change
// runs on the copy, and takes the change only at its end.
TEST_F(UsetStageTest, TheFileChangesOnlyWhenTheChangeEnds)
{
    struct Case {
        BOOL commit;
        INT32 ended;
        bool changed;
    } cases[] = {
        {TRUE, 1, true},
        {FALSE, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commit);
        ASSERT_TRUE(WritePrivateProfileStringW(u"Mine", u"Key", u"old", ini_.c_str()));
        std::string before = Bytes();
        UsetStage* stage = UsetStageBegin(ctx_);
        ASSERT_NE(stage, nullptr);
        std::u16string copy = LocGetUserIniPath(ctx_);
        EXPECT_NE(copy, ini_);
        EXPECT_EQ(copy.rfind(ini_ + u".~vs", 0), 0u);
        // Nobody else takes the named mutex meanwhile.
        EXPECT_FALSE(NamedMutexFree());
        ASSERT_TRUE(WritePrivateProfileStringW(u"Mine", u"Key", u"new", copy.c_str()));
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(UsetStageEnd(stage, c.commit), c.ended);
        EXPECT_EQ(LocGetUserIniPath(ctx_), ini_);
        EXPECT_EQ(Value(u"Mine", u"Key"), c.changed ? "new" : "old");
        EXPECT_TRUE(Beside().empty());
    }
}

// "no acknowledged write is ever lost to a neighbour": a write that does not take the mutex,
// made while a change runs, stays and the change is dropped (to be run again).
TEST_F(UsetStageTest, ANeighboursWriteMeanwhileIsKept)
{
    UsetStage* stage = UsetStageBegin(ctx_);
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(WritePrivateProfileStringW(u"Mine", u"Key", u"staged", LocGetUserIniPath(ctx_)));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Theirs", u"Key", u"kept", ini_.c_str()));
    EXPECT_EQ(UsetStageEnd(stage, TRUE), -1);
    EXPECT_EQ(Value(u"Theirs", u"Key"), "kept");
    EXPECT_EQ(Value(u"Mine", u"Key"), "<missing>");
    EXPECT_TRUE(Beside().empty());
}

// A change begun inside a running one joins it: only the outer end puts the copy in place.
TEST_F(UsetStageTest, ANestedChangeJoinsTheRunningOne)
{
    UsetStage* outer = UsetStageBegin(ctx_);
    ASSERT_NE(outer, nullptr);
    std::u16string copy = LocGetUserIniPath(ctx_);
    UsetStage* inner = UsetStageBegin(ctx_);
    EXPECT_EQ(inner, outer);
    EXPECT_EQ(LocGetUserIniPath(ctx_), copy);
    ASSERT_TRUE(WritePrivateProfileStringW(u"Mine", u"Key", u"v", copy.c_str()));
    EXPECT_EQ(UsetStageEnd(inner, TRUE), 1);
    EXPECT_EQ(Value(u"Mine", u"Key"), "<missing>");
    EXPECT_EQ(LocGetUserIniPath(ctx_), copy);
    EXPECT_EQ(UsetStageEnd(outer, TRUE), 1);
    EXPECT_EQ(Value(u"Mine", u"Key"), "v");
}

// "work and temporary files of an interrupted operation are removed at its next start (by their
// own name pattern, never a user's file)".
TEST_F(UsetStageTest, CopiesOfKilledChangesGoAtTheNextChange)
{
    std::string dir = std::filesystem::path(Host(ini_.c_str())).parent_path().string();
    std::string own = std::filesystem::path(Host(ini_.c_str())).filename().string();
    WriteHostFile(dir + "/" + own + ".~vs0000123400005678", "[half");
    WriteHostFile(dir + "/" + own + ".~vsmine", "user's");
    WriteHostFile(dir + "/" + own + ".~vs00001234000056789", "longer");
    SaveStamps({u"A", u"B"});
    ASSERT_EQ(UsetDeleteStampIndex(ctx_, 0), 1);
    std::vector<std::string> left = Beside();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{own + ".~vs00001234000056789", own + ".~vsmine"}));
}

// The watermark delete on the copy: the later entries one place down, the count one less, the
// former last section gone, all in one rename: a reader watching the file meanwhile sees the
// old list or the new one, never a list with an entry twice or one missing.
TEST_F(UsetStageTest, StampDeleteIsOneStep)
{
    SaveStamps({u"A", u"B", u"C", u"D", u"E", u"F"});
    std::string host = Host(ini_.c_str());
    std::set<std::string> seen;
    std::atomic<bool> done(false);
    std::thread watcher([&] {
        while (!done) {
            std::ifstream in(host, std::ios::binary);
            seen.insert(std::string(std::istreambuf_iterator<char>(in), {}));
        }
    });
    EXPECT_EQ(UsetDeleteStampIndex(ctx_, 1), 1);
    done = true;
    watcher.join();
    std::string after = Bytes();
    EXPECT_EQ(Value(lang_, u"StampCount"), "5");
    std::vector<std::string> texts;
    for (int i = 0; i < 6; i++) texts.push_back(StampText(i));
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "C", "D", "E", "F", "<missing>"}));
    EXPECT_TRUE(Beside().empty());
    // Every state the watcher saw, read as the list: the old one or the new one.
    std::u16string probe = u"C:\\probe.ini";
    for (const std::string& bytes : seen) {
        if (bytes.empty()) continue;
        WriteHostFile(Host(probe.c_str()), bytes);
        WCHAR buf[300];
        GetPrivateProfileStringW(lang_.c_str(), u"StampCount", u"", buf, 300, probe.c_str());
        std::string list = U8(buf) + ":";
        for (int i = 0; i < 6; i++) {
            GetPrivateProfileStringW(Stamp(i).c_str(), ItemGetKeyName(ctx_, ITEM_wdmWmChar), u"-", buf, 300, probe.c_str());
            list += U8(buf);
        }
        EXPECT_TRUE(list == "6:ABCDEF" || list == "5:ACDEF-") << list;
    }
    EXPECT_EQ(Bytes(), after);
    // A refused delete changes nothing.
    EXPECT_EQ(UsetDeleteStampIndex(ctx_, 5), 0);
    EXPECT_EQ(Bytes(), after);
    EXPECT_TRUE(Beside().empty());
}

// A read-only file is not copied: the change runs on it and its writes fail as before.
TEST_F(UsetStageTest, AReadOnlyFileIsChangedInPlace)
{
    SaveStamps({u"A", u"B"});
    std::string before = Bytes();
    ASSERT_TRUE(SetFileAttributesW(ini_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(UsetStageBegin(ctx_), nullptr);
    EXPECT_EQ(UsetDeleteStampIndex(ctx_, 0), 0);
    ASSERT_TRUE(SetFileAttributesW(ini_.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(Beside().empty());
}

}  // namespace

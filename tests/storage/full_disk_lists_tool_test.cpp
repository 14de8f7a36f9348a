// vplxstore's list edits on a disk that fills up while they run, on the shipped model's printer as
// a user meets them: whichever write the disk refuses (one made at once, or one the driver held
// while it owned the machine-wide mutex and puts on the disk only as it lets the mutex go), the
// tool exits 1 with one line that names the reason, says nothing of a success, and the user's
// files are the ones it found; when it exits 0 the list shows the change.
#include "tool_root.h"
#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

class FullDiskListsToolTest : public ToolRootTest {
protected:
    FullDiskListsToolTest() : ToolRootTest("full-disk-lists") {}
    // The user's files with their bytes: the data directory and the users' folders, where the
    // lists, their entries' files and the user settings files live. A list's mark of a save's new
    // file is left out: a save that fails on a full disk cannot write its removal, and the next
    // edit of the list removes it (and the file it names, which no entry names).
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        fs::path root = dir_ / "r";
        for (const char* folder : {"C/_vplx", "C/Users"})
            for (const auto& e : fs::recursive_directory_iterator(root / folder))
                if (e.is_regular_file())
                    files[fs::relative(e.path(), root).string()] =
                        std::regex_replace(ToolSlurp(e.path()), std::regex("VsuPendingFile=[^\r\n]*\r?\n"), "");
        return files;
    }
    ToolRun Store(const std::string& args, const std::string& env = "")
    {
        return ToolRunIn(dir_, "vplxstore", args + " --printer 'VPLX Sample'", env);
    }
};

// One edit of a list, the listing that shows it and what the listing shows (or no longer shows)
// once it is made.
struct ListCase {
    const char* what;
    const char* edit;
    const char* listing;
    const char* text;
    bool gone;  // the edit takes the text out of the listing
};
// In this order on one printer: the favourite deleted is the model's second one, the one renamed
// then the third, now second. A shipped favourite names the user's copy of the installed file,
// which a save does not change: its rename gives it a file of its own, and the new file, the
// entry naming it and its new name are one change. Renamed again, it gets a new file in the same
// way, and the file of its own it had goes once the list names the new one.
const ListCase kCases[] = {
    {"a new watermark", "stamp save --text NEWMARK", "stamp list", "text \"NEWMARK\"", false},
    {"a watermark saved over (the user settings file changed on its private copy)", "stamp save --index 0 --text CHANGED",
     "stamp list", "text \"CHANGED\"", false},
    {"a new quality set", "quality save --name MyQuality", "quality list", "\"MyQuality\"", false},
    {"a favourite deleted", "preset delete --index 1", "preset list", "\"Draft two-up\"", true},
    {"a shipped favourite renamed", "preset save --index 1 --name Renamed", "preset list", " 1  \"Renamed\"", false},
    {"a favourite with a file of its own renamed again", "preset save --index 1 --name RenamedAgain", "preset list",
     " 1  \"RenamedAgain\"", false},
};

// The file entry 1 of a preset listing names.
std::string SecondEntryFile(const std::string& listing)
{
    std::smatch m;
    return std::regex_search(listing, m, std::regex(R"(\n 1  .*(C:\\\S+))")) ? m[1].str() : "<none>";
}

// A disk that lets this many writes through before it is full is more than any of the edits needs.
const int kEnoughWrites = 60;

// "A write the caller was told succeeded must not silently vanish": with the disk full after 0, 1,
// 2, ... writes, each edit fails with "there is not enough space on the disk" and leaves every file
// of the user as it was, until the disk takes all its writes and the edit succeeds.
TEST_F(FullDiskListsToolTest, AnEditWhoseWritesTheDiskRefusesFailsWithTheReasonAndKeepsTheOldList)
{
    for (const ListCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string listed = Store(c.listing).out;
        const std::map<std::string, std::string> before = Files();
        ASSERT_EQ(Has(listed, c.text), c.gone) << listed;
        int failures = 0;
        ToolRun r{};
        for (int writes = 0; writes <= kEnoughWrites; writes++) {
            r = Store(c.edit, "VPLX_TEST_DISK_FULL=" + std::to_string(writes));
            if (r.rc == 0) break;
            SCOPED_TRACE("the disk full after " + std::to_string(writes) + " writes");
            failures++;
            EXPECT_EQ(r.rc, 1);
            EXPECT_TRUE(Has(r.err, "there is not enough space on the disk")) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
            EXPECT_FALSE(Has(r.out, "saved") || Has(r.out, "deleted")) << r.out;
            EXPECT_TRUE(Files() == before) << "a failed edit changed the user's files";
            EXPECT_EQ(Store(c.listing).out, listed);
        }
        ASSERT_EQ(r.rc, 0) << "the edit failed with room for " << kEnoughWrites << " writes: " << r.err;
        EXPECT_GT(failures, 0) << "the edit needs no write";
        std::string after = Store(c.listing).out;
        EXPECT_EQ(Has(after, c.text), !c.gone) << after;
        if (Has(c.edit, "preset save --index 1")) {
            // The user's copy of the installed file stays; a file of the entry's own is given up.
            const std::string old = SecondEntryFile(listed);
            std::string rel = old.substr(3);  // after "C:\\"
            std::replace(rel.begin(), rel.end(), '\\', '/');
            const fs::path oldPath = dir_ / "r" / "C" / rel;
            if (Has(old, ".vsr")) EXPECT_TRUE(fs::exists(oldPath)) << old;
            else EXPECT_FALSE(fs::exists(oldPath)) << old << " outlived the rename";
            EXPECT_NE(SecondEntryFile(after), old);
            // Saved into a file of its own, never into the user's copy of the installed file.
            EXPECT_FALSE(Has(SecondEntryFile(after), ".vsr")) << after;
            const std::string file = SecondEntryFile(after);
            EXPECT_TRUE(fs::exists(dir_ / "r" / "C" / "_vplx" / file.substr(file.rfind('\\') + 1))) << file;
        }
    }
}

}  // namespace

// vplxdesc as a model author meets it: the exit code and the one-line message of every verb on
// files that cannot be used, and what check reports about a file with mistakes.
#include <algorithm>
#include "desc_fixture.h"
#include <stdio.h>
#include <sys/wait.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

struct ToolRun {
    int rc;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ToolRun Vplxdesc(const std::string& dir, const std::string& args)
{
    std::string out = dir + "/out.txt", err = dir + "/err.txt";
    std::string cmd = "cd '" + dir + "' && '" VPLX_BIN_DIR "/vplxdesc' " + args + " >'" + out + "' 2>'" + err + "'";
    int status = system(cmd.c_str());
    ToolRun r;
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

int Lines(const std::string& s) { return (int)std::count(s.begin(), s.end(), '\n'); }

// The keyword lines of a description: lines that begin with '*' and are no "*%" comment (the
// model keeps every value on its keyword's line, so this is what the reader must count).
int KeywordLines(const std::string& s)
{
    int n = 0;
    for (size_t at = 0; at < s.size();) {
        size_t end = s.find('\n', at);
        if (end == std::string::npos) end = s.size();
        if (s[at] == '*' && !(at + 1 < s.size() && s[at + 1] == '%')) ++n;
        at = end + 1;
    }
    return n;
}

class ToolTest : public DescTest {
protected:
    void SetUp() override
    {
        DescTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("vplxdesc-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        model_ = ReadFile(VPLX_SOURCE_DIR "/models/VX95D171.vpd");
        ASSERT_FALSE(model_.empty());
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        DescTest::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }
    std::filesystem::path dir_;
    std::string model_;
};

}  // namespace

TEST_F(ToolTest, ExitCodesAndMessages)
{
    std::string garbage;
    for (int i = 0; i < 4000; i++) garbage += (char)((i * 7919 + 13) & 0xFF);
    std::string typo = model_;
    typo.replace(typo.find("{StapleUnsorted SetSortOn}"), 26, "{StapleUnsortedTypo SetSortOn}");
    Write("model.vpd", model_);
    Write("empty.vpd", "");
    Write("garbage.vpd", garbage);
    Write("comments.vpd", "*% only a comment\n*% and another\n");
    Write("truncated.vpd", model_.substr(0, 20000));
    Write("typo.vpd", typo);
    std::filesystem::create_directories(dir_ / "folder.vpd");

    const std::string lines = std::to_string(KeywordLines(model_));
    const std::string checked = lines + " lines read, 0 malformed, 0 refused, 0 unresolved";
    const std::string dumped = "lines " + lines + " malformed 0 refused 0 unresolved 0";
    struct Case {
        std::string args;
        int rc;
        const char* says;  // in the one-line message (stderr), or in stdout for rc 0
    } cases[] = {
        {"--help", 0, "usage: vplxdesc check FILE"},
        {"-h", 0, "usage:"},
        {"", 2, "no command given: check, dump, version or cache"},
        {"check --all model.vpd", 2, "unknown option --all"},
        {"dump model.vpd -1", 2, "CODEPAGE must be a number from 0 to 65535, not '-1'"},
        {"check --help", 0, "usage:"},
        {"dump model.vpd 0x4E4", 2, "CODEPAGE must be a number from 0 to 65535, not '0x4E4'"},
        {"bogus model.vpd", 2, "unknown command 'bogus'"},
        {"dump", 2, "dump needs a FILE"},
        {"dump model.vpd 12x", 2, "CODEPAGE must be a number"},
        {"dump model.vpd 70000", 2, "CODEPAGE must be a number"},
        {"version model.vpd extra", 2, "unexpected argument 'extra' after the arguments of version"},
        {"check model.vpd", 0, checked.c_str()},
        {"dump model.vpd", 0, dumped.c_str()},
        {"version model.vpd", 0, "9.00"},
        {"check typo.vpd", 1, nullptr},
        {"dump typo.vpd", 0, "unresolved 1"},
        {"check truncated.vpd", 1, nullptr},
        {"dump truncated.vpd", 1, "the file ends inside line"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = Vplxdesc(dir_.string(), c.args);
        EXPECT_EQ(r.rc, c.rc) << r.err;
        if (!c.says) continue;
        const std::string& where = c.rc == 0 ? r.out : r.err;
        EXPECT_NE(where.find(c.says), std::string::npos) << where;
        if (c.rc != 0) { EXPECT_EQ(Lines(r.err), 1) << "one line: " << r.err; }
    }
    // Every verb on every file that cannot be used: exit 1 and one line with the reason.
    struct Bad {
        const char* file;
        const char* says;
    } bad[] = {
        {"missing.vpd", "missing.vpd: no such file"},
        {"folder.vpd", "folder.vpd: is a folder"},
        {"empty.vpd", "empty.vpd: is empty"},
        {"garbage.vpd", "holds no line the description reader accepts"},
        {"comments.vpd", "holds no line the description reader accepts"},
    };
    for (const char* verb : {"check", "dump", "version", "cache"}) {
        for (auto& b : bad) {
            SCOPED_TRACE(std::string(verb) + " " + b.file);
            ToolRun r = Vplxdesc(dir_.string(), std::string(verb) + " " + b.file);
            EXPECT_EQ(r.rc, 1);
            EXPECT_EQ(Lines(r.err), 1) << r.err;
            bool noVersion = !strcmp(verb, "version") && r.err.find("has no FileVersion line") != std::string::npos;
            EXPECT_TRUE(r.err.find(b.says) != std::string::npos || noVersion) << r.err;
            EXPECT_EQ(r.err.rfind("vplxdesc: ", 0), 0u) << r.err;
        }
    }
}

TEST_F(ToolTest, CheckListsEachLineWithItsNumberAndReason)
{
    std::string text = model_;
    size_t judge = text.find("*Judge 67=StapleUnsorted: StapleOn && SortOff"),
           use = text.find("{StapleUnsorted SetSortOn} }");
    ASSERT_NE(judge, std::string::npos);
    ASSERT_NE(use, std::string::npos);
    // The lines of the two faults, counted in the model as it is (it gains lines as it grows).
    std::string judgeLine = std::to_string(std::count(text.begin(), text.begin() + (ptrdiff_t)judge, '\n') + 1);
    std::string useLine = std::to_string(std::count(text.begin(), text.begin() + (ptrdiff_t)use, '\n') + 1);
    text.replace(judge, 45, "*Judge 67=StapleUnsorted: ((StapleOn && SortOff");
    text.replace(text.find("{StapleUnsorted SetSortOn} }"), 28, "{StapleUnsorted SetSortOnn} }");
    Write("broken.vpd", text);
    ToolRun r = Vplxdesc(dir_.string(), "check broken.vpd");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "");
    // "broken.vpd:LINE: kind: reason" for every note, then the counts.
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(r.out.substr(at, nl - at));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "broken.vpd:" + judgeLine + ": malformed: a '(' is not closed before the next keyword line");
    EXPECT_NE(r.out.find("broken.vpd:" + useLine + ": unresolved: \"SetSortOnn\" names no Action defined before this line"),
              std::string::npos)
        << r.out;
    for (size_t i = 0; i + 1 < lines.size(); i++) EXPECT_EQ(lines[i].rfind("broken.vpd:", 0), 0u) << lines[i];
    EXPECT_NE(lines.back().find("1 malformed, 0 refused"), std::string::npos) << lines.back();
}

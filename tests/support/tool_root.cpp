#include "tool_root.h"
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::string ToolSlurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ToolWrite(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ToolWithoutSeal(std::string text)
{
    for (const char* key : {"\nVsuSeal=", "\nVsuSealEnd="}) {
        size_t at = text.find(key);
        if (at == std::string::npos) continue;
        size_t end = text.find('\n', at + 1);
        text.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return text;
}

std::string ToolListedValue(const std::string& listing, const std::string& key)
{
    size_t at = listing.find(" " + key + " ");
    if (at == std::string::npos) return "(missing)";
    at = listing.find_first_not_of(' ', at + key.size() + 1);
    if (at == std::string::npos) return "(missing)";
    size_t end = listing.find_first_of(" \n", at);
    return listing.substr(at, end - at);
}

std::string ToolJobFile(const std::string& printed)
{
    size_t open = printed.rfind("\n  ("), close = printed.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::string();
    return printed.substr(open + 4, close - open - 4);
}

ToolRun ToolRunIn(const fs::path& dir, const char* tool, const std::string& args, const std::string& env)
{
    fs::path out = dir / "out.txt", err = dir / "err.txt";
    std::string cmd = "cd '" + dir.string() + "' && " + (env.empty() ? "" : env + " ") + "VPLX_ROOT=./r '" VPLX_BIN_DIR "/" +
                      tool + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ToolSlurp(out), ToolSlurp(err)};
}

ToolRun ToolRootTest::PlaySheet(const std::string& options, const std::string& script)
{
    ToolWrite(dir_ / "script.txt", script);
    return Run("vplxprops", "sheet --printer 'VPLX Sample' " + options + " --script script.txt");
}

ToolRun ToolRootTest::PlayPage(const std::string& page, const std::string& steps, const std::string& options)
{
    return Run("vplxprops", "page --printer 'VPLX Sample' --page " + page + " --script '" + steps + "'" +
                                (options.empty() ? "" : " " + options));
}

void ToolRootTest::SetUp()
{
    dir_ = fs::temp_directory_path() / (std::string(prefix_) + "-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ToolRun demo = Run("vplxctl", "--root ./r demo");
    ASSERT_EQ(demo.rc, 0) << demo.err;
}

void ToolRootTest::TearDown()
{
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

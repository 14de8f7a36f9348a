// Fixture of the tool tests that print on the demo's printer: a machine root set up by
// `vplxctl demo`, the tools run in a scratch folder of their own, and the bytes of the job file a
// print names on its "(HOST PATH)" line.
#pragma once
#include "shell_run.h"
#include "test_root.h"
#include "tool_root.h"
#include <filesystem>
#include <string>

class DemoToolTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        scratch_ = root_ + "-tools";
        std::filesystem::create_directories(scratch_);
        ASSERT_EQ(Tool("vplxctl demo").status, 0);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
        RootTest::TearDown();
    }
    ShellRun Tool(const std::string& args)
    {
        return ShellRunCommand("cd '" + scratch_ + "' && VPLX_ROOT='" + root_ + "' " + std::string(VPLX_BIN_DIR) + "/" +
                               args);
    }
    // vplxprint with the arguments; the bytes of the job it printed (empty when it failed).
    std::string PrintJob(const std::string& args)
    {
        ShellRun r = Tool("vplxprint " + args);
        EXPECT_EQ(r.status, 0) << r.out;
        std::string job = ToolJobFile(r.out);
        if (r.status != 0 || job.empty()) return "";
        return ToolSlurp(job);
    }
    std::string scratch_;
};

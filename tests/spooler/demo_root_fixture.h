// Fixture of the tool tests on the shipped model as the demo sets it up: a fresh machine root
// made by "vplxctl demo" (the default model's driver, the printer "VPLX Sample"), a scratch
// folder beside it to run the tools in, and the run of a tool there on that root.
#pragma once
#include "shell_run.h"
#include "test_root.h"
#include <filesystem>
#include <string>

class DemoRootTest : public RootTest {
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
    // A tool of the build run with its arguments in the scratch folder on the root.
    ShellRun Tool(const std::string& args)
    {
        return ShellRunCommand("cd '" + scratch_ + "' && VPLX_ROOT='" + root_ + "' " + std::string(VPLX_BIN_DIR) + "/" + args);
    }
    std::string scratch_;
};

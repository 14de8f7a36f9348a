// Test support for the command-line tools: each test gets a scratch folder of its own with a
// machine root "./r" that `vplxctl demo` set up (the default model's driver and the printer
// "VPLX Sample"), and runs the built tools in that folder as a user would, capturing what they
// print and their exit codes.
#pragma once
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

// What one run of a tool gave: its exit code (-1 when it did not exit normally) and its output.
struct ToolRun {
    int rc;
    std::string out, err;
};

// The whole content of a host file; empty when it cannot be read.
std::string ToolSlurp(const std::filesystem::path& path);

// Writes a host file with the given bytes, creating its folders.
void ToolWrite(const std::filesystem::path& path, const std::string& bytes);

// The value that a listing of settings (vplxctl devmode --all: "  58 vdmFuncSelectDuplex   1")
// shows for the setting named key; "(missing)" when the listing has no such line.
std::string ToolListedValue(const std::string& listing, const std::string& key);

// A saved setting file's text without the two lines of its seal ("VsuSeal", "VsuSealEnd"): the
// file as one edited by hand becomes, which the driver reads as any file without a seal (a
// sealed file whose lines changed is refused as damaged).
std::string ToolWithoutSeal(std::string text);

// The host path of the job file a vplxprint run names on the last line of its output
// ("  (HOST PATH)"); empty when the output names none.
std::string ToolJobFile(const std::string& printed);

// Runs the built tool `tool` with the shell-quoted `args` in `dir`, with VPLX_ROOT=./r and the
// environment assignments `env` ("NAME=value ...", none when empty).
ToolRun ToolRunIn(const std::filesystem::path& dir, const char* tool, const std::string& args, const std::string& env = "");

// Fixture: SetUp makes the scratch folder (named after `prefix`, the process and the test) and the
// demo root in it; TearDown removes the folder.
class ToolRootTest : public ::testing::Test {
protected:
    explicit ToolRootTest(const char* prefix) : prefix_(prefix) {}
    void SetUp() override;
    void TearDown() override;
    ToolRun Run(const char* tool, const std::string& args) { return ToolRunIn(dir_, tool, args); }
    // vplxprops playing the demo printer's sheet as a user would: the script is written to
    // "script.txt" in the scratch folder, then `sheet --printer 'VPLX Sample' OPTIONS --script
    // script.txt` runs (OPTIONS: --doc or --device, with any others).
    ToolRun PlaySheet(const std::string& options, const std::string& script);
    // vplxprops playing one page of the demo printer's sheet: `page --printer 'VPLX Sample' --page
    // PAGE --script 'STEPS' OPTIONS` (the steps, separated by ';', in single quotes as they stand).
    ToolRun PlayPage(const std::string& page, const std::string& steps, const std::string& options = "");
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    std::filesystem::path dir_;

private:
    const char* prefix_;
};

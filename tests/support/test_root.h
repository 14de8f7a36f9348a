// Test support: every test runs in a fresh machine root of its own.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <windows.h>
#include <vplxplat.h>

// Base fixture: SetUp switches the process to a new temporary root, TearDown removes it.
class RootTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Host path of a Windows path in this root.
    std::string Host(LPCWSTR winPath);
    // Writes a host file (creating its folders) with the given bytes.
    void WriteHostFile(const std::string& hostPath, const std::string& bytes);
    std::string ReadHostFile(const std::string& hostPath);
    std::string root_;
};

// UTF-16 <-> UTF-8 for readable test expectations.
std::string U8(LPCWSTR s);
std::u16string U16(const char* s);

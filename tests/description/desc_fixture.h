// Test support of the description tests: a small name table of their own (installed through
// the parser's name-lookup seam), a double-byte lead-byte test shaped like code page 932,
// and a parse of a text held in a string.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "test_root.h"
#include "description/desc_dump.h"
#include "description/desc_parse.h"
#include "description/desc_services.h"

// Installs the fixture name table for its lifetime.
class FixtureNames {
public:
    FixtureNames();
    ~FixtureNames();
};

// Code page 932's lead bytes (0x81-0x9F, 0xE0-0xFC) for code page 932; no lead bytes otherwise.
BOOL FixtureLeadByteTest(UINT codePage, BYTE b);

struct ParseStateDeleter {
    void operator()(DescParseState* s) const { DescFreeParseState(s); }
};
using ParsePtr = std::unique_ptr<DescParseState, ParseStateDeleter>;

// Base of the description tests: a fresh machine root and the fixture names.
class DescTest : public RootTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

ParsePtr ParseText(const std::string& text, UINT codePage = 0);
std::string Dump(const DescParseState* state);
std::string ReadFile(const std::string& path);

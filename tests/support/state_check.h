// Test support: the process-wide state every test must leave as it found it.
//
// Each test program has a check (state_check.cpp) that reads every registered piece of state
// before each test and again after it (after its fixture's TearDown) and fails the test by name
// when a piece differs: an install mark left set, contexts or description images left in the
// caches, printer or mutex handles left open.
#pragma once
#include <string>

// One piece of state: `read` returns its value as text, to compare and to show.
typedef std::string (*StateRead)(void);
// `reportOnly`: a difference is reported on standard error but does not fail the test.
void StateCheckAdd(const char* name, StateRead read, bool reportOnly = false);

// Test support: where a test leaves files for a developer to look at.
#pragma once
#include <string>

// Host path of a file a test leaves for a developer to look at (a picture, the new text of a
// golden file that differs): in the build's test-output folder (made when missing), never in
// the build's bin/ folder, and named by the test so that no two tests write the same file.
std::string TestOutputFile(const std::string& name);

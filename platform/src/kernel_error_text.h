// The system's message texts of the error codes that the stand-in and the programs on it
// meet (kernel_error_text.cpp), for FormatMessageW.
#pragma once
#include <windows.h>

struct PlatErrorText {
    DWORD code;
    const char* text;  // ASCII, without the ending CR LF
};

// Sorted by code.
extern const PlatErrorText kPlatErrorTexts[];
extern const size_t kPlatErrorTextCount;

// The window, dialog and control style names that dialog sources may use, with their values
// as the Windows documentation gives them. A data table, apart from the reader.
#pragma once
#include <cstdint>

struct StyleName {
    const char* name;
    uint32_t value;
};

extern const StyleName kStyleNames[];
extern const unsigned kStyleNameCount;

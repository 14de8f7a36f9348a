// The drawing operations the GDI stand-in recorded since a count taken before a drawing, one
// line each: what the tests read to see which texts and shapes a paint produced.
#pragma once
#include <vplxgdi.h>
#include <string>

// Every recorded operation from index first on, each line ended by '\n'.
inline std::string GdiOpLogSince(UINT first)
{
    std::string log;
    char line[600];
    for (UINT i = first; i < PlatGdiGetOpCount(); i++) {
        PlatGdiGetOp(i, line, sizeof line);
        log += line;
        log += '\n';
    }
    return log;
}

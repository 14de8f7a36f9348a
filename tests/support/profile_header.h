// The first bytes of a colour profile with the given header fields, for tests of the driver's
// profile check: CMM at 4, class at 12, colour space at 20, file signature at 36, maker at 48,
// each four characters; a field that does not fit in the size given is left out.
#pragma once
#include <string.h>
#include <string>

inline std::string ProfileHeader(const char* cmm, const char* cls, const char* space, const char* magic, const char* maker,
                                 size_t size = 128)
{
    std::string h(size, '\0');
    auto put = [&](size_t at, const char* four) {
        if (at + 4 <= h.size()) memcpy(&h[at], four, 4);
    };
    put(4, cmm);
    put(12, cls);
    put(20, space);
    put(36, magic);
    put(48, maker);
    return h;
}

// The header of a profile the driver takes as its own.
inline std::string DriverProfileHeader() { return ProfileHeader("VXMS", "prtr", "RGB ", "acsp", "ZAND"); }

// ANSI forms of the kernel functions (CreateFileA, LoadLibraryA, GetUserNameA, ...): their
// strings are in the machine's ANSI code page (1252 by default), converted by the code-page service.
#include "kernel_internal.h"
#include "internal_text.h"

BOOL KAnsiToWide(LPCSTR s, std::u16string& out)
{
    out = PlatAnsiToWide(s);
    return TRUE;
}

std::string KWideToAnsi(LPCWSTR s) { return PlatWideToAnsi(s); }

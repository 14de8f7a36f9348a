// Fuzz target of the sanitiser of outside text in PJL lines and of the JOBNAME line built with
// it. The first byte picks the code page, the second the output capacity; the rest is the
// text. The safe text must stay inside its capacity (guard bytes behind it), hold no byte
// below 0x20 and no double quote, and keep every double-byte character whole; the JOBNAME
// line must be one line of at most its limit, quoted once.
#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "out_channel.h"
#include "pjl_text.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}
const UINT kCodePages[] = {1252, 932, 936, 949, 950, 1361};
const BYTE kGuard = 0xA5;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    UINT codePage = kCodePages[data[0] % (sizeof kCodePages / sizeof kCodePages[0])];
    DWORD capacity = data[1];
    const BYTE* text = data + 2;
    DWORD length = (DWORD)(size - 2);

    std::vector<BYTE> out(capacity + 16, kGuard);
    DWORD n = PjlMakeSafeText(text, length, codePage, out.data(), capacity);
    Check(n <= capacity && n <= length);
    for (size_t i = capacity; i < out.size(); i++) Check(out[i] == kGuard);
    for (DWORD i = 0; i < n; i++) {
        Check(PjlIsSafeByte(out[i]));
        if (out[i] >= 0x80 && IsDBCSLeadByteEx(codePage, out[i])) {
            Check(i + 1 < n);  // a lead byte always has its trail byte
            i++;
        }
    }
    // A text that is safe already and single-byte passes unchanged when it fits.
    if (codePage == 1252 && length <= capacity) {
        bool safe = true;
        for (DWORD i = 0; i < length; i++) safe = safe && PjlIsSafeByte(text[i]);
        if (safe) Check(n == length && memcmp(out.data(), text, length) == 0);
    }

    BYTE line[OUT_JOBNAME_LIMIT + 3 + 16];
    memset(line, kGuard, sizeof line);
    DWORD lineLength = OutFormatJobName(text, length, codePage, line);
    Check(lineLength <= OUT_JOBNAME_LIMIT + 3);
    for (size_t i = OUT_JOBNAME_LIMIT + 3; i < sizeof line; i++) Check(line[i] == kGuard);
    Check(memcmp(line, OUT_JOBNAME_PREFIX, OUT_JOBNAME_PREFIX_BYTES) == 0);
    Check(line[lineLength - 3] == '"' && line[lineLength - 2] == '\r' && line[lineLength - 1] == '\n');
    for (DWORD i = OUT_JOBNAME_PREFIX_BYTES; i + 3 < lineLength; i++) Check(PjlIsSafeByte(line[i]));
    return 0;
}

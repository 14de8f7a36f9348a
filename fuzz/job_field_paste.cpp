// Fuzz target: the input is a pasted ANSI text for the job fields and a font face name from the
// system. The first byte picks the field's rule (user id, name, authentication user name), the
// second its byte limit; the rest is the pasted text. The same bytes, taken one per character,
// are a face name with a printer font for a row of the font substitution list, which must
// keep " > " at characters 31-33 and stay terminated within its row.
#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "modules/mod_auth_dlg.h"
#include "modules/mod_font_dlg.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    INT32 kind = data[0] % 3, limit = data[1];
    std::string text((const char*)data + 2, size - 2);
    PtPasteAllowed(text.c_str(), limit, kind);
    // A text that passes the user-id rule holds only letters and digits within its limit.
    if (kind == 0 && PtPasteAllowed(text.c_str(), limit, 0))
        for (INT32 i = 0; i < limit && i < (INT32)text.size() && text[i]; i++)
            Check(((text[i] | 0x20) >= 'a' && (text[i] | 0x20) <= 'z') || (text[i] >= '0' && text[i] <= '9'));

    std::vector<WCHAR> face(size + 1, 0), printer(size + 1, 0);
    for (size_t i = 0; i < size; i++) face[i] = printer[size - 1 - i] = (WCHAR)(data[i] ? data[i] : 'x');
    WCHAR row[PG_FONT_ROW_CHARS + 8];
    for (size_t i = 0; i < sizeof row / sizeof row[0]; i++) row[i] = 0xFFFF;
    PgFontFormatRow(face.data(), printer.data(), row);
    Check(row[31] == ' ' && row[32] == '>' && row[33] == ' ');
    size_t n = 0;
    while (n < PG_FONT_ROW_CHARS && row[n]) n++;
    Check(n < PG_FONT_ROW_CHARS);
    for (size_t i = PG_FONT_ROW_CHARS; i < sizeof row / sizeof row[0]; i++) Check(row[i] == 0xFFFF);
    return 0;
}

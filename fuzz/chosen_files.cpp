// Fuzz target of the split of the open-file dialog's chosen text into the files to import: the
// first byte is the offset of the first name, the second the output size, the rest the text as
// UTF-16. Every path must stay within its buffer and be terminated, the cursor must move on with
// every call, and each path of a multiple selection must begin with the folder.
#include <windows.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "features/preset_module.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}
const WCHAR kGuard = 0xFDFD;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    INT32 offset = (INT32)(int8_t)data[0];
    INT32 capacity = 1 + data[1] % 64;
    std::u16string text;
    for (size_t i = 2; i + 1 < size && text.size() < 1100; i += 2) {
        char16_t c = (char16_t)(data[i] | (data[i + 1] << 8));
        text += c ? c : u' ';
    }
    // Blanks and backslashes are what the split looks at: map a few byte values onto them.
    for (char16_t& c : text)
        if (c == u'_') c = u' ';
        else if (c == u'/') c = u'\\';
    std::vector<WCHAR> out((size_t)capacity + 4, kGuard);
    INT32 cursor = 0, r, calls = 0, last = -1;
    while ((r = PgPresetNextChosenFile((LPCWSTR)text.c_str(), offset, &cursor, out.data(), capacity)) != 0) {
        Check(cursor > last);
        last = cursor;
        Check(++calls <= (INT32)text.size() + 1);
        for (size_t i = (size_t)capacity; i < out.size(); i++) Check(out[i] == kGuard);
        if (r > 0) {
            size_t n = std::char_traits<char16_t>::length((const char16_t*)out.data());
            Check(n < (size_t)capacity);
            Check(n > 0);
            bool multiple = offset > 0 && (size_t)offset <= text.size() && text[(size_t)offset - 1] == u' ';
            if (multiple && n != text.size())
                Check(std::u16string((const char16_t*)out.data(), n)
                          .compare(0, (size_t)offset - 1, text, 0, (size_t)offset - 1) == 0);
        }
    }
    return 0;
}

// The per-thread last-error code, and the system's message texts of error codes
// (FormatMessageW with FORMAT_MESSAGE_FROM_SYSTEM, from the table in kernel_error_text.cpp).
#include "internal.h"
#include "kernel_error_text.h"

static thread_local DWORD t_lastError = 0;

PLAT_EXPORT DWORD WINAPI GetLastError(void) { return t_lastError; }
PLAT_EXPORT void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

static const char* SystemText(DWORD code)
{
    size_t lo = 0, hi = kPlatErrorTextCount;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (kPlatErrorTexts[mid].code == code) return kPlatErrorTexts[mid].text;
        if (kPlatErrorTexts[mid].code < code) lo = mid + 1;
        else hi = mid;
    }
    return nullptr;
}

PLAT_EXPORT DWORD WINAPI FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                                        LPWSTR lpBuffer, DWORD nSize, va_list* Arguments)
{
    (void)lpSource;
    (void)dwLanguageId;
    (void)Arguments;
    if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || (dwFlags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) ||
        !lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = SystemText(dwMessageId);
    if (!text) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // The texts have no inserts; a maximum width of its own ends the text without CR LF.
    std::u16string w = PlatUtf8ToWide(text);
    if (!(dwFlags & FORMAT_MESSAGE_MAX_WIDTH_MASK)) w += u"\r\n";
    DWORD chars = static_cast<DWORD>(w.size());
    if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        DWORD cap = chars + 1 > nSize ? chars + 1 : nSize;
        LPWSTR block = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, cap * sizeof(WCHAR)));
        if (!block) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        memcpy(block, w.c_str(), (chars + 1) * sizeof(WCHAR));
        *reinterpret_cast<LPWSTR*>(lpBuffer) = block;
        return chars;
    }
    if (nSize < chars + 1) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(lpBuffer, w.c_str(), (chars + 1) * sizeof(WCHAR));
    return chars;
}

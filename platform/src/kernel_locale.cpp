// Locale information: GetLocaleInfoW/A over a small table of locales (the languages of the
// driver's texts and a few neighbours). The machine's user and system locales come from the
// machine configuration.
#include "internal.h"

namespace {
// Answers locale queries from a constant table, one row per language identifier. Both forms of
// GetLocaleInfo pass their buffer and character size to LocaleInfo, which finds the row with
// FindLocale, has Answer turn the requested field into text and, where there is one, a number, and
// then copies one of the two out. IsValidLocale uses the row lookup alone. Failures return 0 or
// FALSE, and LocaleInfo also sets the last error.
struct LocaleRow {
    WORD langId;
    UINT ansiCp, oemCp;
    const char* iso639;
    const char* iso3166;
    const char* language;
    const char* country;
    WORD countryCode;  // the international dialling code of the country
};

// The search takes the first row whose langId matches, so identifiers must stay unique. Texts must
// stay ASCII, because they are copied out byte by byte without a code page conversion.
const LocaleRow kLocales[] = {
    {0x0405, 1250, 852, "cs", "CZ", "Czech", "Czech Republic", 420},
    {0x0406, 1252, 850, "da", "DK", "Danish", "Denmark", 45},
    {0x0407, 1252, 850, "de", "DE", "German", "Germany", 49},
    {0x0408, 1253, 737, "el", "GR", "Greek", "Greece", 30},
    {0x0409, 1252, 437, "en", "US", "English", "United States", 1},
    {0x040a, 1252, 850, "es", "ES", "Spanish", "Spain", 34},
    {0x040b, 1252, 850, "fi", "FI", "Finnish", "Finland", 358},
    {0x040c, 1252, 850, "fr", "FR", "French", "France", 33},
    {0x040e, 1250, 852, "hu", "HU", "Hungarian", "Hungary", 36},
    {0x0410, 1252, 850, "it", "IT", "Italian", "Italy", 39},
    {0x0411, 932, 932, "ja", "JP", "Japanese", "Japan", 81},
    {0x0412, 949, 949, "ko", "KR", "Korean", "Korea", 82},
    {0x0413, 1252, 850, "nl", "NL", "Dutch", "Netherlands", 31},
    {0x0414, 1252, 850, "nb", "NO", "Norwegian (Bokmal)", "Norway", 47},
    {0x0415, 1250, 852, "pl", "PL", "Polish", "Poland", 48},
    {0x0416, 1252, 850, "pt", "BR", "Portuguese", "Brazil", 55},
    {0x0419, 1251, 866, "ru", "RU", "Russian", "Russia", 7},
    {0x041d, 1252, 850, "sv", "SE", "Swedish", "Sweden", 46},
    {0x041f, 1254, 857, "tr", "TR", "Turkish", "Turkey", 90},
    {0x0404, 950, 950, "zh", "TW", "Chinese (Traditional)", "Taiwan", 886},
    {0x0804, 936, 936, "zh", "CN", "Chinese (Simplified)", "China", 86},
    {0x0809, 1252, 850, "en", "GB", "English", "United Kingdom", 44},
    {0x0816, 1252, 850, "pt", "PT", "Portuguese", "Portugal", 351},
    {0x0c0a, 1252, 850, "es", "ES", "Spanish", "Spain", 34},
    {0x080a, 1252, 850, "es", "MX", "Spanish", "Mexico", 52},
    {0x1009, 1252, 850, "en", "CA", "English", "Canada", 2},
};

// Only a whole language identifier matches, with no fallback to the primary language: 0x0407 finds
// the German row, while 0x0007 and 0x0c07 give NULL.
const LocaleRow* FindLocale(LCID locale)
{
    // The default locales stand for the machine's; the sort id is not part of the answer.
    if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_NEUTRAL) locale = GetUserDefaultLCID();
    else if (locale == LOCALE_SYSTEM_DEFAULT) locale = GetSystemDefaultLCID();
    WORD lang = LANGIDFROMLCID(locale);
    // Bits 16 to 19 hold the sort id, and only the default sort 0 is accepted: 0x00010407 gives
    // NULL although 0x0407 has a row.
    if ((locale >> 16) & 0xF) return NULL;
    for (const LocaleRow& r : kLocales)
        if (r.langId == lang) return &r;
    return NULL;
}

// The answer as text, or as a number for LOCALE_RETURN_NUMBER; FALSE for an unknown type.
BOOL Answer(const LocaleRow* r, LCTYPE type, std::string& text, DWORD& number, BOOL& numeric)
{
    char buf[16];
    numeric = TRUE;
    switch (type) {
    case LOCALE_ILANGUAGE:
        number = r->langId;
        // Four hex digits with leading zeros: 0x0407 gives the text "0407" and the number 1031.
        snprintf(buf, sizeof buf, "%04x", r->langId);
        text = buf;
        return TRUE;
    case LOCALE_IDEFAULTANSICODEPAGE:
        number = r->ansiCp;
        text = std::to_string(r->ansiCp);
        return TRUE;
    case LOCALE_IDEFAULTCODEPAGE:
        number = r->oemCp;
        text = std::to_string(r->oemCp);
        return TRUE;
    case LOCALE_ICOUNTRY:
        number = r->countryCode;
        text = std::to_string(r->countryCode);
        return TRUE;
    }
    // The types below have text only. Clearing the flag lets LocaleInfo refuse a request for their
    // number.
    numeric = FALSE;
    switch (type) {
    case LOCALE_SISO639LANGNAME: text = r->iso639; return TRUE;
    case LOCALE_SISO3166CTRYNAME: text = r->iso3166; return TRUE;
    case LOCALE_SENGLANGUAGE: text = r->language; return TRUE;
    case LOCALE_SENGCOUNTRY: text = r->country; return TRUE;
    }
    return FALSE;
}

// Common part of the two forms: the text (ASCII) or the number, written into `out` of `cch`
// units of `unit` bytes each.
int LocaleInfo(LCID locale, LCTYPE type, void* out, int cch, size_t unit)
{
    const LocaleRow* r = FindLocale(locale);
    if (!r || cch < 0 || (cch > 0 && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BOOL wantNumber = (type & LOCALE_RETURN_NUMBER) != 0;
    // Answer compares the type for equality, so these modifier bits must go first, and wantNumber
    // must be read before that. Any other modifier left in makes the type unknown.
    type &= ~(LCTYPE)(LOCALE_RETURN_NUMBER | LOCALE_NOUSEROVERRIDE);
    std::string text;
    DWORD number = 0;
    BOOL numeric = FALSE;
    if (!Answer(r, type, text, number, numeric) || (wantNumber && !numeric)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (wantNumber) {
        // The size is counted in the caller's characters: a DWORD takes 4 / 2 = 2 WCHARs or 4 / 1
        // = 4 chars.
        int need = (int)(sizeof(DWORD) / unit);
        if (cch == 0) return need;
        if (cch < need) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        // A byte copy, since a character buffer need not be aligned for a DWORD. No terminator
        // follows.
        memcpy(out, &number, sizeof number);
        SetLastError(ERROR_SUCCESS);
        return need;
    }
    // The terminator counts: "de" needs 3. With cch 0 this size is returned and `out` is not
    // touched, so it may be NULL.
    int need = (int)text.size() + 1;
    if (cch == 0) return need;
    if (cch < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Runs through the terminator, which c_str() supplies at index size().
    for (int i = 0; i < need; i++) {
        if (unit == 1) static_cast<char*>(out)[i] = text.c_str()[i];
        else static_cast<WCHAR*>(out)[i] = static_cast<WCHAR>(static_cast<unsigned char>(text.c_str()[i]));
    }
    SetLastError(ERROR_SUCCESS);
    return need;
}
}

PLAT_EXPORT int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData)
{
    return LocaleInfo(Locale, LCType, lpLCData, cchData, sizeof(WCHAR));
}

PLAT_EXPORT int WINAPI GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData)
{
    return LocaleInfo(Locale, LCType, lpLCData, cchData, sizeof(CHAR));
}

PLAT_EXPORT BOOL WINAPI IsValidLocale(LCID Locale, DWORD dwFlags)
{
    // The two default identifiers are refused first, because FindLocale would replace them with
    // the machine's locales and could find a row. dwFlags does not affect the answer.
    return Locale != LOCALE_USER_DEFAULT && Locale != LOCALE_SYSTEM_DEFAULT && FindLocale(Locale) != NULL;
}

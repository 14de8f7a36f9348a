// The driver's display languages: driver language id, Windows primary language and
// sublanguage, group and two-letter code. Lookups take the first matching row, so the order
// matters: Russian (id 15) stands after the Chinese and Korean rows.
#include "settings/tables/name_tables.h"

static const LanguageRow s_languageRows[] = {
    {0, 0x11, 0, 9, TEXT("jp")},    // Japanese
    {1, 0x09, 0, 1, TEXT("us")},    // English
    {2, 0x05, 0, 1, TEXT("cz")},    // Czech
    {3, 0x06, 0, 1, TEXT("dn")},    // Danish
    {4, 0x07, 0, 1, TEXT("gm")},    // German
    {5, 0x0A, 0, 1, TEXT("sp")},    // Spanish
    {6, 0x0C, 0, 1, TEXT("fr")},    // French
    {7, 0x10, 0, 1, TEXT("it")},    // Italian
    {8, 0x0E, 0, 1, TEXT("hn")},    // Hungarian
    {9, 0x13, 0, 1, TEXT("dt")},    // Dutch
    {10, 0x14, 0, 1, TEXT("nw")},   // Norwegian
    {11, 0x15, 0, 1, TEXT("pl")},   // Polish
    {12, 0x16, 0, 1, TEXT("pr")},   // Portuguese
    {13, 0x0B, 0, 1, TEXT("fn")},   // Finnish
    {14, 0x1D, 0, 1, TEXT("sw")},   // Swedish
    {16, 0x04, 2, 9, TEXT("cs")},   // Chinese, simplified
    {17, 0x04, 1, 9, TEXT("ct")},   // Chinese, traditional
    {18, 0x12, 0, 9, TEXT("kr")},   // Korean
    {15, 0x19, 0, 9, TEXT("ru")},   // Russian
    {LANGUAGE_ID_END, 0xFFFF, 0xFFFF, 0xFFFF, NULL},
};

const LanguageRow* TblGetLanguageTable(void)
{
    return s_languageRows;
}

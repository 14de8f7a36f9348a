// Lookups over the language table: between driver language ids, two-letter codes and Windows
// language ids, and the language named by the two letters before a help file's extension.
// "us" (id 1) answers wherever a lookup finds nothing, except the Windows-language lookup,
// whose caller falls back on its own.
#include "settings/tables/name_tables.h"

static const WCHAR s_defaultCode[] = TEXT("us");

static WCHAR TblFoldAscii(WCHAR c)
{
    return (c >= 'A' && c <= 'Z') ? (WCHAR)(c - 'A' + 'a') : c;
}

// Equality of two wide texts without regard to case. The table's codes are ASCII, so ASCII
// folding decides every comparison with them.
static BOOL TblCodeEquals(LPCWSTR a, LPCWSTR b)
{
    for (;; a++, b++) {
        if (TblFoldAscii(*a) != TblFoldAscii(*b))
            return FALSE;
        if (*a == 0)
            return TRUE;
    }
}

static const LanguageRow* TblFindLanguageByCode(LPCWSTR code)
{
    if (!code)
        return NULL;
    for (const LanguageRow* r = TblGetLanguageTable(); r->id != LANGUAGE_ID_END; r++)
        if (r->code && TblCodeEquals(r->code, code))
            return r;
    return NULL;
}

static const LanguageRow* TblFindLanguageById(UINT16 id)
{
    for (const LanguageRow* r = TblGetLanguageTable(); r->id != LANGUAGE_ID_END; r++)
        if (r->id == id)
            return r;
    return NULL;
}

// The table's own code string of the default language.
static LPCWSTR TblDefaultLanguageCode(void)
{
    const LanguageRow* r = TblFindLanguageById(LANGUAGE_ID_DEFAULT);
    return r && r->code ? r->code : s_defaultCode;
}

UINT16 TblLanguageIdOfCode(LPCWSTR code)
{
    const LanguageRow* r = TblFindLanguageByCode(code);
    return r ? r->id : LANGUAGE_ID_DEFAULT;
}

LPCWSTR TblLanguageCodeOfId(UINT16 id)
{
    // The end row's id is 0xFFFF, so asking for 0xFFFF finds no row either.
    const LanguageRow* r = TblFindLanguageById(id);
    return r ? r->code : TblDefaultLanguageCode();
}

LPCWSTR TblNormalizeLanguageCode(LPCWSTR code)
{
    const LanguageRow* r = TblFindLanguageByCode(code);
    return r ? r->code : TblDefaultLanguageCode();
}

BOOL TblIsLanguageId(UINT16 id)
{
    return TblFindLanguageById(id) != NULL;
}

UINT16 TblLanguageIdOfLangId(UINT16 primary, UINT16 sublanguage)
{
    for (const LanguageRow* r = TblGetLanguageTable(); r->primary != 0xFFFF; r++) {
        if (r->primary != primary)
            continue;
        if (sublanguage == 0 || (r->sublanguage != 0 && r->sublanguage == sublanguage))
            return r->id;
    }
    return LANGUAGE_ID_END;
}

UINT16 TblLanguageIdOfLcid(LCID lcid)
{
    return TblLanguageIdOfLangId((UINT16)(lcid & 0x3FF), (UINT16)((lcid >> 10) & 0x3F));
}

BYTE TblGetLanguagePrimaryId(UINT id, UINT16* sublanguage)
{
    if (sublanguage)
        *sublanguage = 0;
    for (const LanguageRow* r = TblGetLanguageTable(); r->id != LANGUAGE_ID_END; r++) {
        if ((BYTE)r->id != (BYTE)id)
            continue;
        if (sublanguage && r->sublanguage != 0)
            *sublanguage = r->sublanguage;
        return (BYTE)r->primary;
    }
    return 0;
}

BYTE TblLanguageSublang(UINT id)
{
    return TblGetLanguagePrimaryId(id, NULL);
}

// Copies the two characters right before the last '.' of the base name (the text after the
// last backslash) into code[0..1] and ends them; FALSE when there is no such pair.
static BOOL TblHelpFileLetters(LPCWSTR helpFile, WCHAR code[3])
{
    if (!helpFile)
        return FALSE;
    LPCWSTR base = helpFile;
    for (LPCWSTR p = helpFile; *p; p++)
        if (*p == '\\')
            base = p + 1;
    LPCWSTR dot = NULL;
    for (LPCWSTR p = base; *p; p++)
        if (*p == '.')
            dot = p;
    if (!dot || dot - base < 2)
        return FALSE;
    code[0] = dot[-2];
    code[1] = dot[-1];
    code[2] = 0;
    return TRUE;
}

UINT16 TblHelpFileLanguageId(LPCWSTR helpFile)
{
    WCHAR code[3];
    return TblHelpFileLetters(helpFile, code) ? TblLanguageIdOfCode(code) : LANGUAGE_ID_DEFAULT;
}

LPCWSTR TblHelpFileLanguageCode(LPCWSTR helpFile)
{
    WCHAR code[3];
    return TblHelpFileLetters(helpFile, code) ? TblNormalizeLanguageCode(code) : TblDefaultLanguageCode();
}

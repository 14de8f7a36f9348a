// The locale defaults of a new printer: the display language, default paper, measuring unit and
// user code that an installer leaves in the locale INI of the data directory (taken once, marked
// by "VplxInstDone"), or the defaults derived from the user's locale by the country rule, kept in
// step with the language of the installed help file; after a rename the printer's settings are
// written back as pending values and taken again.
#include "settings/context/context.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/base/language.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include "settings/base/storage_state.h"
#include "install/inst_identity.h"
#include "install/inst_locale.h"
#include <strsafe.h>

#define KEY_DISP_LANG TEXT("DispLang")
#define KEY_DEF_PAPER TEXT("DefPaper")
#define KEY_DEF_UNIT TEXT("DefUnit")
#define KEY_USER_CODE TEXT("UserCode")
#define KEY_USER_CODE_FIX TEXT("UserCodeFIX")
#define KEY_USER_CODE_STRING TEXT("UserCodeString")
#define KEY_INST_DONE TEXT("VplxInstDone")

// A key read with this default is missing.
#define LOCALE_MISSING 0x7FFF
#define PAPER_LETTER 1
#define PAPER_A4 9
#define UNIT_MM 0
#define UNIT_INCH 1
#define LANGUAGE_JAPANESE 0
#define USER_CODE_CHARS 8

static InstallDefaults* Defaults(DriverContext* ctx) { return &ctx->work->storage->install; }

// The locale INI's path (MAX_PATH characters); FALSE when it cannot be made.
static BOOL LocaleIniPath(DriverContext* ctx, LPWSTR path)
{
    path[0] = 0;
    return PathJoinDataDir(path, MAX_PATH, INST_LOCALE_INI_NAME, ctx) != NULL && path[0] != 0;
}

static LPCWSTR Section(DriverContext* ctx) { return CtxGetPrinterNameFromCopy(NULL, ctx); }

static void WriteNumber(DriverContext* ctx, LPCWSTR key, UINT value, LPCWSTR file)
{
    WCHAR text[16];
    StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%u"), value);
    IniWriteString(Section(ctx), key, text, file);
}

UINT16 InstGetCountryClass(DriverContext* ctx)
{
    (void)ctx;
    return TblUserCountryClass();
}

BOOL InstApplyCountryDefaults(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return FALSE;
    InstallDefaults* d = Defaults(ctx);
    d->countryClass = InstGetCountryClass(ctx);
    BOOL letter = d->countryClass != 0;
    d->defaultUnit = letter ? UNIT_INCH : UNIT_MM;
    d->defaultPaper = letter ? PAPER_LETTER : PAPER_A4;
    return ItemSetStoredValueById(ctx, ITEM_vdmLocaleID, d->countryClass, NULL);
}

INT32 InstTakeLocaleInstallValues(LPCWSTR ignored, DriverContext* ctx)
{
    (void)ignored;
    if (!ctx || !ctx->work) return 0;
    WCHAR file[MAX_PATH];
    if (!LocaleIniPath(ctx, file) || GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) return 0;
    LPCWSTR section = Section(ctx);
    if (IniGetInt(section, KEY_INST_DONE, LOCALE_MISSING, file) != 0) return 0;
    if (IniGetInt(section, KEY_DISP_LANG, LOCALE_MISSING, file) == LOCALE_MISSING) return 0;
    InstallDefaults* d = Defaults(ctx);
    d->userCodeFlag = (BYTE)IniGetInt(section, KEY_USER_CODE, 0, file);
    d->fixedCodeFlag = (BYTE)IniGetInt(section, KEY_USER_CODE_FIX, 0, file);
    WCHAR code[64];
    code[0] = 0;
    IniGetString(section, KEY_USER_CODE_STRING, TEXT(""), code, 64, file);
    lstrcpynW(d->userCode, code, USER_CODE_CHARS + 1);
    d->displayLanguage = (UINT16)IniGetInt(section, KEY_DISP_LANG, 0, file);
    d->defaultPaper = (UINT16)IniGetInt(section, KEY_DEF_PAPER, 0, file);
    d->defaultUnit = (UINT16)IniGetInt(section, KEY_DEF_UNIT, 0, file);
    IniWriteString(section, KEY_INST_DONE, TEXT("1"), file);
    return 1;
}

// The defaults of the user's locale: the display language of the user's locale (the help file's
// language when the locale has none) and paper, unit and class by the country rule; 1.
static INT32 InstComputeLocaleDefaults(LPCWSTR ignored, DriverContext* ctx)
{
    (void)ignored;
    if (!ctx || !ctx->work) return 1;
    UINT16 language = TblUserLanguageId();
    Defaults(ctx)->displayLanguage = language == 0xFFFF ? TblGetDriverHelpLanguageId(ctx) : language;
    InstApplyCountryDefaults(ctx);
    return 1;
}

void InstLoadLocaleDefaults(LPCWSTR ignored, DriverContext* ctx)
{
    (void)ignored;
    if (!ctx || !ctx->work) return;
    WCHAR file[MAX_PATH];
    if (!LocaleIniPath(ctx, file)) return;
    InstallDefaults* d = Defaults(ctx);
    if (InstTakeLocaleInstallValues(NULL, ctx)) {
        ItemSetStoredValueById(ctx, ITEM_vdmLogCodeUse, d->userCodeFlag, NULL);
        ItemDescriptor* row = ItemFindById(ctx, ITEM_vdmLogCode);
        if (row) ItemSetString(ctx, row, d->userCode);
        DmSetCurUserCodeFix(ctx, d->fixedCodeFlag);
        d->countryClass = InstGetCountryClass(ctx);
    } else {
        InstComputeLocaleDefaults(NULL, ctx);
        WriteNumber(ctx, KEY_DISP_LANG, d->displayLanguage, file);
        WriteNumber(ctx, KEY_DEF_PAPER, d->defaultPaper, file);
        WriteNumber(ctx, KEY_DEF_UNIT, d->defaultUnit, file);
    }
    // The help file's language wins: a Japanese help file brings the Japanese paper and unit.
    UINT16 help = TblGetDriverHelpLanguageId(ctx);
    if (help != d->displayLanguage) {
        if (help == LANGUAGE_JAPANESE) {
            d->displayLanguage = LANGUAGE_JAPANESE;
            d->defaultPaper = PAPER_A4;
            d->defaultUnit = UNIT_MM;
            WriteNumber(ctx, KEY_DISP_LANG, d->displayLanguage, file);
            WriteNumber(ctx, KEY_DEF_PAPER, d->defaultPaper, file);
            WriteNumber(ctx, KEY_DEF_UNIT, d->defaultUnit, file);
        } else {
            d->displayLanguage = help;
            WriteNumber(ctx, KEY_DISP_LANG, d->displayLanguage, file);
        }
    }
    // Models without a sub-model start on A4 whatever the country.
    if (MiGetNumber(ctx, MI_SUB_MODEL) == 0) {
        d->defaultPaper = PAPER_A4;
        WriteNumber(ctx, KEY_DEF_PAPER, d->defaultPaper, file);
    }
    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, d->displayLanguage, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmDspLanguageID, d->displayLanguage, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmLocaleID, d->countryClass, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmDspUnit, d->defaultUnit, NULL);
    ItemSetStoredValueById(ctx, ITEM_dmPaperSize, d->defaultPaper, NULL);
}

INT32 InstRewriteLocaleDefaults(LPCWSTR ignored, DriverContext* ctx)
{
    (void)ignored;
    if (!ctx || !ctx->work) return 0;
    WCHAR file[MAX_PATH];
    LPCWSTR section = Section(ctx);
    if (!LocaleIniPath(ctx, file) || !section || !section[0]) return 0;
    LONG_PTR country = ItemGetStoredValueById(ctx, ITEM_vdmLocaleID, NULL);
    BOOL letter = country == 1 || country == 2 || country == 5;
    WriteNumber(ctx, KEY_DISP_LANG, (UINT)ItemGetStoredValueById(ctx, ITEM_vdmLanguageID, NULL), file);
    WriteNumber(ctx, KEY_DEF_PAPER, letter ? PAPER_LETTER : PAPER_A4, file);
    WriteNumber(ctx, KEY_DEF_UNIT, (UINT)ItemGetStoredValueById(ctx, ITEM_vdmDspUnit, NULL), file);
    InstWriteUserCodeIni(ctx, 0);
    IniWriteString(section, KEY_INST_DONE, TEXT("0"), file);
    InstTakeLocaleInstallValues(NULL, ctx);
    return 1;
}

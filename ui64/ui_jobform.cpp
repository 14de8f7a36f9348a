// The job-form check of the job query (see ui_jobform.h).
#include "ui_jobform.h"
#include <stddef.h>
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/context/context_pages.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include "description/desc_parse.h"
#include "settings/resources/res_string_ids.h"
#include "settings/resources/res_strings.h"

namespace {
enum {
    FORM_NAME_CHARS = CCHFORMNAME,
    UNITS_PER_TENTH_MM = 100,  // 0.001 mm in 0.1 mm
    ERROR_TEXT_CHARS = 512,
};

// The devmode's public part must reach past dmFormName for the check to read and write it.
const size_t kFormFieldsEnd = offsetof(DEVMODEW, dmFormName) + sizeof(((DEVMODEW*)0)->dmFormName);

LONG Distance(LONG a, LONG b) { return a > b ? a - b : b - a; }

// The printer's forms (level 1) in one LocalAlloc block; NULL when there are none.
FORM_INFO_1W* LoadForms(HANDLE printer, DWORD* count)
{
    DWORD need = 0, n = 0;
    *count = 0;
    EnumFormsW(printer, 1, NULL, 0, &need, &n);
    if (need < sizeof(FORM_INFO_1W)) return NULL;
    FORM_INFO_1W* forms = (FORM_INFO_1W*)LocalAlloc(LPTR, need);
    if (!forms) return NULL;
    if (!EnumFormsW(printer, 1, (LPBYTE)forms, need, &need, &n) || n == 0) {
        LocalFree(forms);
        return NULL;
    }
    *count = n;
    return forms;
}

// The index of the form the devmode names, or n when none; *fromSize when the devmode gives a
// size that no form has.
DWORD FindForm(const DEVMODEW* dm, const FORM_INFO_1W* forms, DWORD n, BOOL* fromSize)
{
    *fromSize = FALSE;
    if ((dm->dmFields & DM_PAPERWIDTH) && (dm->dmFields & DM_PAPERLENGTH) && dm->dmPaperWidth > 0 && dm->dmPaperLength > 0) {
        LONG cx = (LONG)dm->dmPaperWidth * UNITS_PER_TENTH_MM, cy = (LONG)dm->dmPaperLength * UNITS_PER_TENTH_MM;
        for (DWORD i = 0; i < n; i++)
            if (Distance(forms[i].Size.cx, cx) <= UI_FORM_SIZE_SLACK && Distance(forms[i].Size.cy, cy) <= UI_FORM_SIZE_SLACK)
                return i;
        *fromSize = TRUE;
        return n;
    }
    if (dm->dmFields & DM_PAPERSIZE) {
        return dm->dmPaperSize >= 1 && (DWORD)dm->dmPaperSize <= n ? (DWORD)dm->dmPaperSize - 1 : n;
    }
    if (dm->dmFields & DM_FORMNAME) {
        // The devmode's name need not be terminated within its field.
        WCHAR name[FORM_NAME_CHARS + 1];
        memcpy(name, dm->dmFormName, sizeof dm->dmFormName);
        name[FORM_NAME_CHARS] = 0;
        if (!name[0]) return n;
        for (DWORD i = 0; i < n; i++)
            if (forms[i].pName && lstrcmpiW(forms[i].pName, name) == 0) return i;
    }
    return n;
}

// A form's side in 0.1 mm as a devmode field holds it; FALSE when it does not fit one.
BOOL TenthsOf(LONG units, short* out)
{
    LONG v = units / UNITS_PER_TENTH_MM;
    if (v <= 0 || v > 0x7FFF) return FALSE;
    *out = (short)v;
    return TRUE;
}

BOOL Covers(LONG paperW, LONG paperL, LONG formW, LONG formL)
{
    return (Distance(paperW, formW) <= 1 && Distance(paperL, formL) <= 1) || (paperW >= formW && paperL >= formL);
}
}

BOOL UiMatchJobForm(HANDLE printer, DEVMODEW* dm, UiJobForm* form)
{
    if (!form) return FALSE;
    ZeroMemory(form, sizeof *form);
    if (!dm || dm->dmSize < kFormFieldsEnd) return FALSE;
    DWORD n = 0;
    FORM_INFO_1W* forms = LoadForms(printer, &n);
    if (!forms) return FALSE;
    BOOL fromSize = FALSE;
    DWORD i = FindForm(dm, forms, n, &fromSize);
    if (fromSize) {
        form->found = TRUE;
        form->fromSize = TRUE;
        form->size.cx = (LONG)dm->dmPaperWidth * UNITS_PER_TENTH_MM;
        form->size.cy = (LONG)dm->dmPaperLength * UNITS_PER_TENTH_MM;
    } else if (i < n) {
        short w = 0, l = 0;
        form->found = TRUE;
        form->flags = forms[i].Flags;
        form->position = i + 1;
        form->size = forms[i].Size;
        // The job names its form the way the printer knows it.
        if (TenthsOf(forms[i].Size.cx, &w) && TenthsOf(forms[i].Size.cy, &l) && i + 1 <= 0x7FFF) {
            dm->dmPaperWidth = w;
            dm->dmPaperLength = l;
            dm->dmPaperSize = (short)(i + 1);
            dm->dmFields |= DM_FORMNAME;
            ZeroMemory(dm->dmFormName, sizeof dm->dmFormName);
            if (forms[i].pName) lstrcpynW(dm->dmFormName, forms[i].pName, FORM_NAME_CHARS);
        }
    }
    LocalFree(forms);
    return form->found;
}

BOOL UiJobFormFits(DriverContext* ctx, const UiJobForm* form)
{
    if (!form || !form->found || form->fromSize || !(form->flags & FORM_BUILTIN)) return TRUE;
    const FeatureNode* node = ctx ? DescFindFeatureNode(ITEM_dmPaperSize, ctx) : NULL;
    if (!node || node->type != DESC_TYPE_PICKPAGE || !DescNodeValue(node)) return TRUE;
    for (const void* e = DescNodeValue(node); e; e = ItemGetNodeValueRecord(node, e)) {
        const PaperOptionRecord* paper = (const PaperOptionRecord*)e;
        LONG w = (LONG)paper->width * UNITS_PER_TENTH_MM, l = (LONG)paper->length * UNITS_PER_TENTH_MM;
        if (Covers(w, l, form->size.cx, form->size.cy) || Covers(l, w, form->size.cx, form->size.cy)) return TRUE;
    }
    return FALSE;
}

void UiSetJobFormError(DriverContext* ctx, PDEVQUERYPRINT_INFO info)
{
    if (!info) return;
    WCHAR text[ERROR_TEXT_CHARS];
    INT32 n = ctx ? ResLoadString(ctx, STR_MSG_DOCUMENT_PAPER_TOO_LARGE, text, ERROR_TEXT_CHARS, FALSE) : 0;
    if (n < 0 || n >= ERROR_TEXT_CHARS) n = 0;
    text[n] = 0;
    info->cchNeeded = (DWORD)n + 1;
    if (!info->pszErrorStr || !info->cchErrorStr) return;
    DWORD put = (DWORD)n < info->cchErrorStr - 1 ? (DWORD)n : info->cchErrorStr - 1;
    memcpy(info->pszErrorStr, text, put * sizeof(WCHAR));
    info->pszErrorStr[put] = 0;
}

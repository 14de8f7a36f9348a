// The job-form check of the job query (DevQueryPrintEx): the form a job asks for, found among
// the spooler's forms and written back into the job's devmode, and whether the model has a
// paper for it.
//
// A job is held only for a built-in form that is larger than every paper of the model: such a
// job can never print on this printer. Forms of the user and the printer's own forms may be
// fed by hand or named after a paper, and a size given in the devmode without a form is taken
// as the custom size it is; all of these pass.
#pragma once
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>

typedef struct _DriverContext DriverContext;

// The form a job's devmode asks for.
typedef struct _UiJobForm {
    BOOL found;      // a form was matched or built from the devmode's size
    BOOL fromSize;   // built from dmPaperWidth/dmPaperLength: no spooler form has that size
    DWORD flags;     // the form's FORM_* flags (0 for a form built from the size)
    DWORD position;  // 1-based position among the spooler's forms (0 when built)
    SIZEL size;      // the sheet in 0.001 mm
} UiJobForm;

enum {
    UI_FORM_SIZE_SLACK = 1000,  // 0.001 mm: how far a form's sides may be from the devmode's
};

VPLX_BEGIN_DECLS
// Matches the devmode against the printer's forms (EnumFormsW level 1): with DM_PAPERWIDTH and
// DM_PAPERLENGTH and both sizes positive, the first form whose sides are each within
// UI_FORM_SIZE_SLACK of the devmode's, else a form built from that size; otherwise with
// DM_PAPERSIZE the form at that 1-based position; otherwise with DM_FORMNAME the form of that
// name. A spooler form that matches is written back into the devmode (dmPaperWidth and
// dmPaperLength in 0.1 mm, dmPaperSize its position, DM_FORMNAME and dmFormName). FALSE (and
// the devmode untouched) when the printer has no forms, the devmode is too short to hold the
// form fields, or nothing matches.
BOOL UiMatchJobForm(HANDLE printer, DEVMODEW* devmode, UiJobForm* form);
// Whether the model has a paper for the form: a form built from a size, and any form that is
// not built in, pass; a built-in form passes when some paper option of the description (every
// option of the paper node, rules aside) is within 1 of its size in both directions (0.001 mm)
// or at least as large in both, upright or turned. A description without a paper list cannot
// judge: the form passes.
BOOL UiJobFormFits(DriverContext* ctx, const UiJobForm* form);
// Writes the refusal text (string STR_MSG_DOCUMENT_PAPER_TOO_LARGE of the context's language
// library) into the query's error buffer, cut to its capacity, and the characters it needs
// (terminator included) into cchNeeded.
void UiSetJobFormError(DriverContext* ctx, PDEVQUERYPRINT_INFO info);
VPLX_END_DECLS

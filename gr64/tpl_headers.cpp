// The three template writers of the print stream's header texts: the job header ("JobStart"),
// the page header ("PageStart") and the page trailer ("PageEnd") of the context's description.
#include "tpl_text.h"
#include "tpl_expand.h"

// The template of a header slot of the context's description, or NULL.
static const TemplateRecord* HeaderTemplate(DriverContext* ctx, int slot)
{
    return ctx && ctx->image ? ctx->image->header.templates[slot] : NULL;
}

static int ExpandSlot(DriverContext* ctx, int slot, DWORD capacity, BYTE* buffer, DWORD* size)
{
    INT32 length = capacity > 0x7FFFFFFFu ? 0x7FFFFFFF : (INT32)capacity;
    INT32 count = 0;
    INT32 result = TplExpand(ctx, HeaderTemplate(ctx, slot), length, buffer, &count);
    if (size) *size = (DWORD)count;
    return result;
}

int TplJobHeaderText(DriverContext* ctx, DWORD capacity, BYTE* buffer, DWORD* size)
{
    return ExpandSlot(ctx, DESC_TPL_JOBSTART, capacity, buffer, size);
}

int TplPageHeaderText(DriverContext* ctx, DWORD capacity, BYTE* buffer, DWORD* size)
{
    return ExpandSlot(ctx, DESC_TPL_PAGESTART, capacity, buffer, size);
}

int TplPageEndText(DriverContext* ctx, DWORD capacity, BYTE* buffer, DWORD* size)
{
    return ExpandSlot(ctx, DESC_TPL_PAGEEND, capacity, buffer, size);
}

// The driver's constant data: the model record, read through MiGetNumber and MiGetText, and
// the lookups of the message table (the per-model tables are item_tables.cpp's).
#include "static_tables.h"
#include "settings/tables/message_table.h"

// ---- ModelInfo ------------------------------------------------------------------------------

static const ModelTableRow g_ModelRows[] = {
    {TEXT("ZANDO NOVRA TQ K736 VPLX"), 3, 5, 1, 0},
};
static const ModelTable g_ModelTable = {sizeof g_ModelRows / sizeof g_ModelRows[0], g_ModelRows};

#define MI_N(v)               \
    {                         \
        .number = (UINT64)(v) \
    }
#define MI_T(s)         \
    {                   \
        .text = TEXT(s) \
    }
static const ModelInfo g_ModelInfo = {{
    MI_N(0x401),
    MI_N(0x400),
    MI_T("VX95D170.ini"),
    MI_T("VX95C124.DLL"),  // 0-3
    MI_N(0x7F03),
    MI_N(999),
    MI_N(0),
    MI_N(0),  // 4-7
    MI_N(90),
    MI_N(600),
    MI_N(0),  // 8-10
    MI_N(1),
    MI_N(9),
    MI_N(0),
    MI_N(0),
    MI_N(100),
    MI_N(1),
    MI_N(7),  // 11-17
    MI_N(600),
    MI_N(2),
    MI_N(1),
    MI_N(600),
    MI_N(3),
    MI_N(0),     // 18-23
    MI_T("A4"),  // 24
    MI_N(1),
    MI_N(1),
    MI_N(1),
    MI_N(1),  // 25-28
    MI_N(1),
    MI_N(1000),
    MI_N(1),
    MI_N(999),  // 29-32
    MI_N(0x76697270),
    MI_N(0),
    MI_N(322),
    MI_N(189),
    MI_N(0),  // 33-37
    MI_N(600),
    MI_N(600),
    MI_N(0),
    MI_N(0),
    MI_N(0),
    MI_N(0),
    MI_N(0),  // 38-44
    MI_N(0),
    MI_N(0),
    MI_T("01.00"),
    MI_T("01.00"),
    MI_T("JP"),
    MI_N(0),  // 45-50
    MI_T("VX95D172.ini"),
    MI_N(0),
    MI_T("vplxexc.DLL"),
    MI_N(0),  // 51-54
    MI_T("kolstat64.dll"),
    MI_N(0),
    MI_T("9.00"),
    MI_N(322),  // 55-58
    MI_N(3306),
    MI_N(10204),
    MI_N(6992),
    MI_N(42518),  // 59-62
    MI_T("VXINST.INI"),
    {.pointer = &g_ModelTable},  // 63-64
}};
static_assert(sizeof g_ModelInfo.slot / sizeof g_ModelInfo.slot[0] == 65, "65 slots");

const ModelInfo* TblGetModelInfo(void) { return &g_ModelInfo; }

// A context's own copy of the record; the record itself for NULL and for the template, which
// carries no copy.
static const ModelInfo* MiOf(DriverContext* ctx) { return ctx && ctx->modelInfo ? ctx->modelInfo : &g_ModelInfo; }

UINT32 MiGetNumber(DriverContext* ctx, int slot)
{
    if (slot < 0 || slot >= MODEL_INFO_SLOTS) return 0;
    return (UINT32)MiOf(ctx)->slot[slot].number;
}

LPCWSTR MiGetText(DriverContext* ctx, int slot)
{
    if (slot < 0 || slot >= MODEL_INFO_SLOTS) return NULL;
    return MiOf(ctx)->slot[slot].text;
}

// ---- messages ---------------------------------------------------------------------------------

// The symbol, value-name and message tables are never copied: every context, the template
// too, carries the one static message table.
static const MessageTable* Messages(DriverContext* ctx)
{
    (void)ctx;
    return TblGetMessageTable();
}

INT32 CtxMessageCount(DriverContext* ctx) { return Messages(ctx)->count; }

const MessageRow* CtxGetMessageRow(DriverContext* ctx, INT32 index)
{
    const MessageTable* t = Messages(ctx);
    return index >= 0 && index < t->count ? &t->rows[index] : NULL;
}

const MessageRow* CtxFindMessageById(DriverContext* ctx, UINT16 messageId)
{
    const MessageTable* t = Messages(ctx);
    for (INT32 i = 0; i < t->count; i++)
        if (t->rows[i].messageId == messageId) return &t->rows[i];
    return NULL;
}

const MessageRow* CtxFindMessageByName(DriverContext* ctx, const char* name)
{
    if (!name) return NULL;
    const MessageTable* t = Messages(ctx);
    for (INT32 i = 0; i < t->count; i++)
        if (!strcmp(t->rows[i].name, name)) return &t->rows[i];
    return NULL;
}

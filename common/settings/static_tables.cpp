// The driver's constant data: the model record, the message table and the small per-model
// tables of rules, pages and device queries, with their lookups.
#include "static_tables.h"
#include "items.h"
#include "ui_services.h"

// ---- ModelInfo ------------------------------------------------------------------------------

static const ModelTableRow g_ModelRows[] = {
    {TEXT("ZANDO NOVRA TQ K736 VPLX"), 3, 5, 1, 0},
};
static const ModelTable g_ModelTable = {sizeof g_ModelRows / sizeof g_ModelRows[0], g_ModelRows};

#define MI_N(v) {.number = (UINT64)(v)}
#define MI_T(s) {.text = TEXT(s)}
static const ModelInfo g_ModelInfo = {{
    MI_N(0x401), MI_N(0x400), MI_T("VX95D170.ini"), MI_T("VX95C124.DLL"),   // 0-3
    MI_N(0x7F03), MI_N(999), MI_N(0), MI_N(0),                             // 4-7
    MI_N(90), MI_N(600), MI_N(0),                                          // 8-10
    MI_N(1), MI_N(9), MI_N(0), MI_N(0), MI_N(100), MI_N(1), MI_N(7),       // 11-17
    MI_N(600), MI_N(2), MI_N(1), MI_N(600), MI_N(3), MI_N(0),              // 18-23
    MI_T("A4"),                                                            // 24
    MI_N(1), MI_N(1), MI_N(1), MI_N(1),                                    // 25-28
    MI_N(1), MI_N(1000), MI_N(1), MI_N(999),                               // 29-32
    MI_N(0x76697270), MI_N(0), MI_N(322), MI_N(189), MI_N(0),              // 33-37
    MI_N(600), MI_N(600), MI_N(0), MI_N(0), MI_N(0), MI_N(0), MI_N(0),     // 38-44
    MI_N(0), MI_N(0), MI_T("01.00"), MI_T("01.00"), MI_T("JP"), MI_N(0),   // 45-50
    MI_T("VX95D172.ini"), MI_N(0), MI_T("vplxexc.DLL"), MI_N(0),           // 51-54
    MI_T("kolstat64.dll"), MI_N(0), MI_T("9.00"), MI_N(322),               // 55-58
    MI_N(3306), MI_N(10204), MI_N(6992), MI_N(42518),                      // 59-62
    MI_T("VXINST.INI"), {.pointer = &g_ModelTable},                        // 63-64
}};
static_assert(sizeof g_ModelInfo.slot / sizeof g_ModelInfo.slot[0] == 65, "65 slots");

const ModelInfo* TblGetModelInfo(void) { return &g_ModelInfo; }

static const ModelInfo* MiOf(DriverContext* ctx)
{
    DriverContext* c = CtxOrTemplate(ctx);
    return c->modelInfo ? c->modelInfo : &g_ModelInfo;
}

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

static const MessageRow g_MessageRows[] = {
    {351, 235, 0, "VPD_ScaleIllegalMessage", 0},
    {352, 10003, 0, "VPD_ProofUserIDNullMessage", 0},
    {353, 10004, 0, "VPD_SecurityUserIDNullMessage", 0},
    {354, 10005, 0, "VPD_SecurityPasswordNullMessage", 0},
    {355, 239, 0, "VPD_CopiesIllegalMessage", 0},
    {356, 10006, 0, "VPD_RemoteTelNoNullMessage", 0},
    {357, 10007, 0, "VPD_StoredOwnerNullMessage", 0},
    {358, 10008, 0, "VPD_DeviceNotExistMessage", 0},
    {359, 10011, 0, "VPD_StoredIllegalMessage", 0},
    {360, 10009, 0, "VPD_MargeIllegalMessage", 0},
    {361, 10019, 0, "VPD_DuplexOnMessage", 0},
    {362, 10021, 0, "VPD_MarginIllegalMessage", 0},
    {363, 10016, 0, "VPD_MainteDelMessage", 0},
    {364, 10029, 0, "VPD_StampDelMessage", 0},
    {365, 10030, 0, "VPD_StampBuffNullMessage", 0},
    {366, 10031, 0, "VPD_PresetSaveMessage", 0},
    {367, 10033, 0, "VPD_UserSaveMessage", 0},
    {368, 10022, 0, "VPD_FreeSizeIllegalMessage", 0},
    {369, 10036, 0, "VPD_UserCodeOnNullMessage", 0},
    {370, 10037, 0, "VPD_UserCodeServerOnNullMessage", 0},
    {371, 10018, 0, "VPD_StaplePunchOnMessage", 0},
    {372, 10002, 0, "VPD_PrintSizeIllegalMessage", 0},
    {373, 10038, 0, "VPD_MediaTypeManualOnlyMessage", 0},
    {374, 10013, 0, "VPD_ProofMarkMessage", 0},
    {375, 10044, 0, "VPD_ResolutionSizeOverMessage", 0},
    {376, 10048, 0, "VPD_PrintTypePasswordMessage", 0},
    {377, 10046, 0, "VPD_CoverMessage", 0},
    {378, 10047, 0, "VPD_MarkMessage", 0},
    {379, 10057, 0, "VPD_SecurityMarkMessage", 0},
    {380, 10055, 0, "VPD_NupOnMessage", 0},
    {381, 10061, 0, "VPD_OverlayBuffNullMessage", 0},
    {382, 10062, 0, "VPD_OverlaySaveBuffNullMessage", 0},
    {383, 10058, 0, "VPD_OverlayStampMessage", 0},
    {384, 10059, 0, "VPD_OverlauIllegalMessage", 0},
    {385, 10080, 0, "VPD_DuplexSetMessage", 0},
    {386, 10078, 0, "VPD_ToomuchProfileMessage", 0},
    {387, 10083, 0, "VPD_PostCardMessage", 0},
    {388, 10076, 0, "VPD_BadProfileMessage", 0},
    {389, 12007, 0, "VPD_StoredNormalPrintMessage", 0},
    {390, 12009, 0, "VPD_CancelTonerSaveMessage", 0},
    {391, 12011, 0, "VPD_CopyProtectCharNULLCopyGuardNotSetMessage", 0},
    {392, 12008, 0, "VPD_CancelCopyProtectMessage", 0},
    {393, 12006, 0, "VPD_MasterPrintMessage", 0},
    {394, 12017, 0, "VPD_PrintTypePassword2Message", 0},
    {395, 12015, 0, "VPD_AuthenticationUserNullMessage", 0},
    {396, 12016, 0, "VPD_AuthenticationPasswordNullMessage", 0},
    {397, 12024, 0, "VPD_ImgFormNumberIllegalMessage", 0},
    {398, 12028, 0, "VPD_ImgFormNameIllegalMessage", 0},
    {399, 12032, 0, "VPD_LimitDlgOpenMessage", 0},
    {400, 12023, 0, "VPD_DensityAllConditionOffMessage", 0},
    {401, 12025, 0, "VPD_HoldUserIDNullMessage", 0},
    {402, 12026, 0, "VPD_SaveUserIDNullMessage", 0},
    {403, 12031, 0, "VPD_PrnSaveUserIDNullMessage", 0},
    {404, 12017, 0, "VPD_PrinTypePassword2Message", 0},
    {405, 12002, 0, "VPD_ChangePaperTypeMessage", 0},
    {406, 12048, 0, "VPD_CopyProtectNotSetMessage", 0},
    {407, 10205, 0, "VPD_LockPaperSizeFreeMessage", 0},
    {408, 10059, 0, "VPD_OverlayIllegalMessage", 0},
    {409, 12038, 0, "VPD_HoldMarkMessage", 0},
    {410, 12039, 0, "VPD_SaveMarkMessage", 0},
    {411, 12040, 0, "VPD_PrnSaveMarkMessage", 0},
    {412, 12052, 0, "VPD_ResoLockOn1200Message", 0},
};
static const MessageTable g_MessageTable = {(INT16)(sizeof g_MessageRows / sizeof g_MessageRows[0]), g_MessageRows};
static_assert(sizeof g_MessageRows / sizeof g_MessageRows[0] == 62, "62 messages");

const MessageTable* TblGetMessageTable(void) { return &g_MessageTable; }

// The symbol, value-name and message tables are never copied: lookups go to the template.
static const MessageTable* Messages(DriverContext* ctx)
{
    (void)ctx;
    const MessageTable* t = TblGetTemplateContext()->messages;
    return t ? t : &g_MessageTable;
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

LPCWSTR ItemGetKeyName(DriverContext* ctx, UINT16 itemId)
{
    ItemDescriptor* d = ItemFindById(ctx, itemId);
    return d && d->aux ? d->aux->itemName : NULL;
}

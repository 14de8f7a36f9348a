// The driver's message table: the alert messages the description's rules name, with the
// resource string each shows.
#include "settings/tables/message_table.h"
#include <string.h>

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

const MessageRow* TblFindMessageByName(const char* name)
{
    if (!name) return NULL;
    for (INT32 i = 0; i < g_MessageTable.count; i++)
        if (!strcmp(g_MessageRows[i].name, name)) return &g_MessageRows[i];
    return NULL;
}

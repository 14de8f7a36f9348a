// The print-server synchronisation's tables: the module of each setting of the road switch, and
// the files every synchronisation fetches with the handler of each.
#include "devcomm/srv.h"
#include "settings/base/static_tables.h"
#include "settings/items/item_tables.h"

static const SrvModuleRow s_Modules[] = {
    {FEATURE_BIT_SERVER_SYNC, SRV_MODULE_NAME, SRV_SWITCH_VALUE},
    {FEATURE_BIT_SERVER_ROAD_A, SRV_ROAD_A_MODULE_NAME, SRV_ROAD_A_SWITCH_VALUE},
};

static const SrvFetchFileRow s_FetchFiles[] = {
    {SRV_DEVICE_INFO_FILE_A, SrvMergeDeviceSection},
};

const SrvModuleRow* SrvModuleOfFeatureBits(UINT32 bits)
{
    for (const SrvModuleRow& row : s_Modules)
        if (row.featureBit < 32 && ((bits >> row.featureBit) & 1)) return &row;
    return NULL;
}

const SrvModuleRow* SrvCurrentModule(void)
{
    UINT32 bits = 0;
    for (const SrvModuleRow& row : s_Modules)
        if (TblTestFeatureBit(row.featureBit)) bits |= 1u << row.featureBit;
    return SrvModuleOfFeatureBits(bits);
}

const SrvFetchFileRow* SrvFetchFiles(UINT* count)
{
    if (count) *count = sizeof s_FetchFiles / sizeof *s_FetchFiles;
    return s_FetchFiles;
}

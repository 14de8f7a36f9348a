// The comparisons that decide whether a devmode is of this driver, this model and this devmode
// version: model tag, private size, version, machine id and the sub-model byte, read at their
// fixed offsets from a devmode whose sizes are first checked to cover them.
#include "settings/devmode/devmode_layout.h"

DmFormatResult DmCheckFormat(const void* devmode, const DmFormatReference* ref, UINT checks)
{
    if (!devmode || !ref) return DMFMT_NULL;
    // The sizes a devmode claims are what its owner vouches for; bytes beyond them are never read.
    UINT extent = (UINT)DmReadU16(devmode, VDM_OFS_DM_SIZE) + DmReadU16(devmode, VDM_OFS_DRIVER_EXTRA);
    if (extent < VDM_FORMAT_CHECK_EXTENT) return DMFMT_TOO_SHORT;
    if (DmReadU32(devmode, VDM_OFS_MODEL_TAG) != ref->modelTag) return DMFMT_MODEL_TAG;
    if ((checks & DM_CHECK_PRIVATE_SIZE) && DmReadU32(devmode, VDM_OFS_PRIVATE_SIZE) != VDM_PRIVATE_SIZE)
        return DMFMT_PRIVATE_SIZE;
    if ((checks & DM_CHECK_VERSION) && DmReadU32(devmode, VDM_OFS_VERSION) != ref->version) return DMFMT_VERSION;
    if (DmReadU8(devmode, VDM_OFS_MACHINE_ID) != (BYTE)ref->modelCode) return DMFMT_MACHINE_ID;
    // Sub-model flag 0 wants driver type 0, flag 1 wants 1; other flags do not compare it.
    BYTE driverType = DmReadU8(devmode, VDM_OFS_DRIVER_TYPE);
    if ((ref->subModel == 0 && driverType != 0) || (ref->subModel == 1 && driverType != 1)) return DMFMT_SUB_MODEL;
    return DMFMT_OK;
}

const char* DmFormatResultText(DmFormatResult result)
{
    switch (result) {
    case DMFMT_OK: return "current format";
    case DMFMT_NULL: return "no devmode";
    case DMFMT_TOO_SHORT: return "too short for a private header";
    case DMFMT_MODEL_TAG: return "model tag differs";
    case DMFMT_PRIVATE_SIZE: return "private size differs";
    case DMFMT_VERSION: return "devmode version differs";
    case DMFMT_MACHINE_ID: return "machine id differs";
    case DMFMT_SUB_MODEL: return "sub-model differs";
    }
    return "unknown";
}

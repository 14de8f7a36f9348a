// Fuzz target: the common settings block of an incoming devmode applied through a context of the
// embedded default model, then the capability part built. The first 32 bytes of the input are
// the member part; the bytes after them overlay the working copy from its start (public
// fields, private header, settings). Whatever the codes and the copy hold, nothing may be
// written outside the copy or an item, the context's devmode is the same after an applied
// block, the merge flag is set exactly when the block is present, and a built capability part
// carries its fixed bytes with the member part cleared.
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "description/desc_image.h"
#include "description/desc_reader.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_common.h"
#include "settings/items/items.h"

static DescriptionImage* g_Model;
static DescriptionImage* LoadModel(DriverContext*) { return g_Model; }

// The context has no queue, so a refresh request finds no printer to ask and fails; the block's
// other requests and codes are what this target explores.
static DriverContext* Context()
{
    static DriverContext* ctx = [] {
        std::ifstream in(VPLX_MODEL_FILE, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        DescParseState* state = DescParseBuffer((const BYTE*)text.data(), (DWORD)text.size(), 0);
        if (!state) __builtin_trap();
        g_Model = DescImageFromParseState(state);
        DescFreeParseState(state);
        if (!g_Model) __builtin_trap();
        CtxBuildHooks hooks = {LoadModel, NULL, NULL};
        CtxSetBuildHooks(&hooks);
        DriverContext* c = CtxCreate({.flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_UI});
        if (!c || !c->values) __builtin_trap();
        return c;
    }();
    return ctx;
}

// The whole value block as the context was built, put back after every input; the list slots
// keep what the context holds now (their buffers belong to it).
static void Restore(DriverContext* ctx, const std::vector<BYTE>& block)
{
    BYTE* b = VbBytes(ctx->values);
    BYTE slots[VB_LIST_SLOTS_BYTES];
    memcpy(slots, b + VB_OFS_LIST_SLOTS, sizeof slots);
    memcpy(b, block.data(), VB_BLOCK_SIZE);
    memcpy(b + VB_OFS_LIST_SLOTS, slots, sizeof slots);
    CtxSetMergeFlags(ctx, 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static const std::vector<BYTE> built(VbBytes(ctx->values), VbBytes(ctx->values) + VB_BLOCK_SIZE);
    Restore(ctx, built);
    if (size < VDM_VCOM_BLOCK_SIZE) return 0;

    // The working copy: the context's devmode, the input's overlay, then the member part.
    std::vector<BYTE> copy(built.begin(), built.begin() + VDM_SIZE);
    size_t overlay = size - VDM_VCOM_BLOCK_SIZE;
    if (overlay > VDM_SIZE) overlay = VDM_SIZE;
    memcpy(copy.data(), data + VDM_VCOM_BLOCK_SIZE, overlay);
    memcpy(copy.data() + VDM_OFS_VCOM_MEMBER, data, VDM_VCOM_BLOCK_SIZE);

    const std::vector<BYTE> before(VbBytes(ctx->values), VbBytes(ctx->values) + VDM_SIZE);
    // An exactly sized buffer, so that the sanitizers see a write past the copy.
    std::vector<BYTE> working(copy);
    DmApplyCommonBlock(ctx, (DEVMODEW*)working.data());
    BOOL present = data[DM_COMMON_PRESENT] == DM_COMMON_PRESENT_MARK;
    if (((CtxGetMergeFlags(ctx) & DM_MERGE_COMMON_BLOCK) != 0) != (present != 0)) __builtin_trap();
    if (!present && working != copy) __builtin_trap();
    BYTE request = data[DM_COMMON_REQUEST];
    BOOL applied = present && request != DM_COMMON_REQ_RESET && request != DM_COMMON_REQ_REFRESH &&
                   request != DM_COMMON_REQ_RESET_RELOAD;
    if (applied && memcmp(before.data(), VbBytes(ctx->values), VDM_SIZE) != 0) __builtin_trap();

    // The caps of whatever the context holds now.
    memcpy(VbBytes(ctx->values), working.data(), VDM_SIZE);
    if (DmBuildCommonCaps(ctx)) {
        const BYTE* dm = VbBytes(ctx->values);
        for (UINT i = 0; i < VDM_VCOM_BLOCK_SIZE; i++)
            if (dm[VDM_OFS_VCOM_MEMBER + i]) __builtin_trap();
        const BYTE* caps = dm + VDM_OFS_VCOM_CAPS;
        if (caps[DM_CAPS_FIXED3] != 3 || !(caps[DM_CAPS_TRAY] & 0x02) || caps[DM_CAPS_FIXED11] != 1 ||
            caps[DM_CAPS_FIXED12] != 0x3F || caps[DM_CAPS_FIXED17] != 1)
            __builtin_trap();
    }
    UINT16 trays[64];
    DmListFeatureValuesBounded(ctx, trays, 64, (UINT16)(data[15] | (data[16] << 8)));
    return 0;
}

// Printer communication's record of a driver context: made with the context, freed with it,
// and the two bindings it holds.
#include "devcomm_state.h"
#include "devcomm/plugin.h"
#include "settings/base/template_context.h"

static DevcommState* StateOf(DriverContext* ctx)
{
    if (!ctx || !ctx->work || ctx == TblGetTemplateContext()) return NULL;
    return ctx->work->devcomm;
}

JobCredentialBinding* JobCredGetBinding(DriverContext* ctx)
{
    DevcommState* s = StateOf(ctx);
    return s ? &s->jobCredential : NULL;
}

UserCodeProviderBinding* UserCodeGetProviderBinding(DriverContext* ctx)
{
    DevcommState* s = StateOf(ctx);
    return s ? &s->userCodeProvider : NULL;
}

INT32 DevcommCreateState(DriverContext* ctx)
{
    if (!ctx || !ctx->work || ctx == TblGetTemplateContext()) return -1;
    if (ctx->work->devcomm) return 0;
    ctx->work->devcomm = (DevcommState*)UtilAllocZero(sizeof(DevcommState));
    return ctx->work->devcomm ? 0 : -1;
}

void DevcommFreeState(DriverContext* ctx)
{
    if (!ctx || !ctx->work || ctx == TblGetTemplateContext() || !ctx->work->devcomm) return;
    // A context that goes while a plug-in's page is bound lets the plug-in go first.
    PluginToolbarUnload(ctx);
    UtilFreeGlobal(ctx->work->devcomm);
    ctx->work->devcomm = NULL;
}

HWND* BidiGetProgressSlot(DriverContext* ctx)
{
    DevcommState* s = StateOf(ctx);
    return s ? &s->bidiProgress : NULL;
}

BidiRefusedAnswers* BidiGetRefusedSlot(DriverContext* ctx)
{
    DevcommState* s = StateOf(ctx);
    return s ? &s->bidiRefused : NULL;
}

ToolbarPluginBinding* PluginGetToolbarBinding(DriverContext* ctx)
{
    DevcommState* s = StateOf(ctx);
    return s ? &s->toolbar : NULL;
}

// The tables of what the settings library asks of the layers above it, and their answers
// while a table is not installed (each entry first reports itself as empty: seam_guard.h).
#include "ctx_seams.h"
#include "seam_guard.h"

static FeatureNode* NoNodeForItem(UINT16, DriverContext*)
{
    SeamReportEmpty("CtxRules().nodeForItem");
    return NULL;
}
static FeatureNode* NoNodeByNameIndex(UINT16, DriverContext*)
{
    SeamReportEmpty("CtxRules().findNodeByNameIndex");
    return NULL;
}
static UINT32 NoDisabledTest(const FeatureNode*, UINT16, DriverContext*)
{
    SeamReportEmpty("CtxRules().isOptionDisabled");
    return 0;
}
static UINT32 NoGreyedTest(const FeatureNode*, UINT16, DriverContext*)
{
    SeamReportEmpty("CtxRules().isOptionGreyed");
    return 0;
}
static UINT32 NoLockedTest(const FeatureNode*, UINT16, DriverContext*)
{
    SeamReportEmpty("CtxRules().isOptionLocked");
    return 0;
}
static UINT16 NoActions(const FeatureNode*, DriverContext*)
{
    SeamReportEmpty("CtxRules().runNodeActions");
    return 0;
}
static INT32 NoPaperSize(DriverContext*, DescPaperSize*)
{
    SeamReportEmpty("CtxRules().outputPaperSize");
    return 0;
}
static INT32 NotLandscape(DriverContext*)
{
    SeamReportEmpty("CtxRules().isPrintPaperLandscape");
    return 0;
}
static INT32 NoSelectableValues(DriverContext*, UINT16, INT32, INT32*, INT32* count)
{
    SeamReportEmpty("CtxRules().listSelectableValues");
    if (count) *count = 0;
    return -1;
}
static constexpr CtxRuleHooks kNoRules = {
    .nodeForItem = NoNodeForItem,
    .findNodeByNameIndex = NoNodeByNameIndex,
    .isOptionDisabled = NoDisabledTest,
    .isOptionGreyed = NoGreyedTest,
    .isOptionLocked = NoLockedTest,
    .runNodeActions = NoActions,
    .outputPaperSize = NoPaperSize,
    .isPrintPaperLandscape = NotLandscape,
    .listSelectableValues = NoSelectableValues,
};

static INT32 NoSnapshot(DriverContext*, LPCWSTR, INT32)
{
    SeamReportEmpty("CtxStore().presetSnapshot");
    return 0;
}
static LPCWSTR NotStaged(DriverContext*, LPCWSTR file)
{
    SeamReportEmpty("CtxStore().stageRedirect");
    return file;
}
static INT32 NoPrinterDataItems(HANDLE, DriverContext*, INT32)
{
    SeamReportEmpty("CtxStore().loadPrinterDataItems");
    return 0;
}
static constexpr CtxStoreHooks kNoStore = {
    .presetSnapshot = NoSnapshot,
    .stageRedirect = NotStaged,
    .loadPrinterDataItems = NoPrinterDataItems,
};

static BOOL NoServer(HANDLE, LPCWSTR)
{
    SeamReportEmpty("CtxDevcomm().isServerConnectionType17");
    return FALSE;
}
static INT32 NoQuery(DriverContext*)
{
    SeamReportEmpty("CtxDevcomm().queryDeviceInfoSilent");
    return 0;
}
static void NoDeviceIni(DriverContext*) { SeamReportEmpty("CtxDevcomm().createDeviceIni"); }
static constexpr CtxDevcommHooks kNoDevcomm = {
    .isServerConnectionType17 = NoServer,
    .queryDeviceInfoSilent = NoQuery,
    .createDeviceIni = NoDeviceIni,
};

static const FeatureModuleRow* NoModules(INT32* count)
{
    SeamReportEmpty("CtxModules().moduleTable");
    if (count) *count = 0;
    return NULL;
}
static INT32 NoQualityValue(DriverContext*, UINT16)
{
    SeamReportEmpty("CtxModules().qualityComputedValue");
    return 0;
}
static INT32 NoPrintTypeValue(DriverContext*, UINT16)
{
    SeamReportEmpty("CtxModules().printTypeComputedValue");
    return 0;
}
static BOOL NoControlLimits(DriverContext*, const ControlRow*, LONG*, LONG*)
{
    SeamReportEmpty("CtxModules().sizeControlLimits");
    return FALSE;
}
static constexpr CtxModuleHooks kNoModules = {
    .moduleTable = NoModules,
    .qualityComputedValue = NoQualityValue,
    .printTypeComputedValue = NoPrintTypeValue,
    .sizeControlLimits = NoControlLimits,
};

constinit static CtxRuleHooks g_Rules = kNoRules;
constinit static CtxStoreHooks g_Store = kNoStore;
constinit static CtxDevcommHooks g_Devcomm = kNoDevcomm;
constinit static CtxModuleHooks g_Modules = kNoModules;

void CtxSetRuleHooks(const CtxRuleHooks* hooks) { g_Rules = hooks ? *hooks : kNoRules; }
void CtxSetStoreHooks(const CtxStoreHooks* hooks) { g_Store = hooks ? *hooks : kNoStore; }
void CtxSetDevcommHooks(const CtxDevcommHooks* hooks) { g_Devcomm = hooks ? *hooks : kNoDevcomm; }
void CtxSetModuleHooks(const CtxModuleHooks* hooks) { g_Modules = hooks ? *hooks : kNoModules; }
const CtxRuleHooks* CtxRules(void) { return &g_Rules; }
const CtxStoreHooks* CtxStore(void) { return &g_Store; }
const CtxDevcommHooks* CtxDevcomm(void) { return &g_Devcomm; }
const CtxModuleHooks* CtxModules(void) { return &g_Modules; }

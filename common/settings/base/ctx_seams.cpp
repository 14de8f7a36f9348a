// The tables of what the settings library asks of the layers above it, and their answers
// while a table is not installed.
#include "ctx_seams.h"

static FeatureNode* NoNode(UINT16, DriverContext*) { return NULL; }
static UINT32 NoOptionTest(const FeatureNode*, UINT16, DriverContext*) { return 0; }
static UINT16 NoActions(const FeatureNode*, DriverContext*) { return 0; }
static INT32 NoPaperSize(DriverContext*, DescPaperSize*) { return 0; }
static INT32 NotLandscape(DriverContext*) { return 0; }
static INT32 NoSelectableValues(DriverContext*, UINT16, INT32, INT32*, INT32* count)
{
    if (count) *count = 0;
    return -1;
}
static constexpr CtxRuleHooks kNoRules = {NoNode, NoNode, NoOptionTest, NoOptionTest, NoOptionTest, NoActions,
                                      NoPaperSize, NotLandscape, NoSelectableValues};

static INT32 NoSnapshot(DriverContext*, LPCWSTR, INT32) { return 0; }
static LPCWSTR NotStaged(DriverContext*, LPCWSTR file) { return file; }
static INT32 NoPrinterDataItems(HANDLE, DriverContext*, INT32) { return 0; }
static constexpr CtxStoreHooks kNoStore = {NoSnapshot, NotStaged, NoPrinterDataItems};

static BOOL NoServer(HANDLE, LPCWSTR) { return FALSE; }
static INT32 NoQuery(DriverContext*) { return 0; }
static constexpr CtxDevcommHooks kNoDevcomm = {NoServer, NoQuery};

static const FeatureModuleRow* NoModules(INT32* count)
{
    if (count) *count = 0;
    return NULL;
}
static INT32 NoComputedValue(DriverContext*, UINT16) { return 0; }
static BOOL NoControlLimits(DriverContext*, const ControlRow*, LONG*, LONG*) { return FALSE; }
static constexpr CtxModuleHooks kNoModules = {NoModules, NoComputedValue, NoComputedValue, NoControlLimits};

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

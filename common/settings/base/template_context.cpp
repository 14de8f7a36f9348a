// The static template context every driver context is cloned from. Code without a printer
// (name lookups, the description parser, tools) passes it, or NULL where a function takes
// NULL for the template. Its item table is built once per process from the static rows; its
// value block and work record are static zero records that nothing writes.
#include "template_context.h"
#include "static_tables.h"
#include "devmode_doc_state.h"
#include "storage_state.h"
#include "ui_sheet_state.h"
#include "settings/tables/item_catalogue.h"
#include "settings/tables/name_tables.h"
#include "settings/tables/message_table.h"

alignas(8) static BYTE g_TemplateValues[VB_BLOCK_SIZE];
static WorkArea g_TemplateWork;
static StorageState g_TemplateStorage;
static SheetState g_TemplateSheet;
static DocumentState g_TemplateDocument;
static ItemDescriptor g_TemplateDescriptors[TBL_STATIC_ITEM_COUNT];
static ItemAuxRecord g_TemplateAux[TBL_STATIC_ITEM_COUNT];
static ItemTable g_TemplateItems;
static PageTable g_TemplatePagesEmpty;

// Fills a run-time descriptor from a static row (creation and the template do the same).
void CtxFillDescriptor(ItemDescriptor* d, ItemAuxRecord* aux, const StaticItemRow* r)
{
    d->id = r->id;
    d->symbolId = r->symbolId;
    d->sizeType = r->sizeType;
    d->offset = r->offset;
    d->storeKind = r->storeKind;
    d->sectionName = r->sectionName;
    d->keyName = r->keyName;
    d->stateBits = r->staticFlags & ITEM_STATE_STATIC_MASK;
    d->aux = aux;
    d->runtimeFlags = 0;
    aux->valueMap = r->valueMap;
    aux->itemName = r->itemName;
}

static DriverContext* BuildTemplate()
{
    static DriverContext t;
    const StaticItemRow* rows = TblGetStaticItemRows();
    INT count = TblGetStaticItemCount();
    for (INT i = 0; i < count; i++) CtxFillDescriptor(&g_TemplateDescriptors[i], &g_TemplateAux[i], &rows[i]);
    g_TemplateItems.count = (INT16)count;
    g_TemplateItems.rows = g_TemplateDescriptors;
    g_TemplateItems.auxRecords = g_TemplateAux;
    t.items = &g_TemplateItems;
    t.pages = &g_TemplatePagesEmpty;
    t.symbols = TblGetSymbolTable();
    t.valueNames1 = TblGetValueNameTable(0);
    t.valueNames2 = TblGetValueNameTable(1);
    t.messages = TblGetMessageTable();
    t.modelInfo = (ModelInfo*)TblGetModelInfo();
    t.values = (SettingsValueBlock*)g_TemplateValues;
    g_TemplateWork.storage = &g_TemplateStorage;
    g_TemplateWork.sheet = &g_TemplateSheet;
    g_TemplateWork.document = &g_TemplateDocument;
    t.work = &g_TemplateWork;
    return &t;
}

DriverContext* TblGetTemplateContext(void)
{
    // Built on first use; the initialisation of a function-local static is thread-safe.
    static DriverContext* const t = BuildTemplate();
    return t;
}

DriverContext* CtxOrTemplate(DriverContext* ctx) { return ctx ? ctx : TblGetTemplateContext(); }

BOOL CtxIsTemplate(const DriverContext* ctx) { return ctx == TblGetTemplateContext(); }

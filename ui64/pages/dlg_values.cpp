// Value changes of the page controls, the alerts they raise and the resolving dialogs the
// description's actions name. See dlg_values.h.
//
// One change runs: write the item, evaluate the node's alerts, and then either the node's
// actions (no alert) or the alert's message box and the actions of its answer. An alert that is
// not accepted puts the old value back; the feature modules learn of that through event 42 and
// message 0x8007. A change that moved the preset number makes the preset list follow.
#include "pages/dlg_values.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_subdialogs.h"
#include "pages/dlg_tips.h"
#include "features/size_module.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "storage/preset_list.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "rules/rule_eval.h"
#include "settings/context/context_event_ids.h"
#include "controls/ctl_type_ids.h"
#include "settings/tables/message_table.h"
#include "settings/paper/paper_items.h"
#include <string.h>

namespace {

void RemoveItemTip(DriverContext* ctx, HWND page) { DlgShowItemTipAt(ctx, NULL, page, 0, 0); }

const DlgValueServices kEngineServices = {.refreshPage = DlgRefreshPage, .removeItemTip = RemoveItemTip};
DlgValueServices g_services = kEngineServices;

// Control type of the numeric edit, whose alert waits for the edit's own processing.
// The preset list control of the pages that show presets.
const UINT16 kPresetListControl = 2001;
// Message-box bits of the alerts.
const UINT16 kAlertOkCancel = 1;
const UINT16 kAlertInformation = 64;
// The page-hook message of value changes (the feature-module events: settings/context/context_event_records.h).
const UINT kMsgAlertRestored = 0x8007;
// Longest alert text (characters, terminator excluded).
const INT32 kAlertTextChars = 1025;

// Print methods under which alerts of some texts only inform: the new value stays whatever
// the answer.
struct InformOnlyRow {
    LONG_PTR printMethod;
    UINT16 textId;
};
const InformOnlyRow kInformOnly[] = {{56, 10011}, {56, 10012}, {13360, 12061}};

BOOL IsInformOnly(DriverContext* ctx, const AlertEntry* alert)
{
    const MessageRow* row = CtxFindMessageById(ctx, alert->messageId);
    if (!row) return FALSE;
    LONG_PTR method = ItemGetOptionValueById(ctx, ITEM_vdmPrnMethod, NULL);
    for (const InformOnlyRow& r : kInformOnly)
        if (r.printMethod == method && r.textId == row->stringId) return TRUE;
    return FALSE;
}

// When the change moved the preset number away from before, the preset of the new number is
// selected (which rewrites the number) and the page's preset list follows.
void FollowPreset(DriverContext* ctx, PageRow* page, LONG_PTR before)
{
    LONG_PTR now = ItemGetOptionValueById(ctx, ITEM_vdmPresetNo, NULL);
    if (now == before) return;
    INT32 index = (INT32)(now - DLG_PRESET_BASE);
    PresetSelectIndex(ctx, index);
    ItemSetOptionValueById(ctx, ITEM_vdmPresetNo, index + DLG_PRESET_BASE, NULL);
    ControlRow* list = CtxFindControlByItem(ctx, page, kPresetListControl);
    if (!list) return;
    if (list->window) SendMessageW(list->window, LB_SETCURSEL, (WPARAM)index, 0);
    DlgRequestPageRefresh(ctx, page, 1);
}

// Opens the resolving dialog dialogId for node from page, marking the conflict while it runs;
// a cancelled dialog refreshes the page.
void OpenResolvingDialog(DriverContext* ctx, PageRow* page, FeatureNode* node, UINT16 dialogId)
{
    DialogState* s = DlgGetState(ctx);
    if (s) {
        s->conflictOpen = 1;
        s->resolvingNode = node;
    }
    if (DlgOpenPage(ctx, 4, dialogId, page->window) == IDCANCEL) DlgRequestPageRefresh(ctx, page, 1);
}

}  // namespace

void DlgSetValueServices(const DlgValueServices* services) { g_services = services ? *services : kEngineServices; }

void DlgRequestPageRefresh(DriverContext* ctx, PageRow* page, INT32 full)
{
    if (g_services.refreshPage) g_services.refreshPage(ctx, page, full);
}

INT32 DlgShowAlertMessage(DriverContext* ctx, const AlertEntry* alert, HWND owner)
{
    if (!ctx || !alert) return 0;
    const MessageRow* row = CtxFindMessageById(ctx, alert->messageId);
    if (!row) return 0;
    // The row's word after the text id names a caption string; without one the printer's name
    // is the caption.
    WCHAR caption[256];
    caption[0] = 0;
    UINT16 captionId = (UINT16)(row->reserved & 0xFFFF);
    if (captionId) ResLoadString(ctx, captionId, caption, 256, TRUE);
    if (!caption[0]) {
        LPCWSTR printer = LocGetPrinterName(ctx);
        if (printer) lstrcpynW(caption, printer, 256);
    }
    WCHAR text[kAlertTextChars + 1];
    ResLoadString(ctx, row->stringId, text, kAlertTextChars + 1, TRUE);
    if (owner) PostMessageW(owner, WM_PAINT, 0, 0);
    return MessageBoxW(owner, text, caption, (UINT)alert->buttons | (UINT)alert->icon);
}

INT32 DlgRunNodeActions(DriverContext* ctx, PageRow* page, FeatureNode* node, UINT32 changeKind)
{
    if (!ctx || !node) return 0;
    DialogState* s = DlgGetState(ctx);
    if (s && s->conflictOpen && s->resolvingNode == node) return 0;
    DlgNodeActionsEvent event = {page, node};
    CtxBroadcastEvent(ctx, EVENT_NODE_ACTIONS_RAN, &event);
    UINT16 dialogId = RuleRunNodeActions(node, ctx);
    DlgPropagateValueChange(ctx, (UINT16)changeKind);
    if (!dialogId || !page) return 0;
    OpenResolvingDialog(ctx, page, node, dialogId);
    return 1;
}

INT32 DlgShowConflictAlert(DriverContext* ctx, PageRow* page, FeatureNode* node)
{
    const RuleSet* rules = DescImageNodeRules(ctx ? ctx->image : NULL, node);
    if (!rules || RuleGetActiveAlertValue(node, ctx) == 0) return 0;
    const AlertEntry* alert = RuleFindActiveAlert(rules->alerts, ctx);
    if (!alert) return 0;
    INT32 answer = DlgShowAlertMessage(ctx, alert, page ? page->window : NULL);
    UINT16 dialogId = RuleRunAlertResponse(node, alert, (UINT16)answer, ctx);
    if (dialogId && page) OpenResolvingDialog(ctx, page, node, dialogId);
    return answer;
}

INT32 DlgApplyControlValue(DriverContext* ctx, PageRow* page, ControlRow* control, LONG_PTR value, INT32 store)
{
    if (!ctx || !page || !control) return 0;
    if (g_services.removeItemTip) g_services.removeItemTip(ctx, page->window);
    LONG_PTR old = 0;
    if (store) {
        old = ItemGetControlOptionValue(ctx, control);
        ItemSetControlOptionValue(ctx, control, value);
    }
    FeatureNode* node = control->node;
    if (!node) return 0;
    LONG_PTR preset = ItemGetOptionValueById(ctx, ITEM_vdmPresetNo, NULL);

    // During OK and Apply the evaluation must leave the item rows as they were.
    DialogState* s = DlgGetState(ctx);
    ItemTable* saved = s && s->applying ? CtxSaveItemRows(ctx) : NULL;
    UINT16 alertValue = RuleGetActiveAlertValue(node, ctx);
    if (saved) CtxRestoreItemRows(ctx, saved);

    if (alertValue == 0) {
        DlgRunNodeActions(ctx, page, node, control->changeKind);
        FollowPreset(ctx, page, preset);
        return 0;
    }
    const RuleSet* rules = DescImageNodeRules(ctx->image, node);
    const AlertEntry* alert = rules ? RuleFindActiveAlert(rules->alerts, ctx) : NULL;
    if (!alert) return 0;

    INT32 answer;
    if (control->controlType == CTL_TYPE_NUM_EDIT) {
        // The edit is still in its own processing: the page shows the alert after it, and the
        // answer counts as OK (kept for an OK/Cancel or information alert, restored otherwise).
        if (page->window) PostMessageW(page->window, DLG_MSG_DEFERRED_ALERT, control->controlId, (LPARAM)alert);
        answer = IDOK;
    } else {
        answer = DlgShowAlertMessage(ctx, alert, page->window);
    }

    if (IsInformOnly(ctx, alert)) {
        RuleRunAlertResponse(node, alert, (UINT16)answer, ctx);
        return 0;
    }
    BOOL accepted = (alert->buttons == kAlertOkCancel && answer == IDOK) ||
                    (alert->buttons == 0 && alert->icon == kAlertInformation);
    if (accepted) {
        RuleRunAlertResponse(node, alert, (UINT16)answer, ctx);
        FollowPreset(ctx, page, preset);
        return 0;
    }
    if (store) ItemSetControlOptionValue(ctx, control, old);
    RuleRunAlertResponse(node, alert, (UINT16)answer, ctx);
    CtxBroadcastEvent(ctx, EVENT_VALUE_RESTORED, NULL);
    FollowPreset(ctx, page, preset);
    CtxDispatchDialogMessage(ctx, page, NULL, kMsgAlertRestored, alert->messageId, 0);
    return 1;
}

INT32 DlgSetControlValue(DriverContext* ctx, PageRow* page, ControlRow* control, LONG_PTR value)
{
    return DlgApplyControlValue(ctx, page, control, value, 1);
}

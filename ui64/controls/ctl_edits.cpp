// Text and numeric edit boxes: limits, showing the setting, storing what the user types, and
// the commit of a number when the edit loses the focus.
#include "controls/ctl_edits.h"
#include "controls/num_parse.h"
#include "description/desc_node_rules.h"
#include "pages/dlg_draw.h"
#include "pages/dlg_values.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/base/util.h"
#include "settings/context/context_event_ids.h"
#include "settings/resources/res_display.h"
#include "settings/context/context_page_ids.h"

static BOOL CtlGetNumEditRange(const ControlRow* control, LONG* minimum, LONG* maximum);

namespace {

enum {
    SUFFIX_CHARS = 16,  // the suffix string's buffer
    TEXT_CHARS = CTX_SCRATCH_CHARS,
    TEXT_LIMIT_CAP = 260,
    PASSWORD_MODE = 256,
};

// ---- text buffers -------------------------------------------------------------------------

// A zero-filled block of chars characters (the terminator included), freed with FreeText.
LPWSTR AllocText(UINT chars) { return (LPWSTR)UtilAllocZero((DWORD)(chars * sizeof(WCHAR))); }
void FreeText(LPWSTR text)
{
    if (text) UtilFreeGlobal(text);
}

UINT Length(LPCWSTR text)
{
    UINT n = 0;
    while (text[n]) n++;
    return n;
}

bool Same(LPCWSTR a, LPCWSTR b)
{
    UINT i = 0;
    for (; a[i] && a[i] == b[i]; i++) {}
    return a[i] == b[i];
}

// The window text into buf of chars characters (always terminated).
void ReadWindowText(HWND window, LPWSTR buf, UINT chars)
{
    buf[0] = 0;
    if (chars > 1) GetWindowTextW(window, buf, (int)chars);
    buf[chars - 1] = 0;
}

// Sets the window text only when it differs, so that the caret and selection of an unchanged
// text stay where the user left them.
void ShowText(HWND window, LPCWSTR text)
{
    LPWSTR current = AllocText(TEXT_CHARS);
    if (!current) return;
    ReadWindowText(window, current, TEXT_CHARS);
    if (!Same(current, text)) SetWindowTextW(window, text);
    FreeText(current);
}

// Multi-line edits keep a line break in the setting as backslash and 'n'; both forms have two
// characters, so the text keeps its length.
void BreaksToSetting(LPWSTR text)
{
    for (UINT i = 0; text[i] && text[i + 1]; i++)
        if (text[i] == '\r' && text[i + 1] == '\n') text[i] = '\\', text[i + 1] = 'n', i++;
}
void BreaksToWindow(LPWSTR text)
{
    for (UINT i = 0; text[i] && text[i + 1]; i++)
        if (text[i] == '\\' && text[i + 1] == 'n') text[i] = '\r', text[i + 1] = '\n', i++;
}

bool IsMultiLine(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & ES_MULTILINE) != 0; }

// ---- items ---------------------------------------------------------------------------------

bool IsWideText(UINT type) { return type == ITYPE_WTEXT8 || type == ITYPE_WTEXT; }
bool IsNumericType(UINT type) { return type >= ITYPE_S8 && type <= ITYPE_U32; }
bool InSection(const ItemDescriptor* item) { return ITEM_SECTION(item->sizeType) != 0; }

const StringValueRecord* StringRecord(const ControlRow* control)
{
    const FeatureNode* node = control->node;
    return node && DescNodeKind(node) == DESC_TYPE_STRING && DescNodeValue(node)
               ? (const StringValueRecord*)DescNodeValue(node)
               : NULL;
}

const NumericValueRecord* NumericRecord(const ControlRow* control)
{
    const FeatureNode* node = control->node;
    return node && DescNodeKind(node) == DESC_TYPE_NUMERIC && DescNodeValue(node)
               ? (const NumericValueRecord*)DescNodeValue(node)
               : NULL;
}

// The record's fields by their meaning.
UINT16 SuffixId(const NumericValueRecord* r) { return (UINT16)r->leading; }
UINT16 MaxChars(const NumericValueRecord* r) { return (UINT16)r->quoted1; }
UINT16 Scale(const NumericValueRecord* r) { return (UINT16)r->quoted5; }

// What an item of a numeric type holds (the typed number is a signed 32-bit value).
void TypeRange(UINT type, LONG* low, LONG* high)
{
    switch (type) {
    case ITYPE_S8: *low = -128, *high = 127; break;
    case ITYPE_S16: *low = -32768, *high = 32767; break;
    case ITYPE_U8: *low = 0, *high = 255; break;
    case ITYPE_U16: *low = 0, *high = 65535; break;
    case ITYPE_U32: *low = 0, *high = 0x7FFFFFFF; break;
    default: *low = (LONG)0x80000000, *high = 0x7FFFFFFF; break;
    }
}

LONG Clamp(LONG v, LONG low, LONG high) { return v < low ? low : v > high ? high : v; }

// ---- numeric edits -------------------------------------------------------------------------

bool DisplayUnits(const ControlRow* control) { return (control->flags & CTL_FLAG_DISPLAY_UNITS) != 0; }
UINT DisplayScale(DriverContext* ctx) { return ItemIsUnitMillimetre(ctx) ? 10 : 100; }
LONG ToDots(DriverContext* ctx, LONG display) { return ItemSetFromDisplayUnits(ctx, 0, display); }
LONG ToDisplay(DriverContext* ctx, LONG dots) { return ItemGetInDisplayUnits(ctx, 0, dots); }

// The suffix string of the record, decorated, into buf of SUFFIX_CHARS; its length.
INT32 LoadSuffix(DriverContext* ctx, const NumericValueRecord* r, LPWSTR buf)
{
    buf[0] = 0;
    if (!r || !SuffixId(r)) return 0;
    INT32 n = ResLoadString(ctx, SuffixId(r), buf, SUFFIX_CHARS, TRUE);
    buf[SUFFIX_CHARS - 1] = 0;
    return n < 0 ? 0 : (INT32)Length(buf);
}

// The text that shows value (item units) in the control, as the refresh writes it.
void FormatValue(DriverContext* ctx, const ControlRow* control, LONG value, LPWSTR out, UINT chars)
{
    const NumericValueRecord* r = NumericRecord(control);
    WCHAR number[40];
    if (DisplayUnits(control)) ResFormatFixedPoint(number, (LONG)DisplayScale(ctx), ToDisplay(ctx, value), ctx);
    else ResFormatFixedPoint(number, r ? (LONG)Scale(r) : 0, value, ctx);
    WCHAR suffix[SUFFIX_CHARS];
    LoadSuffix(ctx, r, suffix);
    lstrcpynW(out, number, (int)chars);
    UINT n = Length(out);
    if (n + 1 < chars) lstrcpynW(out + n, suffix, (int)(chars - n));
}

// The value shown in display units after the limits of the control: a value within the
// description's range whose display form rounds past the control's limits shows the limit.
LONG ShownInLimits(DriverContext* ctx, const ControlRow* control, const NumericValueRecord* r, LONG value)
{
    LONG shown = ToDisplay(ctx, value);
    LONG low, high;
    if (r && ItemGetControlLimits(ctx, control, &low, &high)) {
        if (value <= r->maximum && shown > high) shown = high;
        if (value >= r->minimum && shown < low) shown = low;
    }
    return shown;
}

// The value a module answers to an event, in item units; FALSE without an answer.
bool AskModules(DriverContext* ctx, ControlRow* control, UINT event, LONG* value)
{
    CtlValueEvent e = {control, 0};
    CtxBroadcastEvent(ctx, event, &e);
    if (!e.value) return false;
    *value = DisplayUnits(control) ? ToDots(ctx, (LONG)e.value) : (LONG)e.value;
    return true;
}

void Announce(DriverContext* ctx, ControlRow* control, UINT event, LONG value)
{
    CtlValueEvent e = {control, value};
    CtxBroadcastEvent(ctx, event, &e);
}

bool ItemWritten(const ItemDescriptor* d) { return d && (d->stateBits & ITEM_STATE_WRITTEN_MASK) != 0; }

INT32 NumChange(DriverContext* ctx, ControlRow* control)
{
    ItemDescriptor* item = control->item;
    UINT type = ITEM_TYPE(item->sizeType);
    if (!IsWindowVisible(control->window) || !IsNumericType(type)) return 0;
    const NumericValueRecord* r = NumericRecord(control);
    LPWSTR text = AllocText(TEXT_CHARS);
    if (!text) return 0;
    ReadWindowText(control->window, text, TEXT_CHARS);
    LONG current = (LONG)ItemGetControlOptionValue(ctx, control);
    LONG typed, value;
    INT32 result = 0;
    if (!r) {
        typed = value = NumParseText(text, 0, ctx);
    } else if (DisplayUnits(control)) {
        bool mm = ItemIsUnitMillimetre(ctx);
        LONG whole = NumParseText(text, 0, ctx);
        typed = NumParseText(text, DisplayScale(ctx), ctx);
        value = typed >= 0 && whole <= (mm ? CTL_MAX_WHOLE_MM : CTL_MAX_WHOLE_INCH) ? ToDots(ctx, typed) : -1;
        bool overflow = typed < 0 || value < 0 || (type == ITYPE_S16 && value > 32767) ||
                        (type == ITYPE_U16 && value > 65535);
        if (overflow) {
            // Undo the keystroke: the item keeps its last value.
            PostMessageW(control->window, WM_CHAR, 8, 0);
            FreeText(text);
            return 0;
        }
        if (typed == ToDisplay(ctx, current)) {
            FreeText(text);
            return 0;
        }
    } else {
        typed = value = NumParseText(text, Scale(r), ctx);
    }
    FreeText(text);
    LONG low, high;
    if (value != current && CtlGetNumEditRange(control, &low, &high) && value >= low && value <= high) {
        Announce(ctx, control, EVENT_NUM_TYPED, typed);
        ItemSetControlOptionValue(ctx, control, value);
        result = 1;
    }
    return result;
}

INT32 NumUpdate(DriverContext* ctx, ControlRow* control)
{
    const NumericValueRecord* r = NumericRecord(control);
    if (!IsWindowVisible(control->window) || !r || !SuffixId(r)) return 0;
    WCHAR suffix[SUFFIX_CHARS];
    UINT n = (UINT)LoadSuffix(ctx, r, suffix);
    LPWSTR text = AllocText(TEXT_CHARS);
    if (!text) return 0;
    ReadWindowText(control->window, text, TEXT_CHARS);
    UINT length = Length(text);
    bool shown = n && length >= n && Same(text + length - n, suffix);
    FreeText(text);
    SendMessageW(control->window, EM_LIMITTEXT, (WPARAM)MaxChars(r) + (shown ? n : 0), 0);
    return 0;
}

}  // namespace

// The range a numeric control's value must lie in, in item units: the description's numeric
// range intersected with what the item type holds. FALSE without an item of a numeric type.
static BOOL CtlGetNumEditRange(const ControlRow* control, LONG* minimum, LONG* maximum)
{
    if (!control || !control->item || !IsNumericType(ITEM_TYPE(control->item->sizeType))) return FALSE;
    LONG low, high;
    TypeRange(ITEM_TYPE(control->item->sizeType), &low, &high);
    const NumericValueRecord* r = NumericRecord(control);
    if (r && r->minimum <= r->maximum) {
        if (r->minimum > low) low = r->minimum;
        if (r->maximum < high) high = r->maximum;
    }
    if (low > high) return FALSE;
    if (minimum) *minimum = low;
    if (maximum) *maximum = high;
    return TRUE;
}

// ---- text edits ------------------------------------------------------------------------------------

INT32 CtlInitTextEdit(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)ctx, (void)page;
    if (!control || !control->item || !control->window) return 0;
    LONG limit;
    const StringValueRecord* r = StringRecord(control);
    if (r) {
        limit = r->number;
        if (limit > TEXT_LIMIT_CAP && (control->flags & CTL_FLAG_TEXT_260)) limit = TEXT_LIMIT_CAP;
        if ((r->displayFlags & PASSWORD_MODE) && !SendMessageW(control->window, EM_GETPASSWORDCHAR, 0, 0))
            SendMessageW(control->window, EM_SETPASSWORDCHAR, '*', 0);
    } else {
        UINT size = ITEM_SIZE(control->item->sizeType);
        limit = IsWideText(ITEM_TYPE(control->item->sizeType)) ? (LONG)(size / 2) - 1 : (LONG)size - 1;
    }
    // A limit of 0 would lift the edit's limit altogether.
    if (limit > 0) SendMessageW(control->window, EM_LIMITTEXT, (WPARAM)limit, 0);
    return 0;
}

void CtlRefreshTextEdit(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!control || !control->item || !control->window || CtlGetExtraData(control, 4)) return;
    UINT chars = ItemStringCapacity(control->item);
    if (chars < TEXT_CHARS) chars = TEXT_CHARS;
    LPWSTR text = AllocText(chars);
    if (!text) return;
    if (InSection(control->item)) ItemGetString(ctx, control->item, text);
    else ReadWindowText(control->window, text, chars);
    text[chars - 1] = 0;
    if (IsMultiLine(control->window)) BreaksToWindow(text);
    ShowText(control->window, text);
    FreeText(text);
}

INT32 CtlTextEditCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    (void)page, (void)lParam;
    if (!control || !control->item || !control->window || !InSection(control->item)) return 0;
    UINT code = HIWORD(wParam);
    ItemDescriptor* item = control->item;
    UINT size = ITEM_SIZE(item->sizeType);
    bool multi = IsMultiLine(control->window);
    if (code == EN_KILLFOCUS) {
        LPWSTR text = AllocText(size + 2);
        if (!text) return 0;
        ReadWindowText(control->window, text, size + 1);
        if (multi) BreaksToSetting(text);
        if (!(control->flags & CTL_FLAG_KEEP_BLANKS)) {
            UINT length = Length(text), first = 0, end = length;
            while (first < end && text[first] == ' ') first++;
            while (end > first && text[end - 1] == ' ') end--;
            if (end - first != length) {
                memmove(text, text + first, (end - first) * sizeof(WCHAR));
                text[end - first] = 0;
                ItemSetString(ctx, item, text);
                if (multi) BreaksToWindow(text);
                SetWindowTextW(control->window, text);
            }
        }
        FreeText(text);
        return 0;
    }
    if (code != EN_CHANGE && code != EN_UPDATE) return 0;
    // The text as far as the item holds it: through the ANSI form, cut to size - 1 bytes
    // before a double-byte character would be split, and back.
    LPWSTR text = AllocText(TEXT_CHARS);
    LPWSTR kept = AllocText(TEXT_CHARS);
    UINT itemChars = ItemStringCapacity(item);
    LPWSTR stored = AllocText(itemChars > (UINT)TEXT_CHARS ? itemChars : (UINT)TEXT_CHARS);
    int ansiBytes = 0;
    CHAR* ansi = NULL;
    bool changed = false;
    if (text && kept && stored) {
        ReadWindowText(control->window, text, TEXT_CHARS);
        if (multi) BreaksToSetting(text);
        ansiBytes = WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, NULL);
        ansi = ansiBytes > 0 ? (CHAR*)UtilAllocZero((DWORD)ansiBytes + 1) : NULL;
    }
    if (ansi && WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, ansiBytes, NULL, NULL) > 0) {
        INT32 keep = ResAnsiCutLength((const BYTE*)ansi, lstrlenA(ansi), (INT32)size);
        int n = keep > 0 ? MultiByteToWideChar(CP_ACP, 0, ansi, keep, kept, TEXT_CHARS - 1) : 0;
        kept[n > 0 ? n : 0] = 0;
        if (!ItemGetString(ctx, item, stored) || !Same(stored, kept)) changed = ItemSetString(ctx, item, kept) != NULL;
    }
    if (ansi) UtilFreeGlobal(ansi);
    FreeText(text);
    FreeText(kept);
    FreeText(stored);
    // A text the item holds already (the refresh showing it) is no change of the user's.
    return changed ? 1 : 0;
}

// ---- numeric edits ---------------------------------------------------------------------------------

INT32 CtlInitNumEdit(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!control || !control->window) return 0;
    const NumericValueRecord* r = NumericRecord(control);
    WCHAR suffix[SUFFIX_CHARS];
    WPARAM limit = r ? (WPARAM)MaxChars(r) + (WPARAM)LoadSuffix(ctx, r, suffix) : CTL_NUM_DEFAULT_LIMIT;
    if (limit > 0) SendMessageW(control->window, EM_LIMITTEXT, limit, 0);
    return 0;
}

void CtlRefreshNumEdit(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!control || !control->item || !control->window) return;
    const NumericValueRecord* r = NumericRecord(control);
    bool units = DisplayUnits(control);
    LPWSTR text = AllocText(TEXT_CHARS);
    if (!text) return;
    ReadWindowText(control->window, text, TEXT_CHARS);
    LONG typed;
    if (units) {
        typed = ToDots(ctx, NumParseText(text, DisplayScale(ctx), ctx));
        if (ItemWritten(ItemFindById(ctx, ITEM_vdmDspUnit))) text[0] = 0;
    } else {
        typed = NumParseText(text, r ? Scale(r) : 0, ctx);
    }
    LONG current;
    if (!AskModules(ctx, control, EVENT_NUM_SHOW, &current)) current = (LONG)ItemGetControlOptionValue(ctx, control);
    bool matched = typed == current;
    if (units && !ItemIsUnitMillimetre(ctx)) {
        CtlValueEvent e = {control, 0};
        CtxBroadcastEvent(ctx, EVENT_NUM_INCH_MATCH, &e);
        if (e.value && NumParseText(text, 100, ctx) == ToDisplay(ctx, current)) matched = true;
    }
    bool focus = GetFocus() == control->window;
    if ((text[0] || focus) && (!ItemWritten(control->item) || focus) && matched) {
        FreeText(text);
        return;
    }
    LONG value = current;
    if (r && units && !text[0] && IsWindowVisible(control->window)) {
        LONG clamped = r->minimum <= r->maximum ? Clamp(value, r->minimum, r->maximum) : value;
        if (clamped != value) {
            value = clamped;
            ItemSetOptionValue(ctx, control->item, value);
        }
    }
    WCHAR number[40];
    if (units) ResFormatFixedPoint(number, (LONG)DisplayScale(ctx), ShownInLimits(ctx, control, r, value), ctx);
    else ResFormatFixedPoint(number, r ? (LONG)Scale(r) : 0, value, ctx);
    WCHAR suffix[SUFFIX_CHARS];
    LoadSuffix(ctx, r, suffix);
    lstrcpynW(text, number, TEXT_CHARS);
    UINT n = Length(text);
    lstrcpynW(text + n, suffix, (int)(TEXT_CHARS - n));
    ShowText(control->window, text);
    FreeText(text);
}

INT32 CtlNumEditCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    (void)page, (void)lParam;
    if (!control || !control->item || !control->window) return 0;
    switch (HIWORD(wParam)) {
    case EN_CHANGE: return NumChange(ctx, control);
    case EN_UPDATE: return NumUpdate(ctx, control);
    }
    return 0;
}

INT32 CtlNumEditMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    if (message != WM_KILLFOCUS || !control || !control->item || !control->window) return 0;
    const NumericValueRecord* r = NumericRecord(control);
    bool units = DisplayUnits(control);
    if (r) {
        LPWSTR text = AllocText(TEXT_CHARS), shown = AllocText(TEXT_CHARS);
        if (!text || !shown) {
            FreeText(text);
            FreeText(shown);
            return 0;
        }
        ReadWindowText(control->window, text, TEXT_CHARS);
        LONG stored = (LONG)ItemGetControlOptionValue(ctx, control);
        LONG value;
        if (units) {
            // An unchanged text never changes the value through rounding.
            FormatValue(ctx, control, stored, shown, TEXT_CHARS);
            value = Same(text, shown) ? stored : ToDots(ctx, NumParseText(text, DisplayScale(ctx), ctx));
        } else {
            value = NumParseText(text, Scale(r), ctx);
        }
        FreeText(text);
        FreeText(shown);
        LONG compare = stored;
        bool answered = AskModules(ctx, control, EVENT_NUM_COMPARE, &compare);
        LONG low, high;
        if (CtlGetNumEditRange(control, &low, &high)) value = Clamp(value, low, high);
        if (compare != value) {
            if (answered) Announce(ctx, control, EVENT_NUM_STORE, value);
            ItemSetOptionValue(ctx, control->item, value);
        }
    }
    DlgApplyControlValue(ctx, page, control, 0, 0);
    if (r && units && page && (page->pageId == PAGE_FREE_SIZE || page->pageId == PAGE_FREE_SIZE_INPUT)) {
        LONG low, high;
        if (ItemGetControlLimits(ctx, control, &low, &high)) {
            LONG shown = ToDisplay(ctx, (LONG)ItemGetControlOptionValue(ctx, control));
            if (shown < low || shown > high) {
                LONG value = ToDots(ctx, shown < low ? low : high);
                Announce(ctx, control, EVENT_NUM_STORE, value);
                ItemSetOptionValue(ctx, control->item, value);
            }
        }
    }
    control->item->stateBits = (control->item->stateBits & ~ITEM_STATE_WRITTEN_MASK) | 1;
    InvalidateRect(control->window, NULL, FALSE);
    return 0;
}

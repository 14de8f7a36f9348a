// Decoding the bidi module's answers into settings items: the trays (present, paper,
// orientation, media, lock, the default cover, mark-sheet and reverse-cover trays and the
// chapter separators), the installed options, the memory, the version texts and the extended
// answers. The answers are outside input: every count is bounded by the buffer it came in, every
// text is read within its buffer and terminated, and a full decoding that fails puts the
// printer-property items back as they were.
#include "devcomm/bidi.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_names.h"
#include "storage/prn_store.h"
#include "settings/base/env_queue.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/context/context_event_ids.h"
#include "devcomm_state.h"
#include "settings/items/item_nodes.h"
#include "description/desc_parse.h"
#include "settings/items/item_tables.h"

// The largest answer the driver takes; a module that claims more is refused.
#define BIDI_ANSWER_MAX_BYTES (1u << 20)

// The static value lists cleared before a full decoding: input options, output options, tray
// present and orientation items.
static const UINT32 s_ClearedLists[] = {6, 7, 8};

// One fetched answer: a zeroed buffer one 32-bit word larger than asked, so that a text the
// module did not terminate still ends inside it.
typedef struct _BidiAnswer {
    BYTE* data;
    UINT32 size;   // bytes offered to the module
    INT32 result;  // what the data call returned
} BidiAnswer;

static void AnswerFree(BidiAnswer* a)
{
    if (a->data) UtilFreeGlobal(a->data);
    a->data = NULL;
    a->size = 0;
}

// Outcome of a fetch.
enum { FETCH_NONE = 0, FETCH_OK = 1, FETCH_FAILED = -1 };

// The size probe, then the data call into a buffer of at least minSize bytes. FETCH_NONE when the
// module reports no size; FETCH_FAILED when the buffer cannot be had, the size is out of bounds,
// or (for array answers) the data call answers the error value.
static int FetchAnswer(const BidiSession* s, UINT32 code, UINT32 minSize, BOOL array, BidiAnswer* out)
{
    out->data = NULL;
    out->size = 0;
    out->result = 0;
    UINT32 needed = 0;
    s->table.get(s->request, code, NULL, 0, &needed);
    if (needed == 0) return FETCH_NONE;
    if (needed > BIDI_ANSWER_MAX_BYTES) return FETCH_FAILED;
    UINT32 size = needed > minSize ? needed : minSize;
    out->data = (BYTE*)UtilAllocZero(size + 4);
    if (!out->data) return FETCH_FAILED;
    out->size = size;
    out->result = s->table.get(s->request, code, out->data, size, &needed);
    if (array && out->result == BIDI_GET_ERROR) {
        AnswerFree(out);
        return FETCH_FAILED;
    }
    return FETCH_OK;
}

// Entries of an array answer: the count the module returned, never more than the buffer holds.
static UINT32 AnswerCount(const BidiAnswer* a)
{
    if (!a->data || a->result <= 0) return 0;
    UINT32 n = (UINT32)a->result;
    UINT32 fit = a->size / 4;
    return n < fit ? n : fit;
}

// Entry i of an array answer; 0 beyond its end.
static UINT32 AnswerWord(const BidiAnswer* a, UINT32 i)
{
    if (!a->data || i >= a->size / 4) return 0;
    UINT32 v;
    memcpy(&v, a->data + 4 * i, 4);
    return v;
}

// A narrow text of the module into a text item; the text ends at the buffer's end at the
// latest, and the item keeps what fits before its terminator.
static void SetNarrowText(DriverContext* ctx, UINT16 id, const BYTE* text, UINT32 size)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (!d) return;
    UINT32 len = 0;
    while (len < size && text[len]) len++;
    WCHAR wide[CTX_SCRATCH_CHARS];
    UINT32 take = len < CTX_SCRATCH_CHARS - 1 ? len : CTX_SCRATCH_CHARS - 1;
    int n = take ? MultiByteToWideChar(CP_ACP, 0, (LPCSTR)text, (int)take, wide, CTX_SCRATCH_CHARS - 1) : 0;
    wide[n > 0 ? n : 0] = 0;
    ItemSetString(ctx, d, wide);
}

static UINT ItemSize(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    return d ? ITEM_SIZE(d->sizeType) : 0;
}

static void Set(DriverContext* ctx, UINT16 id, LONG_PTR value)
{
    if (id) ItemSetStoredValueById(ctx, id, value, NULL);
}

// ---- trays -----------------------------------------------------------------------------------------

// The chapter work of one tray: the separator masks by the tray's lock number, the cover,
// mark-sheet and reverse-cover candidates, and the offer as a chapter default tray.
static void TrayChapterWork(DriverContext* ctx, UINT32 code, UINT32 attr, UINT32 i, UINT32 masks[3], UINT32* cover,
                            UINT32* mark, UINT32* reverse, BYTE* func)
{
    UINT16 lock = BidiLookup(BidiTrayTable(BIDI_TRAY_LOCK), code);
    for (UINT32 sep = 1; sep <= 3; sep++) {
        BidiTraySeparatorEvent e = {attr, sep, 0};
        CtxBroadcastEvent(ctx, EVENT_TRAY_SEPARATOR, &e);
        // A tray without a lock item has no number in the masks and adds nothing to them.
        UINT32 bit = lock >= ITEM_vdmTrayLock0 ? (UINT32)(lock - ITEM_vdmTrayLock0) : 32;
        if ((e.answer & 0xFFFF) && bit < 32) masks[sep - 1] |= 1u << bit;
    }
    if (attr & BIDI_ATTR_COVER) cover[i] = code;
    if (attr & BIDI_ATTR_MARK_SHEET) mark[i] = code;
    if (attr & BIDI_ATTR_REVERSE_COVER) reverse[i] = code;
    BidiTraySeparatorEvent any = {attr, 0, 0};
    CtxBroadcastEvent(ctx, EVENT_TRAY_SEPARATOR, &any);
    if (any.answer & 0xFFFF) {
        BidiChapterTrayEvent offer = {attr, BidiMapDeviceCode(code), func};
        CtxBroadcastEvent(ctx, EVENT_CHAPTER_TRAY, &offer);
    }
}

static BOOL AnyCandidate(const UINT32* c, UINT32 n)
{
    for (UINT32 i = 0; i < n; i++)
        if (c[i]) return TRUE;
    return FALSE;
}

static void TrayPaperAndMedia(DriverContext* ctx, UINT32 code, UINT32 paperCode, UINT32 mediaCode)
{
    UINT16 orientation = 0;
    UINT16 paper = BidiMapPaper(paperCode, &orientation);
    UINT16 paperItem = BidiLookup(BidiTrayTable(BIDI_TRAY_PAPER), code);
    UINT16 orientItem = BidiLookup(BidiTrayTable(BIDI_TRAY_ORIENT), code);
    if (paperItem && !ItemIsStoredValueListed(ctx, ItemFindById(ctx, paperItem), paper)) paper = 0;
    if (paperItem && orientItem) {
        Set(ctx, paperItem, paper);
        ItemSetUnlessCodeOne(code, orientItem, orientation, ctx);
    } else {
        Set(ctx, paperItem, paper);
        Set(ctx, orientItem, orientation);
    }
    UINT16 media = BidiMapMedia(mediaCode);
    if (!ItemIsStoredValueListed(ctx, ItemFindById(ctx, ITEM_vdmMediaType), media)) media = 0;
    Set(ctx, BidiLookup(BidiTrayTable(BIDI_TRAY_MEDIA), code), media ? media : 1);
}

static INT32 BidiDecodeTrays(DriverContext* ctx, const BidiSession* s)
{
    BidiAnswerEvent details = {0};
    CtxBroadcastEvent(ctx, EVENT_TRAY_DETAILS, &details);
    const BOOL wanted = details.answer != 0;
    const BOOL batch = InstHasBatchInstVsu(ctx);

    BidiAnswer trays, paper = {}, media = {}, attrs = {};
    int f = FetchAnswer(s, BIDI_ANSWER_TRAYS, 0, TRUE, &trays);
    if (f != FETCH_OK) return f == FETCH_NONE;
    INT32 result = 1;
    UINT32* candidates = NULL;
    const UINT32 n = AnswerCount(&trays);
    if (wanted) {
        const UINT32 codes[3] = {BIDI_ANSWER_TRAY_PAPER, BIDI_ANSWER_TRAY_MEDIA, BIDI_ANSWER_TRAY_ATTR};
        BidiAnswer* outs[3] = {&paper, &media, &attrs};
        for (int k = 0; k < 3; k++) {
            f = FetchAnswer(s, codes[k], 0, TRUE, outs[k]);
            if (f != FETCH_OK) {
                result = f == FETCH_NONE;
                goto done;
            }
        }
        candidates = (UINT32*)UtilAllocZero(3 * 4 * (n ? n : 1));
        if (!candidates) {
            result = 0;
            goto done;
        }
        if (!batch) CtxBroadcastEvent(ctx, EVENT_RESET_CHAPTERS, NULL);
    }
    {
        UINT32* cover = candidates;
        UINT32* mark = candidates ? candidates + n : NULL;
        UINT32* reverse = candidates ? candidates + 2 * n : NULL;
        UINT32 masks[3] = {0, 0, 0};
        BYTE func = 0;
        for (UINT32 i = 0; i < n; i++) {
            const UINT32 code = AnswerWord(&trays, i);
            if (BidiLookup(BidiTrayTable(BIDI_TRAY_PRESENT), code))
                Set(ctx, BidiLookup(BidiTrayTable(BIDI_TRAY_PRESENT), code), 1);
            if (!wanted) continue;
            const UINT32 attr = AnswerWord(&attrs, i);
            TrayPaperAndMedia(ctx, code, AnswerWord(&paper, i), AnswerWord(&media, i));
            Set(ctx, BidiLookup(BidiTrayTable(BIDI_TRAY_LOCK), code), attr & BIDI_ATTR_LOCKED);
            if (!batch) TrayChapterWork(ctx, code, attr, i, masks, cover, mark, reverse, &func);
        }
        if (wanted && !batch) {
            Set(ctx, ITEM_vdmCoverDefTray, BidiMapDeviceCode(BidiPickPreferredTray(cover, n)));
            Set(ctx, ITEM_vdmMPDefTray, BidiMapDeviceCode(BidiPickPreferredTray(mark, n)));
            Set(ctx, ITEM_vdmReverseCoverDefTray, BidiMapDeviceCode(BidiPickPreferredTray(reverse, n)));
            if (AnyCandidate(cover, n)) func |= BIDI_FUNC_COVER;
            if (AnyCandidate(mark, n)) func |= BIDI_FUNC_MARK_SHEET;
            if (AnyCandidate(reverse, n)) func |= BIDI_FUNC_REVERSE_COVER;
            if (masks[0]) func |= BIDI_FUNC_SEPARATOR1;
            if (masks[1]) func |= BIDI_FUNC_SEPARATOR2;
            if (masks[2]) func |= BIDI_FUNC_SEPARATOR3;
            Set(ctx, ITEM_vdmTrayChapterSep1, masks[0]);
            Set(ctx, ITEM_vdmTrayChapterSep2, masks[1]);
            Set(ctx, ITEM_vdmTrayChapterSep3, masks[2]);
        }
        if (wanted) DmSetCurBidiFunc(ctx, func);
    }
done:
    if (candidates) UtilFreeGlobal(candidates);
    AnswerFree(&trays);
    AnswerFree(&paper);
    AnswerFree(&media);
    AnswerFree(&attrs);
    return result;
}

// ---- options, memory, versions --------------------------------------------------------------------

static INT32 BidiDecodeOptions(DriverContext* ctx, const BidiSession* s)
{
    BidiAnswer a;
    int f = FetchAnswer(s, BIDI_ANSWER_OPTIONS, 0, TRUE, &a);
    if (f != FETCH_OK) return f == FETCH_NONE;
    INT32 state = 0;
    const UINT32 n = AnswerCount(&a);
    for (UINT32 i = 0; i < n; i++) {
        const UINT32 code = AnswerWord(&a, i);
        UINT16 item = BidiMapOption(code);
        if (!item) continue;
        Set(ctx, item, 1);
        ItemSet1StepOptionNum(item, code, &state, ctx);
    }
    AnswerFree(&a);
    return 1;
}

// The printer reports its memory in kilobytes; the memory item holds megabytes, one of the sizes
// its value list maps to an option, and the model offers only some of them. The size in
// megabytes when the answer is one the model offers, else -1: a printer that claims no memory,
// more than any model of the family has, or a size the model does not offer is not believed.
static LONG_PTR BidiMemoryOption(DriverContext* ctx, UINT32 kilobytes)
{
    ItemDescriptor* d = ItemFindById(ctx, ITEM_vdmPrinterMemory);
    LONG_PTR megabytes = (LONG_PTR)(kilobytes / 1024u);
    if (!d || !ItemIsStoredValueListed(ctx, d, megabytes)) return -1;
    // A model whose description lists the sizes takes only those.
    if (DescGetOptionCount(ITEM_vdmPrinterMemory, ctx) > 0) {
        OptionRecord* options = (OptionRecord*)DescGetOptionList(ITEM_vdmPrinterMemory, ctx, NULL);
        LONG_PTR code = ItemStoredToOptionValue(ctx, d, megabytes);
        if (code <= 0 || code > 0xFFFF || !DescFindOption(options, (UINT16)code)) return -1;
    }
    return megabytes;
}

static INT32 BidiDecodeMemory(DriverContext* ctx, const BidiSession* s)
{
    UINT32 needed = 0;
    s->table.get(s->request, BIDI_ANSWER_MEMORY, NULL, 0, &needed);
    if (needed <= 3) return 1;
    BidiAnswer a;
    int f = FetchAnswer(s, BIDI_ANSWER_MEMORY, 4, FALSE, &a);
    if (f != FETCH_OK) return f == FETCH_NONE;
    if (a.result != BIDI_GET_ERROR) {
        // A size out of the model's range is refused and the stored size kept; the rest of
        // the answers still count.
        UINT32 kilobytes = AnswerWord(&a, 0);
        LONG_PTR megabytes = BidiMemoryOption(ctx, kilobytes);
        if (megabytes >= 0) Set(ctx, ITEM_vdmPrinterMemory, megabytes);
        else if (BidiRefusedAnswers* refused = BidiGetRefusedSlot(ctx)) {
            refused->memory = TRUE;
            refused->memoryKilobytes = kilobytes;
        }
    }
    AnswerFree(&a);
    return 1;
}

static INT32 BidiDecodeSystemVersion(DriverContext* ctx, const BidiSession* s)
{
    BidiAnswer a;
    int f = FetchAnswer(s, BIDI_ANSWER_SYSTEM_VERSION, ItemSize(ctx, ITEM_vdmSystemVersion), FALSE, &a);
    if (f != FETCH_OK) return f == FETCH_NONE;
    if (a.result != 0 && a.result != BIDI_GET_ERROR) SetNarrowText(ctx, ITEM_vdmSystemVersion, a.data, a.size);
    AnswerFree(&a);
    return 1;
}

// ---- extended answers --------------------------------------------------------------------------------

static BOOL Prepare(DriverContext* ctx, BidiSession* s)
{
    SetLastError(0);
    if (s->table.prepare(s->handle, &s->request, BIDI_CATEGORY_EXTENDED, 1)) return TRUE;
    if (BidiGetLastError(&s->table) == BIDI_ERROR_TOLERATED_REQUEST) return TRUE;
    BidiReportFailure(ctx);
    return FALSE;
}

// An extended text: the size probe (error 5 counts as answered), then the text. FALSE when the
// step ends here (no answer or no size).
static BOOL ExtendedText(DriverContext* ctx, const BidiSession* s, UINT32 subCode, UINT16 id)
{
    UINT32 needed = 0;
    SetLastError(0);
    BOOL ok = s->table.getExtended(s->request, BIDI_CATEGORY_EXTENDED, subCode, NULL, 0, &needed);
    if (!ok && BidiGetLastError(&s->table) != BIDI_ERROR_TOLERATED_PROBE) return FALSE;
    if (needed == 0 || needed > BIDI_ANSWER_MAX_BYTES) return FALSE;
    UINT32 size = needed > ItemSize(ctx, id) ? needed : ItemSize(ctx, id);
    BYTE* buf = (BYTE*)UtilAllocZero(size + 4);
    if (!buf) return FALSE;
    if (s->table.getExtended(s->request, BIDI_CATEGORY_EXTENDED, subCode, buf, size, &needed))
        SetNarrowText(ctx, id, buf, size);
    UtilFreeGlobal(buf);
    return TRUE;
}

static INT32 BidiDecodeExtended(DriverContext* ctx, BidiSession* s)
{
    if (!Prepare(ctx, s)) return 1;
    UINT32 type = 0, needed = 0;
    if (s->table.getExtended(s->request, BIDI_CATEGORY_EXTENDED, BIDI_EXT_MEMORY_TYPE, &type, 4, &needed)) {
        if (needed == 0) {
            Set(ctx, ITEM_vdmMemoryType, 1);
            return 1;
        }
        Set(ctx, ITEM_vdmMemoryType, type == 2 ? 0 : 1);
    }
    if (!ExtendedText(ctx, s, BIDI_EXT_EMULATION_VERSION, ITEM_vdmEmulationVersion)) return 1;
    ExtendedText(ctx, s, BIDI_EXT_OTHER, ITEM_vdmOther);
    return 1;
}

INT32 BidiDecodeVersions(DriverContext* ctx, BidiSession* s)
{
    INT32 r = BidiDecodeSystemVersion(ctx, s);
    if (r && Prepare(ctx, s)) ExtendedText(ctx, s, BIDI_EXT_EMULATION_VERSION, ITEM_vdmEmulationVersion);
    return r;
}

// ---- the full decoding ------------------------------------------------------------------------------

INT32 BidiDecodeAll(DriverContext* ctx, BidiSession* s)
{
    BYTE* section = CtxGetDevmodeSection2(ctx);
    const UINT size = DmGetSection2Size();
    if (!section || !size) return 0;
    BYTE* snapshot = (BYTE*)UtilAllocZero(size);
    if (!snapshot) return 0;
    memcpy(snapshot, section, size);
    if (BidiRefusedAnswers* refused = BidiGetRefusedSlot(ctx)) ZeroMemory(refused, sizeof *refused);

    for (UINT32 l : s_ClearedLists) {
        const IndexedValueList* list = TblGetIndexedValueList(l);
        for (UINT32 i = 0; list && i < list->count; i++) Set(ctx, (UINT16)list->values[i], 0);
    }
    INT32 ok = BidiDecodeTrays(ctx, s) && BidiDecodeOptions(ctx, s) && BidiDecodeMemory(ctx, s) &&
               BidiDecodeSystemVersion(ctx, s);
    // Custom media are asked for only when feature bit 12 is set, which this build clears.
    if (ok) {
        CtxBroadcastEvent(ctx, EVENT_BIDI_DECODED, NULL);
        BidiDecodeExtended(ctx, s);
        PrnDataSaveItems(ctx->printer, ctx, 2, PRNDATA_SAVE_PRINTER_PROPERTIES);
    } else {
        memcpy(CtxGetDevmodeSection2(ctx), snapshot, size);
    }
    UtilFreeGlobal(snapshot);
    return ok;
}

BOOL BidiGetRefusedMemory(DriverContext* ctx, UINT32* kilobytes)
{
    BidiRefusedAnswers* refused = BidiGetRefusedSlot(ctx);
    if (!refused || !refused->memory) return FALSE;
    if (kilobytes) *kilobytes = refused->memoryKilobytes;
    return TRUE;
}

// The port monitor's printer-monitor information (PMInfo, layouts "d" and "h") converted into
// the printer-information record, and the record converted into the flat PrnInfo of older
// monitors.
#include "pat_internal.h"

namespace {
// Marks a value the monitor did not give. Paper size, paper level and media each test for it
// before reading the number as a dimension or as bits.
const DWORD kAllOnes = 0xFFFFFFFFu;
const size_t kTextMax = 255;

// Device-information codes of the port monitor -> device-information ids of the record.
const struct {
    DWORD code;
    WORD id;
} kDeviceInfoCodes[] = {
    {625, 16}, {626, 105}, {627, 106}, {628, 1}, {629, 3},
};

// Status bits of layout "d" that stand for engine states.
const struct {
    // The bit's number, not its mask. A row with firstFamilyOnly is skipped when the top bit of
    // the kind is set.
    int bit;
    DWORD code;
    BOOL firstFamilyOnly;
} kStatusBits[] = {
    {27, PAT_NO_RESPONSE_CODE, FALSE},
    {7, 10003, TRUE},
    {22, 10023, TRUE},
};

// Paper sizes by their dimensions in millimetres {width, length, paper size id}; a width of -1
// matches on the length alone. The first row within 2 mm in both dimensions wins; the closing
// row stands for the custom size.
const struct {
    // Order matters: the rows with both dimensions come before those with width -1, which would
    // otherwise take their lengths. A sheet of 210 x 297 gets 8, while 500 x 297 fits no full row
    // and falls through to {-1, 297}, giving 260. The closing row accepts everything and must stay
    // last.
    INT width, length;
    SHORT id;
} kPaperSizes[] = {
    {297, 420, 6},  {420, 297, 7},  {210, 297, 8},  {297, 210, 9},  {182, 257, 10},  {257, 182, 11},  {148, 210, 12},
    {210, 148, 13}, {182, 128, 14}, {128, 182, 15}, {148, 105, 16}, {105, 148, 17},  {257, 364, 18},  {364, 257, 19},
    {356, 216, 20}, {216, 356, 21}, {216, 279, 22}, {279, 216, 23}, {184, 267, 24},  {267, 184, 25},  {140, 216, 26},
    {216, 140, 27}, {210, 330, 28}, {330, 210, 29}, {229, 324, 30}, {162, 229, 31},  {110, 220, 32},  {114, 162, 33},
    {148, 100, 34}, {100, 148, 35}, {176, 250, 36}, {250, 176, 37}, {279, 432, 38},  {432, 279, 39},  {324, 229, 44},
    {229, 162, 45}, {220, 110, 46}, {162, 114, 47}, {320, 450, 48}, {450, 320, 49},  {225, 320, 50},  {191, 98, 51},
    {98, 191, 52},  {105, 241, 53}, {241, 105, 54}, {320, 225, 55}, {305, 457, 56},  {457, 305, 57},  {203, 267, 58},
    {330, 216, 59}, {216, 330, 60}, {330, 203, 61}, {203, 330, 62}, {267, 203, 63},  {98, 225, 64},   {195, 270, 65},
    {270, 195, 66}, {270, 390, 67}, {390, 270, 68}, {148, 200, 69}, {200, 148, 70},  {225, 98, 71},   {105, 235, 72},
    {235, 105, 73}, {120, 235, 74}, {235, 120, 75}, {240, 332, 76}, {332, 240, 77},  {216, 343, 78},  {343, 216, 79},
    {594, 420, 86}, {420, 594, 87}, {841, 594, 88}, {594, 841, 89}, {1189, 841, 90}, {841, 1189, 91}, {-1, 297, 260},
    {-1, 420, 261}, {-1, 210, 262}, {-1, 279, 263}, {-1, 356, 264}, {-1, 257, 265},  {-1, 148, 266},  {-1, 182, 267},
    {-1, 216, 268}, {-1, 330, 269}, {-1, 432, 270}, {-1, 364, 271}, {-1, 267, 272},  {-1, 0, 2},
};
// Stops the build when a row is added or lost without the count being adjusted on purpose.
static_assert(sizeof kPaperSizes / sizeof kPaperSizes[0] == 90, "90 paper-size rows");

// Media bits of the port monitor -> media ids; the second table reads the extended bits.
struct MediaBit {
    DWORD bits;
    WORD media;
};
// Bit 0x800000 has no row here, because in a list A record it sends the reader to
// kExtendedMediaBits.
const MediaBit kMediaBits[] = {
    {0x1, 1},      {0x2, 2},     {0x4, 5},      {0x8, 9},      {0x10, 10},     {0x20, 11},     {0x40, 12},     {0x80, 13},
    {0x100, 14},   {0x200, 15},  {0x400, 8},    {0x800, 3},    {0x1000, 6},    {0x2000, 18},   {0x4000, 19},   {0x8000, 20},
    {0x10000, 21}, {0x20000, 4}, {0x40000, 35}, {0x80000, 22}, {0x100000, 23}, {0x200000, 24}, {0x400000, 25},
};
// A separate set of bits, read from the record's extended value. The same bit means something else
// here: 0x2 is media 26, not 2.
const MediaBit kExtendedMediaBits[] = {
    {0x2, 26},      {0x4, 27},      {0x8, 28},      {0x10, 29},    {0x20, 30},      {0x40, 31},
    {0x80, 32},     {0x100, 33},    {0x200, 34},    {0x400, 17},   {0x800, 7},      {0x1000, 36},
    {0x2000, 37},   {0x4000, 38},   {0x8000, 39},   {0x10000, 40}, {0x20000, 41},   {0x40000, 42},
    {0x100000, 43}, {0x200000, 44}, {0x400000, 45}, {0x800000, 1}, {0x1000000, 46}, {0x20000000, 47},
};
const DWORD kExtendedMediaFlag = 0x800000;
// A bit in a tray's flags that overrides the dimensions: the tray gets paper size 2, the custom
// size.
const DWORD kTrayCustomSize = 0x100;

// The media-name and font tables of the port monitor are empty for this model.
const PatNameValue kMediaNames[] = {{NULL, 0}};
const PatNameValue kFontNames[] = {{NULL, 0}};

// Compares the whole value, not single bits. In kMediaBits 0x4 gives 5, but 0x5, with two bits
// set, equals no row and gives 0.
template <size_t N> WORD MediaFromBits(const MediaBit (&table)[N], DWORD bits)
{
    for (const MediaBit& r : table)
        if (r.bits == bits) return r.media;
    return 0;
}

// Turns an absent text into "", so that the lookups and copies below always get a string.
const char* Text(const CHAR* p) { return PM_ABSENT(p) ? "" : p; }

// The records of a count list, or 0 when the list is absent.
DWORD Records(const PMCountList* list, void*** records)
{
    // On this path *records is not set. The callers loop up to the returned count, so they never
    // touch it.
    if (PM_ABSENT(list) || PM_ABSENT(list->records)) return 0;
    *records = list->records;
    // Entries beyond PRN_MAX_LIST are ignored, which bounds the loops whatever count the monitor
    // reports.
    return list->count < PRN_MAX_LIST ? list->count : PRN_MAX_LIST;
}

// The node's id holds only the low 16 bits of the code, while the code field keeps all of it:
// 70000 gets id 4464.
DWORD AppendEngineState(PrnInfoEx* rec, DWORD code, const char* text)
{
    PrnEngineState* s = (PrnEngineState*)PrnListAppend(rec, "pEngineStatus", (WORD)code);
    if (!s) return ERROR_NOT_ENOUGH_MEMORY;
    s->code = code;
    PatCopyText(s->text, sizeof s->text, text);
    return 0;
}

// A missing length gives 41 at once. A missing width can still match, but only in the rows that go
// by length alone.
WORD PaperSizeOf(DWORD width, DWORD length)
{
    if (length == kAllOnes) return 41;
    for (const auto& r : kPaperSizes) {
        // Tested before the tolerances, since the closing row's length of 0 is a marker and not a
        // dimension.
        if (r.width == -1 && r.length == 0) return (WORD)r.id;
        // The differences are taken in 64 bits with a sign, because a sheet slightly smaller than
        // the row would wrap around in unsigned arithmetic. So 209 x 296 differs by -1 in both
        // dimensions and still gets id 8.
        BOOL widthOk = r.width == -1 || (width != kAllOnes && (INT64)width - r.width <= 2 && r.width - (INT64)width <= 2);
        BOOL lengthOk = (INT64)length - r.length <= 2 && r.length - (INT64)length <= 2;
        if (widthOk && lengthOk) return (WORD)r.id;
    }
    return 2;
}

// The bits are tested in a fixed order and the first hit decides, so the lower level wins when
// several are set: 0x600 gives 25, not 50. With none of the tested bits set the result is 100.
WORD PaperLevelOf(DWORD bits)
{
    if (bits == kAllOnes) return 100;
    if (bits & (0x2 | 0x10)) return 0;
    if (bits & 0x100) return 10;
    if (bits & 0x200) return 25;
    if (bits & 0x400) return 50;
    if (bits & 0x800) return 75;
    return 100;
}

// One tray node from a tray record of list A or B. The tray conversion reports a node it
// cannot add as ERROR_INVALID_PARAMETER, as the monitor expects of it.
DWORD AppendTray(PrnInfoEx* rec, const char* name, DWORD level, DWORD width, DWORD length, const char* mediaName,
                 DWORD mediaBits, BOOL listA, const INT* extended, DWORD trayFlags)
{
    PrnTray* t = (PrnTray*)PrnListAppend(rec, "pTrayInfo", (WORD)PatLookupName(kPatTrayNames, name, 0));
    if (!t) return ERROR_INVALID_PARAMETER;
    t->paperSize = (trayFlags & kTrayCustomSize) ? 2 : PaperSizeOf(width, length);
    t->paperLevel = PaperLevelOf(level);
    // The missing value has to be tested first: with all bits set it would also pass the test for
    // the extended flag. In that case the media is looked up by its name instead.
    if (mediaBits == kAllOnes) t->media = (WORD)PatLookupName(kMediaNames, mediaName, 0);
    else if (listA && (mediaBits & kExtendedMediaFlag))
        t->media = PM_ABSENT(extended) ? 0 : MediaFromBits(kExtendedMediaBits, (DWORD)*extended);
    else t->media = MediaFromBits(kMediaBits, mediaBits);
    // For list A the custom-size bit is dropped, as paperSize already expresses it. All ones is
    // kept whole as the mark of a missing value, and list B's flags are stored as they come.
    t->flags = listA && trayFlags != kAllOnes ? trayFlags & ~kTrayCustomSize : trayFlags;
    return 0;
}

// Each flag selects a group: 1 the status bits, 2 the engine states, 4 the emulations, 8 the
// fonts. Groups not asked for stay as they were in the record. An error returns at once, so the
// groups and nodes converted before it remain.
DWORD FromLayoutD(DWORD kind, const PMInfoD* info, DWORD flags, PrnInfoEx* rec)
{
    BOOL secondFamily = (kind & 0x80000000u) != 0;
    void** records = NULL;
    DWORD n, err;
    // Groups 1 and 2 both fill this list. It is cleared once ahead of both, so that with flags 3
    // the states from the status bits are still there when the reported ones are appended.
    if (flags & 3) PrnListClear(rec, "pEngineStatus");
    if ((flags & 1) && !PM_ABSENT(info->statusBits)) {
        DWORD bits = *info->statusBits;
        rec->online = (BYTE)(bits & 1);
        rec->offline = !(bits & 1);
        rec->noResponse = (BYTE)((bits >> 27) & 1);
        rec->statusBit22 = (BYTE)((bits >> 22) & 1);
        for (const auto& r : kStatusBits) {
            // Status bits 0x08000001, for example, set online and noResponse and add one state,
            // PAT_NO_RESPONSE_CODE.
            if (!(bits & (1u << r.bit)) || (r.firstFamilyOnly && secondFamily)) continue;
            if ((err = AppendEngineState(rec, r.code, ""))) return err;
        }
    }
    if (flags & 4) {
        PrnListClear(rec, "pLoadedEmul");
        rec->emulationField = 0;
        // An absent list counts as 0 records, so a group that was asked for but not delivered ends
        // up empty and does not keep old nodes.
        n = Records(info->emulations, &records);
        for (DWORD i = 0; i < n; i++) {
            const PMEmulationRecord* e = (const PMEmulationRecord*)records[i];
            if (PM_ABSENT(e)) continue;
            INT id = PatLookupName(kPatEmulationNames, Text(e->name), 0);
            PrnEmulation* node = (PrnEmulation*)PrnListAppend(rec, "pLoadedEmul", (WORD)id);
            if (!node) return ERROR_NOT_ENOUGH_MEMORY;
            PatCopyText(node->version, sizeof node->version, Text(e->version));
            // The versions of emulations 1 and 2 are also kept as texts of the record itself,
            // where PatPrnInfoExToPrnInfo reads them.
            if (id == 1 && !PrnSetText(rec, "pMainProgVersion", Text(e->version), kTextMax)) return ERROR_NOT_ENOUGH_MEMORY;
            if (id == 2 && !PrnSetText(rec, "pVPSVersion", Text(e->version), kTextMax)) return ERROR_NOT_ENOUGH_MEMORY;
        }
    }
    if (flags & 8) {
        PrnListClear(rec, "pLoadedFont");
        n = Records(info->fonts, &records);
        for (DWORD i = 0; i < n; i++) {
            const PMFontRecord* f = (const PMFontRecord*)records[i];
            if (PM_ABSENT(f)) continue;
            if (!PrnListAppend(rec, "pLoadedFont", (WORD)PatLookupName(kFontNames, Text(f->name), 0)))
                return ERROR_NOT_ENOUGH_MEMORY;
        }
    }
    if (flags & 2) {
        rec->error = 0;
        n = Records(info->engineStates, &records);
        for (DWORD i = 0; i < n; i++) {
            const PMEngineRecord* e = (const PMEngineRecord*)records[i];
            if (PM_ABSENT(e)) continue;
            if ((err = AppendEngineState(rec, e->code, Text(e->text)))) return err;
            // One state of severity -1 or 3 is enough to set the error, and later states do not
            // reset it.
            if (e->severity == -1 || e->severity == 3) rec->error = 1;
        }
        // Adds state 10001 when the list would otherwise be empty. A state already added from the
        // status bits prevents this.
        if (!rec->engineStates && (err = AppendEngineState(rec, 10001, ""))) return err;
    }
    return 0;
}

// The flags have other meanings than in layout "d": 1 is the device, 2 tray list A, 0x400 tray
// list B, 4 the output bins, 0x40 the device information and 0x80 the options. As there, an error
// leaves the groups converted so far in place.
DWORD FromLayoutH(const PMInfoH* info, DWORD flags, PrnInfoEx* rec)
{
    void** records = NULL;
    DWORD n, err;
    if ((flags & 1) && !PM_ABSENT(info->device)) {
        const PMDeviceRecord* d = info->device;
        if (!PrnSetText(rec, "pModelName", PM_ABSENT(d->modelName) ? NULL : d->modelName, kTextMax) ||
            !PrnSetText(rec, "pSYSVersion", PM_ABSENT(d->sysVersion) ? NULL : d->sysVersion, kTextMax) ||
            !PrnSetText(rec, "pMakerName", PM_ABSENT(d->makerName) ? NULL : d->makerName, kTextMax))
            return ERROR_NOT_ENOUGH_MEMORY;
        rec->modelIndex = PatModelIndex(PM_ABSENT(d->modelName) ? NULL : d->modelName);
        // Bytes to kilobytes, rounded down: 67108864 becomes 65536.
        rec->memoryKB = d->memoryBytes >> 10;
        PrnSetText(rec, "pDescription", NULL, 0);
    }
    if (flags & 0x402) {
        // Cleared once for both lists, so with flags 0x402 the trays of list B follow those of
        // list A. Asking for one list alone removes the nodes that came from the other.
        PrnListClear(rec, "pTrayInfo");
        rec->trayField = 0;
        if (flags & 2) {
            n = Records(info->traysA, &records);
            for (DWORD i = 0; i < n; i++) {
                const PMTrayRecordA* t = (const PMTrayRecordA*)records[i];
                if (PM_ABSENT(t)) continue;
                if ((err = AppendTray(rec, Text(t->name), t->levelBits, t->width, t->length, Text(t->mediaName),
                                      t->mediaBits, TRUE, t->extendedMediaBits, t->trayFlags)))
                    return err;
            }
        }
        if (flags & 0x400) {
            n = Records(info->traysB, &records);
            for (DWORD i = 0; i < n; i++) {
                const PMTrayRecordB* t = (const PMTrayRecordB*)records[i];
                if (PM_ABSENT(t)) continue;
                if ((err = AppendTray(rec, Text(t->name), t->levelBits, t->width, t->length, Text(t->mediaName),
                                      t->mediaBits, FALSE, NULL, t->trayFlags)))
                    return err;
            }
        }
    }
    if (flags & 4) {
        PrnListClear(rec, "pOutBinInfo");
        rec->outBinField = 255;
        n = Records(info->outBins, &records);
        for (DWORD i = 0; i < n; i++) {
            const PMOutBinRecord* b = (const PMOutBinRecord*)records[i];
            if (PM_ABSENT(b)) continue;
            PrnOutBin* node = (PrnOutBin*)PrnListAppend(rec, "pOutBinInfo",
                                                        (WORD)PatLookupName(kPatBinNames, Text(b->name), 255));
            if (!node) return ERROR_NOT_ENOUGH_MEMORY;
            // Only the lowest flag bit is looked at: set gives state 2, clear gives 0.
            node->state = (b->flags & 1) ? 2 : 0;
        }
    }
    if (flags & 0x40) {
        PrnListClear(rec, "pDeviceInfo");
        n = Records(info->deviceInfo, &records);
        for (DWORD i = 0; i < n; i++) {
            const PMDeviceInfoRecord* d = (const PMDeviceInfoRecord*)records[i];
            if (PM_ABSENT(d)) continue;
            // Codes without a row are skipped. Codes 628 and 629 become ids 1 and 3, from which
            // PatPrnInfoExToPrnInfo derives duplex and hardDisk.
            for (const auto& c : kDeviceInfoCodes)
                if (c.code == d->optionCode && !PrnListAppend(rec, "pDeviceInfo", c.id)) return ERROR_NOT_ENOUGH_MEMORY;
        }
    }
    if (flags & 0x80) {
        n = Records(info->options, &records);
        for (DWORD i = 0; i < n; i++) {
            const PMOptionRecord* o = (const PMOptionRecord*)records[i];
            if (!PM_ABSENT(o) && o->optionNumber == 2008) rec->option2008 = 1;
        }
    }
    return 0;
}

BOOL HasDeviceInfo(const PrnInfoEx* rec, WORD id) { return PrnListFind(rec, "pDeviceInfo", id) != NULL; }
}

// The tag must agree with the low word of the kind: 'd' with 1, 'h' with 0x8000. This check alone
// decides which structure pmInfo is read as, since the pointer carries no type.
extern "C" PATAPI BOOL WINAPI PatPMInfoToPrnInfoEx(DWORD kind, const void* pmInfo, CHAR tag, DWORD flags, PrnInfoEx* record)
{
    if (!pmInfo || !record) return PatFail(ERROR_INVALID_PARAMETER);
    DWORD low = kind & 0xFFFF;
    BOOL layoutD = low == 1 && tag == 'd', layoutH = low == 0x8000 && tag == 'h';
    if ((!layoutD && !layoutH) || !PrnRecordUsable(record)) return PatFail(ERROR_INVALID_PARAMETER);
    DWORD err = layoutD ? FromLayoutD(kind, (const PMInfoD*)pmInfo, flags, record)
                        : FromLayoutH((const PMInfoH*)pmInfo, flags, record);
    return err ? PatFail(err) : PatSucceed();
}

// Flattens the lists of the record into the fixed arrays of PrnInfo. The whole target is zeroed
// first, so a group whose flag is not set reads as 0. Where a list is longer than its array, the
// surplus nodes are left out and the count tells how many entries were stored.
extern "C" PATAPI BOOL WINAPI PatPrnInfoExToPrnInfo(const PrnInfoEx* record, PrnInfo* old, DWORD flags)
{
    if (!old || !PrnRecordUsable(record)) return PatFail(ERROR_INVALID_PARAMETER);
    memset(old, 0, sizeof *old);
    old->size = sizeof *old;
    // The step counter that PRN_LIST_NEXT works with. It belongs to one walk, so it goes back to 0
    // before each further list.
    DWORD steps = 0, i;
    if (flags & 0x80000) {
        DWORD n = 0, sum = 0;
        const PrnEngineState* first = record->engineStates;
        for (const PrnEngineState* s = first; s; s = PRN_LIST_NEXT(s, steps)) {
            sum += s->code;
            n++;
        }
        // A single state is given by its id. Otherwise the sum of the codes goes into the upper
        // half: 10003 and 10023 add up to 20026 (0x4E3A) and give 0x4E3A006B. An empty list gives
        // 0x6B.
        old->engineState = n == 1 ? first->id : (sum << 16) | 0x6B;
        old->error = record->error;
        i = 0;
        steps = 0;
        for (const PrnEngineState* s = first; s && i < 32; s = PRN_LIST_NEXT(s, steps), i++)
            if (n > 1) old->engineCodes[i] = s->code;
        old->engineCount = i;
    }
    if (flags & 2) {
        old->online = record->online;
        old->offline = record->offline;
        old->statusBit22 = record->statusBit22;
        old->noResponse = record->noResponse;
    }
    if (flags & 8) {
        old->trayField = record->trayField;
        i = 0;
        steps = 0;
        for (const PrnTray* t = record->trays; t && i < 64; t = PRN_LIST_NEXT(t, steps), i++) {
            old->trayPaperSizes[i] = PrnInfoPair{t->id, t->paperSize};
            old->trayMedia[i] = PrnInfoPair{t->id, t->media};
            // The level array has room for 16 trays; further trays keep only size and media.
            if (i < 16) old->trayPaperLevels[i] = PrnInfoPair{t->id, t->paperLevel};
        }
        old->trayCount = i;
        // Counted separately from trayCount: 20 trays give a trayCount of 20 and a trayLevelCount
        // of 16.
        old->trayLevelCount = i < 16 ? i : 16;
    }
    if (flags & 4) {
        old->memoryKB = record->memoryKB;
        PatCopyText(old->sysVersion, sizeof old->sysVersion, record->sysVersion);
    }
    if (flags & 0x100) {
        PatCopyText(old->mainProgVersion, sizeof old->mainProgVersion, record->mainProgVersion);
        PatCopyText(old->vpsVersion, sizeof old->vpsVersion, record->vpsVersion);
        old->emulationField = record->emulationField;
        i = 0;
        steps = 0;
        for (const PrnEmulation* e = record->emulations; e && i < 32; e = PRN_LIST_NEXT(e, steps), i++)
            old->emulationIds[i] = e->id;
        old->emulationCount = i;
    }
    if (flags & 0x200) {
        i = 0;
        steps = 0;
        for (const PrnSimpleNode* f = record->fonts; f && i < 32; f = PRN_LIST_NEXT(f, steps), i++) old->fontIds[i] = f->id;
        old->fontCount = i;
    }
    if (flags & 0x400) {
        PatCopyText(old->modelName, sizeof old->modelName, record->modelName);
        PatCopyText(old->makerName, sizeof old->makerName, record->makerName);
        PatCopyText(old->description, sizeof old->description, record->description);
        old->modelIndex = record->modelIndex;
    }
    if (flags & 0x10) {
        old->outBinField = record->outBinField;
        i = 0;
        steps = 0;
        for (const PrnOutBin* b = record->outBins; b && i < 16; b = PRN_LIST_NEXT(b, steps), i++)
            old->outBins[i] = PrnInfoPair{b->id, b->state};
        old->outBinCount = i;
    }
    // Duplex is filled in only on request, while the hard disk below is looked up on every call.
    if (flags & 0x20000) old->duplex = HasDeviceInfo(record, 1) ? 1 : 0;
    if (HasDeviceInfo(record, 3)) old->hardDisk = 0x10003;
    return PatSucceed();
}

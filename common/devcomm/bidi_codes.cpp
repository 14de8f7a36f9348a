// Device codes of the bidi answers: the lookups over the settings library's code lists (trays,
// papers, media, installed options) and the tray preference list. A lookup takes the first row
// whose device code matches and yields 0 when none does.
#include "devcomm/bidi.h"
#include "settings/base/static_tables.h"
#include "settings/items/item_tables.h"

// The settings library's numbering of the code lists: 1-6 the tray columns, 7 the portrait
// paper list, 8 the second paper list, 9 the media list.
enum { LIST_PAPER_PORTRAIT = 7, LIST_PAPER_SECOND = 8, LIST_MEDIA = 9 };

// Device values that stand for an empty tray.
enum { PAPER_EMPTY_TRAY = 2048, PAPER_EMPTY_TRAY2 = 2049, MEDIA_EMPTY_TRAY = 2048 };

// Device tray codes, best first, for the default trays of the covers and mark sheets.
static const UINT32 s_TrayPreference[] = {3, 4, 5, 6, 7, 8, 9, 11, 2, 1, 10, 12, 51, 52, 53, 54, 60, 61, 101};

const ItemCodePair* BidiTrayTable(int column)
{
    const ItemCodePair* model = TblGetBidiCodeModelList(column);
    if (model && model[0].itemId != 0) return model;
    return TblGetBidiCodeList(column);
}

UINT16 BidiLookup(const ItemCodePair* table, UINT32 code)
{
    if (!table) return 0;
    for (const ItemCodePair* p = table; p->itemId != 0; p++)
        if (p->code == code) return (UINT16)p->itemId;
    return 0;
}

UINT16 BidiMapDeviceCode(UINT32 code) { return BidiLookup(BidiTrayTable(BIDI_TRAY_VALUE), code); }

UINT16 BidiMapPaper(UINT32 code, UINT16* orientation)
{
    UINT16 o = 0;
    UINT16 v = BidiLookup(TblGetBidiCodeList(LIST_PAPER_PORTRAIT), code);
    if (!v) {
        v = BidiLookup(TblGetBidiCodeList(LIST_PAPER_SECOND), code);
        if (v) o = 1;
    }
    if (v == PAPER_EMPTY_TRAY || v == PAPER_EMPTY_TRAY2) v = 0;
    if (orientation) *orientation = o;
    return v;
}

UINT16 BidiMapMedia(UINT32 code)
{
    UINT16 v = BidiLookup(TblGetBidiCodeList(LIST_MEDIA), code);
    return v == MEDIA_EMPTY_TRAY ? 0 : v;
}

const ItemCodePair* BidiOptionTable(void) { return TblGetOptionCodeMap(); }

UINT16 BidiMapOption(UINT32 code) { return BidiLookup(BidiOptionTable(), code); }

// The tray preference list (19 codes, best first) and the pick among candidates: the code that
// comes first in the list (codes not in it are never chosen); 3 when none is.
static const UINT32* BidiTrayPreference(UINT* count)
{
    if (count) *count = sizeof s_TrayPreference / sizeof s_TrayPreference[0];
    return s_TrayPreference;
}

UINT32 BidiPickPreferredTray(const UINT32* candidates, UINT count)
{
    UINT n;
    const UINT32* pref = BidiTrayPreference(&n);
    for (UINT p = 0; p < n; p++)
        for (UINT i = 0; i < count; i++)
            if (candidates && candidates[i] == pref[p]) return pref[p];
    return 3;
}

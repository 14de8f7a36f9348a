// The finisher conditions: for each finisher family the papers it takes, whether the source
// tray feeds the paper the way the finisher needs, and which staple and punch positions it can
// reach for that paper and sheet orientation; and the feed direction that stapling or punching
// forces.
//
// The terms of the rules: s is the output paper, W that the printed sheet lies landscape, P and
// L that a tray the source selects feeds s portrait or landscape. A staple or punch position on
// the same edge as the feed (A) needs P on a portrait sheet or L on a landscape one; a position
// across the feed (B) the other way round.
#include "rule_finisher.h"
#include <initializer_list>
#include "rule_sheet.h"
#include "settings/items/items.h"
#include "settings/base/paper_codes.h"

// ---- paper-size lists ---------------------------------------------------------------------------

static const UINT16 kBaseSizes[] = {
    DMPAPER_A3,    DMPAPER_A4,    DMPAPER_B4,    DMPAPER_B5,        DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_TABLOID,
    PAPER_OWN_514, PAPER_OWN_513, DMPAPER_FOLIO, DMPAPER_EXECUTIVE, PAPER_OWN_517,  DMPAPER_P16K,  0};
static const UINT16 kD1Sizes[] = {
    DMPAPER_A3,    DMPAPER_A4,    DMPAPER_B4,    DMPAPER_B5,    DMPAPER_LETTER, DMPAPER_LEGAL,     DMPAPER_TABLOID,
    PAPER_A3_WIDE, DMPAPER_LEGAL, PAPER_OWN_514, PAPER_OWN_513, DMPAPER_FOLIO,  DMPAPER_EXECUTIVE, 0};
static const UINT16 kD3Sizes[] = {DMPAPER_A3,    DMPAPER_A4,      DMPAPER_B4,   DMPAPER_B5,        DMPAPER_LETTER,
                                  DMPAPER_LEGAL, DMPAPER_TABLOID, DMPAPER_P16K, DMPAPER_EXECUTIVE, 0};
static const UINT16 kFinBFSizes[] = {DMPAPER_A3,    DMPAPER_A4,      DMPAPER_B4,    DMPAPER_LETTER,
                                     DMPAPER_LEGAL, DMPAPER_TABLOID, DMPAPER_FOLIO, 0};
static const UINT16 kType14Sizes[] = {DMPAPER_A3,     DMPAPER_A4,    DMPAPER_B4,        DMPAPER_B5,
                                      DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_TABLOID,   DMPAPER_FOLIO,
                                      PAPER_OWN_517,  DMPAPER_P16K,  DMPAPER_EXECUTIVE, 0};
static const UINT16 kType15Sizes[] = {DMPAPER_A3,    DMPAPER_A4,      DMPAPER_B4,        DMPAPER_B5,    DMPAPER_LETTER,
                                      DMPAPER_LEGAL, DMPAPER_TABLOID, PAPER_OWN_514,     PAPER_OWN_513, DMPAPER_FOLIO,
                                      PAPER_OWN_517, DMPAPER_P16K,    DMPAPER_EXECUTIVE, PAPER_A3_WIDE, 0};
static const UINT16 kDomSizes[] = {DMPAPER_A3,     DMPAPER_A4,    DMPAPER_B4,      DMPAPER_B5,
                                   DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_TABLOID, 0};
static const UINT16 kSmallExtras[] = {DMPAPER_A5, DMPAPER_STATEMENT, 0};
static const UINT16 kHalfLetterExtra[] = {DMPAPER_STATEMENT, 0};
// Papers a finisher does not handle at all (not excluded: s is not in the list).
static const UINT16 kExclusionX[] = {DMPAPER_A4,     DMPAPER_A5,        DMPAPER_B5,    DMPAPER_LEGAL,
                                     DMPAPER_LETTER, DMPAPER_STATEMENT, PAPER_OWN_514, PAPER_OWN_513,
                                     DMPAPER_FOLIO,  DMPAPER_EXECUTIVE, DMPAPER_P16K,  0};
static const UINT16 kExclusionXD1[] = {DMPAPER_A4,
                                       DMPAPER_A5,
                                       DMPAPER_B5,
                                       DMPAPER_LEGAL,
                                       DMPAPER_LETTER,
                                       DMPAPER_STATEMENT,
                                       PAPER_OWN_514,
                                       PAPER_OWN_513,
                                       DMPAPER_FOLIO,
                                       DMPAPER_EXECUTIVE,
                                       0};
// Papers no finisher takes fed landscape.
static const UINT16 kLandscapeRefused[] = {DMPAPER_A3,    DMPAPER_B4,    DMPAPER_LEGAL, DMPAPER_TABLOID, PAPER_OWN_514,
                                           PAPER_OWN_513, DMPAPER_FOLIO, PAPER_OWN_517, PAPER_A3_WIDE,   0};

typedef enum SizeList {
    SL_1,
    SL_2,
    SL_3,
    SL_D1,
    SL_D3,
    SL_D4,
    SL_FIN2000_3000,
    SL_FIN1000,
    SL_FINBF,
    SL_TYPE14,
    SL_TYPE15,
    SL_FIN50,
    SL_DOM,
} SizeList;

#define ALWAYS (-1)
typedef struct _SizeListRow {
    const UINT16* sizes;
    const UINT16* extras;     // with extras; NULL for none
    INT8 extrasFamily;        // the family that must be installed for them, or ALWAYS
    BYTE a3WideOn162;         // 512 on model 162 even without extras
    BYTE a3WideExtraOn162;    // 512 on model 162 as an extra
    UINT16 customExtraModel;  // every custom size is an extra on this model (0: none)
    BYTE not517Or93On146;     // on model 146 the list never holds 517 or 93
} SizeListRow;

static const SizeListRow kSizeLists[] = {
    /* SL_1 */ {kBaseSizes, kSmallExtras, RF_FIN1, 1, 0, 162, 0},
    /* SL_2 */ {kBaseSizes, kSmallExtras, RF_FIN2, 0, 1, 0, 0},
    /* SL_3 */ {kBaseSizes, kSmallExtras, RF_FIN3, 0, 1, 165, 0},
    /* SL_D1 */ {kD1Sizes, kSmallExtras, ALWAYS, 0, 0, 162, 0},
    /* SL_D3 */ {kD3Sizes, NULL, ALWAYS, 0, 0, 0, 0},
    /* SL_D4 */ {kBaseSizes, kSmallExtras, ALWAYS, 0, 0, 0, 0},
    /* SL_FIN2000_3000 */ {kBaseSizes, kSmallExtras, RF_FIN2000, 0, 0, 0, 0},
    /* SL_FIN1000 */ {kBaseSizes, NULL, ALWAYS, 0, 0, 0, 0},
    /* SL_FINBF */ {kFinBFSizes, NULL, ALWAYS, 0, 0, 0, 0},
    /* SL_TYPE14 */ {kType14Sizes, NULL, ALWAYS, 0, 0, 0, 1},
    /* SL_TYPE15 */ {kType15Sizes, NULL, ALWAYS, 0, 0, 0, 1},
    /* SL_FIN50 */ {kBaseSizes, kSmallExtras, RF_FIN50, 1, 0, 162, 0},
    /* SL_DOM */ {kDomSizes, kHalfLetterExtra, RF_DOM, 0, 0, 0, 0},
};

static BOOL InCodes(const UINT16* list, INT32 code)
{
    for (; *list; list++)
        if (*list == code) return TRUE;
    return FALSE;
}

static BOOL In(INT32 code, std::initializer_list<INT32> codes)
{
    for (INT32 c : codes)
        if (c == code) return TRUE;
    return FALSE;
}

// What every condition works from.
typedef struct _Sheet {
    DriverContext* ctx;
    INT32 s;  // the output paper
    UINT32 model;
    BOOL W;     // the printed sheet lies landscape
    BOOL P, L;  // feed bits of s (read by the staple and punch rules)
} Sheet;

static Sheet SheetOf(DriverContext* ctx)
{
    Sheet sh;
    sh.ctx = ctx;
    sh.s = ItemGetOutputPaperSize(ctx);
    sh.model = RuleGetModelCode(ctx);
    sh.W = RuleIsPrintPaperLandscape(ctx) != 0;
    UINT16 bits = RuleGetTrayFeedBits(ctx, sh.s);
    sh.P = (bits & RULE_FEED_PORTRAIT) != 0;
    sh.L = (bits & RULE_FEED_LANDSCAPE) != 0;
    return sh;
}

static BOOL SameDirection(const Sheet& sh) { return (sh.P && !sh.W) || (sh.L && sh.W); }   // A
static BOOL CrossDirection(const Sheet& sh) { return (sh.P && sh.W) || (sh.L && !sh.W); }  // B

static BOOL InSizeList(const Sheet& sh, SizeList list, BOOL withExtras)
{
    const SizeListRow& r = kSizeLists[list];
    INT32 s = sh.s;
    if (r.not517Or93On146 && sh.model == 146 && (s == PAPER_OWN_517 || s == DMPAPER_P16K)) return FALSE;
    if (InCodes(r.sizes, s)) return TRUE;
    if (r.a3WideOn162 && sh.model == 162 && s == PAPER_A3_WIDE) return TRUE;
    if (!withExtras) return FALSE;
    if (r.extras && (r.extrasFamily == ALWAYS || RuleIsFinisherInstalled(sh.ctx, (RuleFinFamily)r.extrasFamily)) &&
        InCodes(r.extras, s))
        return TRUE;
    if (r.a3WideExtraOn162 && sh.model == 162 && s == PAPER_A3_WIDE) return TRUE;
    if (r.customExtraModel && sh.model == r.customExtraModel && RuleIsCustomPaperCode(sh.ctx, (UINT16)s)) return TRUE;
    return FALSE;
}

static LONG_PTR Get(const Sheet& sh, RuleAccessor a) { return RuleGetCachedValue(sh.ctx, a); }

// ---- the six families of the conditions ----------------------------------------------------------

typedef struct _FamilyRow {
    RuleFinFamily family;
    SizeList list;
    const UINT16* exclusion;  // NULL: the family has no SizeNotExcluded condition
    INT8 noPunch;             // the variant without punch that forbids punching, or -1
    BYTE stapleColumn;        // column of the staple table
    BYTE punches;             // the family has a PunchTypeSupport condition
    BYTE classicSizes;        // Fin1, Fin2, Fin3: the model rules of 138 and of 517 and 93
} FamilyRow;

static_assert(RA_COUNT < 128, "accessor numbers fit the family rows");
static const FamilyRow kFamilies[] = {
    {RF_FIN1, SL_1, kExclusionX, RA_FIN1NOPUNCH, 0, 1, 1},
    {RF_FIN2, SL_2, kExclusionX, -1, 1, 1, 1},
    {RF_FIN3, SL_3, kExclusionX, RA_FIN3NOPUNCH, 1, 1, 1},
    {RF_FIN1DOM, SL_D1, kExclusionXD1, RA_FIN4NOPUNCH, 2, 1, 0},
    {RF_FIN3DOM, SL_D3, NULL, -1, 3, 0, 0},
    {RF_FIN4DOM, SL_D4, kExclusionX, RA_FIN4NOPUNCH, 4, 1, 0},
};

static const FamilyRow* FindFamily(RuleFinFamily family)
{
    for (const FamilyRow& f : kFamilies)
        if (f.family == family) return &f;
    return NULL;
}

static BOOL NotExcluded(const Sheet& sh, const FamilyRow& f) { return f.exclusion && !InCodes(f.exclusion, sh.s); }

// The sizes of 158, 186 and 165 that Fin1, Fin2 and Fin3 never take.
static BOOL IsRefusedNewSize(const Sheet& sh)
{
    return (sh.model == 158 || sh.model == 186 || sh.model == 165) && (sh.s == PAPER_OWN_517 || sh.s == DMPAPER_P16K);
}

// ---- stapling ------------------------------------------------------------------------------------

enum { ST_NO, ST_YES, ST_A, ST_B, ST_MIDDLE };
typedef struct _StapleRow {
    UINT16 code1, code2;
    BYTE result[5];  // Fin1, Fin2 and Fin3, Fin1Dom, Fin3Dom, Fin4Dom
} StapleRow;
static const StapleRow kStapleRows[] = {
    {33, 33, {ST_A, ST_A, ST_A, ST_YES, ST_NO}},  // one staple at the right
    {34, 34, {ST_B, ST_B, ST_B, ST_YES, ST_NO}},  // one staple at the left
    {49, 50, {ST_YES, ST_YES, ST_YES, ST_NO, ST_YES}},
    {65, 65, {ST_A, ST_A, ST_A, ST_A, ST_A}},                       // two staples at the top
    {66, 67, {ST_B, ST_B, ST_B, ST_B, ST_B}},                       // two staples at the right or left edge
    {68, 68, {ST_MIDDLE, ST_MIDDLE, ST_MIDDLE, ST_NO, ST_MIDDLE}},  // two in the middle
};

// Two staples in the middle: the papers each finisher can saddle.
static BOOL MiddleStaple(const Sheet& sh, const FamilyRow& f)
{
    INT32 s = sh.s;
    UINT32 m = sh.model;
    if (!sh.P) return FALSE;
    switch (f.family) {
    case RF_FIN1:
        if (m == 144)
            return !In(s, {DMPAPER_LEGAL, DMPAPER_EXECUTIVE, DMPAPER_B5, DMPAPER_FOLIO, DMPAPER_P16K, PAPER_OWN_513,
                           PAPER_OWN_514, PAPER_OWN_517});
        if (m == 158 || m == 186 || m == 165)
            return !In(s, {DMPAPER_EXECUTIVE, DMPAPER_B5, DMPAPER_FOLIO, DMPAPER_P16K, PAPER_OWN_513, PAPER_OWN_514,
                           PAPER_OWN_517});
        if (m == 162) return !In(s, {DMPAPER_B5, PAPER_A3_WIDE});
        return !In(s, {DMPAPER_LEGAL, DMPAPER_B5});
    case RF_FIN2:
    case RF_FIN3:
        if (!Get(sh, RA_FINBF)) return FALSE;
        if (m == 144) return !In(s, {DMPAPER_EXECUTIVE, DMPAPER_B5, DMPAPER_P16K, PAPER_OWN_513, PAPER_OWN_514});
        return !In(s, {DMPAPER_LEGAL, DMPAPER_B5});
    case RF_FIN1DOM:
        if (m == 162) return !In(s, {DMPAPER_EXECUTIVE, DMPAPER_FOLIO, PAPER_OWN_513, PAPER_OWN_514});
        return !In(s, {DMPAPER_LEGAL, DMPAPER_B5});
    case RF_FIN4DOM: return !In(s, {DMPAPER_LEGAL, DMPAPER_EXECUTIVE, DMPAPER_FOLIO, PAPER_OWN_513, PAPER_OWN_514});
    default: return FALSE;
    }
}

static BOOL StapleTypeSupport(const Sheet& sh, const FamilyRow& f)
{
    if (!RuleIsFinisherInstalled(sh.ctx, f.family) || !InSizeList(sh, f.list, FALSE)) return FALSE;
    if (!sh.P && !sh.L) return FALSE;
    LONG_PTR code = Get(sh, RA_STAPLE_TYPE);
    for (const StapleRow& r : kStapleRows) {
        if (code != r.code1 && code != r.code2) continue;
        switch (r.result[f.stapleColumn]) {
        case ST_YES: return TRUE;
        case ST_A: return SameDirection(sh);
        case ST_B: return CrossDirection(sh);
        case ST_MIDDLE: return MiddleStaple(sh, f);
        default: return FALSE;
        }
    }
    return FALSE;
}

// ---- punching ------------------------------------------------------------------------------------

static const UINT16 kPunch123[] = {1, 2, 3, 0};
static const UINT16 kPunch123And17[] = {1, 2, 3, 17, 18, 19, 0};
static const UINT16 kPunch123And33[] = {1, 2, 3, 33, 34, 35, 0};
static const UINT16 kPunch17[] = {17, 18, 19, 0};
static const UINT16 kPunch33[] = {33, 34, 35, 0};
static const UINT16 kPunch49[] = {49, 50, 51, 0};
static const UINT16 kPunchDom4NA[] = {1, 2, 3, 17, 19, 0};
static const UINT16 kPunchDom4EU[] = {1, 2, 3, 33, 35, 0};

typedef struct _PunchVariant {
    BYTE accessor;
    const UINT16* codes;
} PunchVariant;

static const PunchVariant kPunchFin1[] = {{RA_FINMF, kPunch123},
                                          {RA_FIN1NA, kPunch123And17},
                                          {RA_FIN1EU, kPunch123And33},
                                          {RA_FIN1NE, kPunch49},
                                          {RA_COUNT, NULL}};
static const PunchVariant kPunchFin2[] = {
    {RA_FIN2_V1, kPunch123}, {RA_FIN2_V2, kPunch17}, {RA_FIN2_V3, kPunch123}, {RA_FIN2_V4, kPunch33}, {RA_COUNT, NULL}};
static const PunchVariant kPunchFin3[] = {{RA_FIN100, kPunch123},
                                          {RA_FIN3NA, kPunch123And17},
                                          {RA_FIN3EU, kPunch123And33},
                                          {RA_FIN3NE, kPunch49},
                                          {RA_COUNT, NULL}};
static const PunchVariant kPunchFin1Dom[] = {{RA_FIN1DOM, kPunch123},
                                             {RA_FIN4NA2, kPunch123And17},
                                             {RA_FIN4EU, kPunch123And33},
                                             {RA_FIN4NE, kPunch49},
                                             {RA_COUNT, NULL}};
static const PunchVariant kPunchFin4Dom[] = {
    {RA_FIN4DOM, kPunch123}, {RA_FIN4NA2, kPunchDom4NA}, {RA_FIN4EU, kPunchDom4EU}, {RA_FIN4NE, kPunch49}, {RA_COUNT, NULL}};

// The punch code is one that the first variant of the family that is set offers.
static BOOL IsPunchOffered(const Sheet& sh, RuleFinFamily family, LONG_PTR code)
{
    const PunchVariant* v = family == RF_FIN1      ? kPunchFin1
                            : family == RF_FIN2    ? kPunchFin2
                            : family == RF_FIN3    ? kPunchFin3
                            : family == RF_FIN1DOM ? kPunchFin1Dom
                            : family == RF_FIN4DOM ? kPunchFin4Dom
                                                   : NULL;
    if (!v) return FALSE;
    for (; v->codes; v++) {
        if (!Get(sh, (RuleAccessor)v->accessor)) continue;
        if (InCodes(v->codes, (INT32)code)) return TRUE;
        // The Fin100 unit of model 144 punches the 17-19 pattern too, that of 165 code 66.
        if (v->accessor == RA_FIN100) {
            if (sh.model == 144 && code >= 17 && code <= 19) return TRUE;
            if (sh.model == 165 && code == 66) return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// Codes on the same edge as the feed of a landscape sheet (17, 33) and across it (18, 19, 34,
// 35): with L they are reached on the matching sheet unless refused; else with P and N (or T).
static BOOL SideHoles(const Sheet& sh, BOOL firstEdge, BOOL refusedFedLandscape, BOOL fedPortraitOk)
{
    if (firstEdge) {
        if (sh.L && sh.W) return !refusedFedLandscape;
        return sh.P && !sh.W && fedPortraitOk;
    }
    if (sh.L && !sh.W) return !refusedFedLandscape;
    return sh.P && sh.W && fedPortraitOk;
}

static BOOL PunchFin1(const Sheet& sh, const FamilyRow& f, LONG_PTR code)
{
    BOOL n = NotExcluded(sh, f);
    BOOL e1 = (Get(sh, RA_FIN1NA) || Get(sh, RA_FIN1EU)) &&
              ((sh.model == 144 && sh.s == DMPAPER_STATEMENT) ||
               (sh.model == 165 && (sh.s == DMPAPER_STATEMENT || sh.s == DMPAPER_A5)));
    switch (code) {
    case 1:
    case 49: return SameDirection(sh);
    case 2:
    case 3:
    case 50:
    case 51: return CrossDirection(sh);
    case 17:
    case 33: return SideHoles(sh, TRUE, e1, n);
    case 18:
    case 19:
    case 34:
    case 35: return SideHoles(sh, FALSE, e1, n);
    default: return FALSE;
    }
}

static BOOL PunchFin2(const Sheet& sh, const FamilyRow& f, LONG_PTR code)
{
    BOOL n = NotExcluded(sh, f);
    UINT32 m = sh.model;
    INT32 s = sh.s;
    BOOL v2 = Get(sh, RA_FIN2_V2) != 0, v4 = Get(sh, RA_FIN2_V4) != 0;
    BOOL t2 = (m != 144 || (v4 && s != 12)) && n;
    switch (code) {
    case 1: return SameDirection(sh);
    case 2:
    case 3: return CrossDirection(sh);
    case 17: {
        BOOL refused = v2 && ((m == 144 && s == DMPAPER_STATEMENT) || (m == 165 && In(s, {DMPAPER_STATEMENT, DMPAPER_A5})));
        return SideHoles(sh, TRUE, refused, n);
    }
    case 18:
    case 19: {
        BOOL refused = v2 && ((m == 144 && s == DMPAPER_STATEMENT) ||
                              ((m == 162 || m == 165) && In(s, {DMPAPER_STATEMENT, DMPAPER_A5})));
        return SideHoles(sh, FALSE, refused, n);
    }
    case 33: {
        BOOL refused = v4 && ((m == 144 && In(s, {DMPAPER_STATEMENT, DMPAPER_B5})) ||
                              (m == 165 && In(s, {DMPAPER_STATEMENT, DMPAPER_A5})));
        return SideHoles(sh, TRUE, refused, t2);
    }
    case 34:
    case 35: {
        BOOL refused = v4 && ((m == 144 && In(s, {DMPAPER_STATEMENT, DMPAPER_B5})) ||
                              ((m == 162 || m == 165) && In(s, {DMPAPER_STATEMENT, DMPAPER_A5})));
        return SideHoles(sh, FALSE, refused, t2);
    }
    default: return FALSE;
    }
}

static BOOL PunchFin3(const Sheet& sh, const FamilyRow& f, LONG_PTR code)
{
    BOOL n = NotExcluded(sh, f);
    UINT32 m = sh.model;
    INT32 s = sh.s;
    BOOL na = Get(sh, RA_FIN3NA) != 0, eu = Get(sh, RA_FIN3EU) != 0, ne = Get(sh, RA_FIN3NE) != 0;
    BOOL refused17 = (m == 144 && na && s == DMPAPER_STATEMENT) ||
                     (m == 165 && na && In(s, {DMPAPER_STATEMENT, DMPAPER_A5}));
    BOOL refused33 = (m == 144 && eu && In(s, {DMPAPER_STATEMENT, DMPAPER_B5})) ||
                     (m == 165 && eu && In(s, {DMPAPER_STATEMENT, DMPAPER_A5}));
    BOOL t3 = (m != 144 || (eu && s != 12)) && n;
    BOOL e3 = m == 144 && ne && s == DMPAPER_STATEMENT;
    switch (code) {
    case 1: return SameDirection(sh);
    case 2:
    case 3: return CrossDirection(sh);
    case 17: return SideHoles(sh, TRUE, refused17, n);
    case 18:
    case 19: return SideHoles(sh, FALSE, refused17, n);
    case 33: return SideHoles(sh, TRUE, refused33, t3);
    case 34:
    case 35: return SideHoles(sh, FALSE, refused33, t3);
    case 49: return (sh.L && sh.W) || (sh.P && !sh.W && !e3);
    case 50:
    case 51: return (sh.L && !sh.W) || (sh.P && sh.W && !e3);
    case 66: return sh.P && !sh.W && (s == DMPAPER_A4 || RuleIsCustomPaperCode(sh.ctx, (UINT16)s));
    default: return FALSE;
    }
}

static BOOL PunchFin1Dom(const Sheet& sh, const FamilyRow& f, LONG_PTR code)
{
    BOOL n = NotExcluded(sh, f);
    BOOL e4 = sh.model == 144 && (Get(sh, RA_FIN4NA2) || Get(sh, RA_FIN4EU)) && sh.s == DMPAPER_STATEMENT;
    switch (code) {
    case 1:
    case 49: return SameDirection(sh);
    case 2:
    case 3:
    case 50:
    case 51: return CrossDirection(sh);
    case 17:
    case 33: return SideHoles(sh, TRUE, e4, n);
    case 18:
    case 19:
    case 34:
    case 35: return SideHoles(sh, FALSE, e4, n);
    default: return FALSE;
    }
}

static BOOL PunchFin4Dom(const Sheet& sh, const FamilyRow& f, LONG_PTR code)
{
    switch (code) {
    case 1:
    case 49: return SameDirection(sh);
    case 17:
    case 33: return SideHoles(sh, TRUE, FALSE, NotExcluded(sh, f));
    default: return CrossDirection(sh);  // every other offered code
    }
}

static BOOL PunchTypeSupport(const Sheet& sh, const FamilyRow& f)
{
    if (!f.punches || !RuleIsFinisherInstalled(sh.ctx, f.family)) return FALSE;
    if (f.noPunch >= 0 && Get(sh, (RuleAccessor)f.noPunch)) return FALSE;
    if (!InSizeList(sh, f.list, TRUE)) return FALSE;
    if (f.family == RF_FIN1DOM && sh.model == 162 && sh.s == PAPER_A3_WIDE) return FALSE;
    if (!sh.P && !sh.L) return FALSE;
    LONG_PTR code = Get(sh, RA_PUNCH_TYPE);
    if (!IsPunchOffered(sh, f.family, code)) return FALSE;
    if ((f.family == RF_FIN1 || f.family == RF_FIN3) && IsRefusedNewSize(sh)) return FALSE;
    switch (f.family) {
    case RF_FIN1: return PunchFin1(sh, f, code);
    case RF_FIN2: return PunchFin2(sh, f, code);
    case RF_FIN3: return PunchFin3(sh, f, code);
    case RF_FIN1DOM: return PunchFin1Dom(sh, f, code);
    case RF_FIN4DOM: return PunchFin4Dom(sh, f, code);
    default: return FALSE;
    }
}

// ---- the conditions ------------------------------------------------------------------------------

static BOOL FeedSet(const Sheet& sh, const FamilyRow& f, INT32 trayOrientation)
{
    if (!RuleIsFinisherInstalled(sh.ctx, f.family)) return FALSE;
    if (f.classicSizes && sh.model == 138 && sh.s == DMPAPER_A5) return FALSE;
    if (!InSizeList(sh, f.list, TRUE)) return FALSE;
    if (trayOrientation == 1 && InCodes(kLandscapeRefused, sh.s)) return FALSE;
    return RuleSourceTrayHoldsPaper(sh.ctx, sh.s, trayOrientation);
}

BOOL RuleFinisherCondition(DriverContext* ctx, RuleFinFamily family, RuleFinKind kind)
{
    const FamilyRow* f = FindFamily(family);
    if (!ctx || !f) return FALSE;
    Sheet sh = SheetOf(ctx);
    switch (kind) {
    case RK_PORT_SET: return FeedSet(sh, *f, 0);
    case RK_LAND_SET: return FeedSet(sh, *f, 1);
    case RK_SUPPORT_SIZE: return InSizeList(sh, f->list, FALSE);
    case RK_PUNCH_TYPE_SUPPORT: return PunchTypeSupport(sh, *f);
    case RK_STAPLE_TYPE_SUPPORT: return StapleTypeSupport(sh, *f);
    case RK_SUPPORT_SIZE_EX:
        if (family == RF_FIN3DOM) return FALSE;  // Fin3Dom has no such condition
        if (f->classicSizes && IsRefusedNewSize(sh)) return FALSE;
        return InSizeList(sh, f->list, TRUE);
    case RK_SIZE_NOT_EXCLUDED: return NotExcluded(sh, *f);
    default: return FALSE;
    }
}

// Computed condition items of the finisher conditions.
typedef struct _FinisherItemRow {
    UINT16 firstId;
    BYTE family;
    BYTE kinds;             // the ids from firstId on name RK_PORT_SET.. in order, this many of them
    BYTE staplesAfterSize;  // Fin3Dom: its fourth id is StapleTypeSupport
} FinisherItemRow;

static const FinisherItemRow kFinisherItems[] = {
    {730, RF_FIN1DOM, RK_COUNT, 0}, {795, RF_FIN3, RK_COUNT, 0}, {803, RF_FIN1, RK_COUNT, 0},
    {811, RF_FIN2, RK_COUNT, 0},    {872, RF_FIN3DOM, 4, 1},     {876, RF_FIN4DOM, RK_COUNT, 0},
};

BOOL RuleGetFinisherConditionById(DriverContext* ctx, UINT16 itemId, UINT32* value)
{
    for (const FinisherItemRow& r : kFinisherItems) {
        if (itemId < r.firstId || itemId >= r.firstId + r.kinds) continue;
        INT k = itemId - r.firstId;
        RuleFinKind kind = r.staplesAfterSize && k == 3 ? RK_STAPLE_TYPE_SUPPORT : (RuleFinKind)k;
        if (value) *value = RuleFinisherCondition(ctx, (RuleFinFamily)r.family, kind) ? 1 : 0;
        return TRUE;
    }
    return FALSE;
}

// ---- forced feed direction -----------------------------------------------------------------------

// Results of the force-feed rules: the direction, or one that depends on the sheet.
enum { FF_NONE = 0, FF_PORTRAIT = 1, FF_LANDSCAPE = 2, FF_EITHER = 3, FF_LAND_ON_W = 4, FF_PORT_ON_W = 5 };
enum { PR_NONE, PR_STANDARD, PR_NO_49, PR_WITH_66 };

typedef struct _ForceBranch {
    BYTE family;
    BYTE list;
    BYTE noPunch1, noPunch2;  // RA_COUNT: none
    BYTE punchRule;
    BYTE stapleColumn;
} ForceBranch;

static const ForceBranch kForceBranches[] = {
    {RF_FIN2000_3000, SL_FIN2000_3000, RA_FIN2000NOPUNCH, RA_FIN3000NOPUNCH, PR_STANDARD, 0},
    {RF_FIN1000, SL_FIN1000, RA_COUNT, RA_COUNT, PR_NONE, 1},
    {RF_FINBF, SL_FINBF, RA_COUNT, RA_COUNT, PR_NONE, 2},
    {RF_TYPE14, SL_TYPE14, RA_COUNT, RA_COUNT, PR_NONE, 3},
    {RF_TYPE15, SL_TYPE15, RA_COUNT, RA_COUNT, PR_NONE, 4},
    {RF_FIN1, SL_1, RA_FIN1NOPUNCH, RA_COUNT, PR_STANDARD, 5},
    {RF_FIN2, SL_2, RA_FIN3NOPUNCH, RA_COUNT, PR_NO_49, 5},
    {RF_FIN50, SL_FIN50, RA_FIN2NOPUNCH, RA_COUNT, PR_STANDARD, 0},
    {RF_FIN3, SL_3, RA_FIN3NOPUNCH, RA_COUNT, PR_WITH_66, 5},
    {RF_DOM, SL_DOM, RA_FIN4NOPUNCH, RA_COUNT, PR_STANDARD, 5},
};

typedef struct _ForceStapleRow {
    UINT16 code1, code2;
    BYTE result[6];  // Fin2000/3000 and Fin50, Fin1000, FinBF, Type14, Type15, Fin1/Fin2/Fin3/Dom
} ForceStapleRow;
static const ForceStapleRow kForceStaples[] = {
    {33, 33, {FF_LAND_ON_W, FF_LAND_ON_W, FF_EITHER, FF_NONE, FF_NONE, FF_LAND_ON_W}},
    {34, 34, {FF_PORT_ON_W, FF_PORT_ON_W, FF_EITHER, FF_NONE, FF_NONE, FF_PORT_ON_W}},
    {49, 49, {FF_EITHER, FF_NONE, FF_NONE, FF_LAND_ON_W, FF_EITHER, FF_EITHER}},
    {50, 50, {FF_EITHER, FF_NONE, FF_NONE, FF_PORT_ON_W, FF_EITHER, FF_EITHER}},
    {65, 65, {FF_LAND_ON_W, FF_NONE, FF_LAND_ON_W, FF_NONE, FF_LAND_ON_W, FF_LAND_ON_W}},
    {66, 67, {FF_PORT_ON_W, FF_NONE, FF_PORT_ON_W, FF_NONE, FF_PORT_ON_W, FF_PORT_ON_W}},
    {68, 68, {FF_NONE, FF_NONE, FF_PORTRAIT, FF_NONE, FF_NONE, FF_PORTRAIT}},
};

static UINT16 Resolve(BYTE result, BOOL landscapeSheet)
{
    if (result == FF_LAND_ON_W) return landscapeSheet ? RULE_FORCE_LANDSCAPE : RULE_FORCE_PORTRAIT;
    if (result == FF_PORT_ON_W) return landscapeSheet ? RULE_FORCE_PORTRAIT : RULE_FORCE_LANDSCAPE;
    return result;
}

// The direction a punch code forces, or FF_NONE when stapling decides.
static BYTE PunchForce(LONG_PTR code, BYTE rule)
{
    if (rule == PR_WITH_66 && code == 66) return FF_PORTRAIT;
    if (rule == PR_NO_49 && code >= 49 && code <= 51) return FF_NONE;
    if (In((INT32)code, {1, 17, 33, 49})) return FF_LAND_ON_W;
    if (In((INT32)code, {2, 3, 18, 19, 34, 35, 50, 51})) return FF_PORT_ON_W;
    return FF_NONE;
}

UINT16 RuleGetForceFeedDirection(DriverContext* ctx)
{
    if (!ctx) return RULE_FORCE_NONE;
    for (const ForceBranch& b : kForceBranches) {
        if (!RuleIsFinisherInstalled(ctx, (RuleFinFamily)b.family)) continue;
        Sheet sh;
        sh.ctx = ctx;
        sh.s = ItemGetOutputPaperSize(ctx);
        sh.model = RuleGetModelCode(ctx);
        sh.W = RuleIsPrintPaperLandscape(ctx) != 0;
        sh.P = sh.L = FALSE;  // the force-feed rules do not read the feed bits
        if (!InSizeList(sh, (SizeList)b.list, TRUE)) return RULE_FORCE_NONE;
        if (b.punchRule != PR_NONE) {
            BOOL noPunch = (b.noPunch1 != RA_COUNT && Get(sh, (RuleAccessor)b.noPunch1)) ||
                           (b.noPunch2 != RA_COUNT && Get(sh, (RuleAccessor)b.noPunch2));
            if (!noPunch && Get(sh, RA_FUNC_PUNCH)) {
                BYTE r = PunchForce(Get(sh, RA_PUNCH_TYPE), b.punchRule);
                if (r != FF_NONE) return Resolve(r, sh.W);
            }
        }
        if (!Get(sh, RA_FUNC_STAPLE)) return RULE_FORCE_EITHER;
        LONG_PTR code = Get(sh, RA_STAPLE_TYPE);
        for (const ForceStapleRow& r : kForceStaples)
            if (code == r.code1 || code == r.code2) return Resolve(r.result[b.stapleColumn], sh.W);
        return RULE_FORCE_NONE;
    }
    return RULE_FORCE_NONE;
}

// The fallback table of the private settings and the walk over items 35-634 that the default
// build (default mode) and the end of every merge (check mode) run. An item with a control is
// checked and repaired against the description by ItemValidateAndFix; an item without a control
// gets the check and default of its row here.
#include "item_validate.h"
#include "items.h"
#include "language.h"
#include "static_tables.h"
#include "settings/tables/item_catalogue.h"

enum {
    OUT_PAPER_SAME_AS_INPUT = 1024,
    FALLBACK_TRAY = 7,
    MARGIN_LIMIT_TENTH_MM = 500,
    PRESET_NONE_BYTE = 0xFF,
};

// A typed write of a number; items that hold text or blocks are never written from a number.
static INT32 WriteDefault(DriverContext* ctx, ItemDescriptor* d, LONG_PTR value)
{
    if (d) {
        UINT type = ITEM_TYPE(d->sizeType);
        if ((type >= ITYPE_S8 && type <= ITYPE_U32) || (type >= ITYPE_BIT0 && type <= ITYPE_BIT0 + 31))
            ItemWriteStoredValue(ctx, d, value);
    }
    return 0;
}

static BOOL IsAllowed(UINT16 id, LONG_PTR v) { return v >= 0 && v <= 0xFFFFFFFF && TblIsValueAllowed(id, (DWORD)v); }

static BOOL IsCheck(INT32 mode) { return mode == IFALLBACK_CHECK; }

// ---- handlers ---------------------------------------------------------------------------------------

static INT32 FbWriteDefault(UINT16, LONG_PTR, ItemDescriptor* d, UINT32 def, INT32, DriverContext* ctx)
{
    return WriteDefault(ctx, d, def);
}

static INT32 FbAccept(UINT16, LONG_PTR, ItemDescriptor*, UINT32, INT32, DriverContext*) { return 1; }

static INT32 FbLeave(UINT16, LONG_PTR, ItemDescriptor*, UINT32, INT32, DriverContext*) { return 0; }

static INT32 FbAllowedList(UINT16 id, LONG_PTR v, ItemDescriptor* d, UINT32 def, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && IsAllowed(id, v)) return 1;
    return WriteDefault(ctx, d, def);
}

static INT32 FbAllowedListModelDefault(UINT16 id, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && IsAllowed(id, v)) return 1;
    int slot = id == ITEM_vdmExtPrintArea ? MI_FALLBACK_EXT_PRINT_AREA : MI_FALLBACK_DSP_UNIT;
    return WriteDefault(ctx, d, MiGetNumber(ctx, slot));
}

// The ranges of the range rows.
typedef struct _FallbackRange { UINT16 first, last; INT32 minimum, maximum; } FallbackRange;
static const FallbackRange g_Ranges[] = {
    {89, 90, 20, 400},     // vdmScaleH, vdmScaleV
    {116, 116, 6, 100},    // vdmHFFontPoint
    {138, 143, -50, 50},   // brightness, contrast, saturation, colour balance R, G, B
    {399, 402, 1, 9},      // vdmGammaC, M, Y, K
    {411, 411, 1, 99},     // vdmSeparationSheetCycle
    {0, 0, 0, 0},
};

static INT32 FbRange(UINT16 id, LONG_PTR v, ItemDescriptor* d, UINT32 def, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode)) {
        for (const FallbackRange* r = g_Ranges; r->first; r++)
            if (id >= r->first && id <= r->last && v >= r->minimum && v <= r->maximum) return 1;
    }
    return WriteDefault(ctx, d, def);
}

static INT32 FbModelCode(UINT16, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    // The value is compared with the model code of this build; the repair writes the context's.
    if (IsCheck(mode) && v == (LONG_PTR)MiGetNumber(NULL, MI_MODEL_CODE)) return 1;
    return WriteDefault(ctx, d, MiGetNumber(ctx, MI_MODEL_CODE));
}

static INT32 FbPreset(UINT16, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && ((v >= 0 && v <= 127) || (v & 0xFF) == PRESET_NONE_BYTE)) return 1;
    return WriteDefault(ctx, d, 0);
}

static INT32 FbDeviceResolution(UINT16 id, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && IsAllowed(id, v)) return 1;
    LONG_PTR quality = ItemGetStoredValueById(ctx, ITEM_dmPrintQuality, NULL);
    if (ItemIsPrintQualityValid(quality, ctx)) return WriteDefault(ctx, d, quality);
    return WriteDefault(ctx, d, MiGetNumber(ctx, id == ITEM_vdmDstResolutionH ? MI_FALLBACK_RES_H : MI_FALLBACK_RES_W));
}

static INT32 FbOutputPaper(UINT16, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && (ItemIsPaperIdValue(v) || v == OUT_PAPER_SAME_AS_INPUT)) return 1;
    return WriteDefault(ctx, d, OUT_PAPER_SAME_AS_INPUT);
}

static INT32 FbMargin(UINT16, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode)) {
        UINT32 r = (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmDstResolutionW, NULL);
        if (v <= (LONG_PTR)UnitTenthMmToDots(MARGIN_LIMIT_TENTH_MM, r)) return 1;
    }
    return WriteDefault(ctx, d, 0);
}

static INT32 FbTray(UINT16, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && ((v >= 1 && v <= 15) || IsAllowed(ITEM_dmDefaultSource, v))) return 1;
    return WriteDefault(ctx, d, FALLBACK_TRAY);
}

static INT32 FbLanguage(UINT16 id, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && v >= 0 && v <= 0xFFFF && TblIsLanguageId((UINT16)v)) return 1;
    return WriteDefault(ctx, d, MiGetNumber(ctx, id == ITEM_vdmDspLanguageID ? MI_FALLBACK_DSP_LANGUAGE : MI_FALLBACK_LANGUAGE));
}

// ---- the table ------------------------------------------------------------------------------------------

// One row per id 35-615 (index = id - 35), then the end row.
static const FallbackRow g_FallbackRows[] = {
    {35, FbModelCode, 0},
    {36, FbAllowedList, 1},
    {37, FbPreset, 0},
    {38, FbDeviceResolution, 0},
    {39, FbDeviceResolution, 0},
    {40, NULL, 0}, {41, NULL, 0}, {42, NULL, 0}, {43, NULL, 0}, {44, NULL, 0}, {45, NULL, 0},
    {46, FbOutputPaper, 1024},
    {47, NULL, 0}, {48, NULL, 0}, {49, NULL, 0}, {50, NULL, 0}, {51, NULL, 0}, {52, NULL, 0},
    {53, FbAllowedList, 0},
    {54, FbAllowedList, 1},
    {55, FbWriteDefault, 0},
    {56, FbWriteDefault, 0},
    {57, FbWriteDefault, 0},
    {58, FbWriteDefault, 0},
    {59, FbWriteDefault, 0},
    {60, FbWriteDefault, 0},
    {61, FbWriteDefault, 1},
    {62, FbWriteDefault, 0},
    {63, FbWriteDefault, 0},
    {64, FbWriteDefault, 0},
    {65, FbWriteDefault, 0},
    {66, FbWriteDefault, 0},
    {67, FbWriteDefault, 0},
    {68, FbWriteDefault, 0},
    {69, FbWriteDefault, 0},
    {70, NULL, 0}, {71, NULL, 0}, {72, NULL, 0}, {73, NULL, 0}, {74, NULL, 0}, {75, NULL, 0}, {76, NULL, 0}, {77, NULL, 0},
    {78, NULL, 0}, {79, NULL, 0}, {80, NULL, 0}, {81, NULL, 0}, {82, NULL, 0}, {83, NULL, 0}, {84, NULL, 0}, {85, NULL, 0},
    {86, NULL, 0},
    {87, FbAllowedList, 2},
    {88, FbAllowedList, 0},
    {89, FbRange, 100},
    {90, FbRange, 100},
    {91, FbAllowedList, 1},
    {92, FbAllowedList, 1},
    {93, FbAllowedList, 1},
    {94, FbAllowedList, 3},
    {95, FbAllowedList, 1},
    {96, NULL, 0}, {97, NULL, 0},
    {98, FbMargin, 0},
    {99, FbMargin, 0},
    {100, FbWriteDefault, 0},
    {101, FbWriteDefault, 0},
    {102, FbWriteDefault, 0},
    {103, FbWriteDefault, 0},
    {104, FbWriteDefault, 0},
    {105, FbWriteDefault, 0},
    {106, FbWriteDefault, 0},
    {107, FbWriteDefault, 0},
    {108, FbAllowedList, 2},
    {109, FbAllowedList, 4},
    {110, FbAllowedList, 6},
    {111, FbAllowedList, 0},
    {112, FbAllowedList, 5},
    {113, FbAllowedList, 0},
    {114, NULL, 0}, {115, NULL, 0},
    {116, FbRange, 10},
    {117, FbAllowedList, 1},
    {118, FbLeave, 0},
    {119, FbAllowedList, 2},
    {120, FbAllowedList, 0},
    {121, FbAllowedList, 0},
    {122, FbAllowedList, 0},
    {123, FbTray, 7},
    {124, FbAllowedList, 0},
    {125, FbTray, 7},
    {126, FbAllowedList, 0},
    {127, FbTray, 7},
    {128, FbAllowedList, 0},
    {129, FbAllowedList, 0},
    {130, FbAllowedList, 0},
    {131, FbAllowedList, 0},
    {132, FbAllowedList, 1},
    {133, FbAllowedList, 1},
    {134, FbAllowedList, 0},
    {135, FbAllowedList, 0},
    {136, FbAllowedList, 0},
    {137, FbAllowedList, 257},
    {138, FbRange, 0},
    {139, FbRange, 0},
    {140, FbRange, 0},
    {141, FbRange, 0},
    {142, FbRange, 0},
    {143, FbRange, 0},
    {144, FbWriteDefault, 1},
    {145, FbWriteDefault, 2},
    {146, FbWriteDefault, 4},
    {147, FbWriteDefault, 8},
    {148, NULL, 0}, {149, NULL, 0}, {150, NULL, 0}, {151, NULL, 0}, {152, NULL, 0}, {153, NULL, 0}, {154, NULL, 0}, {155, NULL, 0},
    {156, NULL, 0}, {157, NULL, 0}, {158, NULL, 0}, {159, NULL, 0}, {160, NULL, 0}, {161, NULL, 0}, {162, NULL, 0}, {163, NULL, 0},
    {164, NULL, 0}, {165, NULL, 0}, {166, NULL, 0}, {167, NULL, 0}, {168, NULL, 0},
    {169, FbLanguage, 0},
    {170, FbLanguage, 0},
    {171, FbAllowedListModelDefault, 0},
    {172, FbAccept, 0},
    {173, FbAllowedListModelDefault, 0},
    {174, FbAllowedList, 0},
    {175, FbAllowedList, 0},
    {176, FbAllowedList, 0},
    {177, FbAllowedList, 0},
    {178, FbAllowedList, 18},
    {179, FbAllowedList, 32},
    {180, FbAllowedList, 1},
    {181, FbAllowedList, 0},
    {182, FbAllowedList, 1},
    {183, FbWriteDefault, 0},
    {184, FbWriteDefault, 0},
    {185, NULL, 0}, {186, NULL, 0}, {187, NULL, 0}, {188, NULL, 0}, {189, NULL, 0}, {190, NULL, 0}, {191, NULL, 0}, {192, NULL, 0},
    {193, NULL, 0}, {194, NULL, 0}, {195, NULL, 0}, {196, NULL, 0}, {197, NULL, 0}, {198, NULL, 0},
    {199, FbAllowedList, 0},
    {200, FbAllowedList, 0},
    {201, FbAllowedList, 255},
    {202, FbAccept, 0},
    {203, NULL, 0}, {204, NULL, 0}, {205, NULL, 0}, {206, NULL, 0},
    {207, FbAccept, 0},
    {208, NULL, 0},
    {209, FbAllowedList, 0},
    {210, NULL, 0},
    {211, FbWriteDefault, 1},
    {212, FbWriteDefault, 2},
    {213, FbWriteDefault, 4},
    {214, FbWriteDefault, 8},
    {215, FbWriteDefault, 16},
    {216, FbWriteDefault, 32},
    {217, FbWriteDefault, 64},
    {218, NULL, 0}, {219, NULL, 0}, {220, NULL, 0}, {221, NULL, 0}, {222, NULL, 0}, {223, NULL, 0}, {224, NULL, 0}, {225, NULL, 0},
    {226, NULL, 0},
    {227, FbAllowedList, 0},
    {228, FbAllowedList, 0},
    {229, FbAllowedList, 0},
    {230, NULL, 0},
    {231, FbAccept, 0},
    {232, FbAllowedList, 1},
    {233, FbWriteDefault, 16},
    {234, NULL, 0}, {235, NULL, 0}, {236, NULL, 0}, {237, NULL, 0}, {238, NULL, 0}, {239, NULL, 0}, {240, NULL, 0}, {241, NULL, 0},
    {242, FbAllowedList, 0},
    {243, FbAllowedList, 0},
    {244, NULL, 0}, {245, NULL, 0}, {246, NULL, 0}, {247, NULL, 0}, {248, NULL, 0}, {249, NULL, 0}, {250, NULL, 0}, {251, NULL, 0},
    {252, NULL, 0}, {253, NULL, 0}, {254, NULL, 0}, {255, NULL, 0}, {256, NULL, 0}, {257, NULL, 0}, {258, NULL, 0}, {259, NULL, 0},
    {260, NULL, 0}, {261, NULL, 0}, {262, NULL, 0}, {263, NULL, 0}, {264, NULL, 0}, {265, NULL, 0}, {266, NULL, 0}, {267, NULL, 0},
    {268, NULL, 0}, {269, NULL, 0}, {270, NULL, 0}, {271, NULL, 0}, {272, NULL, 0}, {273, NULL, 0}, {274, NULL, 0}, {275, NULL, 0},
    {276, NULL, 0}, {277, NULL, 0}, {278, NULL, 0}, {279, NULL, 0}, {280, NULL, 0}, {281, NULL, 0}, {282, NULL, 0}, {283, NULL, 0},
    {284, NULL, 0}, {285, NULL, 0}, {286, NULL, 0}, {287, NULL, 0}, {288, NULL, 0}, {289, NULL, 0}, {290, NULL, 0}, {291, NULL, 0},
    {292, NULL, 0}, {293, NULL, 0}, {294, NULL, 0}, {295, NULL, 0}, {296, NULL, 0}, {297, NULL, 0}, {298, NULL, 0}, {299, NULL, 0},
    {300, NULL, 0}, {301, NULL, 0}, {302, NULL, 0}, {303, NULL, 0}, {304, NULL, 0}, {305, NULL, 0}, {306, NULL, 0}, {307, NULL, 0},
    {308, NULL, 0}, {309, NULL, 0}, {310, NULL, 0}, {311, NULL, 0}, {312, NULL, 0}, {313, NULL, 0}, {314, NULL, 0}, {315, NULL, 0},
    {316, NULL, 0}, {317, NULL, 0}, {318, NULL, 0}, {319, NULL, 0}, {320, NULL, 0}, {321, NULL, 0}, {322, NULL, 0}, {323, NULL, 0},
    {324, NULL, 0}, {325, NULL, 0}, {326, NULL, 0}, {327, NULL, 0}, {328, NULL, 0}, {329, NULL, 0}, {330, NULL, 0}, {331, NULL, 0},
    {332, NULL, 0}, {333, NULL, 0}, {334, NULL, 0}, {335, NULL, 0}, {336, NULL, 0}, {337, NULL, 0}, {338, NULL, 0}, {339, NULL, 0},
    {340, NULL, 0}, {341, NULL, 0}, {342, NULL, 0}, {343, NULL, 0}, {344, NULL, 0}, {345, NULL, 0}, {346, NULL, 0}, {347, NULL, 0},
    {348, NULL, 0}, {349, NULL, 0}, {350, NULL, 0}, {351, NULL, 0}, {352, NULL, 0}, {353, NULL, 0}, {354, NULL, 0}, {355, NULL, 0},
    {356, NULL, 0}, {357, NULL, 0}, {358, NULL, 0}, {359, NULL, 0}, {360, NULL, 0}, {361, NULL, 0}, {362, NULL, 0}, {363, NULL, 0},
    {364, NULL, 0}, {365, NULL, 0}, {366, NULL, 0}, {367, NULL, 0}, {368, NULL, 0}, {369, NULL, 0}, {370, NULL, 0}, {371, NULL, 0},
    {372, NULL, 0}, {373, NULL, 0}, {374, NULL, 0}, {375, NULL, 0}, {376, NULL, 0}, {377, NULL, 0}, {378, NULL, 0}, {379, NULL, 0},
    {380, NULL, 0}, {381, NULL, 0}, {382, NULL, 0}, {383, NULL, 0}, {384, NULL, 0}, {385, NULL, 0}, {386, NULL, 0}, {387, NULL, 0},
    {388, NULL, 0}, {389, NULL, 0}, {390, NULL, 0}, {391, NULL, 0}, {392, NULL, 0}, {393, NULL, 0}, {394, NULL, 0}, {395, NULL, 0},
    {396, NULL, 0}, {397, NULL, 0},
    {398, FbAllowedList, 0},
    {399, FbRange, 5},
    {400, FbRange, 5},
    {401, FbRange, 5},
    {402, FbRange, 5},
    {403, NULL, 0},
    {404, FbAllowedList, 1},
    {405, FbAllowedList, 1},
    {406, FbAllowedList, 1},
    {407, FbAllowedList, 1},
    {408, NULL, 0}, {409, NULL, 0}, {410, NULL, 0},
    {411, FbRange, 1},
    {412, NULL, 0}, {413, NULL, 0}, {414, NULL, 0}, {415, NULL, 0}, {416, NULL, 0}, {417, NULL, 0}, {418, NULL, 0}, {419, NULL, 0},
    {420, NULL, 0}, {421, NULL, 0}, {422, NULL, 0}, {423, NULL, 0}, {424, NULL, 0}, {425, NULL, 0}, {426, NULL, 0}, {427, NULL, 0},
    {428, NULL, 0}, {429, NULL, 0}, {430, NULL, 0}, {431, NULL, 0}, {432, NULL, 0}, {433, NULL, 0}, {434, NULL, 0}, {435, NULL, 0},
    {436, NULL, 0}, {437, NULL, 0}, {438, NULL, 0}, {439, NULL, 0}, {440, NULL, 0}, {441, NULL, 0}, {442, NULL, 0}, {443, NULL, 0},
    {444, NULL, 0},
    {445, FbWriteDefault, 2},
    {446, FbWriteDefault, 3},
    {447, NULL, 0}, {448, NULL, 0}, {449, NULL, 0}, {450, NULL, 0}, {451, NULL, 0}, {452, NULL, 0}, {453, NULL, 0}, {454, NULL, 0},
    {455, NULL, 0}, {456, NULL, 0}, {457, NULL, 0}, {458, NULL, 0}, {459, NULL, 0}, {460, NULL, 0}, {461, NULL, 0}, {462, NULL, 0},
    {463, NULL, 0}, {464, NULL, 0}, {465, NULL, 0}, {466, NULL, 0}, {467, NULL, 0}, {468, NULL, 0}, {469, NULL, 0}, {470, NULL, 0},
    {471, NULL, 0}, {472, NULL, 0}, {473, NULL, 0}, {474, NULL, 0}, {475, NULL, 0}, {476, NULL, 0}, {477, NULL, 0}, {478, NULL, 0},
    {479, NULL, 0}, {480, NULL, 0}, {481, NULL, 0}, {482, NULL, 0}, {483, NULL, 0}, {484, NULL, 0}, {485, NULL, 0}, {486, NULL, 0},
    {487, NULL, 0}, {488, NULL, 0}, {489, NULL, 0}, {490, NULL, 0}, {491, NULL, 0}, {492, NULL, 0}, {493, NULL, 0}, {494, NULL, 0},
    {495, NULL, 0}, {496, NULL, 0}, {497, NULL, 0}, {498, NULL, 0}, {499, NULL, 0}, {500, NULL, 0}, {501, NULL, 0}, {502, NULL, 0},
    {503, NULL, 0}, {504, NULL, 0}, {505, NULL, 0}, {506, NULL, 0}, {507, NULL, 0}, {508, NULL, 0}, {509, NULL, 0}, {510, NULL, 0},
    {511, NULL, 0},
    {512, FbWriteDefault, 0},
    {513, FbWriteDefault, 3},
    {514, FbWriteDefault, 0},
    {515, FbWriteDefault, 0},
    {516, FbWriteDefault, 0},
    {517, FbWriteDefault, 0},
    {518, FbWriteDefault, 0},
    {519, FbWriteDefault, 0},
    {520, FbWriteDefault, 0},
    {521, NULL, 0},
    {522, FbWriteDefault, 0},
    {523, FbWriteDefault, 0},
    {524, NULL, 0}, {525, NULL, 0},
    {526, FbWriteDefault, 0},
    {527, FbWriteDefault, 100},
    {528, FbWriteDefault, 0},
    {529, FbWriteDefault, 0},
    {530, FbWriteDefault, 0},
    {531, FbWriteDefault, 0},
    {532, NULL, 0}, {533, NULL, 0}, {534, NULL, 0}, {535, NULL, 0}, {536, NULL, 0}, {537, NULL, 0}, {538, NULL, 0}, {539, NULL, 0},
    {540, NULL, 0}, {541, NULL, 0}, {542, NULL, 0}, {543, NULL, 0}, {544, NULL, 0}, {545, NULL, 0}, {546, NULL, 0}, {547, NULL, 0},
    {548, NULL, 0}, {549, NULL, 0}, {550, NULL, 0}, {551, NULL, 0}, {552, NULL, 0}, {553, NULL, 0}, {554, NULL, 0}, {555, NULL, 0},
    {556, NULL, 0}, {557, NULL, 0}, {558, NULL, 0}, {559, NULL, 0}, {560, NULL, 0}, {561, NULL, 0},
    {562, FbWriteDefault, 0},
    {563, FbWriteDefault, 0},
    {564, NULL, 0}, {565, NULL, 0}, {566, NULL, 0}, {567, NULL, 0}, {568, NULL, 0}, {569, NULL, 0}, {570, NULL, 0}, {571, NULL, 0},
    {572, NULL, 0}, {573, NULL, 0}, {574, NULL, 0}, {575, NULL, 0}, {576, NULL, 0}, {577, NULL, 0}, {578, NULL, 0}, {579, NULL, 0},
    {580, NULL, 0}, {581, NULL, 0}, {582, NULL, 0}, {583, NULL, 0}, {584, NULL, 0}, {585, NULL, 0}, {586, NULL, 0}, {587, NULL, 0},
    {588, NULL, 0}, {589, NULL, 0}, {590, NULL, 0}, {591, NULL, 0}, {592, NULL, 0}, {593, NULL, 0}, {594, NULL, 0}, {595, NULL, 0},
    {596, NULL, 0}, {597, NULL, 0}, {598, NULL, 0}, {599, NULL, 0},
    {600, FbWriteDefault, 0},
    {601, NULL, 0},
    {602, FbWriteDefault, 1},
    {603, FbWriteDefault, 1},
    {604, NULL, 0}, {605, NULL, 0}, {606, NULL, 0}, {607, NULL, 0}, {608, NULL, 0}, {609, NULL, 0}, {610, NULL, 0},
    {611, FbWriteDefault, 1027},
    {612, FbWriteDefault, 1},
    {613, NULL, 0}, {614, NULL, 0}, {615, NULL, 0},
    {0, NULL, 0},
};
static_assert(sizeof g_FallbackRows / sizeof g_FallbackRows[0] == IFALLBACK_LAST_ROW - IFALLBACK_FIRST + 2,
              "one fallback row per id 35-615 and the end row");

const FallbackRow* ItemGetFallbackTable(void) { return g_FallbackRows; }

const FallbackRow* ItemFindFallbackRow(UINT16 id)
{
    if (id < IFALLBACK_FIRST || id > IFALLBACK_LAST_ROW) return NULL;
    const FallbackRow* r = &g_FallbackRows[id - IFALLBACK_FIRST];
    return r->itemId == id ? r : NULL;
}

void ItemFallbackWalk(DEVMODEW* devmode, DriverContext* ctx, INT32 mode)
{
    // The walk works on the context's own settings; the devmode named is the context's.
    (void)devmode;
    if (!ctx || !ctx->values) return;
    for (UINT16 id = IFALLBACK_FIRST; id <= IFALLBACK_LAST; id++) {
        ItemDescriptor* d = NULL;
        LONG_PTR v = ItemGetStoredValueById(ctx, id, &d);
        if (ItemValidateAndFix(id, v, ctx) != ICHECK_NO_CONTROL) continue;
        const FallbackRow* row = ItemFindFallbackRow(id);
        if (row && row->handler) row->handler(id, v, d, row->defaultValue, mode, ctx);
    }
}

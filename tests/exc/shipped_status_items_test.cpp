// The status items of the application interface on the shipped model, as a new printer answers
// them: each get gives the model's default, named by the model's "*Default..." line and turned
// into the stored value by the setting's value names.
#include "shipped_api_fixture.h"
#include <vector>
#include "api_status.h"
#include "api_status_int.h"
#include "api_status_ids.h"

namespace {

typedef std::vector<BYTE> Bytes;

class ShippedStatusItemsTest : public ShippedApiTest {};

// One field of a get's record: the u32 at an offset (the i16 when bytes is 2).
struct Field {
    UINT32 offset;
    INT32 value;
    int bytes = 4;
};

struct StatusCase {
    UINT32 id;
    UINT32 version;
    INT32 size;  // what the get answers
    std::vector<Field> fields;
    const char* why;
};

}  // namespace

// "The value fields per status": value at 4 (the main item), second at 8, third at 12, switch at
// 28 ("the on/off item of the status switch table; 0 = off"); a get answers the record's size.
TEST_F(ShippedStatusItemsTest, EveryValueStatusGivesTheModelsDefault)
{
    ASSERT_NE(EnableShipped(), 0u);
    const UINT32 value = API_REC_OFF_VALUE, second = API_REC_OFF_SECOND, third = API_REC_OFF_THIRD,
                 fourth = API_REC_OFF_FOURTH, sw = API_REC_OFF_SWITCH;
    const StatusCase cases[] = {
        // "13 dmDefaultSource: ... 7→1 IDS_SOURCE_AUTO"; model "*DefaultVPD_IDC_PRESET_CHOICE_SOURCETRAY: IDS_SOURCE_AUTO".
        {API_STATUS_INPUT_TRAY, 1, 32, {{value, 7}}, "tray"},
        // "54 vdmMediaType: ... 300→50077 IDS_MEDIATYPE_AUTO"; model "*DefaultVPD_IDC_PRESET_CHOICE_MEDIATYPE: IDS_MEDIATYPE_AUTO".
        {API_STATUS_MEDIA_TYPE, 1, 32, {{value, 300}}, "media type"},
        // "53 vdmOutputTrayID: 0→24 IDS_OUTPUT_DEFAULT"; model "*DefaultVPD_IDC_PRESET_CHOICE_OUTPUT: IDS_OUTPUT_DEFAULT".
        {API_STATUS_OUTPUT_TRAY, 1, 32, {{value, 0}}, "output tray"},
        // "15 dmColor: 1→39 IDS_MONO, 2→38 IDS_COLOR"; model "*DefaultVPD_IDC_PRESET_CHOICE_COLOR: IDS_COLOR".
        {API_STATUS_COLOR, 1, 32, {{value, 2}}, "colour"},
        // "7 dmOrientation: 1→2026 IDC_PRESET_RADIO_PORTRAIT"; model "*DefaultVPD_RADIOLIST_1: IDC_PRESET_RADIO_PORTRAIT".
        {API_STATUS_ORIENTATION, 1, 32, {{value, 1}}, "orientation"},
        // "7 | dmPaperSize (256 custom)"; "8 dmPaperSize: ... 9→41 IDS_PAPERSIZE_A4"; model
        // "*DefaultVPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4".
        {API_STATUS_PAPER, 1, 32, {{value, 9}}, "paper"},
        // "8 | vdmOutPaperSize (1024 = as the input paper ...)"; model
        // "*DefaultVPD_IDC_PRESET_CHOICE_PRINTSIZE: IDS_PRINTSIZE_SAME" ("IDS_PRINTSIZE_SAME =1024").
        {API_STATUS_OUTPUT_PAPER, 1, 32, {{value, 1024}}, "output paper"},
        // model "*OpenUI *VPD_IDC_PRESET_EDIT_COPIES: Numeric" with "*NumericValue: 0 "3 1 1 999 ..."": one copy.
        {API_STATUS_COPIES, 1, 32, {{value, 1}}, "copies"},
        // "11 | vdmScaleType | vdmScaleH | vdmScaleV | ... | vdmFuncSelectScale"; "87 vdmScaleType:
        // 1→62 IDS_SCALE_ZOOM"; model "*DefaultVPD_IDC_BASIC_CHOICE_SCALE_TYPE: IDS_SCALE_ZOOM",
        // the scales' "*NumericValue: 0 "3 100 20 400 ..."" and "*DefaultVPD_IDC_BASIC_CHOICE_SCALE: False".
        {API_STATUS_SCALE, 1, 32, {{value, 1}, {second, 100}, {third, 100}, {sw, 0}}, "scale"},
        // "12 | vdmCoverType | vdmCoverInputTray | ... | vdmFuncSelectCover"; "124 vdmCoverType:
        // 1→2431 IDC_COVER_RADIO_NOPRINT"; model "*DefaultVPD_RADIOLIST_9: IDC_COVER_RADIO_NOPRINT",
        // "*DefaultVPD_IDC_BASIC_CHOICE_COVER: False".
        // "125 vdmCoverInputTray: ... 3→3 IDS_SOURCE_TRAY2"; model "*DefaultVPD_IDC_COVER_CHOICE_TRAY: IDS_SOURCE_TRAY2".
        {API_STATUS_COVER, 1, 32, {{value, 1}, {second, 3}, {sw, 0}}, "cover"},
        // "13 | vdmMarkPaperType | vdmMPInputTray | ... | vdmFuncSelectMark"; "122 vdmMarkPaperType:
        // 1→2447 IDC_MARK_RADIO_NOPRINT"; model "*DefaultVPD_RADIOLIST_10: IDC_MARK_RADIO_NOPRINT",
        // "*DefaultVPD_IDC_BASIC_CHOICE_MARKPAPER: False".
        // "123 vdmMPInputTray: ... 3→3 IDS_SOURCE_TRAY2"; model "*DefaultVPD_IDC_MARK_CHOICE_TRAY: IDS_SOURCE_TRAY2".
        {API_STATUS_MARK_PAPER, 1, 32, {{value, 1}, {second, 3}, {sw, 0}}, "slip sheets"},
        // "14 | vdmNUPType | ... | vdmFuncSelectNup"; "92 vdmNUPType: first list: 1→6245
        // IDB_E_LAY_2A_P"; model "*DefaultVPD_IDC_EDIT_CHOICE_NUP_TYPE: IDB_E_LAY_2A_P",
        // "*DefaultVPD_IDC_EDIT_CHOICE_NUP: False".
        {API_STATUS_NUP, 1, 32, {{value, 1}, {sw, 0}}, "N-up"},
        // "15 | vdmDuplexType | odd-page margin (0.1 mm) | even-page margin (0.1 mm) | - |
        // vdmFuncSelectDuplex"; "94 vdmDuplexType: first list: ... 3→6327 IDB_E_DUP_L_P"; model
        // "*DefaultVPD_IDC_EDIT_CHOICE_DUPLEX_TYPE: IDB_E_DUP_L_P", "*DefaultVPD_IDC_EDIT_CHOICE_DUPLEX:
        // False", the binding margins from 0.
        {API_STATUS_DUPLEX, 1, 32, {{value, 3}, {second, 0}, {third, 0}, {sw, 0}}, "duplex"},
        // "17 | watermark number ... | vdmFuncSelectWaterMark"; model "*DefaultVPD_IDC_EDIT_CHOICE_STAMP: False".
        {API_STATUS_WATERMARK, 1, 32, {{sw, 0}}, "watermark switch"},
        // "18 | vdmShiftDir | shift X (0.1 mm) | shift Y (0.1 mm)"; "95 vdmShiftDir: ... 1→551
        // IDS_MARGIN_SHIFT_RB"; model "*DefaultVPD_IDC_MARGIN_CHOICE_POSITION: IDS_MARGIN_SHIFT_RB",
        // the image shift from 0.
        {API_STATUS_MARGIN_SHIFT, 1, 32, {{value, 1}, {second, 0}, {third, 0}}, "image shift"},
        // "19 | vdmSortType | ... | vdmFuncSelectSort"; "119 vdmSortType: 1→2184
        // IDC_SORT_RADIO_STANDARD"; model "*DefaultVPD_RADIOLIST_7: IDC_SORT_RADIO_STANDARD",
        // "*DefaultVPD_IDC_FINISH_CHOICE_SORT: False".
        {API_STATUS_SORT, 1, 32, {{value, 1}, {sw, 0}}, "sort"},
        // "20 | vdmStapleType | ... | vdmFuncSelectStaple"; "121 vdmStapleType: first list: ...
        // 50→6901 IDB_E_STP_1L_P"; model "*DefaultVPD_IDC_FINISH_CHOICE_STAPLE_TYPE: IDB_E_STP_1L_P",
        // "*DefaultVPD_IDC_FINISH_CHOICE_STAPLE: False".
        {API_STATUS_STAPLE, 1, 32, {{value, 50}, {sw, 0}}, "staple"},
        // "120 vdmPunchType: first list: ... 3→6395 IDB_E_PUN_L_P"; model
        // "*DefaultVPD_IDC_FINISH_CHOICE_PUNCH_TYPE: IDB_E_PUN_L_P", "*DefaultVPD_IDC_FINISH_CHOICE_PUNCH: False".
        {API_STATUS_PUNCH, 1, 32, {{value, 3}, {sw, 0}}, "punch"},
        // "22 | vdmExtOutputDirection", "23 | vdmExtOutputOrderly", "24 | vdmExtOutputWhitePaper";
        // model "*DefaultVPD_IDC_OTHERS_CHOICE_DIRECTION: False", "..._ORDER: False", "..._REVERSAL: False".
        {API_STATUS_OUTPUT_DIRECTION, 1, 32, {{value, 0}}, "direction"},
        {API_STATUS_OUTPUT_ORDERLY, 1, 32, {{value, 0}}, "print order"},
        {API_STATUS_WHITE_PAPER, 1, 32, {{value, 0}}, "blank pages"},
        // "201 vdmEmulation: 0→155 IDS_EMULATION_NONE"; model "*DefaultVPD_IDC_OTHERS_CHOICE_EMULATION: IDS_EMULATION_NONE".
        {API_STATUS_EMULATION, 1, 32, {{value, 0}}, "emulation"},
        // "173 vdmExtPrintArea: 0→836 IDS_PRINTAREA_VPDL"; model "*DefaultVPD_IDC_INIT_CHOICE_PRINTAREA: IDS_PRINTAREA_VPDL".
        {API_STATUS_PRINT_AREA, 1, 32, {{value, 0}}, "print area"},
        // "34 | resolution id (16 bits used)"; the resolution table's "3 600"; model
        // "*DefaultVPD_DstResolutionW: VDMRESO_600DPI".
        {API_STATUS_RESOLUTION, 1, 32, {{value, 3}}, "resolution"},
        // "45 | vdmExtOutput2A4Fit"; model "*DefaultVPD_IDC_INIT_CHOICE_A4FIT: False".
        {API_STATUS_A4_FIT, 1, 32, {{value, 0}}, "A4 fitting"},
        // "48 | vdmExtOutputEMFSpool": whatever the model's default ("*DefaultVPD_IDC_OTHERS_CHOICE_EMFSPOOL:
        // False"), every merge of the settings ends with "Item 193 vdmExtOutputEMFSpool := 1".
        {API_STATUS_EMF_SPOOL, 1, 32, {{value, 1}}, "EMF spooling"},
        // "264 | vdmTonerSave | ... | vdmFuncSelectTonerSave"; "200 vdmTonerSave: 1→106
        // IDS_TONER_SAVE_1"; model "*DefaultVPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE: IDS_TONER_SAVE_1",
        // "*DefaultVPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE: False".
        {API_STATUS_TONER_SAVE, 1, 32, {{value, 1}, {sw, 0}}, "toner save"},
        // "28 | vdmExtOutputPaperRotation | (from version 2) vdmRotationMode | (from version 3)
        // vdmNupLayout | (from version 3) vdmBookLayout"; "602 vdmRotationMode: 1→3087
        // IDC_ROTATION3_RADIO_PRINTER", "679 vdmNupLayout: 1→13336 IDS_ROTATION3_LAYOUT_ROTATE_NATURAL",
        // "680 vdmBookLayout: 1→13340 IDS_ROTATION3_BOOKLET_ROTATE_NATURAL"; model
        // "*DefaultVPD_RADIOLIST_33: IDC_ROTATION3_RADIO_PRINTER", "*DefaultVPD_IDC_ROTATION3_CHOICE_LAYOUT:
        // IDS_ROTATION3_LAYOUT_ROTATE_NATURAL", "*DefaultVPD_IDC_ROTATION3_CHOICE_BOOKLET:
        // IDS_ROTATION3_BOOKLET_ROTATE_NATURAL"; "28 paper rotation | 32, API 1 | 32, API 12 | 32, API 14";
        // the turning direction "*DefaultVPD_IDC_ROTATION3_CHOICE_DIRECTION: False".
        {API_STATUS_PAPER_ROTATION, 3, 32, {{value, 0}, {second, 1}, {third, 1}, {fourth, 1}}, "paper rotation"},
        // "74 | vdmExtOutput2NearStandard"; model "*DefaultVPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE: False".
        {API_STATUS_NEAR_STANDARD, 1, 32, {{value, 0}}, "near-standard sizes"},
        // "32 | vdmActionStored", "76 | vdmActionPause", "77 | vdmActionSave", "78 | vdmActionPrintAndSave"
        // (symbols VPD_IDC_ACTION_CHOICE_STORED, _HOLD, _SAVE, _PRINT_AND_SAVE); model
        // "*DefaultVPD_IDC_ACTION_CHOICE_STORED: False" and so on.
        {API_STATUS_STORED, 1, 32, {{value, 0}}, "stored job"},
        {API_STATUS_PAUSE, 1, 32, {{value, 0}}, "held job"},
        {API_STATUS_SAVE, 1, 32, {{value, 0}}, "saved job"},
        {API_STATUS_PRINT_AND_SAVE, 1, 32, {{value, 0}}, "printed and saved job"},
        // "Status 47: flags from vdmHFFuncSelectDate, vdmHFFuncSelectPage, vdmHFFuncSelectString, the
        // six position/form values, ... the font size; from version 2 the order when capability 79
        // answers neither -1 nor 0"; the record: "u32 font size at 40 (vdmHFFontPoint); u32 pairs
        // {position, form} at 44 (date ...), 52 (page ...) and 60 (string ...); ... (from version 2)
        // u32 order at 104". "108 vdmHFDatePosi: ... 2→702 IDS_HF_POS_TL", "109 vdmHFDateForm: ...
        // 4→715 IDS_HF_DATE_FORM_YMD_DOT", "110 vdmHFPagePosi: ... 6→706 IDS_HF_POS_BC", "111
        // vdmHFPageForm: 0→734 IDS_HF_PAGE_FORM_NUMONLY", "112 vdmHFStrPosi: ... 5→705
        // IDS_HF_POS_BL", "113 vdmHFStrForm: 0→741 IDS_HF_STR_FORM_FILE"; model
        // "*DefaultVPD_IDC_HF_CHOICE_DATE_POS: IDS_HF_POS_TL", "..._DATE_FORM: IDS_HF_DATE_FORM_YMD_DOT",
        // "..._PAGE_POS: IDS_HF_POS_BC", "..._PAGE_FORM: IDS_HF_PAGE_FORM_NUMONLY", "..._STR_POS:
        // IDS_HF_POS_BL", "..._STR_FORM: IDS_HF_STR_FORM_FILE", the size's "*NumericValue: 0 "2 10 6
        // 72 ..."", "*DefaultVPD_IDC_HF_CHOICE_DATE: False", "*DefaultVPD_IDC_HF_CHOICE_ORIGINALPAGE:
        // False"; "47 header and footer | 104, API 8 | 108, API 10".
        {API_STATUS_HEADER_FOOTER,
         2,
         108,
         {{4, 0}, {40, 10}, {44, 2}, {48, 4}, {52, 6}, {56, 0}, {60, 5}, {64, 0}, {104, 0}},
         "header and footer"},
        // "Status 55: capability 84 must answer neither -1 nor 0; answers 172; mode 0 when
        // vdmFuncSelectCopyProtect is off"; model "*DefaultVPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT: False".
        {API_STATUS_COPY_PROTECT, 1, 172, {{4, 0}}, "copy protection"},
        // "status 66 reports vdmMPInputMediaType"; "406 vdmMPInputMediaType: ... 264→16
        // IDS_MEDIATYPE_COLOR"; model "*DefaultVPD_IDC_MARK_CHOICE_MEDIATYPE: IDS_MEDIATYPE_COLOR".
        {API_STATUS_COVER_MEDIA_TYPES, 1, 32, {{value, 264}}, "cover media type"},
        // "262 | vdmPrintMacro | vdmBalanceMacro | vdmUserPrintMacro | - | vdmUseUserMacro"; "178
        // vdmBalanceMacro: ... 18→2131 IDC_PRINTQUALITY_RADIO_FINE", "179 vdmUserPrintMacro: 32→135
        // IDS_QUALITY_KEY1"; model "*DefaultVPD_RADIOLIST_4: IDC_PRINTQUALITY_RADIO_FINE",
        // "*DefaultVPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: IDS_QUALITY_KEY1",
        // "*DefaultVPD_IDC_PRINTQUALITY_CHOICE_USER: False".
        {API_STATUS_PROFILE, 1, 32, {{second, 18}, {third, 32}, {sw, 0}}, "quality macros"},
        // Colour records: "269 | vdmColorMatchingMode"; "133 vdmColorMatchingMode: 0→96
        // IDS_MATCHING_NONE"; model "*DefaultVPD_IDC_USER_QUALITY_CHOICE_ICMMODE: IDS_MATCHING_NONE".
        {API_STATUS_COLOR_MATCHING_MODE, 1, 32, {{8, 0, 2}}, "colour matching mode"},
        // "ApiStatusColorRecord ... A get writes four forms of the item: at 8 the item itself";
        // "134 vdmColorMode: 0→99 IDS_GRAY_K"; model "*DefaultVPD_IDC_USER_QUALITY_CHOICE_GLAYMODE: IDS_GRAY_K".
        {API_STATUS_COLOR_MODE, 1, 32, {{8, 0, 2}}, "colour mode"},
        // "Status 26: flags 0x1 and the user id when the stored user id has 1-8 characters; answers
        // 392": the model's user id ("*OpenUI *VPD_IDC_PRINTTYPE_EDIT_USERID: String") is empty.
        {API_STATUS_USER_ID, 1, 392, {}, "user id"},
        // "ApiJobRecord ... 4 | job type (vdmPrnMethod value ...)"; "209 vdmPrnMethod: 0→53
        // IDS_PRINTTYPE_NORMAL"; model "*DefaultVPD_IDC_PRESET_CHOICE_PRINTTYPE: IDS_PRINTTYPE_NORMAL";
        // "10 job type | 392, API 1".
        {API_STATUS_JOB, 1, 392, {{4, 0}}, "job type"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.id << " (" << c.why << ")");
        Bytes rec((size_t)c.size, 0xEE);
        RecPutU32(rec.data(), 0, c.version);
        ApiSetLastError(handle_, 0);
        ASSERT_EQ(ApiGetStatus(handle_, c.id, rec.data(), c.version), c.size) << "last error " << ApiGetLastError(handle_);
        for (const Field& f : c.fields) {
            INT32 got = f.bytes == 2 ? (INT32)RecI16(rec.data(), f.offset) : (INT32)RecU32(rec.data(), f.offset);
            EXPECT_EQ(got, f.value) << "field at " << f.offset;
        }
    }

    // Presets: "number ... a number outside 1 to the preset count (PresetGetCount) fails with last
    // error 7; read the key formed from "PresetList%d" with n - 1 followed by "Name" (36
    // characters) and the one followed by "Comment" (512 characters)"; the record: "264 | 37 |
    // preset name (out)", "301 | 513 | preset comment (out ...)", "816 | 4 | i32 preset number,
    // 1-based". The model's bundle, its default preset first: "[usVX95P000.vsd] setname=Default
    // settings", "setcomment=The printer's own settings", "[usVX95P001.vsd] setname=Draft two-up",
    // "setcomment=Two pages on a sheet", "[usVX95P002.vsd] setname=Duplex booklet",
    // "setcomment=Both sides, bound on the long edge".
    const struct {
        INT32 number;
        const char *name, *comment;
    } presets[] = {{1, "Default settings", "The printer's own settings"},
                   {2, "Draft two-up", "Two pages on a sheet"},
                   {3, "Duplex booklet", "Both sides, bound on the long edge"}};
    for (const auto& p : presets) {
        SCOPED_TRACE(p.number);
        Bytes rec(824, 0);
        RecPutU32(rec.data(), 0, 2);
        RecPutU32(rec.data(), 816, (UINT32)p.number);
        ASSERT_EQ(ApiGetStatus(handle_, API_STATUS_PRESET, rec.data(), 2), 824) << "last error " << ApiGetLastError(handle_);
        EXPECT_STREQ((const char*)&rec[264], p.name);
        EXPECT_STREQ((const char*)&rec[301], p.comment);
    }
    Bytes pastTheLast(824, 0);
    RecPutU32(pastTheLast.data(), 0, 2);
    RecPutU32(pastTheLast.data(), 816, 4);
    EXPECT_EQ(ApiGetStatus(handle_, API_STATUS_PRESET, pastTheLast.data(), 2), -1);
    EXPECT_EQ(ApiGetLastError(handle_), 7);
}

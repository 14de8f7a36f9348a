// The model's status tables: priorities of the printer's status codes, their expansion into
// displayed messages with the tray, cover or toner each one names, the message rows of the two
// model families, and the pictures that show each state.
#include "pat_internal.h"

// Holds constant tables that turn a status code into a priority, display codes with name items, a
// message row and picture layers, plus small functions that hand the right table to the status
// code. A code is first ranked by priority, then expanded through the table of its family, and the
// resulting display code is looked up in that family's message list. The position found there,
// added to a base, is the string id, so the order of the message rows matters as much as their
// content. Patterns are compared with the code's decimal text, and a lowercase letter in a pattern
// accepts any character.
#define NR "4294967042"  // -254 as text: no response from the machine

namespace {
// The lowest number is the most urgent: with 40800 (4800) and 30400 (6200) both present, only
// 40800 is chosen. Codes that share the best number are chosen together, as 40206 and 40208 are at
// 5200. An exact row wins over a wildcard wherever it stands, so 41100 gets 5890 although 411yy
// comes earlier, while 41123 gets 5880. A code without a row ranks as 0xFFFF, behind 10001 at
// 10000.
const PatPriorityRow kPriorities[] = {
    {NR, 1},         {"40800", 4800}, {"42001", 4850}, {"42009", 4850},  {"42000", 4860}, {"42004", 4870}, {"40100", 4900},
    {"40141", 4950}, {"40159", 4960}, {"40300", 5000}, {"40903", 5100},  {"40206", 5200}, {"40208", 5200}, {"40011", 5300},
    {"40135", 5400}, {"40134", 5400}, {"40133", 5400}, {"40132", 5400},  {"40155", 5450}, {"40154", 5450}, {"40153", 5450},
    {"40152", 5450}, {"40015", 5500}, {"40014", 5500}, {"40013", 5500},  {"40012", 5500}, {"40028", 5550}, {"40020", 5600},
    {"40041", 5650}, {"40042", 5700}, {"450yy", 5800}, {"461yy", 5850},  {"462yy", 5850}, {"463yy", 5850}, {"464yy", 5850},
    {"471yy", 5860}, {"472yy", 5860}, {"473yy", 5860}, {"474yy", 5860},  {"481yy", 5870}, {"482yy", 5870}, {"483yy", 5870},
    {"484yy", 5870}, {"411yy", 5880}, {"412yy", 5880}, {"413yy", 5880},  {"414yy", 5880}, {"41100", 5890}, {"41200", 5890},
    {"41300", 5890}, {"41400", 5890}, {"40991", 5900}, {"40992", 5900},  {"40993", 5900}, {"40994", 5900}, {"40979", 5950},
    {"30330", 6000}, {"30428", 6100}, {"30427", 6110}, {"30440", 6120},  {"30429", 6130}, {"30426", 6140}, {"30405", 6150},
    {"30400", 6200}, {"30409", 6210}, {"30610", 6220}, {"30607", 6230},  {"30407", 6240}, {"30403", 6250}, {"30015", 6300},
    {"30014", 6300}, {"30013", 6300}, {"30991", 6400}, {"30992", 6400},  {"30993", 6400}, {"30994", 6400}, {"30136", 6450},
    {"30608", 6500}, {"30617", 6510}, {"30616", 6520}, {"30609", 6530},  {"30619", 6540}, {"30620", 6550}, {"30621", 6560},
    {"10002", 6600}, {"10004", 6700}, {"10047", 6800}, {"10036", 6850},  {"10035", 6860}, {"10037", 6870}, {"10003", 6900},
    {"10023", 6950}, {"13200", 7000}, {"13300", 7000}, {"13400", 7000},  {"12201", 8000}, {"12301", 8000}, {"12401", 8000},
    {"10075", 9000}, {"10074", 9000}, {"10073", 9000}, {"10072", 9000},  {"50101", 9100}, {"50102", 9110}, {"50115", 9120},
    {"50108", 9130}, {"50110", 9140}, {"50111", 9150}, {"50112", 9160},  {"50113", 9170}, {"50109", 9180}, {"50105", 9190},
    {"50114", 9200}, {"10032", 9400}, {"10033", 9500}, {"10001", 10000},
};

// Name items: 1-3 Tray 1-3, 4 Bypass Tray, 5 Standard Tray, 6 Front Cover Unit, 7 Front Cover
// Shell, 8 Top Cover, 9 Left Cover, 10 Cyan, 11 Magenta, 12 Yellow, 13 Black. In the tray
// codes the third digit names the tray: 1 bypass, 2-4 trays 1-3.
const PatExpansionRow kFirstFamily[] = {
    {"10001", 10001, 0},   {NR, 0xFFFFFF02u, 0},  {"10002", 10002, 0},   {"10033", 10033, 0},  {"10023", 10023, 0},
    {"10047", 10047, 0},   {"10035", 10035, 0},   {"10003", 10003, 0},   {"10036", 10036, 0},  {"10037", 10037, 0},
    {"10004", 10004, 0},   {"50101", 50101, 0},   {"50102", 50102, 0},   {"50115", 50115, 0},  {"50108", 50108, 0},
    {"50110", 50110, 13},  {"50111", 50111, 10},  {"50112", 50112, 11},  {"50113", 50113, 12}, {"50109", 50109, 0},
    {"50105", 50105, 0},   {"50114", 50114, 0},   {"30136", 30136, 0},   {"30608", 30608, 0},  {"30617", 30617, 0},
    {"30616", 30616, 0},   {"30330", 30330, 0},   {"13200", 13200, 1},   {"13300", 13300, 2},  {"13400", 13400, 3},
    {"12201", 12201, 1},   {"12301", 12301, 2},   {"12401", 12401, 3},   {"30428", 30428, 0},  {"30427", 30427, 0},
    {"30440", 30440, 0},   {"30429", 30429, 0},   {"30426", 30426, 0},   {"30405", 30405, 0},  {"10075", 10075, 12},
    {"10074", 10074, 11},  {"10073", 10073, 10},  {"10072", 10072, 13},  {"30991", 30991, 4},  {"30992", 30992, 1},
    {"30993", 30993, 2},   {"30994", 30994, 3},   {"10032", 10032, 0},   {"30610", 30610, 0},  {"30607", 30607, 0},
    {"30407", 30407, 5},   {"30403", 30403, 0},   {"30015", 30015, 12},  {"30014", 30014, 11}, {"30013", 30013, 10},
    {"30609", 30609, 0},   {"40979", 40979, 8},   {"40991", 40991, 4},   {"40992", 40992, 1},  {"40993", 40993, 2},
    {"40994", 40994, 3},   {"461yy", 46100, 4},   {"462yy", 46200, 1},   {"463yy", 46300, 2},  {"464yy", 46400, 3},
    {"471yy", 47100, 4},   {"472yy", 47200, 1},   {"473yy", 47300, 2},   {"474yy", 47400, 3},  {"481yy", 48100, 4},
    {"482yy", 48200, 1},   {"483yy", 48300, 2},   {"484yy", 48400, 3},   {"450yy", 45000, 6},  {"41100", 1041100, 4},
    {"41200", 1041200, 1}, {"41300", 1041300, 2}, {"41400", 1041400, 3}, {"411yy", 41100, 4},  {"412yy", 41200, 1},
    {"413yy", 41300, 2},   {"414yy", 41400, 3},   {"40300", 40300, 8},   {"40015", 40015, 8},  {"40015", 40015, 12},
    {"40014", 40014, 8},   {"40014", 40014, 11},  {"40013", 40013, 8},   {"40013", 40013, 10}, {"40012", 40012, 8},
    {"40012", 40012, 13},  {"40028", 40028, 0},   {"40020", 40020, 0},   {"40041", 40041, 0},  {"40042", 40042, 0},
    {"40011", 40011, 0},   {"40903", 40903, 0},   {"40208", 40208, 0},   {"40206", 40206, 0},  {"40159", 40159, 0},
    {"40135", 40135, 8},   {"40135", 40135, 12},  {"40134", 40134, 8},   {"40134", 40134, 11}, {"40133", 40133, 8},
    {"40133", 40133, 10},  {"40132", 40132, 8},   {"40132", 40132, 13},  {"40155", 40155, 12}, {"40154", 40154, 11},
    {"40153", 40153, 10},  {"40152", 40152, 13},  {"42000", 42000, 0},   {"42001", 42001, 0},  {"42004", 42004, 0},
    {"42009", 42009, 0},   {"30619", 30619, 0},   {"30620", 30620, 0},   {"30621", 30621, 0},
};

// Two rows with the same code give two entries, so 40015 yields item 8 and item 12. This family
// has no wildcard rows, so a code such as 46101 expands to nothing and the message lookup reports
// PAT_ERROR_MISSING. In both families 30400, 30409, 40100, 40141 and 40800 have no row because
// PatExpandStates handles them before it reads the table.
const PatExpansionRow kSecondFamily[] = {
    {"10001", 10001, 0},  {NR, 0xFFFFFF02u, 0}, {"50101", 50101, 0},  {"50102", 50102, 0},  {"50115", 50115, 0},
    {"50108", 50108, 0},  {"50112", 50112, 11}, {"50113", 50113, 12}, {"50109", 50109, 0},  {"50105", 50105, 0},
    {"50114", 50114, 0},  {"30428", 30428, 0},  {"30427", 30427, 0},  {"30440", 30440, 0},  {"10075", 10075, 12},
    {"10074", 10074, 11}, {"10073", 10073, 10}, {"10072", 10072, 13}, {"10032", 10032, 0},  {"30610", 30610, 0},
    {"30607", 30607, 0},  {"30015", 30015, 12}, {"30014", 30014, 11}, {"30013", 30013, 10}, {"30609", 30609, 0},
    {"40015", 40015, 8},  {"40015", 40015, 12}, {"40014", 40014, 8},  {"40014", 40014, 11}, {"40013", 40013, 8},
    {"40013", 40013, 10}, {"40012", 40012, 8},  {"40012", 40012, 13}, {"40028", 40028, 0},  {"40020", 40020, 0},
    {"40011", 40011, 0},
};

// Message rows: row r of family 1 has the short state 1000 + r and the full message 2000 + r;
// family 2 uses 1500 + r and 2500 + r (its row 0 has no string).
const DWORD kFirstFamilyMessages[] = {
    10001, 0xFFFFFF02u, 10002,   10033,   10023,   10047, 10035, 10003, 10036, 10037, 10004,   50101,   50102,   50115,
    50108, 50110,       50111,   50112,   50113,   50109, 50105, 50114, 30136, 30608, 30617,   30616,   30330,   13200,
    13300, 13400,       12201,   12301,   12401,   30428, 30427, 30440, 30429, 30426, 30405,   10075,   10074,   10073,
    10072, 30991,       30992,   30993,   30994,   10032, 30610, 30607, 30400, 30409, 30407,   30403,   30015,   30014,
    30013, 30609,       40979,   40991,   40992,   40993, 40994, 46100, 46200, 46300, 46400,   47100,   47200,   47300,
    47400, 48100,       48200,   48300,   48400,   45000, 41100, 41200, 41300, 41400, 1041100, 1041200, 1041300, 1041400,
    40300, 40015,       40014,   40013,   40012,   40028, 40020, 40041, 40042, 40011, 40903,   40208,   40206,   40159,
    40135, 40134,       40133,   40132,   40155,   40154, 40153, 40152, 40141, 40100, 42000,   42001,   42004,   42009,
    40800, 1030400,     1030409, 1040141, 1040100, 30619, 30620, 30621,
};
// The index of a code is part of its string id: 50101 is row 2, so its texts are 1502 and 2502. A
// row put in the middle shifts the ids of all rows after it, and the string resources have to
// shift with them. The last four codes are 30400, 30409, 40141 and 40100 plus 1000000, which
// PatExpandStates produces when a PCL emulation is loaded.
const DWORD kSecondFamilyMessages[] = {
    10001, 0xFFFFFF02u, 50101, 50102, 50115, 50108, 50112, 50113, 50109, 50105,   50114,   30428,   30427,   30440,
    10075, 10074,       10073, 10072, 10032, 30610, 30607, 30400, 30409, 30015,   30014,   30013,   30609,   40015,
    40014, 40013,       40012, 40028, 40020, 40011, 40141, 40100, 40800, 1030400, 1030409, 1040141, 1040100,
};
// Stops the build when a row is added or lost, which would shift string ids; two swapped rows
// still pass. With 120 and 41 rows the ids run 1000-1119 and 2000-2119, then 1500-1540 and
// 2500-2540, so the ranges stay apart.
static_assert(sizeof kFirstFamilyMessages / sizeof(DWORD) == 120 && sizeof kSecondFamilyMessages / sizeof(DWORD) == 41,
              "message rows");
// Index 0 is the first family and 1 the second, as PatMessages expects. Text kind 1 adds the row
// to the first base, text kind 2 to the second.
const PatMessageTable kMessageTables[2] = {
    {kFirstFamilyMessages, sizeof kFirstFamilyMessages / sizeof(DWORD), 1000, 2000},
    {kSecondFamilyMessages, sizeof kSecondFamilyMessages / sizeof(DWORD), 1500, 2500},
};

// Says which name items may fill each "%s" of a message. For 40015 the entries carry items 8 and
// 12: the first place takes only 8 and the second only 12. Without a row both names would be
// joined at both places. The unset zeros end each item list, so 0 can't be used as an item here. A
// code that expands to two different items for two places needs a row.
const PatPlacementRow kPlacements[] = {
    {40015, {{8}, {12}}}, {40014, {{8}, {11}}}, {40013, {{8}, {10}}}, {40012, {{8}, {13}}},
    {40135, {{8}, {12}}}, {40134, {{8}, {11}}}, {40133, {{8}, {10}}}, {40132, {{8}, {13}}},
};

// Picture layers: the machine, the pointer that shows where to look, the state's icon.
#define BASE                  \
    {                         \
        "BM_BASE", 0, 0, 0, 1 \
    }
// Used by the states whose name item is 4 in the first family.
#define AT_BYPASS                     \
    {                                 \
        "BM_POINT_2", 113, 69, 0, 108 \
    }
// Shares its bitmap with the pointers for trays 2 and 3; only the numbers differ, with 112 here
// against 138 and 160.
#define AT_TRAY1                       \
    {                                  \
        "BM_POINT_1", 114, 112, 0, 110 \
    }
// Has a layer number of its own, 104, because the 4001x and 4013x toner states show it together
// with AT_TONER at 120.
#define AT_TOP                      \
    {                               \
        "BM_POINT_3", 72, 0, 0, 104 \
    }
#define AT_TONER                     \
    {                                \
        "BM_POINT_6", 40, 60, 0, 120 \
    }
#define AT_FUSER                     \
    {                                \
        "BM_POINT_7", 20, 30, 0, 122 \
    }
#define AT_DUPLEX                     \
    {                                 \
        "BM_POINT_8", 130, 40, 0, 124 \
    }
// Same bitmap and position values as AT_TONER but layer 126 instead of 120, so 450yy keeps a layer
// distinct from the toner states.
#define AT_INSIDE                    \
    {                                \
        "BM_POINT_6", 40, 60, 0, 126 \
    }
// Serves the 50xxx states and 10072 to 10075. It differs from CAUTION_JOB only in its layer
// number, 248 against 222, which keeps the two groups apart.
#define CAUTION_WARN               \
    {                              \
        "BM_CAUTION", 8, 8, 0, 248 \
    }
#define CAUTION_JOB                \
    {                              \
        "BM_CAUTION", 8, 8, 0, 222 \
    }
// Uses layer 250, as the power-off icon does; no row holds both. The cover states 40141 and 40100
// spell out their own service layers instead, because they need one for each family.
#define SERVICE                      \
    {                                \
        "BM_SERVICE", 64, 48, 0, 250 \
    }

// The keys are patterns of the same form as in the priority table. States that name tray 2 or 3,
// such as 40993 or 464yy, have no row here; the lists with keys 105 and 106 carry them, together
// with the bitmap of that tray.
const PatPictureRow kDefaultPictures[] = {
    {PAT_DEFAULT_PICTURE, {BASE}},
    {NR, {BASE, {"BM_POWEROFF", 64, 48, 0, 250}}},
    {"40979", {BASE, AT_TOP}},
    {"40991", {BASE, AT_BYPASS}},
    {"40992", {BASE, AT_TRAY1}},
    {"461yy", {BASE, AT_BYPASS}},
    {"462yy", {BASE, AT_TRAY1}},
    {"471yy", {BASE, AT_BYPASS}},
    {"472yy", {BASE, AT_TRAY1}},
    {"481yy", {BASE, AT_BYPASS}},
    {"482yy", {BASE, AT_TRAY1}},
    {"450yy", {BASE, AT_INSIDE}},
    {"411yy", {BASE, AT_BYPASS}},
    {"412yy", {BASE, AT_TRAY1}},
    {"41100", {BASE, AT_BYPASS}},
    {"41200", {BASE, AT_TRAY1}},
    {"40300", {BASE, AT_TOP}},
    {"40015", {BASE, AT_TOP, AT_TONER}},
    {"40014", {BASE, AT_TOP, AT_TONER}},
    {"40013", {BASE, AT_TOP, AT_TONER}},
    {"40012", {BASE, AT_TOP, AT_TONER}},
    {"40028", {BASE, AT_TONER}},
    {"40020", {BASE, AT_TONER}},
    {"40041", {BASE, AT_FUSER}},
    {"40042", {BASE, AT_TONER}},
    {"40011", {BASE, AT_TONER}},
    {"40903", {BASE, AT_DUPLEX}},
    {"40208", {BASE, AT_TONER}},
    {"40206", {BASE, AT_TONER}},
    {"40159", {BASE, SERVICE}},
    {"40135", {BASE, AT_TOP, AT_TONER}},
    {"40134", {BASE, AT_TOP, AT_TONER}},
    {"40133", {BASE, AT_TOP, AT_TONER}},
    {"40132", {BASE, AT_TOP, AT_TONER}},
    {"40155", {BASE, AT_TONER}},
    {"40154", {BASE, AT_TONER}},
    {"40153", {BASE, AT_TONER}},
    {"40152", {BASE, AT_TONER}},
    // The cover states show the service icon (layers 23x and 24x for the two families) or,
    // with a PCL emulation, the pointer at the cover.
    {"40141",
     {BASE,
      {"BM_SERVICE", 64, 48, 0, 230},
      {"BM_POINT_5", 75, 72, 0, 234},
      {"BM_SERVICE", 64, 48, 0, 240},
      {"BM_POINT_5", 75, 72, 0, 244}}},
    {"40100",
     {BASE,
      {"BM_SERVICE", 64, 48, 0, 230},
      {"BM_POINT_4", 30, 90, 0, 234},
      {"BM_SERVICE", 64, 48, 0, 240},
      {"BM_POINT_4", 30, 90, 0, 244}}},
    {"42000", {BASE, SERVICE}},
    {"42001", {BASE, SERVICE}},
    {"42004", {BASE, SERVICE}},
    {"42009", {BASE, SERVICE}},
    {"40800", {BASE, SERVICE}},
    {"50101", {BASE, CAUTION_WARN}},
    {"50102", {BASE, CAUTION_WARN}},
    {"50115", {BASE, CAUTION_WARN}},
    {"50108", {BASE, CAUTION_WARN}},
    {"50112", {BASE, CAUTION_WARN}},
    {"50113", {BASE, CAUTION_WARN}},
    {"50109", {BASE, CAUTION_WARN}},
    {"50105", {BASE, CAUTION_WARN}},
    {"50114", {BASE, CAUTION_WARN}},
    {"30428", {BASE, CAUTION_JOB}},
    {"30427", {BASE, CAUTION_JOB}},
    {"30440", {BASE, CAUTION_JOB}},
    {"10075", {BASE, CAUTION_WARN}},
    {"10074", {BASE, CAUTION_WARN}},
    {"10073", {BASE, CAUTION_WARN}},
    {"10072", {BASE, CAUTION_WARN}},
    {"10032", {BASE}},
    {"30610", {BASE, CAUTION_JOB}},
    {"30607", {BASE, CAUTION_JOB}},
    {"30400", {BASE, CAUTION_JOB}},
    {"30409", {BASE, CAUTION_JOB}},
    {"30015", {BASE, AT_TONER}},
    {"30014", {BASE, AT_TONER}},
    {"30013", {BASE, AT_TONER}},
    {"30609", {BASE, CAUTION_JOB}},
};
// Catches a row lost or added by accident; a deliberate change has to update the number too.
static_assert(sizeof kDefaultPictures / sizeof kDefaultPictures[0] == 70, "default picture rows");

// Takes the part that BASE has in the default list: each row of the tray 2 list starts with it.
#define TRAY2                     \
    {                             \
        "BM_TRAY2", 0, 128, 0, 20 \
    }
#define AT_TRAY2                       \
    {                                  \
        "BM_POINT_1", 114, 138, 0, 114 \
    }
// The patterns are those that expand to name item 2 in the first family, so a new picture for this
// tray belongs here and not in the default list.
const PatPictureRow kTray2Pictures[] = {
    {PAT_DEFAULT_PICTURE, {TRAY2}}, {"40993", {TRAY2, AT_TRAY2}}, {"463yy", {TRAY2, AT_TRAY2}}, {"473yy", {TRAY2, AT_TRAY2}},
    {"483yy", {TRAY2, AT_TRAY2}},   {"413yy", {TRAY2, AT_TRAY2}}, {"41300", {TRAY2, AT_TRAY2}},
};
#define TRAY3                     \
    {                             \
        "BM_TRAY3", 0, 150, 0, 30 \
    }
#define AT_TRAY3                       \
    {                                  \
        "BM_POINT_1", 114, 160, 0, 116 \
    }
// Mirrors the tray 2 list for name item 3: where that one has 463yy, this one has 464yy.
const PatPictureRow kTray3Pictures[] = {
    {PAT_DEFAULT_PICTURE, {TRAY3}}, {"40994", {TRAY3, AT_TRAY3}}, {"464yy", {TRAY3, AT_TRAY3}}, {"474yy", {TRAY3, AT_TRAY3}},
    {"484yy", {TRAY3, AT_TRAY3}},   {"414yy", {TRAY3, AT_TRAY3}}, {"41400", {TRAY3, AT_TRAY3}},
};
}

// The position of a row is the order in which names are joined, not the item number. If 40991 and
// 40992 are chosen together, their items 4 and 1 are sorted to positions 0 and 3, so Tray 1 is
// named before Bypass Tray. Item 13 stands before 10, which puts black ahead of the other toners.
// Item 0 must stay out of the table: NameOrder then returns -1 and the entry adds no name.
const PatNameRow kPatNames[] = {
    {1, 3000}, {2, 3001}, {3, 3002},  {4, 3003},  {5, 3004},  {6, 3005},  {7, 3006},
    {8, 3007}, {9, 3008}, {13, 3009}, {10, 3010}, {11, 3011}, {12, 3012},
};
// Derived from the rows, so a new name is found by NameOrder without a second edit.
const size_t kPatNameCount = sizeof kPatNames / sizeof kPatNames[0];

// The string ids can't be computed from the row position: 629 is the third row but uses 4003, as
// 4002 is skipped.
const PatOptionRow kPatOptionNames[] = {
    {626, 4000}, {627, 4001}, {629, 4003}, {630, 4004}, {633, 4005}, {635, 4006}, {636, 4007}, {872, 4008}, {910, 4009},
};
const size_t kPatOptionNameCount = sizeof kPatOptionNames / sizeof kPatOptionNames[0];

// Each list goes with its own key and row count. The counts come from the arrays themselves, so
// rows can be added to a list without a change here.
const PatPictureList kPatPictureLists[] = {
    {PAT_PICTURE_DEFAULT_KEY, kDefaultPictures, sizeof kDefaultPictures / sizeof kDefaultPictures[0]},
    {105, kTray2Pictures, sizeof kTray2Pictures / sizeof kTray2Pictures[0]},
    {106, kTray3Pictures, sizeof kTray3Pictures / sizeof kTray3Pictures[0]},
};
const size_t kPatPictureListCount = sizeof kPatPictureLists / sizeof kPatPictureLists[0];

// The pictures use the fixed colours of their bitmaps: no palette of their own.
const DWORD kPatPaletteColours[] = {0xFFFFFFFFu};

// Both families share one table, so a code is equally urgent in each. The count is cleared first,
// so a caller that gets NULL also sees zero rows.
const PatPriorityRow* PatPriorityTable(DWORD kind, size_t* count)
{
    *count = 0;
    // Compares the whole value, which is stricter than KindIsValid: a kind with the low word
    // 0x8000 passes that check but has no priorities, and PatChooseStates answers
    // PAT_ERROR_MISSING for it.
    if (kind != 1 && kind != 0x80000001u) return NULL;
    *count = sizeof kPriorities / sizeof kPriorities[0];
    return kPriorities;
}

// The caller derives the family from the top bit of kind. The order of search matters to the
// result: PatExpandStates tries exact rows first and wildcards only if none matched. In the first
// family 41100 thus becomes 1041100, while 41123 falls to 411yy and becomes 41100, which has a
// different message.
const PatExpansionRow* PatExpansionTable(BOOL secondFamily, size_t* count)
{
    *count = secondFamily ? sizeof kSecondFamily / sizeof kSecondFamily[0] : sizeof kFirstFamily / sizeof kFirstFamily[0];
    return secondFamily ? kSecondFamily : kFirstFamily;
}

// Any nonzero value selects the second family, so the index stays within the two tables and the
// result is never NULL.
const PatMessageTable* PatMessages(BOOL secondFamily) { return &kMessageTables[secondFamily ? 1 : 0]; }

// Looks up a display code, not the raw status code. NULL is a normal answer: NamesFor then lets
// every named entry fill each "%s", as for 40992, which has a single item.
const PatPlacementRow* PatPlacement(DWORD code)
{
    // The loop variable has to be a reference, since its address is returned; the address of a
    // copy would be dead once the function ends.
    for (const PatPlacementRow& r : kPlacements)
        if (r.code == code) return &r;
    return NULL;
}

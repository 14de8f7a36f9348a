// The N-up codes of the settings: the N-up kinds (vdmNUPPOSTKind) and the N-up layout types
// (vdmNUPType). Each layout type belongs to one kind. The layouts carry the model's names
// (IDB_E_LAY_<pages><letter>_<P or L> for an upright or a lying sheet, IDB_E_POS_<sheets> for
// a poster); where the upright and the lying layout share a code the letter alone names it.
// Kinds 10 and 11 and their layouts have no name in the model and keep their number in theirs.
#pragma once

enum {
    NUP_KIND_NONE = 0,  // no N-up kind: one page a sheet, or a code that is no N-up layout
    NUP_KIND_2IN1 = 1,
    NUP_KIND_4IN1 = 2,
    NUP_KIND_9IN1 = 3,
    NUP_KIND_16IN1 = 4,
    NUP_KIND_POSTER = 9,
    NUP_KIND_10 = 10,
    NUP_KIND_11 = 11,
};

enum {
    NUP_TYPE_NONE = 0,
    NUP_TYPE_2A_P = 1,  // 2-in-1: the first layout of an upright sheet
    NUP_TYPE_2B_P = 2,
    NUP_TYPE_2A_L = 3,  // 2-in-1: the first layout of a lying sheet
    NUP_TYPE_4A = 33,
    NUP_TYPE_4B = 34,
    NUP_TYPE_4C = 37,
    NUP_TYPE_4D = 38,
    NUP_TYPE_9A = 65,
    NUP_TYPE_9B = 66,
    NUP_TYPE_9C = 69,
    NUP_TYPE_9D = 70,
    NUP_TYPE_16A = 97,
    NUP_TYPE_16B = 98,
    NUP_TYPE_16C = 101,
    NUP_TYPE_16D = 102,
    NUP_TYPE_129 = 129,  // kind 11: the first layout of an upright sheet
    NUP_TYPE_130 = 130,  // kind 11: the first layout of a lying sheet
    NUP_TYPE_161 = 161,  // kind 10: the first layout of an upright sheet
    NUP_TYPE_162 = 162,
    NUP_TYPE_163 = 163,  // kind 10: the first layout of a lying sheet
    NUP_TYPE_164 = 164,
    // A poster's type is the base plus its size step: 1 two sheets, 2 four, 3 nine.
    NUP_TYPE_POSTER_BASE = 0x8000,
    NUP_TYPE_POSTER_2 = 32769,
    NUP_TYPE_POSTER_4 = 32770,
    NUP_TYPE_POSTER_9 = 32771,
    NUP_TYPE_32772 = 32772,
};

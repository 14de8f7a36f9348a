// The raster-operation tables of the drawing code: ROP2 to the printer's source/destination
// ROP3, and the pattern/destination ROP3 codes back to their ROP2.
#include "gr_draw.h"

// Index: the foreground ROP2 of a mix. The pen or brush is the source (0xCC copies it).
// R2_BLACK (1) gives 0xFF and R2_WHITE (16) gives 0x00: the printer takes them that way round.
static const BYTE g_Rop2ToRop3[17] = {
    0xCC, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x00,
};

// The sixteen ROP3 codes of pattern and destination only, with their ROP2 (1..16).
static const struct {
    BYTE rop3;
    BYTE rop2;
} g_PatternRops[16] = {
    {0x00, 1}, {0x05, 2},  {0x0A, 3},  {0x0F, 4},  {0x50, 5},  {0x55, 6},  {0x5A, 7},  {0x5F, 8},
    {0xA0, 9}, {0xA5, 10}, {0xAA, 11}, {0xAF, 12}, {0xF0, 13}, {0xF5, 14}, {0xFA, 15}, {0xFF, 16},
};

BYTE VecRop2ToRop3(ULONG rop2) { return rop2 <= 16 ? g_Rop2ToRop3[rop2] : 0xCC; }

BYTE BltRop3ToRop2(BYTE rop3)
{
    for (const auto& e : g_PatternRops)
        if (e.rop3 == rop3) return e.rop2;
    return 0;
}

BYTE BltRop3OfRop(DWORD rop) { return (BYTE)((rop >> 16) & 0xFF); }

ULONG BltRop4ToMix(ROP4 rop4) { return ((ULONG)BltRop3ToRop2((BYTE)(rop4 >> 8)) << 8) | BltRop3ToRop2((BYTE)rop4); }

// Page scripts: a small text format of drawing calls that a host program plays on a surface the
// way GDI calls a printer driver (or, for a reference picture, the engine's own drawing), and
// the BMP reader of its bitmaps.
//
// One command per line; '#' starts a comment; numbers are decimal integers (coordinates in
// dots, -1000000..1000000), colours six hex digits RRGGBB. Commands:
//   page                                 ends the page and starts the next one
//   pen RRGGBB WIDTH                     WIDTH 0: a cosmetic pen (one dot); 1-1000 geometric
//   pen none
//   brush solid RRGGBB | brush hatch STYLE FG BG | brush none      STYLE 0-5 (HS_*)
//   mix ROP2 transparent|opaque          ROP2 1-16 (R2_*): how pens and brushes combine
//   fill alternate|winding
//   clip none | clip L T R B [L T R B ...]   non-overlapping rectangles
//   line X1 Y1 X2 Y2 | polyline X Y X Y ...  stroked with the pen
//   rect L T R B | polygon X Y X Y ...       filled with the brush, outlined with the pen
//   bezier X Y (X Y X Y X Y)...  closedbezier X Y (X Y X Y X Y)...
//   blt L T R B ROP3                     an area fill of the brush (ROP3 two hex digits)
//   image FILE L T R B [ROP3]            a BMP stretched onto the rectangle (default CC)
//   bitmap FILE X Y [ROP3]               a BMP at its size (a bit-block transfer)
//   font sans|mono HEIGHT [ANGLE [NAME]] | font none
//                                        DejaVu Sans or Sans Mono, em height 4-500 dots,
//                                        angle 0-359 degrees, NAME the family it reports
//   text X Y WORDS...                    the words (printable ASCII, single spaces, at most
//                                        1000 characters) on the baseline from X Y, in the
//                                        solid brush's colour
// BMP files: uncompressed, 1, 4, 8 or 24 bits per pixel, bottom-up or top-down, at most
// 8192 x 8192, named relative to the script's folder.
#pragma once
#include <windows.h>
#include <winddi.h>
#include <stddef.h>
#include <string>
#include <vector>

enum ScriptOpKind {
    SCRIPT_PAGE,
    SCRIPT_PEN,
    SCRIPT_BRUSH,
    SCRIPT_MIX,
    SCRIPT_FILL,
    SCRIPT_CLIP,
    SCRIPT_STROKE,
    SCRIPT_SHAPE,
    SCRIPT_BLT,
    SCRIPT_IMAGE,
    SCRIPT_BITMAP,
    SCRIPT_FONT,
    SCRIPT_TEXT,
};

struct ScriptOp {
    ScriptOpKind kind;
    int line;
    std::vector<LONG> values;    // numbers of the command (meaning by kind)
    std::vector<POINTL> points;  // geometry
    bool closed = false;
    bool bezier = false;
    std::string file;     // image and bitmap
    size_t bitmap = 0;    // index into ScriptProgram::bitmaps once loaded
    std::u16string text;  // text: the string; font: the family name (empty: the face's)
};

// A decoded BMP: top-down rows of its own format, its palette as 0x00RRGGBB entries.
struct ScriptBitmap {
    LONG width = 0, height = 0;
    ULONG format = 0;  // BMF_1BPP, BMF_4BPP, BMF_8BPP or BMF_24BPP
    LONG stride = 0;
    std::vector<BYTE> bits;
    std::vector<ULONG> palette;
};

struct ScriptProgram {
    std::vector<ScriptOp> ops;
    std::vector<ScriptBitmap> bitmaps;
    int pages = 1;
};

// Where a script is played: a surface and the drawing functions (the driver's hooks or the
// engine's Eng functions, which take the same arguments).
struct ScriptTarget {
    SURFOBJ* surface;
    HDEV hdev;  // the engine device whose driver realizes brushes (or NULL)
    PFN_DrvStrokePath strokePath;
    PFN_DrvFillPath fillPath;
    PFN_DrvStrokeAndFillPath strokeAndFillPath;
    PFN_DrvBitBlt bitBlt;
    PFN_DrvStretchBltROP stretchBltROP;
    PFN_DrvTextOut textOut;
    // A banded surface holds one band of the page: `origin` is the page point at the surface's
    // (0, 0), and every call is clipped to the band, as GDI draws a page once per band. An
    // unbanded surface is the whole page (origin (0, 0), no band clip).
    BOOL band;
    POINTL origin;
};

// Parses a script; false with "line N: reason" in `error`.
bool ScriptParse(const char* text, size_t size, ScriptProgram* out, std::string* error);
// Reads every bitmap the script names, relative to `folder` (a host path); false with the
// reason in `error`.
bool ScriptLoadBitmaps(ScriptProgram* program, const std::string& folder, std::string* error);
// Decodes a BMP file's bytes; false with the reason.
bool ScriptReadBmp(const BYTE* data, size_t size, ScriptBitmap* out, std::string* error);
// Plays page `page` (0-based) on the target; false with "line N: reason" when a call fails.
bool ScriptPlayPage(const ScriptProgram& program, int page, const ScriptTarget& target, std::string* error);
// The engine's own drawing functions as a target for a bitmap surface.
ScriptTarget ScriptEngineTarget(SURFOBJ* surface);

// Fuzz target: page scripts and their bitmaps. The input is parsed as a script and played on
// a small engine bitmap with the engine's own drawing (whatever the coordinates, every pixel
// written lies in the bitmap), and read as a BMP file.
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>
#include <winddi.h>
#include "page_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    ScriptBitmap bmp;
    std::string why;
    if (ScriptReadBmp(bytes.data(), bytes.size(), &bmp, &why)) {
        // What a decoded bitmap claims, it holds.
        if (bmp.bits.size() != (size_t)bmp.stride * (size_t)bmp.height) __builtin_trap();
    }
    ScriptProgram program;
    if (!ScriptParse((const char*)bytes.data(), bytes.size(), &program, &why)) return 0;
    // Bitmaps are not read from disk here: a script that names one has one 4 x 4 white bitmap.
    for (ScriptOp& op : program.ops)
        if (op.kind == SCRIPT_IMAGE || op.kind == SCRIPT_BITMAP) {
            if (program.bitmaps.empty()) {
                ScriptBitmap b;
                b.width = b.height = 4;
                b.format = BMF_24BPP;
                b.stride = 12;
                b.bits.assign(48, 0xFF);
                program.bitmaps.push_back(b);
            }
            op.bitmap = 0;
        }
    SIZEL extent = {48, 32};
    HBITMAP h = EngCreateBitmap(extent, 0, BMF_24BPP, BMF_TOPDOWN, NULL);
    SURFOBJ* so = h ? EngLockSurface((HSURF)h) : NULL;
    if (!so) return 0;
    for (int page = 0; page < program.pages && page < 4; page++) ScriptPlayPage(program, page, ScriptEngineTarget(so), &why);
    EngUnlockSurface(so);
    EngDeleteSurface((HSURF)h);
    return 0;
}

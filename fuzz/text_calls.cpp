// Fuzz target of text calls: the first byte chooses the device's text settings (bit 0 glyph
// bitmaps instead of named fonts, bit 1 end-user characters as glyphs, bit 2 an older system),
// the rest is a page script whose font and text commands (and any other drawing) are played
// through the driver's hooks on a small vector page. Whatever the strings, fonts, angles and
// clips, the stream decodes without a cut or malformed record and renders.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include <vplxeng.h>
#include <winddi.h>
#include "cmd_encoders.h"
#include "gr_device.h"
#include "gr_draw.h"
#include "gr_text.h"
#include "page_script.h"
#include "stream_decode.h"
#include "stream_render.h"

namespace {

BOOL WINAPI Collect(HANDLE spool, LPVOID bytes, DWORD length, LPDWORD written)
{
    ((std::string*)spool)->append((const char*)bytes, length);
    *written = length;
    return TRUE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    ScriptProgram program;
    std::string why;
    if (!ScriptParse((const char*)data + 1, size - 1, &program, &why)) return 0;
    for (const ScriptOp& op : program.ops)
        if (op.kind == SCRIPT_IMAGE || op.kind == SCRIPT_BITMAP) return 0;  // no files here
    const LONG width = 96, height = 64;
    PDEV* dev = PdevCreateRecord(NULL);
    if (!dev) return 0;
    HDEV hdev = PlatEngCreateDevice();
    PlatEngSetDevicePdev(hdev, (DHPDEV)dev);
    PlatEngSetDeviceHooks(hdev, DdiHookTable, DdiHookCount);
    dev->engineDevice = hdev;
    dev->clipCache = ClipCacheCreate(dev);
    dev->machineTypeColor = 1;
    dev->colorMode = 2;
    dev->resolution = 600;
    dev->textBitmapMode = data[0] & 1;
    dev->hiddenFunc15 = (data[0] >> 1) & 1;
    dev->osVersion.dwMajorVersion = (data[0] & 4) ? 5 : 10;
    std::string out;
    CmdWriterBindOutput(&dev->writer, (HMODULE)dev, (HANDLE)&out, Collect);
    SIZEL extent = {width, height};
    HSURF surface = EngCreateDeviceSurface((DHSURF)dev, extent, BMF_24BPP);
    EngAssociateSurface(surface, hdev, HOOK_BITBLT | HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_TEXTOUT);
    SURFOBJ* so = EngLockSurface(surface);
    ScriptTarget t = {};
    t.surface = so;
    t.hdev = hdev;
    t.strokePath = DrvStrokePath;
    t.fillPath = DrvFillPath;
    t.strokeAndFillPath = DrvStrokeAndFillPath;
    t.bitBlt = DrvBitBlt;
    t.stretchBltROP = DrvStretchBltROP;
    t.textOut = DrvTextOut;
    for (int page = 0; page < program.pages && page < 3; page++) {
        DrawResetPageState(dev);
        CmdPutPageStart(&dev->writer, width, height, 600, 600);
        ScriptPlayPage(program, page, t, &why);
        CmdPutPageEnd(&dev->writer);
        CmdBufFlush(&dev->writer);
        GlyphCacheClear(dev);
    }
    StreamDecoded d;
    StreamDecode((const uint8_t*)out.data(), out.size(), &d);
    if (d.errors) {
        if (const char* dump = getenv("VPLX_FUZZ_DUMP")) {
            FILE* f = fopen(dump, "wb");
            if (f) fwrite(out.data(), 1, out.size(), f), fclose(f);
        }
        fprintf(stderr, "the stream has %zu malformed or cut records\n", (size_t)d.errors);
        __builtin_trap();
    }
    std::vector<StreamPage> pages;
    if (!StreamRender((const uint8_t*)out.data(), out.size(), (size_t)width * height, &pages, &why)) {
        fprintf(stderr, "the stream does not render: %s\n", why.c_str());
        __builtin_trap();
    }
    EngUnlockSurface(so);
    EngDeleteSurface(surface);
    CmdWriterBindOutput(&dev->writer, NULL, NULL, NULL);
    PdevFreeRecord(dev);
    PlatEngDeleteDevice(hdev);
    return 0;
}

// The device record's validity test, the per-device allocation list, the creation of a bare
// device record with its list and the release of a device with everything it holds.
#include "gr_device.h"
#include <string.h>
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "out_channel.h"

BOOL PdevIsValid(const PDEV* device) { return device && device->magicHead == PDEV_MAGIC && device->magicTail == PDEV_MAGIC; }

PDEV* PdevOfHookSurface(SURFOBJ* surface, BOOL* done)
{
    *done = FALSE;
    PDEV* device = surface ? (PDEV*)surface->dhpdev : NULL;
    if (!PdevIsValid(device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (device->hiddenFunc18) {
        *done = TRUE;
        return NULL;
    }
    if (device->stateFlags & PDEV_STATE_OUTPUT_FAILED) return NULL;
    return device;
}

// The allocation list: fixed global memory, not zero-filled.
static PdevAllocList* PdevAllocListCreate(void)
{
    PdevAllocList* list = (PdevAllocList*)GlobalAlloc(GMEM_FIXED, sizeof(PdevAllocList));
    if (!list) return NULL;
    list->newest = NULL;
    return list;
}

LPVOID PdevAlloc(PdevAllocList* list, SIZE_T size)
{
    if (!list || size > (SIZE_T)-1 - sizeof(PdevAllocBlock)) return NULL;
    PdevAllocBlock* block = (PdevAllocBlock*)GlobalAlloc(GMEM_FIXED, size + sizeof(PdevAllocBlock));
    if (!block) return NULL;
    block->older = list->newest;
    list->newest = block;
    return block + 1;
}

void PdevFreeBlock(PdevAllocList* list, LPVOID address)
{
    if (!list || !address) return;
    for (PdevAllocBlock** link = &list->newest; *link; link = &(*link)->older) {
        PdevAllocBlock* block = *link;
        if ((LPVOID)(block + 1) == address) {
            *link = block->older;
            GlobalFree(block);
            return;
        }
    }
}

// Frees every block and then the head.
static void PdevAllocListFree(PdevAllocList* list)
{
    if (!list) return;
    PdevAllocBlock* block = list->newest;
    while (block) {
        PdevAllocBlock* older = block->older;
        GlobalFree(block);
        block = older;
    }
    GlobalFree(list);
}

PDEV* PdevCreateRecord(HANDLE printer)
{
    PdevAllocList* list = PdevAllocListCreate();
    if (!list) return NULL;
    PDEV* device = (PDEV*)PdevAlloc(list, sizeof(PDEV));
    if (!device) {
        PdevAllocListFree(list);
        return NULL;
    }
    memset(device, 0, sizeof *device);
    device->magicHead = PDEV_MAGIC;
    device->magicTail = PDEV_MAGIC;
    device->allocList = list;
    device->printer = printer;
    CmdWriterInit(&device->writer, device, printer);
    return device;
}

void PdevFreeRecord(PDEV* device)
{
    if (!device) return;
    // The record itself is a block of its own list: read the list first.
    PdevAllocList* list = device->allocList;
    PdevAllocListFree(list);
}

void PdevFree(PDEV* device)
{
    if (!device) return;
    // Engine objects still held (a device that failed half-way, a surface GDI never disabled).
    if (device->surface) EngDeleteSurface(device->surface);
    device->surface = NULL;
    if (device->palette) EngDeletePalette(device->palette);
    device->palette = NULL;
    // A document the engine never ended gives its output channel back; the filter chain goes
    // with the device.
    if (device->writer.outputModule) PdevCloseChannel(device);
    FilterChainFree(device->filterChain);
    device->filterChain = NULL;
    PluginFreeEntryList(device->filterList);
    device->filterList = NULL;
    if (device->devmodeCopy) PdevFreeBlock(device->allocList, device->devmodeCopy);
    device->devmodeCopy = NULL;
    // The module handle is a copy of the one kept at process attach: nothing to release.
    device->driverModule = NULL;
    if (device->context) CtxClose(device->context);
    device->context = NULL;
    PdevFreeRecord(device);
}

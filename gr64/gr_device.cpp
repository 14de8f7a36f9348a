// The device record's validity test, the per-device allocation list and the creation of a
// bare device record with its list.
#include "gr_device.h"
#include <string.h>

BOOL PdevIsValid(const PDEV* device)
{
    return device && device->magicHead == PDEV_MAGIC && device->magicTail == PDEV_MAGIC;
}

PdevAllocList* PdevAllocListCreate(void)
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

void PdevAllocListFree(PdevAllocList* list)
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

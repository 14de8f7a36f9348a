// Fuzz target: the hand-over of the document settings between the devmode copies of two
// devices, each copy holding the bytes its header claims (as the device keeps it), whatever
// sizes, section words and field values those bytes hold. No read or write may leave either
// copy, and the successor's copy ends with the length the old one claims.
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <vector>
#include "gr_device.h"

// A devmode copy from fuzz bytes: as many bytes as dmSize + dmDriverExtra claim, the rest zero.
static BYTE* MakeCopy(PDEV* device, const uint8_t* data, size_t size)
{
    if (size < offsetof(DEVMODEW, dmFields)) return NULL;
    uint16_t dmSize, extra;
    memcpy(&dmSize, data + offsetof(DEVMODEW, dmSize), 2);
    memcpy(&extra, data + offsetof(DEVMODEW, dmDriverExtra), 2);
    size_t claimed = (size_t)dmSize + extra;
    if (claimed < offsetof(DEVMODEW, dmFields)) return NULL;
    BYTE* copy = (BYTE*)PdevAlloc(device->allocList, claimed);
    if (!copy) return NULL;
    memset(copy, 0, claimed);
    memcpy(copy, data, size < claimed ? size : claimed);
    return copy;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    size_t split = ((size_t)data[0] << 8 | data[1]) % (size - 1);
    const uint8_t* first = data + 2;
    size_t firstSize = split, secondSize = size - 2 - split;
    PDEV* oldDevice = PdevCreateRecord(NULL);
    PDEV* newDevice = PdevCreateRecord(NULL);
    if (oldDevice && newDevice) {
        oldDevice->devmodeCopy = MakeCopy(oldDevice, first, firstSize);
        newDevice->devmodeCopy = MakeCopy(newDevice, first + firstSize, secondSize);
        if (oldDevice->devmodeCopy && newDevice->devmodeCopy) {
            uint16_t dmSize, extra;
            memcpy(&dmSize, oldDevice->devmodeCopy + offsetof(DEVMODEW, dmSize), 2);
            memcpy(&extra, oldDevice->devmodeCopy + offsetof(DEVMODEW, dmDriverExtra), 2);
            if (PdevTakeOverDevmode(newDevice, oldDevice->devmodeCopy)) {
                uint16_t newSize, newExtra;
                memcpy(&newSize, newDevice->devmodeCopy + offsetof(DEVMODEW, dmSize), 2);
                memcpy(&newExtra, newDevice->devmodeCopy + offsetof(DEVMODEW, dmDriverExtra), 2);
                if (newSize != dmSize || newExtra != extra) __builtin_trap();
            }
        }
    }
    PdevFreeRecord(oldDevice);
    PdevFreeRecord(newDevice);
    return 0;
}

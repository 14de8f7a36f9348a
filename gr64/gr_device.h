// The graphics library's device record (PDEV) and its per-device allocation list.
//
// One device record exists per device context; it is taken zero-filled from the device's own
// allocation list and recognised by the magic number in its first and last 32-bit words. Every
// block that lives as long as the device (the record itself, record blocks of the command
// writer, text buffers, ...) comes from the allocation list, so that disabling the device frees
// whatever remains in one sweep. The drawing code adds its own state fields here.
#pragma once
#include <windows.h>
#include "cmd_writer.h"

typedef struct _DriverContext DriverContext;

#define PDEV_MAGIC 0x19651013u

// stateFlags
#define PDEV_STATE_DOC_STARTED 0x4u
#define PDEV_STATE_OUTPUT_FAILED 0x8u      // a write to the output failed: the job is aborted
#define PDEV_STATE_PAGE_OPEN 0x8000u
#define PDEV_STATE_CONTINUED 0x100000u     // the document continues from a previous device

// printMethod value whose images are written in one piece.
#define PDEV_PRINT_METHOD_PLAIN_IMAGES 5

// A block of the allocation list: a link to the next older block, then the caller's bytes.
typedef struct _PdevAllocBlock {
    struct _PdevAllocBlock* older;
} PdevAllocBlock;

// Head of the allocation list: the most recent block.
typedef struct _PdevAllocList {
    PdevAllocBlock* newest;
} PdevAllocList;

static_assert(sizeof(PdevAllocList) == 8, "allocation list head is 8 bytes");
static_assert(sizeof(PdevAllocBlock) == 8, "allocation block link is 8 bytes");

typedef struct _PDEV {
    DWORD magicHead;               // PDEV_MAGIC
    DriverContext* context;        // the driver context opened for this device
    PdevAllocList* allocList;      // every block that lives as long as the device
    HANDLE printer;                // the queue handle given at device creation
    DWORD stateFlags;              // PDEV_STATE_*
    INT32 pageCount;               // pages begun in the current document
    INT16 rasterMode;              // non-zero: banded raster surface
    INT16 rawPassThrough;          // the job's first page goes out raw; its records are dropped
    DWORD machineTypeColor;        // the model prints colour
    DWORD colorMode;               // 1 monochrome, 2 colour
    DWORD printMethod;
    DWORD printMethodIs7;          // 1 when the print method is 7
    DWORD apiUseFlag;              // read at document start
    DWORD sendSettingsBlob;        // preview printing, read at document start
    CommandWriter writer;          // the command-record writer and its output binding
    DWORD magicTail;               // PDEV_MAGIC
} PDEV;

VPLX_BEGIN_DECLS

// A pointer is a device when it is not NULL and both magic words hold PDEV_MAGIC.
BOOL PdevIsValid(const PDEV* device);

// The allocation list: fixed global memory, not zero-filled.
PdevAllocList* PdevAllocListCreate(void);
// size + 8 bytes linked at the front of the list; the address behind the link, or NULL.
LPVOID PdevAlloc(PdevAllocList* list, SIZE_T size);
// Unlinks and frees the block with this user address; an address not in the list is left alone.
void PdevFreeBlock(PdevAllocList* list, LPVOID address);
// Frees every block and then the head.
void PdevAllocListFree(PdevAllocList* list);

// A device record with its own allocation list: zero-filled, both magic words set, the
// printer handle kept (also as the writer's) and the writer set up with an empty chain and no
// output. NULL when memory is short.
PDEV* PdevCreateRecord(HANDLE printer);
// Frees the device's allocation list, the record included.
void PdevFreeRecord(PDEV* device);

VPLX_END_DECLS

// The command writer: the per-device collector of inner command records and the single path
// through which every byte of the print stream leaves the graphics library.
//
// Records are reserved in place at the tail of a chain of blocks: the first block lives inside
// the device record, further blocks come from the device's allocation list with room for the
// record that needed them rounded up to a multiple of 10,240 bytes. A flush writes every block
// as one command-block record (0xF5) and gives the further blocks back; all output goes through
// OutWriteBytes in pieces of at most 4,096 bytes to the bound write function (the output
// library's DrvSplWritePrinter or an output filter's write entry, bound by the document code).
#pragma once
#include <stddef.h>
#include <windows.h>

typedef struct _PDEV PDEV;
typedef struct _DriverContext DriverContext;

#define CMD_BLOCK_QUANTUM 10240       // block data capacities are multiples of this
#define CMD_FLUSH_THRESHOLD 0x100000  // pending bytes above which a new block first flushes

// A block: header {next, write position, end} followed by its data.
typedef struct _CmdBlock {
    struct _CmdBlock* next;
    BYTE* writePos;
    BYTE* end;
} CmdBlock;

// The block that always heads the chain, inside the device record.
typedef struct _CmdFirstBlock {
    CmdBlock header;
    BYTE data[CMD_BLOCK_QUANTUM];
} CmdFirstBlock;

// Write entry of the output: (spool handle, bytes, length, written out) -> TRUE / FALSE; a
// successful write reports the whole length as written.
typedef BOOL(WINAPI* CmdWriteFunction)(HANDLE spoolHandle, LPVOID bytes, DWORD length, LPDWORD written);

typedef struct _CommandWriter {
    HANDLE printer;  // the device's printer handle
    PDEV* device;    // back pointer: allocation list and device state
    CmdFirstBlock firstBlock;
    CmdBlock* chainHead;
    CmdBlock* chainTail;             // receives the next record
    DWORD pending;                   // bytes reserved since the last flush
    INT32 recordCount;               // records reserved since the last flush
    HMODULE outputModule;            // the output library or the first output filter
    HANDLE spoolHandle;              // what the output's start of document returned
    CmdWriteFunction writeFunction;  // DrvSplWritePrinter or the filter's write entry
} CommandWriter;

static_assert(sizeof(CmdBlock) == 24, "block header is 24 bytes");
static_assert(offsetof(CmdFirstBlock, data) == sizeof(CmdBlock), "first block's data follows its header");

// A template writer of the header texts: (context, capacity, buffer, size out). With capacity 0
// and no buffer it reports the payload size; with a buffer it fills it (and may add a
// terminating zero behind the payload); a negative result is a failure.
typedef int (*OutTextWriter)(DriverContext* ctx, DWORD capacity, BYTE* buffer, DWORD* size);

VPLX_BEGIN_DECLS

// Sets up the writer of a new device: printer handle, back pointer, an empty chain and no
// output bound (bytes are dropped until the document code binds its output).
void CmdWriterInit(CommandWriter* w, PDEV* device, HANDLE printer);
// Binds (or with NULLs unbinds) the output: module, spool handle and write function. Without
// a module or a write function every write succeeds and drops its bytes.
void CmdWriterBindOutput(CommandWriter* w, HMODULE module, HANDLE spoolHandle, CmdWriteFunction write);

// Empties the chain: head and tail the first block, nothing pending.
void CmdBufReset(CommandWriter* w);
// Reserves `size` bytes (a multiple of 4, not 0) at the tail; their address, or NULL when no
// block can be had or the flush that had to come first failed. The bytes are not cleared.
BYTE* CmdBufReserve(CommandWriter* w, DWORD size);
// Ends the record being written at `end`: the tail's write position becomes `end` rounded up
// to a multiple of 4, giving back the rest of the reservation (the pending count keeps the
// whole reservation). An address outside the tail's written part is ignored.
void CmdBufEndRecord(CommandWriter* w, BYTE* end);
// Sends every block as a command-block record, frees the further blocks and empties the chain;
// the result is that of the sending. With nothing pending: TRUE and nothing written.
BOOL CmdBufFlush(CommandWriter* w);
// Frees every block behind the first one into the allocation list.
void CmdBufFreeBlocks(CommandWriter* w);
// TRUE while the command blocks are dropped: the first page of a raw pass-through job, which
// reaches the printer by another way.
BOOL CmdBufDropsOutput(const CommandWriter* w);

// The only path to the output: pieces of at most 4,096 bytes; a failed or short write sets
// the device's output-failed flag and returns FALSE.
BOOL OutWriteBytes(CommandWriter* w, const void* bytes, DWORD length);
// The 8-byte header of an outer record {type, 0, 0, 0, u32 length}.
BOOL OutWriteRecordHeader(CommandWriter* w, BYTE type, DWORD length);
// One text record whose payload the template writer produces (size pass, then fill pass).
BOOL OutWriteTextRecord(CommandWriter* w, DriverContext* ctx, BYTE type, OutTextWriter tpl);
// The job header (0xF3), the page header (0xF4) followed by the page-start record (0xF0), and
// the trailer (0xF1), each from its header template.
BOOL OutWriteJobHeader(CommandWriter* w, DriverContext* ctx);
BOOL OutWritePageHeader(CommandWriter* w, DriverContext* ctx);
BOOL OutWriteTrailer(CommandWriter* w, DriverContext* ctx);
// The page header text from any template writer, then the page-start record.
BOOL OutWritePageHeaderText(CommandWriter* w, DriverContext* ctx, OutTextWriter tpl);

VPLX_END_DECLS

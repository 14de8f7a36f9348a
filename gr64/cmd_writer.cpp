// The command writer's block chain (reserve, end a record, flush into command-block records)
// and the single output path with its 4,096-byte pieces.
#include "cmd_writer.h"
#include "gr_device.h"
#include "stream_records.h"

// Declared ahead of its code, which comes after its first use.
static BOOL CmdBufSendBlocks(CommandWriter* w);

static BYTE* BlockData(CmdBlock* b) { return (BYTE*)(b + 1); }

void CmdWriterInit(CommandWriter* w, PDEV* device, HANDLE printer)
{
    w->printer = printer;
    w->device = device;
    w->outputModule = NULL;
    w->spoolHandle = NULL;
    w->writeFunction = NULL;
    CmdBufReset(w);
}

void CmdWriterBindOutput(CommandWriter* w, HMODULE module, HANDLE spoolHandle, CmdWriteFunction write)
{
    w->outputModule = module;
    w->spoolHandle = spoolHandle;
    w->writeFunction = write;
}

void CmdBufReset(CommandWriter* w)
{
    CmdBlock* first = &w->firstBlock.header;
    first->next = NULL;
    first->writePos = w->firstBlock.data;
    first->end = w->firstBlock.data + sizeof w->firstBlock.data;
    w->chainHead = first;
    w->chainTail = first;
    w->pending = 0;
    w->recordCount = 0;
}

BYTE* CmdBufReserve(CommandWriter* w, DWORD size)
{
    // Every record is a multiple of 4 bytes, so that every record starts 4-byte aligned; an
    // empty record is refused (the block size computation needs at least one byte).
    if (size == 0 || (size & (CMD_RECORD_ALIGN - 1))) return NULL;
    if (!w->chainTail) CmdBufReset(w);
    CmdBlock* tail = w->chainTail;
    if ((SIZE_T)(tail->end - tail->writePos) <= size) {
        if (w->pending > CMD_FLUSH_THRESHOLD) {
            if (!CmdBufFlush(w)) return NULL;
            tail = w->chainTail;
        }
        if (!w->device || !w->device->allocList) return NULL;
        SIZE_T capacity = ((SIZE_T)(size - 1) / CMD_BLOCK_QUANTUM + 1) * CMD_BLOCK_QUANTUM;
        CmdBlock* block = (CmdBlock*)PdevAlloc(w->device->allocList, sizeof(CmdBlock) + capacity);
        if (!block) return NULL;
        block->next = NULL;
        block->writePos = BlockData(block);
        block->end = BlockData(block) + capacity;
        tail->next = block;
        w->chainTail = block;
        tail = block;
    }
    BYTE* p = tail->writePos;
    tail->writePos += size;
    // Saturates rather than wraps, so that a huge record still counts as pending.
    w->pending = w->pending > 0xFFFFFFFFu - size ? 0xFFFFFFFFu : w->pending + size;
    w->recordCount++;
    return p;
}

void CmdBufEndRecord(CommandWriter* w, BYTE* end)
{
    CmdBlock* tail = w->chainTail;
    if (!tail || !end) return;
    BYTE* start = BlockData(tail);
    // Only an end inside the part of the tail that was reserved can give bytes back.
    if (end < start || end > tail->writePos) return;
    SIZE_T used = StreamRoundUp4((SIZE_T)(end - start));
    if (start + used <= tail->writePos) tail->writePos = start + used;
}

BOOL CmdBufFlush(CommandWriter* w)
{
    if (w->pending == 0) return TRUE;
    BOOL ok = CmdBufSendBlocks(w);
    CmdBufFreeBlocks(w);
    CmdBufReset(w);
    return ok;
}

void CmdBufFreeBlocks(CommandWriter* w)
{
    CmdBlock* first = &w->firstBlock.header;
    CmdBlock* b = first->next;
    first->next = NULL;
    while (b) {
        CmdBlock* next = b->next;
        if (w->device) PdevFreeBlock(w->device->allocList, b);
        b = next;
    }
    w->chainTail = first;
}

BOOL CmdBufDropsOutput(const CommandWriter* w)
{
    const PDEV* device = w->device;
    return device && device->rawPassThrough && device->pageCount == 1;
}

// Writes each block of the chain as a command-block record (the first page of a raw
// pass-through job is dropped instead).
static BOOL CmdBufSendBlocks(CommandWriter* w)
{
    if (CmdBufDropsOutput(w)) return TRUE;
    for (CmdBlock* b = w->chainHead; b; b = b->next) {
        DWORD length = (DWORD)(b->writePos - BlockData(b));
        if (!OutWriteRecordHeader(w, STREAM_REC_COMMAND_BLOCK, length)) return FALSE;
        if (!OutWriteBytes(w, BlockData(b), length)) return FALSE;
    }
    return TRUE;
}

BOOL OutWriteBytes(CommandWriter* w, const void* bytes, DWORD length)
{
    if (!w->outputModule || !w->writeFunction) return TRUE;
    const BYTE* p = (const BYTE*)bytes;
    while (length > 0) {
        DWORD piece = length < STREAM_WRITE_PIECE_BYTES ? length : STREAM_WRITE_PIECE_BYTES;
        DWORD written = 0;
        BOOL ok = w->writeFunction(w->spoolHandle, (LPVOID)p, piece, &written);
        if (!ok || written != piece) {
            if (w->device) w->device->stateFlags |= PDEV_STATE_OUTPUT_FAILED;
            return FALSE;
        }
        p += piece;
        length -= piece;
    }
    return TRUE;
}

BOOL OutWriteRecordHeader(CommandWriter* w, BYTE type, DWORD length)
{
    BYTE header[STREAM_OUTER_HEADER_BYTES] = {type, 0, 0, 0};
    StreamPutU32(header, STREAM_OUTER_OFS_LENGTH, length);
    return OutWriteBytes(w, header, sizeof header);
}

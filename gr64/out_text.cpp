// Text records of the print stream: the payload comes from a template writer in two passes
// (size, then fill) into one buffer from the device's allocation list, behind the 8-byte
// outer header, and leaves through the single output path.
#include "cmd_writer.h"
#include "gr_device.h"
#include "stream_records.h"
#include <string.h>

// Room behind the payload for the terminating zero that a template writer adds (not sent).
#define OUT_TEXT_TERMINATOR_ROOM 4

BOOL OutWriteTextRecord(CommandWriter* w, DriverContext* ctx, BYTE type, OutTextWriter tpl)
{
    if (!tpl || !w->device || !w->device->allocList) return FALSE;
    DWORD size = 0;
    if (tpl(ctx, 0, NULL, &size) < 0) return FALSE;
    if (size > 0xFFFFFFFFu - STREAM_OUTER_HEADER_BYTES - OUT_TEXT_TERMINATOR_ROOM) return FALSE;
    SIZE_T bufferBytes = (SIZE_T)size + STREAM_OUTER_HEADER_BYTES + OUT_TEXT_TERMINATOR_ROOM;
    BYTE* buffer = (BYTE*)PdevAlloc(w->device->allocList, bufferBytes);
    if (!buffer) return FALSE;
    // Cleared, so that a payload shorter than its size pass never sends stale bytes.
    memset(buffer, 0, bufferBytes);
    BOOL ok = FALSE;
    DWORD filled = 0;
    if (tpl(ctx, size, buffer + STREAM_OUTER_HEADER_BYTES, &filled) >= 0 && filled <= size) {
        buffer[STREAM_OUTER_OFS_TYPE] = type;
        StreamPutU32(buffer, STREAM_OUTER_OFS_LENGTH, filled);
        ok = OutWriteBytes(w, buffer, filled + STREAM_OUTER_HEADER_BYTES);
    }
    PdevFreeBlock(w->device->allocList, buffer);
    return ok;
}

BOOL OutWritePageHeaderText(CommandWriter* w, DriverContext* ctx, OutTextWriter tpl)
{
    if (!OutWriteTextRecord(w, ctx, STREAM_REC_PAGE_HEADER, tpl)) return FALSE;
    return OutWriteRecordHeader(w, STREAM_REC_PAGE_START, 0);
}

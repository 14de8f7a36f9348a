// The three header text records of a job and its pages, each from its template writer.
#include "cmd_writer.h"
#include "stream_records.h"
#include "tpl_text.h"

BOOL OutWriteJobHeader(CommandWriter* w, DriverContext* ctx)
{
    return OutWriteTextRecord(w, ctx, STREAM_REC_JOB_HEADER, TplJobHeaderText);
}

BOOL OutWritePageHeader(CommandWriter* w, DriverContext* ctx) { return OutWritePageHeaderText(w, ctx, TplPageHeaderText); }

BOOL OutWriteTrailer(CommandWriter* w, DriverContext* ctx)
{
    return OutWriteTextRecord(w, ctx, STREAM_REC_TRAILER, TplPageEndText);
}

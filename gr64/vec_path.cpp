// Path records: a path object's subpaths as the printer's path record (17 with a curve, 18
// with lines only), one record for the whole path or, for the stroke of several subpaths with a
// closed figure, one per subpath; and the same subpath encoding for glyph outlines.
//
// The path is enumerated twice: the first pass measures every subpath (its segments, whether
// it is closed, its bytes) and checks the batches, the second writes into reservations of
// exactly the measured size, so no write ever goes beyond its record whatever the engine's
// curve count says.
#include "gr_draw.h"
#include <string.h>
#include <vector>
#include "cmd_encoders.h"
#include "stream_records.h"

#define VEC_SEG_LINE_BYTES 12
#define VEC_SEG_CURVE_BYTES 28
#define VEC_SUBPATH_HEAD_BYTES 12

namespace {

struct SubpathInfo {
    DWORD lines;
    DWORD curves;
    BOOL closed;
    DWORD bytes;  // count, start point and segments
};

// Where the second pass writes: a bounded byte range.
struct Out {
    BYTE* at;
    BYTE* end;
    bool overflow;
    void U32(UINT32 v)
    {
        if (end - at < 4) {
            overflow = true;
            return;
        }
        StreamPutU32(at, 0, v);
        at += 4;
    }
};

// Pass 1: the subpaths of the path; false for a path that cannot be encoded (no points, a
// batch outside a subpath, a Bezier run that is not a multiple of three, sizes beyond 32 bits).
bool MeasurePath(PATHOBJ* path, std::vector<SubpathInfo>* subpaths)
{
    PATHDATA pd;
    BOOL more;
    bool open = false;
    UINT64 total = 0;
    PATHOBJ_vEnumStart(path);
    do {
        more = PATHOBJ_bEnum(path, &pd);
        if (pd.count == 0 && !(pd.flags & PD_ENDSUBPATH)) {
            if (!more) break;
            continue;
        }
        if (pd.count && !pd.pptfx) return false;
        ULONG rest = pd.count;
        if (pd.flags & PD_BEGINSUBPATH) {
            if (rest == 0) return false;
            subpaths->push_back(SubpathInfo{0, 0, FALSE, VEC_SUBPATH_HEAD_BYTES});
            open = true;
            rest--;
        } else if (!open) {
            return false;
        }
        SubpathInfo& sp = subpaths->back();
        if (pd.flags & PD_BEZIERS) {
            if (rest % 3) return false;
            sp.curves += rest / 3;
            sp.bytes += rest / 3 * VEC_SEG_CURVE_BYTES;
        } else {
            sp.lines += rest;
            sp.bytes += rest * VEC_SEG_LINE_BYTES;
        }
        if (pd.flags & PD_CLOSEFIGURE) sp.closed = TRUE;
        if (pd.flags & PD_ENDSUBPATH) open = false;
        total += (UINT64)rest * VEC_SEG_CURVE_BYTES;
        if (total > 0x7FFFFFF0ull) return false;
    } while (more);
    return !subpaths->empty();
}

DWORD Weight(DWORD lines, DWORD curves, DWORD subpaths)
{
    DWORD w = 3 * lines + 7 * curves + 3 * (subpaths - 1) + 3;
    return subpaths > 1 ? w + 1 : w;
}

// Pass 2: the subpaths' bytes, each coordinate shifted by (dx, dy). With `perSubpath`,
// `begin` is called at each subpath start and gives the range of that subpath's record; the
// subpath index is passed. False when a write would leave its range.
typedef bool (*BeginFn)(void* ctx, size_t index, Out* out);

bool WriteSubpaths(PATHOBJ* path, Out* out, LONG dx, LONG dy, BeginFn begin, void* ctx)
{
    PATHDATA pd;
    BOOL more;
    BYTE* countAt = NULL;
    UINT32 segments = 0;
    size_t index = 0;
    PATHOBJ_vEnumStart(path);
    do {
        more = PATHOBJ_bEnum(path, &pd);
        if (pd.count == 0 && !(pd.flags & PD_ENDSUBPATH)) {
            if (!more) break;
            continue;
        }
        const POINTFIX* p = pd.pptfx;
        ULONG n = pd.count;
        if (pd.flags & PD_BEGINSUBPATH) {
            if (begin && !begin(ctx, index, out)) return false;
            index++;
            countAt = out->at;
            segments = 0;
            out->U32(0);
            out->U32((UINT32)(p[0].x + dx));
            out->U32((UINT32)(p[0].y + dy));
            p++;
            n--;
        }
        if (pd.flags & PD_BEZIERS) {
            for (ULONG i = 0; i + 2 < n; i += 3, segments++) {
                out->U32(1);
                for (int k = 0; k < 3; k++) {
                    out->U32((UINT32)(p[i + k].x + dx));
                    out->U32((UINT32)(p[i + k].y + dy));
                }
            }
        } else {
            for (ULONG i = 0; i < n; i++, segments++) {
                out->U32(0);
                out->U32((UINT32)(p[i].x + dx));
                out->U32((UINT32)(p[i].y + dy));
            }
        }
        if (out->overflow) return false;
        if ((pd.flags & PD_ENDSUBPATH) && countAt) StreamPutU32(countAt, 0, segments);
    } while (more);
    return !out->overflow;
}

RECTL DeviceBounds(PATHOBJ* path)
{
    RECTFX fx;
    PATHOBJ_vGetBounds(path, &fx);
    return RECTL{fx.xLeft >> 4, fx.yTop >> 4, fx.xRight >> 4, fx.yBottom >> 4};
}

void PutHeader(BYTE* rec, bool curves, BYTE flags, DWORD size, const RECTL* bounds, DWORD weight)
{
    memset(rec, 0, CMD_PATH_OFS_DATA);
    rec[0] = curves ? CMD_OP_PATH_CURVES : CMD_OP_PATH_LINES;
    rec[CMD_PATH_OFS_FLAGS] = flags;
    StreamPutU32(rec, CMD_OFS_SIZE, size);
    StreamPutRect(rec, CMD_OFS_RECT, bounds);
    StreamPutU32(rec, CMD_PATH_OFS_WEIGHT, weight);
}

// One record per subpath: each reserved when its subpath begins.
struct PerSubpath {
    PDEV* device;
    PATHOBJ* path;
    const std::vector<SubpathInfo>* subpaths;
    INT32 mode;
    RECTL bounds;
    bool curveSeen;
    BYTE* first;
};

bool BeginSubpathRecord(void* ctx, size_t index, Out* out)
{
    PerSubpath* ps = (PerSubpath*)ctx;
    const SubpathInfo& sp = (*ps->subpaths)[index];
    DWORD size = CMD_PATH_OFS_DATA + sp.bytes;
    BYTE* rec = CmdBufReserve(&ps->device->writer, size);
    if (!rec) return false;
    ps->curveSeen = ps->curveSeen || sp.curves > 0;
    PutHeader(rec, ps->curveSeen, (BYTE)(ps->mode | (sp.closed ? VEC_PATH_CLOSED : 0)), size, &ps->bounds,
              3 * sp.lines + 7 * sp.curves + 3);
    if (!ps->first) ps->first = rec;
    out->at = rec + CMD_PATH_OFS_DATA;
    out->end = rec + size;
    return true;
}

}  // namespace

BOOL VecPathWithinLimit(const PDEV* device, const PATHOBJ* path)
{
    return !(device->pathCurveLimit && path && path->cCurves > VEC_CURVE_LIMIT);
}

BYTE* VecPathRecord(PDEV* device, PATHOBJ* path, INT32 mode)
{
    if (!device || !path) return NULL;
    std::vector<SubpathInfo> subpaths;
    try {
        if (!MeasurePath(path, &subpaths)) return NULL;
    } catch (...) {
        return NULL;
    }
    DWORD lines = 0, curves = 0, data = 0;
    BOOL closed = FALSE;
    for (const SubpathInfo& sp : subpaths) {
        lines += sp.lines;
        curves += sp.curves;
        data += sp.bytes;
        closed = closed || sp.closed;
    }
    RECTL bounds = DeviceBounds(path);
    if (mode == VEC_MODE_STROKE && closed && subpaths.size() > 1) {
        PerSubpath ps = {device, path, &subpaths, mode, bounds, false, NULL};
        Out out = {NULL, NULL, false};
        if (!WriteSubpaths(path, &out, 0, 0, BeginSubpathRecord, &ps)) return NULL;
        return ps.first;
    }
    DWORD size = CMD_PATH_OFS_DATA + data;
    BYTE* rec = CmdBufReserve(&device->writer, size);
    if (!rec) return NULL;
    BYTE flags = (BYTE)mode;
    if (closed) flags |= VEC_PATH_CLOSED;
    if (subpaths.size() > 1) flags |= VEC_PATH_SUBPATHS;
    PutHeader(rec, curves > 0, flags, size, &bounds, Weight(lines, curves, (DWORD)subpaths.size()));
    Out out = {rec + CMD_PATH_OFS_DATA, rec + size, false};
    if (!WriteSubpaths(path, &out, 0, 0, NULL, NULL)) {
        // Cannot happen for a path that measured right; the record is still whole.
        memset(rec + CMD_PATH_OFS_DATA, 0, data);
        return NULL;
    }
    CmdBufEndRecord(&device->writer, out.at);
    return rec;
}

BYTE* VecGlyphPathAlloc(PDEV* device, ULONG curves, DWORD* size)
{
    if (!device || !size || curves > (0x7FFFFFF0u - 16) / VEC_PATH_BYTES_PER_CURVE) return NULL;
    DWORD bytes = curves * VEC_PATH_BYTES_PER_CURVE + 16;
    BYTE* buffer = (BYTE*)PdevAlloc(device->allocList, bytes);
    if (!buffer) return NULL;
    memset(buffer, 0, bytes);
    *size = bytes;
    return buffer;
}

DWORD VecGlyphPathData(PDEV* device, PATHOBJ* path, INT32* closed, BYTE* buffer, DWORD capacity, LONG dx, LONG dy)
{
    if (closed) *closed = 0;
    if (!path || !buffer || capacity < 4) return 0;
    std::vector<SubpathInfo> subpaths;
    try {
        if (!MeasurePath(path, &subpaths)) return 0;
    } catch (...) {
        return 0;
    }
    DWORD lines = 0, curves = 0;
    UINT64 data = 4;
    BOOL anyClosed = FALSE;
    for (const SubpathInfo& sp : subpaths) {
        lines += sp.lines;
        curves += sp.curves;
        data += sp.bytes;
        anyClosed = anyClosed || sp.closed;
    }
    if (data > capacity) return 0;
    StreamPutU32(buffer, 0, Weight(lines, curves, (DWORD)subpaths.size()));
    Out out = {buffer + 4, buffer + capacity, false};
    if (!WriteSubpaths(path, &out, dx, dy, NULL, NULL)) return 0;
    if (closed) *closed = anyClosed ? 1 : 0;
    return (DWORD)(out.at - buffer);
}

// The check of a block's condition-program section: every program in it well formed, one
// after the other, and where each one starts.
//
// The section is a run of 4-byte ops. Each program is a sequence of pushes (ITEM, CONST) and
// operators closed by its END op, at most DESC_PROGRAM_MAX_OPS ops long; it starts at a multiple
// of 8 bytes, so a program of odd length is followed by one zero op of padding. A program is
// well formed when, counting the values its ops leave, every push keeps the count below
// DESC_PROGRAM_MAX_VALUES, every operator (NOT included: it is counted as taking two values and
// leaving one, as the description compiler counts it) finds two values, and END exactly one:
// after each op but END the count is at least 1, after END it is 0.
//
// That last form needs no walk of program by program: the count is a running sum over the
// whole section (push +1, operator and END -1, padding 0) that must be 0 after
// every END and padding op, at least 1 after every other op and below the value limit
// everywhere. On processors with 256-bit integer lanes (chosen at run time) 32 ops are reduced
// to a byte each for their kind and argument, classified and summed at once; only the program
// lengths come from a mask per 32 ops. Elsewhere, and for the last ops of a section, the same
// rules run op by op. With 512-bit lanes and byte masks, 64 ops a step, the classes held as a
// bit per op.
#include "desc_image_kinds.h"
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#if !defined(__clang__)
// GCC takes the undefined lanes of its own 512-bit helpers for uninitialised data.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#define PROGRAMS_WIDE 1
#endif

namespace {

// Where a scan stands between two ops: the running count, the ops of the program so far, and
// whether the next op must be the padding after an END.
struct ScanState {
    INT32 values;
    UINT32 run;
    BOOL expectPad;
};

// Unit u closes a program: the next one may start at unit u + 1.
inline void MarkEnd(BYTE* starts, UINT64 unit) { starts[unit + 1] = 1; }

// The rules op by op for ops [first, count) of the section; FALSE on the first op that breaks
// one.
BOOL ScanOps(const BYTE* ops, UINT64 first, UINT64 count, ScanState* state, BYTE* starts)
{
    INT32 values = state->values;
    UINT32 run = state->run;
    BOOL expectPad = state->expectPad;
    for (UINT64 i = first; i < count; i++) {
        UINT32 word = DescReadU32(ops + 4 * i);
        INT16 kind = (INT16)(word & 0xFFFFu);
        UINT16 argument = (UINT16)(word >> 16);
        if (expectPad) {
            if (word) return FALSE;
            expectPad = FALSE;
            MarkEnd(starts, i / 2);
            continue;
        }
        if (++run > DESC_PROGRAM_MAX_OPS) return FALSE;
        if (kind == DESC_OP_ITEM || kind == DESC_OP_CONST) {
            if (++values >= DESC_PROGRAM_MAX_VALUES) return FALSE;
        } else if (kind != DESC_OP_APPLY) {
            return FALSE;
        } else if (argument == DESC_OPR_END) {
            if (values != 1) return FALSE;
            values = 0;
            run = 0;
            if (i & 1) MarkEnd(starts, i / 2);
            else expectPad = TRUE;
        } else if (argument >= DESC_OPR_EQ && argument <= DESC_OPR_LE) {
            if (values < 2) return FALSE;
            values--;
        } else {
            return FALSE;
        }
    }
    state->values = values;
    state->run = run;
    state->expectPad = expectPad;
    return TRUE;
}

BOOL Finish(const ScanState* s) { return s->values == 0 && s->run == 0 && !s->expectPad; }

#if PROGRAMS_WIDE
// 32 ops a step. Each op becomes two bytes, its kind and its argument saturated to -128..127
// (every value outside stays invalid: 127 and -128 are no kind and no operator, and only an
// argument of exactly 0 is padding); pushes take any argument, so theirs is not looked at.
__attribute__((target("avx2"))) BOOL ScanWide(const BYTE* ops, UINT64 count, BYTE* starts)
{
    const UINT64 steps = count / 32;
    const __m256i zero = _mm256_setzero_si256(), low = _mm256_set1_epi16(0x00FF);
    const __m256i item = _mm256_set1_epi8(DESC_OP_ITEM), constant = _mm256_set1_epi8(DESC_OP_CONST);
    const __m256i apply = _mm256_set1_epi8(DESC_OP_APPLY);
    const __m256i opEnd = _mm256_set1_epi8(DESC_OPR_END);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i byte15 = _mm256_set1_epi8(15);
    __m256i carry = zero;  // the count before the step, in every lane
    __m256i good = _mm256_set1_epi8(-1);
    UINT32 run = 0;  // ops of the open program before the step
    for (UINT64 step = 0; step < steps; step++) {
        const __m256i* p = (const __m256i*)(ops + 128 * step);
        __m256i q0 = _mm256_loadu_si256(p), q1 = _mm256_loadu_si256(p + 1);
        __m256i q2 = _mm256_loadu_si256(p + 2), q3 = _mm256_loadu_si256(p + 3);
        // Kind and argument bytes of each op, then the kinds and the arguments apart; packing
        // works per 128-bit half, the permute restores the op order.
        __m256i a = _mm256_packs_epi16(q0, q1), b = _mm256_packs_epi16(q2, q3);
        __m256i kind = _mm256_packus_epi16(_mm256_and_si256(a, low), _mm256_and_si256(b, low));
        __m256i arg = _mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8));
        kind = _mm256_permutevar8x32_epi32(kind, order);
        arg = _mm256_permutevar8x32_epi32(arg, order);

        __m256i push = _mm256_or_si256(_mm256_cmpeq_epi8(kind, item), _mm256_cmpeq_epi8(kind, constant));
        __m256i isApply = _mm256_cmpeq_epi8(kind, apply);
        __m256i isEnd = _mm256_and_si256(isApply, _mm256_cmpeq_epi8(arg, opEnd));
        // Operators: EQ (1) to LE (9), NOT among them.
        __m256i binary = _mm256_and_si256(isApply,
                                          _mm256_and_si256(_mm256_cmpgt_epi8(arg, zero), _mm256_cmpgt_epi8(opEnd, arg)));
        __m256i pad = _mm256_cmpeq_epi8(_mm256_or_si256(kind, arg), zero);
        __m256i live = _mm256_or_si256(push, binary);
        __m256i term = _mm256_or_si256(isEnd, pad);
        // No other op, and padding only right after an END in an even lane.
        good = _mm256_and_si256(good, _mm256_or_si256(live, term));
        good = _mm256_and_si256(good, _mm256_cmpeq_epi8(pad, _mm256_slli_epi16(isEnd, 8)));

        // The running count: +1 for a push, -1 for an operator or END; the low half's
        // total is carried into the high half, the step's total into the next step.
        __m256i sum = _mm256_sub_epi8(_mm256_or_si256(binary, isEnd), push);
        sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 1));
        sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 2));
        sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 4));
        sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 8));
        __m256i half = _mm256_shuffle_epi8(sum, byte15);
        sum = _mm256_add_epi8(sum, _mm256_add_epi8(carry, _mm256_permute2x128_si256(half, half, 0x08)));
        carry = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(sum, byte15), 0xFF);
        // At least 1 after a live op, 0 after END and padding, never negative: a count past
        // 127 wraps to a negative byte.
        good = _mm256_and_si256(good, _mm256_cmpeq_epi8(_mm256_cmpgt_epi8(sum, zero), live));
        good = _mm256_andnot_si256(_mm256_cmpgt_epi8(zero, sum), good);

        // Units whose second op closes a program (the high byte of each op pair): a program may
        // start at the unit after each.
        __m256i units = _mm256_packs_epi16(_mm256_srai_epi16(term, 8), zero);
        _mm_storeu_si128((__m128i*)(starts + 16 * step + 1), _mm256_castsi256_si128(_mm256_permute4x64_epi64(units, 0x08)));
        UINT32 t = (UINT32)_mm256_movemask_epi8(term);
        if (!t) {
            run += 32;
            if (run > DESC_PROGRAM_MAX_OPS) return FALSE;
            continue;
        }
        if (run + (UINT32)__builtin_ctz(t) + 1 > DESC_PROGRAM_MAX_OPS) return FALSE;
        run = (UINT32)__builtin_clz(t);  // the ops after the last terminator
    }
    if (~(UINT32)_mm256_movemask_epi8(good)) return FALSE;
    // The ops after the last whole step, op by op from where the steps left off.
    ScanState s = {(INT32)(INT8)_mm_cvtsi128_si32(_mm256_castsi256_si128(carry)), run, FALSE};
    return ScanOps(ops, 32 * steps, count, &s, starts) && Finish(&s);
}

// 64 ops a step, the same rules on 512-bit lanes with a bit per op: the classes are masks, the
// running count is summed in bytes within each 128-bit quarter and carried across them.
__attribute__((target("avx512f,avx512bw"))) BOOL ScanWider(const BYTE* ops, UINT64 count, BYTE* starts)
{
    typedef unsigned long long Bits;
    const UINT64 steps = count / 64;
    const __m512i zero = _mm512_setzero_si512(), low = _mm512_set1_epi16(0x00FF), one = _mm512_set1_epi8(1);
    const __m512i item = _mm512_set1_epi8(DESC_OP_ITEM), constant = _mm512_set1_epi8(DESC_OP_CONST);
    const __m512i apply = _mm512_set1_epi8(DESC_OP_APPLY);
    const __m512i opEnd = _mm512_set1_epi8(DESC_OPR_END);
    // Packing works per quarter: dword 4i + j holds ops 16j + 4i to 16j + 4i + 3.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m512i byte15 = _mm512_set1_epi8(15);
    const __m512i upOne = _mm512_setr_epi64(0, 0, 0, 1, 2, 3, 4, 5), upTwo = _mm512_setr_epi64(0, 0, 0, 0, 0, 1, 2, 3);
    const Bits evens = 0x5555555555555555ull;
    __m512i carry = zero;  // the count before the step, in every byte
    Bits good = ~0ull;
    UINT32 run = 0;  // ops of the open program before the step
    for (UINT64 step = 0; step < steps; step++) {
        const BYTE* p = ops + 256 * step;
        __m512i q0 = _mm512_loadu_si512(p), q1 = _mm512_loadu_si512(p + 64);
        __m512i q2 = _mm512_loadu_si512(p + 128), q3 = _mm512_loadu_si512(p + 192);
        __m512i a = _mm512_packs_epi16(q0, q1), b = _mm512_packs_epi16(q2, q3);
        __m512i kind = _mm512_packus_epi16(_mm512_and_si512(a, low), _mm512_and_si512(b, low));
        __m512i arg = _mm512_packus_epi16(_mm512_srli_epi16(a, 8), _mm512_srli_epi16(b, 8));
        kind = _mm512_permutexvar_epi32(order, kind);
        arg = _mm512_permutexvar_epi32(order, arg);

        const Bits push = _mm512_cmpeq_epi8_mask(kind, item) | _mm512_cmpeq_epi8_mask(kind, constant);
        const Bits isApply = _mm512_cmpeq_epi8_mask(kind, apply);
        const Bits isEnd = isApply & _mm512_cmpeq_epi8_mask(arg, opEnd);
        const Bits binary = isApply & _mm512_cmpgt_epi8_mask(arg, zero) & _mm512_cmpgt_epi8_mask(opEnd, arg);
        const Bits pad = _mm512_testn_epi8_mask(_mm512_or_si512(kind, arg), _mm512_or_si512(kind, arg));
        const Bits live = push | binary;
        const Bits term = isEnd | pad;
        good &= live | term;
        good &= ~(pad ^ ((isEnd & evens) << 1));

        __m512i sum = _mm512_sub_epi8(_mm512_maskz_mov_epi8(push, one), _mm512_maskz_mov_epi8(binary | isEnd, one));
        sum = _mm512_add_epi8(sum, _mm512_bslli_epi128(sum, 1));
        sum = _mm512_add_epi8(sum, _mm512_bslli_epi128(sum, 2));
        sum = _mm512_add_epi8(sum, _mm512_bslli_epi128(sum, 4));
        sum = _mm512_add_epi8(sum, _mm512_bslli_epi128(sum, 8));
        // Each quarter's total, summed over the quarters before it.
        __m512i total = _mm512_shuffle_epi8(sum, byte15);
        total = _mm512_add_epi8(total, _mm512_maskz_permutexvar_epi64(0xFC, upOne, total));
        total = _mm512_add_epi8(total, _mm512_maskz_permutexvar_epi64(0xF0, upTwo, total));
        sum = _mm512_add_epi8(sum, _mm512_add_epi8(carry, _mm512_maskz_permutexvar_epi64(0xFC, upOne, total)));
        carry = _mm512_shuffle_i64x2(_mm512_shuffle_epi8(sum, byte15), _mm512_shuffle_epi8(sum, byte15), 0xFF);
        good &= ~(_mm512_cmpgt_epi8_mask(sum, zero) ^ live);
        good &= ~_mm512_cmplt_epi8_mask(sum, zero);

        // Units whose second op closes a program: a program may start at the unit after each.
        const __m512i closes = _mm512_srli_epi16(_mm512_movm_epi8(term), 8);
        _mm256_storeu_si256((__m256i*)(starts + 32 * step + 1), _mm512_cvtepi16_epi8(closes));
        if (!term) {
            run += 64;
            if (run > DESC_PROGRAM_MAX_OPS) return FALSE;
            continue;
        }
        if (run + (UINT32)__builtin_ctzll(term) + 1 > DESC_PROGRAM_MAX_OPS) return FALSE;
        run = (UINT32)__builtin_clzll(term);
    }
    if (~good) return FALSE;
    // The depth carried out of the last unit is the carry's first byte (read through memory: GCC 12
    // takes the 512-to-128-bit cast for a read of an uninitialised value).
    INT8 carried[64];
    _mm512_storeu_si512(carried, carry);
    ScanState s = {(INT32)carried[0], run, FALSE};
    return ScanOps(ops, 64 * steps, count, &s, starts) && Finish(&s);
}

bool WideAvailable(void)
{
    static int known = -1;
    if (known < 0) known = __builtin_cpu_supports("avx2") ? 1 : 0;
    return known == 1;
}

bool WiderAvailable(void)
{
    static int known = -1;
    if (known < 0) known = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") ? 1 : 0;
    return known == 1;
}
#endif

}  // namespace

// A section is a whole number of units; the first program starts at its first unit.
static BOOL BeginSection(UINT64 bytes, BYTE* starts)
{
    if (bytes % 8) return FALSE;
    starts[0] = bytes != 0;
    return TRUE;
}

BOOL DescScanProgramsPortable(const BYTE* ops, UINT64 bytes, BYTE* starts)
{
    ScanState s = {0, 0, FALSE};
    return BeginSection(bytes, starts) && ScanOps(ops, 0, bytes / 4, &s, starts) && Finish(&s);
}

BOOL DescScanPrograms256(const BYTE* ops, UINT64 bytes, BYTE* starts)
{
#if PROGRAMS_WIDE
    if (WideAvailable()) return BeginSection(bytes, starts) && ScanWide(ops, bytes / 4, starts);
#endif
    return DescScanProgramsPortable(ops, bytes, starts);
}

BOOL DescScanPrograms(const BYTE* ops, UINT64 bytes, BYTE* starts)
{
#if PROGRAMS_WIDE
    if (WiderAvailable()) return BeginSection(bytes, starts) && ScanWider(ops, bytes / 4, starts);
#endif
    return DescScanPrograms256(ops, bytes, starts);
}

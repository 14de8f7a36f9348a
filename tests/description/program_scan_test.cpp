// The check of a block's program section, in its three forms (64 and 32 ops a step where the
// processor has them, and op by op), against a walk of program by program with the validator the parser
// uses: same verdict and, for a good section, the same program starts. Cases are placed after
// fillers of every length up to a vector step and more, so each op lands in every lane and
// across the step boundaries.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "description/desc_image_kinds.h"

namespace {

typedef std::vector<UINT32> Ops;

UINT32 Op(UINT16 kind, UINT16 argument) { return (UINT32)kind | (UINT32)argument << 16; }
const UINT32 kEnd = Op(DESC_OP_APPLY, DESC_OPR_END);
const UINT32 kItem = Op(DESC_OP_ITEM, 8);
const UINT32 kConst = Op(DESC_OP_CONST, 2);

// The reference: each program measured by the parser's validator from where the last one
// ended, an odd-length one followed by a zero op.
bool Reference(const Ops& ops, std::vector<BYTE>* starts)
{
    starts->assign(ops.size() / 2 + 1, 0);
    if (ops.size() % 2) return false;
    size_t at = 0;
    while (at < ops.size()) {
        (*starts)[at / 2] = 1;
        UINT32 maxOps = (UINT32)std::min<size_t>(ops.size() - at, DESC_PROGRAM_MAX_OPS);
        UINT32 length = DescMeasureProgram((const ConditionProgram*)(const void*)&ops[at], maxOps) / 4;
        if (!length) return false;
        at += length;
        if (length % 2 && ops[at++] != 0) return false;
    }
    if (!ops.empty()) (*starts)[ops.size() / 2] = 1;
    return true;
}

typedef BOOL (*ScanFn)(const BYTE*, UINT64, BYTE*);
const struct {
    const char* name;
    ScanFn scan;
} kScans[] = {{"vector", DescScanPrograms}, {"32 ops a step", DescScanPrograms256}, {"op by op", DescScanProgramsPortable}};

// Both forms agree with the reference on ops; returns the reference's verdict.
bool ExpectAgree(const Ops& ops)
{
    std::vector<BYTE> want;
    bool ok = Reference(ops, &want);
    for (const auto& s : kScans) {
        SCOPED_TRACE(s.name);
        std::vector<BYTE> got(ops.size() / 2 + 1, 0);
        BOOL result = s.scan((const BYTE*)ops.data(), ops.size() * 4, got.data());
        EXPECT_EQ(result != 0, ok);
        if (ok && result) {
            // Where programs start (the one-past-the-end byte is of no use to callers).
            for (size_t u = 0; u + 1 < got.size(); u++) EXPECT_EQ(got[u] != 0, want[u] != 0) << "unit " << u;
        }
    }
    return ok;
}

// Fillers of `count` ops made of well-formed programs (with their padding).
Ops Filler(size_t count)
{
    Ops ops;
    while (ops.size() + 4 <= count) ops.insert(ops.end(), {kItem, kConst, Op(DESC_OP_APPLY, DESC_OPR_EQ), kEnd});
    if (ops.size() + 2 <= count) ops.insert(ops.end(), {kConst, kEnd});
    return ops;
}

Ops Pushes(size_t n)
{
    Ops ops;
    for (size_t i = 0; i < n; i++) ops.push_back(i % 2 ? kItem : kConst);
    return ops;
}

// n pushes folded by n - 1 ANDs.
Ops Folded(size_t n)
{
    Ops ops = Pushes(n);
    for (size_t i = 1; i < n; i++) ops.push_back(Op(DESC_OP_APPLY, DESC_OPR_AND));
    ops.push_back(kEnd);
    if (ops.size() % 2) ops.push_back(0);
    return ops;
}

TEST(ProgramScanTest, CasesAgreeWithTheValidatorInEveryLane)
{
    const UINT32 apply = DESC_OP_APPLY;
    struct Case {
        const char* name;
        Ops ops;
        bool good;
    };
    std::vector<Case> cases = {
        {"one push", {kConst, kEnd}, true},
        // Every operator, NOT included, counts as taking two values and leaving one, so a well
        // formed program has one push more than operators and an even length: a NOT after one
        // value, or an odd program with its zero op, is no longer well formed.
        {"odd length with its zero op", {kItem, Op(apply, DESC_OPR_NOT), kEnd, 0}, false},
        {"not after two values", {kItem, kConst, Op(apply, DESC_OPR_NOT), kEnd}, true},
        {"not after two values, then an operator", {kItem, kConst, Op(apply, DESC_OPR_NOT), Op(apply, 3), kEnd, 0}, false},
        {"every operator",
         {kItem,        kConst, Op(apply, 1), kConst, Op(apply, 2), kConst, Op(apply, 3), kConst, Op(apply, 4), kConst,
          Op(apply, 5), kConst, Op(apply, 6), kConst, Op(apply, 7), kConst, Op(apply, 8), kConst, Op(apply, 9), kEnd},
         true},
        {"push with a large argument", {Op(DESC_OP_CONST, 0xFFFF), Op(DESC_OP_ITEM, 0x8000), Op(apply, 1), kEnd}, true},
        {"padding not zero", {kItem, Op(apply, DESC_OPR_NOT), kEnd, kConst}, false},
        {"padding with a high argument only", {kConst, Op(apply, DESC_OPR_NOT), kEnd, Op(0, 0x8000)}, false},
        {"padding with a kind only", {kConst, Op(apply, DESC_OPR_NOT), kEnd, Op(0x0100, 0)}, false},
        {"zero op where no padding belongs", {kConst, kEnd, 0, 0}, false},
        {"end without a value", {kEnd, 0}, false},
        {"end with two values", {kConst, kConst, kEnd, 0}, false},
        {"binary operator with one value", {kConst, Op(apply, DESC_OPR_EQ), kEnd, 0}, false},
        {"not without a value", {Op(apply, DESC_OPR_NOT), kConst, kEnd, 0}, false},
        {"operator 0", {kConst, kConst, Op(apply, 0), kEnd}, false},
        {"operator 11", {kConst, kConst, Op(apply, 11), kEnd}, false},
        {"operator 0x0101", {kConst, kConst, Op(apply, 0x0101), kEnd}, false},
        {"operator 0x8001", {kConst, kConst, Op(apply, 0x8001), kEnd}, false},
        {"end with a high byte", {kConst, Op(apply, 0x010A)}, false},
        {"kind 0 with an argument", {kConst, kConst, Op(0, 1), kEnd}, false},
        {"kind 4", {kConst, Op(4, 0)}, false},
        {"kind 0x0101", {Op(0x0101, 0), kEnd}, false},
        {"kind 0x0103", {kConst, Op(0x0103, DESC_OPR_END)}, false},
        {"negative kind", {kConst, Op(0x8003, DESC_OPR_END)}, false},
        {"section ends inside a program", {kConst, kConst}, false},
        {"127 values", Folded(DESC_PROGRAM_MAX_VALUES - 1), true},
        {"128 values", Folded(DESC_PROGRAM_MAX_VALUES), false},
    };
    // The longest program, and one of the next length that is well formed but for its length
    // (two ops more: a program of one op more would have an odd length).
    Ops longest = {kConst};
    while (longest.size() + 2 < DESC_PROGRAM_MAX_OPS) longest.insert(longest.end(), {kItem, Op(apply, DESC_OPR_NOT)});
    longest.push_back(kEnd);
    ASSERT_EQ(longest.size(), (size_t)DESC_PROGRAM_MAX_OPS);
    cases.push_back({"longest program", longest, true});
    Ops tooLong = longest;
    tooLong.insert(tooLong.begin() + 1, {kItem, Op(apply, DESC_OPR_NOT)});
    cases.push_back({"two ops too long", tooLong, false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t fill = 0; fill <= 70; fill += 2) {
            SCOPED_TRACE(fill);
            for (size_t after : {0, 2, 33, 64}) {
                Ops ops = Filler(fill);
                ops.insert(ops.end(), c.ops.begin(), c.ops.end());
                Ops tail = Filler(after);
                ops.insert(ops.end(), tail.begin(), tail.end());
                EXPECT_EQ(ExpectAgree(ops), c.good);
            }
        }
    }
}

TEST(ProgramScanTest, EmptyAndOddSizedSections)
{
    for (const auto& s : kScans) {
        SCOPED_TRACE(s.name);
        BYTE starts[2] = {7, 7};
        Ops ops = {kConst, kEnd};
        EXPECT_TRUE(s.scan((const BYTE*)ops.data(), 0, starts));
        EXPECT_EQ(starts[0], 0);  // no program starts in an empty section
        EXPECT_FALSE(s.scan((const BYTE*)ops.data(), 4, starts));
        EXPECT_FALSE(s.scan((const BYTE*)ops.data(), 12, starts));
    }
}

// Sections of well-formed programs with a few ops replaced by words from a small set that
// covers every class and the saturation edges: the two forms and the reference agree.
TEST(ProgramScanTest, EditedSectionsAgreeWithTheValidator)
{
    const UINT32 apply = DESC_OP_APPLY;
    const UINT32 words[] = {0,
                            kEnd,
                            kItem,
                            kConst,
                            Op(apply, DESC_OPR_NOT),
                            Op(apply, 1),
                            Op(apply, 9),
                            Op(apply, 0),
                            Op(apply, 11),
                            Op(apply, 0x7F05),
                            Op(apply, 0xFF0A),
                            Op(0, 0x8000),
                            Op(0x0100, 0),
                            Op(0xFF02, 5),
                            Op(0x0083, DESC_OPR_END),
                            Op(DESC_OP_CONST, 0x8000)};
    std::mt19937 random(16);
    int good = 0, bad = 0;
    for (int round = 0; round < 3000; round++) {
        Ops ops;
        size_t programs = random() % 24;
        for (size_t p = 0; p < programs; p++) {
            Ops one = Folded(1 + random() % 6);
            if (random() % 4 == 0) one = Ops{kConst, kItem, Op(apply, DESC_OPR_NOT), kEnd};
            ops.insert(ops.end(), one.begin(), one.end());
        }
        size_t edits = ops.empty() ? 0 : random() % 3;
        for (size_t e = 0; e < edits; e++) ops[random() % ops.size()] = words[random() % (sizeof words / sizeof words[0])];
        if (random() % 8 == 0 && !ops.empty()) ops.resize(ops.size() - 2);
        SCOPED_TRACE(round);
        (ExpectAgree(ops) ? good : bad)++;
    }
    // Both verdicts are well represented.
    EXPECT_GT(good, 500);
    EXPECT_GT(bad, 500);
}

}  // namespace

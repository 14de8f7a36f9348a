// Devmode conversion and the sheet commit: conversions between the public sizes of NT 3.51,
// NT 4 and 2000 and later, buffers too small for them, the copy into a caller's output devmode,
// the queue's stored devmode, the result copy of a document-properties call, and what applying
// a property sheet does.
#include "merge_fixture.h"
#include <vplxplat.h>
#include <string>
#include "jobcred_fixture.h"
#include "settings/devmode/devmode_common.h"
#include "settings/devmode/devmode_convert.h"
#include "session/devmode_commit.h"
#include "settings/base/env.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/device_state.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/context/context_pages.h"
#include "settings/base/ui_sheet_state.h"
#include "rules/rule_values.h"

namespace {

// A devmode of the given public and private size, its bytes numbered from `first`, with the
// dmSpecVersion its size implies (an odd size gets 0x401).
std::vector<BYTE> Devmode(WORD size, WORD extra, WORD driverVersion, BYTE first)
{
    std::vector<BYTE> b((size_t)size + extra);
    for (size_t i = 0; i < b.size(); i++) b[i] = (BYTE)(first + i * 7);
    DEVMODEW* d = (DEVMODEW*)b.data();
    d->dmSize = size;
    d->dmDriverExtra = extra;
    d->dmDriverVersion = driverVersion;
    d->dmSpecVersion = size == 188 ? 0x320 : size == 212 ? 0x400 : 0x401;
    return b;
}

DEVMODEW* Dev(std::vector<BYTE>& b) { return (DEVMODEW*)b.data(); }

// A private part copied from another: the same bytes, except that a whole private part has its
// three section-base words (at their place in the private part, whatever the public size) set
// to the driver's bases.
::testing::AssertionResult SamePrivatePart(const BYTE* copy, const BYTE* source, size_t n)
{
    const size_t words = size_t(VDM_OFS_SECTION1_WORD) - size_t(VDM_PUBLIC_SIZE);
    for (size_t i = 0; i < n; i++) {
        if (n == VDM_PRIVATE_SIZE && i >= words && i < words + 6) continue;
        if (copy[i] != source[i]) return ::testing::AssertionFailure() << "private byte " << i << " differs";
    }
    if (n == VDM_PRIVATE_SIZE &&
        (DmReadU16(copy, words) != VDM_SECTION1_BASE || DmReadU16(copy, words + 2) != VDM_SECTION2_BASE ||
         DmReadU16(copy, words + 4) != VDM_SECTION3_BASE))
        return ::testing::AssertionFailure() << "section bases not the driver's";
    return ::testing::AssertionSuccess();
}

TEST(DevmodeConvert, SpecVersionBySize)
{
    const struct {
        WORD size, own, expected;
    } rows[] = {
        {188, 0x401, 0x320}, {212, 0x320, 0x400}, {220, 0x320, 0x401}, {200, 0x321, 0x321}, {220, 0, 0x401}, {100, 0, 0},
    };
    for (const auto& r : rows) {
        std::vector<BYTE> b = Devmode(r.size, 0, 0x400, 0);
        Dev(b)->dmSpecVersion = r.own;
        EXPECT_EQ(DmGetSpecVersion(Dev(b)), r.expected) << r.size;
    }
    EXPECT_EQ(DmGetSpecVersion(NULL), 0);
}

// CDM_CONVERT between every pair of public sizes, with and without private parts: the output
// keeps the sizes and driver version its header names, gets the dmSpecVersion of its size,
// and takes what fits of the input; only 2000-style and NT 3.51 inputs are taken.
TEST(DevmodeConvert, EveryPairOfPublicSizes)
{
    const WORD sizes[] = {188, 212, 220};
    const WORD extras[] = {1016, 500, 0};
    for (WORD inSize : sizes)
        for (WORD inExtra : extras)
            for (WORD outSize : sizes)
                for (WORD outExtra : {(WORD)1016, (WORD)0}) {
                    SCOPED_TRACE(testing::Message() << inSize << "+" << inExtra << " -> " << outSize << "+" << outExtra);
                    std::vector<BYTE> in = Devmode(inSize, inExtra, 0x111, 3);
                    std::vector<BYTE> out = Devmode(outSize, outExtra, 0x222, 200);
                    const std::vector<BYTE> before = out;
                    LONG size = (LONG)out.size();
                    SetLastError(0);
                    INT32 r = DmConvertDevmode(u"P", Dev(in), Dev(out), &size, CDM_CONVERT);
                    if (inSize == 212) {
                        EXPECT_EQ(r, DM_CONVERT_FAILED);
                        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
                        EXPECT_EQ(out, before);
                        continue;
                    }
                    ASSERT_EQ(r, DM_CONVERT_DONE);
                    EXPECT_EQ(size, (LONG)outSize + outExtra);
                    EXPECT_EQ(Dev(out)->dmSize, outSize);
                    EXPECT_EQ(Dev(out)->dmDriverExtra, outExtra);
                    EXPECT_EQ(Dev(out)->dmDriverVersion, 0x222);
                    EXPECT_EQ(Dev(out)->dmSpecVersion, DmGetSpecVersion(Dev(out)));
                    WORD pub = inSize < outSize ? inSize : outSize;
                    EXPECT_EQ(0, memcmp(out.data(), in.data(), 64));                  // device name
                    EXPECT_EQ(0, memcmp(out.data() + 72, in.data() + 72, pub - 72));  // dmFields on
                    EXPECT_EQ(0, memcmp(out.data() + pub, before.data() + pub, outSize - pub));
                    WORD priv = inExtra < outExtra ? inExtra : outExtra;
                    EXPECT_TRUE(SamePrivatePart(out.data() + outSize, in.data() + inSize, priv));
                    EXPECT_EQ(0, memcmp(out.data() + outSize + priv, before.data() + outSize + priv, outExtra - priv));
                }
}

// The NT 3.51 output, and the buffer checks of every mode.
TEST(DevmodeConvert, BufferSizesOfEachMode)
{
    struct Row {
        const char* name;
        DWORD mode;
        LONG size;    // given
        BOOL output;  // an output buffer is given
        INT32 result;
        DWORD error;  // 0: none set
        LONG sizeAfter;
    };
    const Row rows[] = {
        {"3.51, one byte short", CDM_CONVERT351, 1203, TRUE, 0, ERROR_INSUFFICIENT_BUFFER, 1204},
        {"3.51, exact", CDM_CONVERT351, 1204, TRUE, 1, 0, 1204},
        {"3.51, larger", CDM_CONVERT351, 4000, TRUE, 1, 0, 1204},
        {"3.51, no output", CDM_CONVERT351, 4000, FALSE, 0, ERROR_INSUFFICIENT_BUFFER, 1204},
        {"3.51, negative size", CDM_CONVERT351, -5, TRUE, 0, ERROR_INSUFFICIENT_BUFFER, 1204},
        {"default, enough", CDM_DRIVER_DEFAULT, 5000, TRUE, 2, 0, 1236},
        {"default, one byte short", CDM_DRIVER_DEFAULT, 1235, TRUE, 0, ERROR_INSUFFICIENT_BUFFER, 1236},
        {"default, no output", CDM_DRIVER_DEFAULT, 5000, FALSE, 0, ERROR_INSUFFICIENT_BUFFER, 1236},
        {"convert, below the header", CDM_CONVERT, 60, TRUE, 0, ERROR_INVALID_PARAMETER, 60},
        // CDM_CONVERT "otherwise": the size "unchanged", 0, ERROR_INVALID_PARAMETER.
        {"convert, below the output's sizes", CDM_CONVERT, 1235, TRUE, 0, ERROR_INVALID_PARAMETER, 1235},
        {"convert, no output", CDM_CONVERT, 5000, FALSE, 0, ERROR_INVALID_PARAMETER, 5000},
        {"other mode", 8, 10, TRUE, 2, 0, 10},
        {"no mode", 0, 10, TRUE, 2, 0, 10},
    };
    std::vector<BYTE> in = Devmode(220, 1016, 0x400, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The output buffer holds exactly the bytes the size names (at least a header to read),
        // so that any write beyond the caller's buffer is caught.
        size_t bytes = r.size > 0 ? (size_t)r.size : 0;
        std::vector<BYTE> out = Devmode(220, 1016, 0x400, 90);
        out.resize(bytes < 76 ? 76 : bytes, 0xEE);
        const std::vector<BYTE> before = out;
        LONG size = r.size;
        SetLastError(1234);
        INT32 result = DmConvertDevmode(u"P", Dev(in), r.output ? Dev(out) : NULL, &size, r.mode);
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(GetLastError(), r.error ? r.error : 1234u);
        EXPECT_EQ(size, r.sizeAfter);
        if (result == 1 && r.mode == CDM_CONVERT351) {
            EXPECT_EQ(Dev(out)->dmSize, 188);
            EXPECT_EQ(Dev(out)->dmSpecVersion, 0x320);
            EXPECT_EQ(Dev(out)->dmDriverVersion, 0x350);
            EXPECT_EQ(Dev(out)->dmDriverExtra, 1016);
            EXPECT_TRUE(SamePrivatePart(out.data() + 188, in.data() + 220, 1016));
            EXPECT_EQ(0, memcmp(out.data() + 1204, before.data() + 1204, out.size() - 1204));
        } else {
            EXPECT_EQ(out, before);
        }
    }
    LONG size = 5000;
    SetLastError(0);
    EXPECT_EQ(DmConvertDevmode(u"P", Dev(in), NULL, NULL, CDM_CONVERT), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // An input the copy cannot take fails the NT 3.51 conversion after the buffer check.
    std::vector<BYTE> nt4 = Devmode(212, 1016, 0x400, 1), out(1204);
    EXPECT_EQ(DmConvertDevmode(u"P", Dev(nt4), Dev(out), &size, CDM_CONVERT351), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// A 188-byte input into a 220-byte output: 188 bytes of public part, the rest as it was, and
// the dmSpecVersion of the output's size.
TEST(DevmodeConvert, Nt351InputIntoACurrentOutput)
{
    std::vector<BYTE> in = Devmode(188, 1016, 0x400, 5), out = Devmode(220, 1016, 0x400, 77);
    const std::vector<BYTE> before = out;
    LONG size = 1236;
    ASSERT_EQ(DmConvertDevmode(u"P", Dev(in), Dev(out), &size, CDM_CONVERT), 1);
    EXPECT_EQ(Dev(out)->dmSpecVersion, 0x401);
    EXPECT_EQ(0, memcmp(out.data() + 72, in.data() + 72, 188 - 72));
    EXPECT_EQ(0, memcmp(out.data() + 188, before.data() + 188, 32));
    EXPECT_EQ(size, 1236);
}

// An input in a buffer of known size is read only inside it.
TEST(DevmodeConvert, InputsWhoseSizesLie)
{
    std::vector<BYTE> good = Devmode(220, 1016, 0x400, 9);
    struct Row {
        const char* name;
        size_t bytes;  // of the input buffer
        WORD extra;    // the private size the input claims
        INT32 result;
    };
    const Row rows[] = {
        {"whole", 1236, 1016, 1},
        {"header cut", 60, 1016, 0},
        {"private part cut", 1000, 1016, 0},
        {"claims less than it has", 1236, 100, 1},
        {"public part only", 220, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<BYTE> in(good.begin(), good.begin() + r.bytes);
        if (r.bytes >= 76) Dev(in)->dmDriverExtra = r.extra;
        std::vector<BYTE> out = Devmode(220, 1016, 0x400, 50);
        const std::vector<BYTE> before = out;
        LONG size = 1236;
        EXPECT_EQ(DmConvertDevmodeSized(u"P", in.data(), in.size(), Dev(out), &size, CDM_CONVERT), r.result);
        if (!r.result) {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
            EXPECT_EQ(out, before);
        }
    }
}

// ---- with a driver context ---------------------------------------------------------------------------

class ConvertTest : public MergeTest {
protected:
    void TearDown() override
    {
        UiSetWindowTextSetter(NULL);
        UiSetStaticPageTable(NULL);
        PresetSetRefreshHandler(NULL);
        MergeTest::TearDown();
    }
    // The sheet state of a document-properties call.
    void Sheet(UINT32 mode, const std::vector<BYTE>* in, std::vector<BYTE>* out)
    {
        ctx_->work->docPropertiesMode = (INT32)mode;
        SheetState* s = ctx_->work->sheet;
        s->inputDevmode = in ? (const DEVMODEW*)in->data() : NULL;
        s->inputSize = in ? (DWORD)in->size() : 0;
        s->outputDevmode = out ? (DEVMODEW*)out->data() : NULL;
        s->outputSize = out ? (DWORD)out->size() : 0;
    }
};

// The copy to a caller sizes the output after the caller's input devmode.
TEST_F(ConvertTest, CopyToCallerFollowsTheCallersSizes)
{
    struct Row {
        const char* name;
        WORD inSize, inExtra;  // 0 size: no input
        BOOL hidden3Func0;     // item 615
        DWORD outBytes;
        INT32 result;
        WORD outSize, outExtra, outVersion;
    };
    const WORD ours = Dm()->dmDriverVersion;
    const Row rows[] = {
        {"no input", 0, 0, FALSE, 1236, 1, 220, 1016, ours},
        {"no input, buffer short", 0, 0, FALSE, 1235, 0, 0, 0, 0},
        {"current input", 220, 1016, FALSE, 1236, 1, 220, 1016, ours},
        {"smaller private part", 220, 1000, FALSE, 1220, 1, 220, 1000, 0x123},
        {"larger private part", 220, 2000, FALSE, 1236, 1, 220, 1016, ours},
        {"NT 3.51 input", 188, 1016, FALSE, 1204, 1, 188, 1016, ours},
        {"NT 4 input", 212, 1016, FALSE, 1228, 1, 212, 1016, ours},
        {"no private part", 220, 0, FALSE, 220, 1, 220, 0, 0x123},
        {"no private part, item 615 set", 220, 0, TRUE, 1236, 1, 220, 1016, ours},
        {"buffer short of the sizes", 220, 1000, FALSE, 1219, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Reopen();
        Set(615, r.hidden3Func0);
        std::vector<BYTE> in = r.inSize ? Devmode(r.inSize, r.inExtra, 0x123, 4) : std::vector<BYTE>();
        std::vector<BYTE> out(r.outBytes, 0xCC);
        const std::vector<BYTE> before = out;
        EXPECT_EQ(DmCopyToCaller(Dm(), r.inSize ? Dev(in) : NULL, Dev(out), (DWORD)out.size(), ctx_), r.result);
        if (!r.result) {
            EXPECT_EQ(out, before);
            continue;
        }
        EXPECT_EQ(Dev(out)->dmSize, r.outSize);
        EXPECT_EQ(Dev(out)->dmDriverExtra, r.outExtra);
        EXPECT_EQ(Dev(out)->dmDriverVersion, r.outVersion);
        EXPECT_EQ(Dev(out)->dmSpecVersion, DmGetSpecVersion(Dev(out)));
        EXPECT_EQ(Dev(out)->dmCopies, Dm()->dmCopies);
        EXPECT_TRUE(SamePrivatePart((BYTE*)Dev(out) + r.outSize, (BYTE*)Dm() + 220, r.outExtra));
    }
    std::vector<BYTE> in = Devmode(220, 1016, 0x123, 4);
    EXPECT_EQ(DmCopyToCaller(Dm(), Dev(in), NULL, 1236, ctx_), -1);
}

TEST_F(ConvertTest, StoredDevmodeOfTheQueue)
{
    struct Row {
        const char* name;
        std::function<void(std::vector<BYTE>&)> change;  // NULL: no stored devmode
        BOOL copied, taken;
    };
    const Row rows[] = {
        {"none", NULL, FALSE, FALSE},
        {"current", [](std::vector<BYTE>&) {}, TRUE, TRUE},
        {"other private size",
         [](std::vector<BYTE>& b) {
             Dev(b)->dmDriverExtra = 1000;
             b.resize(1220);
         },
         FALSE, FALSE},
        {"NT 4 public part",
         [](std::vector<BYTE>& b) {
             b.erase(b.begin() + 212, b.begin() + 220);
             Dev(b)->dmSize = 212;
         },
         FALSE, FALSE},
        {"other model", [](std::vector<BYTE>& b) { b[VDM_OFS_MACHINE_ID] = 188; }, TRUE, FALSE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Reopen();
        std::vector<BYTE> stored = Incoming();
        Dev(stored)->dmCopies = 9;
        if (r.change) r.change(stored);
        StoreDevmode(r.change ? stored.data() : nullptr);
        EXPECT_EQ(DmPrinterHasDevmode(printer_), r.change != NULL);
        for (int take = 0; take < 2; take++) {
            Dm()->dmCopies = 1;
            EXPECT_EQ(take ? DmTakePrinterDevmode(ctx_) : DmCopyPrinterDevmode(ctx_), take ? r.taken : r.copied);
            // A copy that fails the model check stays for the caller to overwrite.
            EXPECT_EQ(Dm()->dmCopies, r.copied ? 9 : 1);
        }
    }
    EXPECT_FALSE(DmPrinterHasDevmode(NULL));
}

// ---- the result copy of a document-properties call ---------------------------------------------------

TEST_F(ConvertTest, ResultCopyByMode)
{
    struct Row {
        const char* name;
        UINT32 mode;
        UINT32 kind;  // added to the context's kind
        BOOL outputWritten, capsRebuilt;
    };
    const Row rows[] = {
        {"neither update nor copy", 0x4, 0, FALSE, FALSE},
        {"copy", DM_MERGE_COPY, 0, TRUE, TRUE},
        {"update", DM_MERGE_UPDATE, 0, TRUE, FALSE},
        {"update, silent", DM_MERGE_UPDATE, CTX_KIND_SILENT_DOCPROP, TRUE, FALSE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Reopen();
        ctx_->work->kind |= r.kind;
        // Marks in the capability part and a job credential in the settings.
        memset((BYTE*)Dm() + VDM_OFS_VCOM_CAPS, 0x5A, VDM_VCOM_BLOCK_SIZE);
        ItemSetString(ctx_, ItemFindById(ctx_, 203), u"4711");
        Dm()->dmCopies = 3;
        std::vector<BYTE> in = Incoming();
        std::vector<BYTE> out(VDM_SIZE, 0xCC);
        Sheet(r.mode, &in, &out);
        EXPECT_EQ(DmCopyResultDevmode(ctx_), 1);
        if (!r.outputWritten) {
            EXPECT_EQ(out, std::vector<BYTE>(VDM_SIZE, 0xCC));
            WCHAR code[16] = {};
            ItemGetString(ctx_, ItemFindById(ctx_, 203), code);
            EXPECT_EQ(std::u16string(code), u"4711");
            continue;
        }
        EXPECT_EQ(Dev(out)->dmCopies, 3);
        EXPECT_EQ(Dev(out)->dmSize, 220);
        // The job credential never reaches the caller, and is gone from the settings too.
        WCHAR code[16] = {u'x'};
        ItemGetString(ctx_, ItemFindById(ctx_, 203), code);
        EXPECT_EQ(std::u16string(code), u"");
        const BYTE* outCode = ItemBlockValuePtr((SettingsValueBlock*)out.data(), ItemFindById(ctx_, 203));
        ASSERT_NE(outCode, nullptr);
        EXPECT_EQ(outCode[0], 0);
        const BYTE* caps = out.data() + VDM_OFS_VCOM_CAPS;
        if (r.capsRebuilt) {
            EXPECT_EQ(caps[DM_CAPS_FIXED3], 3);
            EXPECT_EQ(caps[DM_CAPS_FIXED12], 0x3F);
        } else {
            EXPECT_EQ(caps[DM_CAPS_FIXED3], 0x5A);
        }
    }
}

// Collation of the output: the caller's own request stands where the system passes it through
// or the devmode did not come from an application; otherwise it follows the sort function.
TEST_F(ConvertTest, ResultCopyFixesCollation)
{
    const BOOL can = ItemCanCollate(ctx_);
    const BOOL oldSystem = EnvIsWin2000BeforeSp4() == 1;
    struct Row {
        const char* name;
        UINT32 mode;
        BOOL inputNamesCollate;
        LONG_PTR callSrc;
    };
    const Row rows[] = {
        {"copy, caller names collation, not from an application", DM_MERGE_COPY, TRUE, 0},
        {"copy, caller names collation, from an application", DM_MERGE_COPY, TRUE, 1},
        {"copy, caller does not name it", DM_MERGE_COPY, FALSE, 0},
        {"update only", DM_MERGE_UPDATE, TRUE, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Reopen();
        Set(706, r.callSrc);
        Set(61, 0);                        // sort off: a fixed collation is off
        Dm()->dmCollate = DMCOLLATE_TRUE;  // what the copy carries
        Dm()->dmFields |= DM_COLLATE;
        std::vector<BYTE> in = Incoming();
        if (r.inputNamesCollate) Dev(in)->dmFields |= DM_COLLATE;
        else Dev(in)->dmFields &= ~(DWORD)DM_COLLATE;
        std::vector<BYTE> out(VDM_SIZE, 0);
        Sheet(r.mode, &in, &out);
        ASSERT_EQ(DmCopyResultDevmode(ctx_), 1);
        if (r.mode == DM_MERGE_UPDATE) {
            // The output gets the copy; the context's own devmode is fixed afterwards.
            EXPECT_EQ(Dev(out)->dmCollate, DMCOLLATE_TRUE);
            EXPECT_EQ(Dm()->dmCollate, DMCOLLATE_FALSE);
            EXPECT_EQ((Dm()->dmFields & DM_COLLATE) != 0, can);
            continue;
        }
        BOOL kept = can && r.inputNamesCollate && (oldSystem || r.callSrc != 1);
        EXPECT_EQ(Dev(out)->dmCollate, kept ? DMCOLLATE_TRUE : DMCOLLATE_FALSE);
        EXPECT_EQ((Dev(out)->dmFields & DM_COLLATE) != 0, can);
        if (!kept && can) {
            Reopen();
            Set(706, r.callSrc);
            Set(61, 1);  // sort on: a fixed collation is on
            Dm()->dmCollate = DMCOLLATE_FALSE;
            std::vector<BYTE> in2 = Incoming();
            if (!r.inputNamesCollate) Dev(in2)->dmFields &= ~(DWORD)DM_COLLATE;
            else Dev(in2)->dmFields |= DM_COLLATE;
            Sheet(r.mode, &in2, &out);
            ASSERT_EQ(DmCopyResultDevmode(ctx_), 1);
            EXPECT_EQ(Dev(out)->dmCollate, DMCOLLATE_TRUE);
        }
    }
    EXPECT_TRUE(can);  // the default model offers collation
}

// A result copy into a buffer too small for the caller's sizes writes nothing.
TEST_F(ConvertTest, ResultCopyKeepsToTheCallersBuffer)
{
    std::vector<BYTE> in = Incoming();
    std::vector<BYTE> out(VDM_SIZE - 1, 0xCC);
    Sheet(DM_MERGE_COPY, &in, &out);
    ASSERT_EQ(DmCopyResultDevmode(ctx_), 1);
    EXPECT_EQ(out, std::vector<BYTE>(VDM_SIZE - 1, 0xCC));
    // An input devmode whose header lies beyond its buffer counts as none.
    std::vector<BYTE> cut(in.begin(), in.begin() + 60);
    out.assign(VDM_SIZE, 0xCC);
    Sheet(DM_MERGE_COPY, &cut, &out);
    ASSERT_EQ(DmCopyResultDevmode(ctx_), 1);
    EXPECT_EQ(Dev(out)->dmSize, 220);
    EXPECT_EQ(Dev(out)->dmDriverExtra, 1016);
}

// ---- applying a property sheet -----------------------------------------------------------------------

// What a commit did, in order: the job-credential library's calls as its journal records them
// and the calls of the other seams (window text, preset refresh, sheet result).
std::vector<std::string> g_Calls;
HWND const kNetworkKeyWindow = (HWND)0x2988;
// The driver folder the library stand-in is installed in, and the journal lines already taken.
std::u16string g_LibDir;
size_t g_JournalSeen = 0;

// The journal lines the library wrote since the last look, into g_Calls: "open" and "close" of
// a session (with any other answer the line as written), and each run of field reads ("state"
// and "get" lines) or sends ("put" lines) as one "get <mask>" or "put <mask>" of the fields'
// mask bits. Loading, the interface table, its return, unloading and the card-authentication
// query between sends are not calls of the commit's own; anything else appears as written.
void TakeJournal()
{
    std::vector<std::string> lines = JobCredJournal(g_LibDir);
    std::string runKind;
    UINT32 runMask = 0;
    auto endRun = [&]() {
        if (!runKind.empty()) g_Calls.push_back(runKind + " " + std::to_string(runMask));
        runKind.clear();
        runMask = 0;
    };
    for (size_t i = g_JournalSeen; i < lines.size(); i++) {
        const std::string& l = lines[i];
        std::string word = l.substr(0, l.find(' '));
        if (word == "load" || word == "get-interface" || word == "dispose" || word == "unload" || word == "flags" ||
            word == "property")
            continue;
        if (word == "state" || word == "get" || word == "put") {
            std::string kind = word == "put" ? "put" : "get";
            const JobCredFieldRow* row = JobCredFindField((UINT32)std::stoul(l.substr(word.size() + 1)));
            if (kind != runKind) endRun();
            runKind = kind;
            runMask |= row ? row->maskBit : 0x80000000u;
            continue;
        }
        endRun();
        BOOL ok = l.size() > 7 && l.compare(l.size() - 7, 7, " -> 0x0") == 0;
        g_Calls.push_back((word == "open" || word == "close") && ok ? word : l);
    }
    endRun();
    g_JournalSeen = lines.size();
}
void ClearCalls()
{
    g_Calls.clear();
    JobCredClearJournal(g_LibDir);
    g_JournalSeen = 0;
}
BOOL SetText(HWND window, LPCWSTR text)
{
    TakeJournal();
    g_Calls.push_back(std::string("text ") + (window == kNetworkKeyWindow ? "key " : "other ") + U8(text));
    return TRUE;
}
INT32 PresetRefresh(DriverContext*, INT32 mode)
{
    TakeJournal();
    g_Calls.push_back("preset " + std::to_string(mode));
    return 1;
}
LONG_PTR CALLBACK SheetCallback(HANDLE sheet, UINT function, LPARAM a, LPARAM b)
{
    TakeJournal();
    g_Calls.push_back("result " + std::to_string((UINT_PTR)sheet) + " " + std::to_string(function) + " " +
                      std::to_string(a) + " " + std::to_string(b));
    return 1;
}

ControlRow g_AdvancedControls[] = {{1, 2988}};
PageRow g_AdvancedPage[] = {{4019, 1, 0, "VPD_IDD_ADVANCED", 0, g_AdvancedControls, 1}};
const PageTable g_Pages = {1, g_AdvancedPage};

class CommitTest : public ConvertTest {
protected:
    void SetUp() override
    {
        ConvertTest::SetUp();
        if (HasFatalFailure()) return;
        // The job-credential library stand-in beside the driver, as installed.
        g_LibDir = JobCredLibraryDir(printer_);
        ASSERT_FALSE(g_LibDir.empty());
        JobCredInstallLibrary(g_LibDir, true);
        ClearCalls();
        UiSetWindowTextSetter(SetText);
        PresetSetRefreshHandler(PresetRefresh);
        UiSetStaticPageTable(&g_Pages);
        Reopen();
        // The advanced page is open: its network-key edit control has a window.
        PageRow* page = CtxFindPageById(ctx_, 4019);
        ASSERT_NE(page, nullptr);
        ControlRow* edit = CtxFindControlByItem(ctx_, page, 2988);
        ASSERT_NE(edit, nullptr);
        edit->window = kNetworkKeyWindow;
        ClearCalls();
    }
    void TearDown() override
    {
        JobCredInstallLibrary(g_LibDir, false);
        ConvertTest::TearDown();
    }
    // Commits the sheet and takes what the library journalled after the last seam call.
    INT32 Commit()
    {
        INT32 result = DmCommitDeviceSheet(ctx_);
        TakeJournal();
        return result;
    }
    // Every library the commit loaded was given back whole, and the context holds none.
    ::testing::AssertionResult LibraryReleased()
    {
        size_t loads = 0, clean = 0;
        for (const std::string& l : JobCredJournal(g_LibDir)) {
            loads += l == "load";
            clean += l == "unload tables=0 sessions=0";
        }
        const JobCredentialBinding& b = *JobCredGetBinding(ctx_);
        if (b.module || b.session || b.ops) return ::testing::AssertionFailure() << "the context still holds the library";
        if (loads != clean) return ::testing::AssertionFailure() << loads << " loads, " << clean << " clean unloads";
        return ::testing::AssertionSuccess();
    }
    void Applying(INT32 sheetKind, UINT32 mode, BOOL callback)
    {
        SheetState* s = ctx_->work->sheet;
        s->sheetKind = sheetKind;
        s->callback = callback ? SheetCallback : NULL;
        s->sheetHandle = (HANDLE)77;
        ctx_->work->docPropertiesMode = (INT32)mode;
    }
    std::u16string Text(UINT16 id)
    {
        WCHAR buf[1100] = {};
        ItemGetString(ctx_, ItemFindById(ctx_, id), buf);
        return buf;
    }
    BOOL PrinterValue(const char16_t* name, DWORD* value)
    {
        BYTE raw[4] = {};
        DWORD type = 0, needed = 0;
        if (GetPrinterDataW(printer_, (LPWSTR)name, &type, raw, 4, &needed) != ERROR_SUCCESS) return FALSE;
        memcpy(value, raw, 4);
        return TRUE;
    }
};

TEST_F(CommitTest, DeviceSheetNetworkKeyAndAuthentication)
{
    struct Row {
        const char* name;
        BOOL authMode, secureMode;
        const char16_t* key;
        BOOL keyKept;
        LONG_PTR secureAfter;
    };
    const Row rows[] = {
        {"empty key, authentication off", FALSE, TRUE, u"", FALSE, 0},
        {"key in use", TRUE, TRUE, u"abc", TRUE, 1},
        {"key without secure mode", TRUE, FALSE, u"abc", FALSE, 0},
        {"key while authentication is off", FALSE, TRUE, u"abc", FALSE, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Set(10354, r.authMode);
        Set(10355, r.secureMode);
        ItemSetString(ctx_, ItemFindById(ctx_, 1114), r.key);
        lstrcpynW(ctx_->work->scratchText, u"scratch", 16);
        Applying(SHEET_KIND_DEVICE, 0, FALSE);
        ClearCalls();
        EXPECT_EQ(Commit(), 1);
        EXPECT_EQ(Text(1114), r.keyKept ? std::u16string(r.key) : u"");
        EXPECT_EQ(Get(10355), r.secureAfter);
        EXPECT_EQ(ctx_->work->scratchText[0] == 0, !r.keyKept);
        std::vector<std::string> expected = {"open", "put 8192"};
        if (!r.keyKept) expected.push_back("text key ");
        for (const char* c : {"close", "preset 1", "open", "get 14495", "close"}) expected.push_back(c);
        EXPECT_EQ(g_Calls, expected);
        EXPECT_TRUE(LibraryReleased());
    }
}

TEST_F(CommitTest, DeviceSheetApply)
{
    Set(712, 1);    // vdmPresentUIMode: the refresh recomputes it, the commit puts it back
    Set(10275, 5);  // "Logging": changed since the sheet opened
    ItemSetString(ctx_, ItemFindById(ctx_, 203), u"4711");
    Applying(SHEET_KIND_DEVICE, 0, TRUE);
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(Commit(), 1);
    EXPECT_EQ(ctx_->work->sheet->applied, 1);
    EXPECT_EQ(Get(712), 1);
    // The publication update, then the result for the sheet.
    EXPECT_EQ(PlatGetSpoolerCallCount("SetPrinterW"), 1u);
    EXPECT_EQ(g_Calls.back(), "result 77 9 0 1");
    // The applied copy is the settings as applied.
    EXPECT_EQ(ItemGetAppliedValueById(ctx_, 10275, NULL), 5);
    // Printer-level settings that changed are saved; unchanged ones are not written.
    DWORD v = 0;
    EXPECT_TRUE(PrinterValue(u"Logging", &v));
    EXPECT_EQ(v, 5u);
    EXPECT_FALSE(PrinterValue(u"Duplex", &v));
    // Without a callback there is neither an update nor a result.
    ClearCalls();
    Applying(SHEET_KIND_DEVICE, 0, FALSE);
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(Commit(), 1);
    EXPECT_EQ(PlatGetSpoolerCallCount("SetPrinterW"), 0u);
    EXPECT_NE(g_Calls.back().rfind("result", 0), 0u);
}

TEST_F(CommitTest, DocumentSheetApply)
{
    struct Row {
        const char* name;
        UINT32 mode;
        BOOL reported, outputWritten;
    };
    const Row rows[] = {
        {"copy", DM_MERGE_COPY, TRUE, TRUE},
        {"update", DM_MERGE_UPDATE, TRUE, TRUE},
        {"neither", 0, FALSE, FALSE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Dm()->dmCopies = 4;
        std::vector<BYTE> in = Incoming();
        std::vector<BYTE> out(VDM_SIZE, 0xCC);
        Sheet(r.mode, &in, &out);
        Applying(SHEET_KIND_DOCUMENT, r.mode, TRUE);
        ClearCalls();
        PlatResetSpoolerCallCounts();
        EXPECT_EQ(Commit(), 1);
        std::vector<std::string> expected = {"open", "put 6302", "get 1", "close", "open", "get 14495", "close"};
        if (r.reported) expected.push_back("result 77 9 0 1");
        EXPECT_EQ(g_Calls, expected);
        EXPECT_TRUE(LibraryReleased());
        EXPECT_EQ(PlatGetSpoolerCallCount("SetPrinterW"), 0u);
        EXPECT_EQ(Dev(out)->dmCopies == 4, r.outputWritten);
    }
}

// The settings items of sections 1 and 3 go to the printer's section of the user settings file.
TEST_F(CommitTest, DocumentSheetSavesTheUserFileItems)
{
    LPCWSTR file = LocGetUserIniPath(ctx_);
    ASSERT_TRUE(file && file[0] && file[1] == ':');
    WriteHostFile(Host(file), "");
    Set(348, 0x1234);  // vdmFrontFunc, key "FrontFunc"
    Applying(SHEET_KIND_DOCUMENT, DM_MERGE_UPDATE, FALSE);
    EXPECT_EQ(DmCommitSheet(ctx_), 1);
    WCHAR text[32] = {};
    GetPrivateProfileStringW(LocGetPrinterName(ctx_), u"FrontFunc", u"", text, 32, file);
    EXPECT_EQ(std::u16string(text), u"4660");
}

// The save pass: changed printer-level values only, unless forced; the flags narrow the items.
TEST_F(CommitTest, SavePassFlags)
{
    struct Row {
        const char* name;
        UINT32 flags;
        BOOL logging, duplex, userCodeUse;  // values written
    };
    const Row rows[] = {
        {"changed values", 0, TRUE, FALSE, FALSE},
        {"forced", PRNDATA_SAVE_FORCE, TRUE, TRUE, TRUE},
        {"printer properties, forced", PRNDATA_SAVE_PRINTER_PROPERTIES | PRNDATA_SAVE_FORCE, TRUE, TRUE, FALSE},
        {"custom functions, forced", PRNDATA_SAVE_CUSTOM_FUNCS | PRNDATA_SAVE_FORCE, FALSE, FALSE, FALSE},
    };
    Set(10275, 5);  // "Logging", changed since the context was made
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (const char16_t* name : {u"Logging", u"Duplex", u"UserCodeUse"}) DeletePrinterDataW(printer_, (LPWSTR)name);
        events_.clear();
        EXPECT_EQ(PrnDataSaveItems(printer_, ctx_, 2, r.flags), 1);
        DWORD v = 0;
        EXPECT_EQ(PrinterValue(u"Logging", &v), r.logging);
        EXPECT_EQ(PrinterValue(u"Duplex", &v), r.duplex);
        EXPECT_EQ(PrinterValue(u"UserCodeUse", &v), r.userCodeUse);
        EXPECT_GE(EventAt(events_, 23), 0);
    }
    // What a pass writes, the load pass reads back.
    Set(10275, 9);
    ASSERT_EQ(PrnDataSaveItems(printer_, ctx_, 2, 0), 1);
    Set(10275, 0);
    PrnDataLoadItemClass(printer_, ctx_, 2, 0);
    EXPECT_EQ(Get(10275), 9);
}
}  // namespace

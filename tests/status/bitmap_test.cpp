// Status pictures: the layers chosen for the most urgent state, their order and raster
// operations, the named bitmaps behind them, and handing the records back.
#include "status_fixture.h"
#include <set>

namespace {
// Layers() copies the library's layer records into these values, so a test can compare them after
// the record has been disposed of. The name is a std::string for that reason: it doesn't point
// into freed memory.
struct Layer {
    std::string name;
    INT x, y;
    DWORD rop;
    int number;
    // All five fields count. Since vectors compare element by element, a picture with the right
    // layers in the wrong drawing order is unequal too.
    bool operator==(const Layer& o) const
    {
        return name == o.name && x == o.x && y == o.y && rop == o.rop && number == o.number;
    }
};

// GoogleTest finds this through argument-dependent lookup when a comparison fails, so it has to
// stay in the namespace of Layer. The stream is set back to decimal after the raster operation, or
// the number would print in hex.
void PrintTo(const Layer& l, std::ostream* os)
{
    *os << l.name << "@" << l.x << "," << l.y << " rop " << std::hex << l.rop << std::dec << " #" << l.number;
}

// The GDI raster operations SRCCOPY, SRCAND and SRCPAINT.
const DWORD kCopy = 0xCC0020, kAnd = 0x8800C6, kOr = 0xEE0086;

class BitmapTest : public StatusTest {
public:
    // The layers of the picture for the status input {1: own, 2: info}.
    std::vector<Layer> Layers(DWORD kind, DWORD* error = nullptr, DWORD rootLength = 0)
    {
        // own also goes in as item 3, so a rootLength of 3 names an item that is present, while 9
        // names none.
        PatNode* input = NewStatusInput({{1, own.get()}, {2, info.get()}, {3, own.get()}}, rootLength);
        BitmapInfo* bi = PatCreateBitmapInfo(kind, input, 3);
        // The error is read before FreeTree, which might change it. An empty vector comes back
        // both for a null record and for a picture without layers; only this value tells the two
        // apart.
        if (error) *error = bi ? 0 : GetLastError();
        FreeTree(input);
        std::vector<Layer> out;
        if (!bi) return out;
        EXPECT_EQ(bi->kind, PAT_BITMAP_INFO_KIND);
        EXPECT_EQ(bi->count, 1u);
        // This size and the layer size below are written as numbers, not as sizeof, so a changed
        // record layout fails here. The checks are EXPECT_ because ASSERT_ compiles only in
        // functions returning void.
        EXPECT_EQ(bi->entrySize, 24u);
        const BitmapInfoEntry& e = bi->entries[0];
        EXPECT_EQ(e.kind, PAT_BITMAP_ENTRY_KIND);
        EXPECT_EQ(e.layerSize, 48u);
        // The layers must be copied before the dispose call below, since e refers into the record
        // that call frees.
        for (DWORD i = 0; i < e.count; i++)
            out.push_back(Layer{e.layers[i].name, e.layers[i].x, e.layers[i].y, e.layers[i].rop, e.layers[i].number});
        EXPECT_TRUE(PatDisposeBitmapInfo(bi));
        return out;
    }
    Record own, info;
};

const Layer kBase{"BM_BASE", 0, 0, kCopy, 1};

// Builds a transparent overlay from two layers at one position. ANDing the mask blackens the
// pixels the picture will cover and keeps the rest; ORing the picture then fills the black area,
// its own background of 0 changing nothing. In the opposite order the mask would wipe out the
// picture. Overlay("BM_TRAY2", 0, 128, 20) gives BM_TRAY2_B with kAnd, then BM_TRAY2 with kOr,
// both numbered 20.
std::vector<Layer> Overlay(const char* name, INT x, INT y, int number)
{
    return {Layer{std::string(name) + "_B", x, y, kAnd, number}, Layer{name, x, y, kOr, number}};
}

// Keeps the order of the parts, which is the drawing order, so the base has to be the first part.
std::vector<Layer> Join(std::vector<std::vector<Layer>> parts)
{
    std::vector<Layer> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One row of the table below: the first fields fill the record, and layers is the exact picture
// expected. A null model leaves the model name unset after Clear().
struct PictureCase {
    const char* name;
    DWORD kind;
    std::vector<DWORD> codes;
    std::vector<WORD> deviceInfo;
    std::vector<WORD> emulations;
    const char* model;
    std::vector<Layer> layers;
};

TEST_F(BitmapTest, LayersOfTheMostUrgentState)
{
    // Rows come in pairs that differ in one input. Code 40993 with device info 105 draws the tray
    // 2 unit and a pointer at it; without 105 just the base is left. Code 40141 gives overlay
    // number 230 for kind 1 and 240 for kind 0x80000001, and emulation 17 or 16 swaps BM_SERVICE
    // for BM_POINT_5. The tray units don't depend on the state: the unlisted code 12345 with 106
    // still shows tray 3.
    const PictureCase cases[] = {
        {"ready", 1, {10001}, {}, {}, nullptr, {kBase}},
        {"no response", 1, {0xFFFFFF02u}, {}, {}, nullptr, Join({{kBase}, Overlay("BM_POWEROFF", 64, 48, 250)})},
        {"empty bypass tray", 1, {40991}, {}, {}, nullptr, Join({{kBase}, Overlay("BM_POINT_2", 113, 69, 108)})},
        {"empty tray 2 with its unit",
         1,
         {40993},
         {105},
         {},
         nullptr,
         Join({{kBase}, Overlay("BM_TRAY2", 0, 128, 20), Overlay("BM_POINT_1", 114, 138, 114)})},
        {"empty tray 2 without its unit", 1, {40993}, {}, {}, nullptr, {kBase}},
        {"both units, tray 3 misfeed by wildcard",
         1,
         {46412},
         {105, 106},
         {},
         nullptr,
         Join({{kBase},
               Overlay("BM_TRAY2", 0, 128, 20),
               Overlay("BM_TRAY3", 0, 150, 30),
               Overlay("BM_POINT_1", 114, 160, 116)})},
        {"cover, first family", 1, {40141}, {}, {}, nullptr, Join({{kBase}, Overlay("BM_SERVICE", 64, 48, 230)})},
        {"cover, first family, PCL", 1, {40141}, {}, {17}, nullptr, Join({{kBase}, Overlay("BM_POINT_5", 75, 72, 234)})},
        {"cover, second family", 0x80000001u, {40141}, {}, {}, nullptr, Join({{kBase}, Overlay("BM_SERVICE", 64, 48, 240)})},
        {"cover, second family, PCL",
         0x80000001u,
         {40141},
         {},
         {16},
         nullptr,
         Join({{kBase}, Overlay("BM_POINT_5", 75, 72, 244)})},
        {"warning, first family", 1, {50101}, {}, {}, nullptr, {kBase}},
        {"warning, second family", 0x80000001u, {50101}, {}, {}, nullptr, Join({{kBase}, Overlay("BM_CAUTION", 8, 8, 248)})},
        {"shared layers once",
         1,
         {40015, 40014},
         {},
         {},
         nullptr,
         Join({{kBase}, Overlay("BM_POINT_3", 72, 0, 104), Overlay("BM_POINT_6", 40, 60, 120)})},
        {"the black-only model",
         1,
         {40991},
         {},
         {},
         "TQ K725DN",
         Join({{Layer{"BM_BASE2", 0, 0, kCopy, 1}}, Overlay("BM_POINT_2", 113, 69, 108)})},
        {"the black-only model, long name", 1, {10001}, {}, {}, "Brisel TQ K725DN", {Layer{"BM_BASE2", 0, 0, kCopy, 1}}},
        {"another model", 1, {10001}, {}, {}, "Brisel TQ C930DN", {kBase}},
        {"a code no list names", 1, {12345}, {106}, {}, nullptr, Join({{kBase}, Overlay("BM_TRAY3", 0, 150, 30)})},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop, so without this the states, units and model
        // name of one case would leak into the next.
        own.Clear();
        for (DWORD code : c.codes) own.AddState(code);
        for (WORD d : c.deviceInfo) own.AddDeviceInfo(d);
        for (WORD e : c.emulations) own.AddEmulation(e);
        if (c.model) {
            // The extra byte holds the terminator strcpy writes: "TQ K725DN" has 9 characters and
            // takes 10 bytes. The block then belongs to the record.
            own->modelName = static_cast<CHAR*>(GlobalAlloc(GPTR, strlen(c.model) + 1));
            strcpy(own->modelName, c.model);
        }
        DWORD error = 0;
        EXPECT_EQ(Layers(c.kind, &error), c.layers);
        EXPECT_EQ(error, 0u);
    }
}

TEST_F(BitmapTest, KindWithoutPriorityTableHasNoLayers)
{
    own.AddState(40991);
    // Starts at 1, so the 0 expected below has to come from Layers(): a record was created, it
    // just holds no layers.
    DWORD error = 1;
    EXPECT_EQ(Layers(0x8000, &error, 3), std::vector<Layer>{});
    EXPECT_EQ(error, 0u);
    // The item the root's length names must be there.
    EXPECT_EQ(Layers(0x8000, &error, 9), std::vector<Layer>{});
    EXPECT_EQ(error, (DWORD)ERROR_INVALID_PARAMETER);
    // The same state does give layers for kind 1, which shows that the empty result above came
    // from the kind and not from the state.
    EXPECT_EQ(Layers(1, &error), Join({{kBase}, Overlay("BM_POINT_2", 113, 69, 108)}));
}

TEST_F(BitmapTest, EveryLayerNamesABitmap)
{
    // The pictures of every state the tables know, in both families, with and without PCL
    // and the tray units: each layer's bitmap must be in the library.
    const DWORD codes[] = {10001, 0xFFFFFF02u, 40979, 40991, 40992, 40993, 40994, 46100, 46200, 46300, 46400,
                           47100, 47200,       47300, 47400, 48100, 48200, 48300, 48400, 45000, 41100, 41200,
                           41300, 41400,       41155, 40300, 40015, 40028, 40020, 40041, 40042, 40011, 40903,
                           40208, 40206,       40159, 40135, 40155, 40141, 40100, 42000, 42001, 42004, 42009,
                           40800, 50101,       30428, 10075, 10032, 30610, 30400, 30015, 30609};
    // A set, because the pictures share many layers; each bitmap is then loaded once.
    std::set<std::string> names;
    for (DWORD kind : {1u, 0x80000001u})
        for (bool pcl : {false, true})
            for (DWORD code : codes) {
                // Each picture gets a single code, because a more urgent state could hide the
                // layers of another. Two kinds, two PCL settings and 53 codes make 212 pictures.
                own.Clear();
                own.AddState(code);
                own.AddDeviceInfo(105);
                own.AddDeviceInfo(106);
                if (pcl) own.AddEmulation(18);
                for (const Layer& l : Layers(kind)) names.insert(l.name);
            }
    // Guards the loop below, which would pass without checking anything if no names had been
    // collected.
    EXPECT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const BITMAPINFOHEADER* dib = static_cast<const BITMAPINFOHEADER*>(PatLoadDIBitmap(name.c_str()));
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->biSize, 40u);
        // Masks, whose names end in _B, have 1 bit per pixel and pictures have 4. The length test
        // keeps size() - 2 from wrapping round for a very short name.
        EXPECT_EQ(dib->biBitCount, name.size() > 2 && name.substr(name.size() - 2) == "_B" ? 1 : 4);
        HBITMAP b = PatLoadBitmap(name.c_str());
        ASSERT_NE(b, nullptr);
        BITMAP bm;
        // GetObjectA returns the number of bytes it stored, so a full BITMAP proves that the
        // handle is a bitmap.
        ASSERT_EQ(GetObjectA(b, sizeof bm, &bm), (int)sizeof bm);
        EXPECT_EQ(bm.bmWidth, dib->biWidth);
        EXPECT_EQ(bm.bmHeight, dib->biHeight);
        EXPECT_TRUE(DeleteObject(b));
    }
}

TEST_F(BitmapTest, MaskCoversItsPicture)
{
    // Where the picture draws, its mask is black; elsewhere white.
    const BYTE* pic = static_cast<const BYTE*>(PatLoadDIBitmap("BM_POINT_1"));
    const BYTE* mask = static_cast<const BYTE*>(PatLoadDIBitmap("BM_POINT_1_B"));
    ASSERT_TRUE(pic && mask);
    BITMAPINFOHEADER ph, mh;
    memcpy(&ph, pic, sizeof ph);
    memcpy(&mh, mask, sizeof mh);
    ASSERT_EQ(ph.biWidth, mh.biWidth);
    ASSERT_EQ(ph.biHeight, mh.biHeight);
    // The pixels follow the 40-byte header and the colour table of 4-byte entries: 16 colours put
    // them at byte 104, the mask's 2 colours at byte 48.
    const BYTE* pbits = pic + 40 + 16 * 4;
    const BYTE* mbits = mask + 40 + 2 * 4;
    // DIB rows are padded to whole 32-bit units. A width of 33 would give 20 bytes per row at 4
    // bits and 8 bytes at 1 bit, so each bitmap needs its own stride.
    LONG pstride = (ph.biWidth * 4 + 31) / 32 * 4, mstride = (mh.biWidth + 31) / 32 * 4;
    int drawn = 0;
    // Rows are taken in stored order. Whether they run bottom-up doesn't matter, as both bitmaps
    // have the same height, sign included.
    for (LONG y = 0; y < ph.biHeight; y++)
        for (LONG x = 0; x < ph.biWidth; x++) {
            // The left pixel of a pair is in the high four bits: x = 5 is the low half of byte 2.
            int colour = (pbits[y * pstride + x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
            // The leftmost pixel is the top bit: x = 10 is in byte 1, shifted down by 5.
            int white = (mbits[y * mstride + x / 8] >> (7 - x % 8)) & 1;
            EXPECT_EQ(white, colour == 0 ? 1 : 0) << x << "," << y;
            drawn += colour != 0;
        }
    // An empty picture with an all-white mask would pass the loop, so some pixels must really be
    // drawn.
    EXPECT_GT(drawn, 20);
}

TEST_F(BitmapTest, MissingBitmapsAndBadNames)
{
    EXPECT_EQ(PatLoadBitmap("BM_NOTHING"), nullptr);
    EXPECT_EQ(GetLastError(), PAT_ERROR_MISSING);
    EXPECT_EQ(PatLoadDIBitmap("BM_NOTHING"), nullptr);
    EXPECT_EQ(GetLastError(), PAT_ERROR_MISSING);
    EXPECT_EQ(PatLoadBitmap(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(PatLoadDIBitmap(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // Resource names compare without regard to case.
    EXPECT_NE(PatLoadDIBitmap("bm_base"), nullptr);
}

TEST_F(BitmapTest, DisposeChecksEveryEntry)
{
    BitmapInfo* head = static_cast<BitmapInfo*>(GlobalAlloc(GPTR, sizeof(BitmapInfo)));
    // GPTR zeroes the memory, so the first entry has a layer block but a count of 0, and the
    // second has no layer block at all. Disposal has to cope with both.
    BitmapInfoEntry* entries = static_cast<BitmapInfoEntry*>(GlobalAlloc(GPTR, 2 * sizeof(BitmapInfoEntry)));
    head->kind = PAT_BITMAP_INFO_KIND;
    head->count = 2;
    head->entrySize = sizeof(BitmapInfoEntry);
    head->entries = entries;
    entries[0].kind = PAT_BITMAP_ENTRY_KIND;
    entries[0].layers = static_cast<BitmapLayer*>(GlobalAlloc(GPTR, sizeof(BitmapLayer)));
    entries[1].kind = 7;
    // Cleared first, so the error checked below can only come from the dispose call.
    SetLastError(0);
    EXPECT_FALSE(PatDisposeBitmapInfo(head));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // Nothing was freed: with the second entry fixed, the whole record goes.
    entries[1].kind = PAT_BITMAP_ENTRY_KIND;
    EXPECT_TRUE(PatDisposeBitmapInfo(head));

    // An entry can also be handed back by itself, without a head record around it.
    BitmapInfoEntry* single = static_cast<BitmapInfoEntry*>(GlobalAlloc(GPTR, sizeof(BitmapInfoEntry)));
    single->kind = PAT_BITMAP_ENTRY_KIND;
    single->count = 1;
    single->layers = static_cast<BitmapLayer*>(GlobalAlloc(GPTR, sizeof(BitmapLayer)));
    EXPECT_TRUE(PatDisposeBitmapInfo(single));

    // This array is on the stack, so the refusal has to come before any attempt to free it.
    BYTE other[24] = {5};
    EXPECT_FALSE(PatDisposeBitmapInfo(other));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(PatDisposeBitmapInfo(nullptr));
}

TEST_F(BitmapTest, BadInputIsRefused)
{
    own.AddState(10001);
    PatNode* input = NewStatusInput({{1, own.get()}, {2, info.get()}});
    // Each row spoils one argument of the valid call (1, input, 3): the input, the version or the
    // kind.
    struct {
        DWORD kind;
        PatNode* input;
        BYTE version;
    } cases[] = {{1, nullptr, 3}, {1, input, 2}, {2, input, 3}};
    for (auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(PatCreateBitmapInfo(c.kind, c.input, c.version), nullptr);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    // From here the arguments are valid, so the call gets as far as allocating, and that is made
    // to fail.
    PlatSetTestAllocFailure(0, 0xFFFFFFFF);
    BitmapInfo* bi = PatCreateBitmapInfo(1, input, 3);
    DWORD err = GetLastError();
    // Switched off before the checks and FreeTree, so the forced failure can't affect them or
    // later tests. The error was saved first for the same reason.
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(bi, nullptr);
    EXPECT_EQ(err, (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    FreeTree(input);
}
}

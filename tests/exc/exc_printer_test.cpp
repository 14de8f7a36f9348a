// The Exc calls outside the PJL command work: the stored watermarks as "@PJL SET" blocks, the
// path of a queue's user settings file and the queue's driver devmode in the ANSI layout.
#include "exc_fixture.h"
#include "api_devmode.h"
#include <string.h>
#include "exc_printer.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/storage_quality.h"
#include "settings/items/item_language.h"

namespace {

std::string Ascii(LPCWSTR s, size_t max)
{
    std::string out;
    for (size_t i = 0; i < max && s && s[i]; i++) out.push_back(s[i] < 0x80 ? (char)s[i] : '?');
    return out;
}

// Stores watermark entries of these kinds in the user settings file of the session's queue.
void StoreStamps(ExcSession* s, const std::vector<int>& kinds)
{
    LPCWSTR file = LocGetUserIniPath(s->context);
    ASSERT_TRUE(file && file[0]);
    LPCWSTR language = UsetGetLanguageSection(s->context);
    std::u16string path = file;
    for (size_t at = path.find(u'\\', 3); at != std::u16string::npos; at = path.find(u'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), NULL);
    WCHAR count[16];
    wsprintfW(count, TEXT("%d"), (int)kinds.size());
    ASSERT_TRUE(WritePrivateProfileStringW(language, TEXT("StampCount"), count, file));
    for (size_t i = 0; i < kinds.size(); i++) {
        WCHAR section[40], kind[16];
        UsetFormatStampSection(section, (INT32)i, s->context);
        wsprintfW(kind, TEXT("%d"), kinds[i]);
        ASSERT_TRUE(WritePrivateProfileStringW(section, TEXT("vdmWmKind"), kind, file));
    }
}

}  // namespace

// One block per stored watermark of the asked kind; the context's settings stay as they were.
// Each block is the fixed line and the lines of the stamp's numbers the model describes (the
// entries keep the model's default numbers: their sections give only the kind).
TEST_F(ExcTest, WatermarkListByKind)
{
    ExcSession* s = Open();
    int r = 0;
    EXPECT_EQ(Watermarks(s, 0, &r), "");
    EXPECT_EQ(r, EXC_DONE);
    StoreStamps(s, {1, 2, 1, 3});
    // A stored watermark brings items beyond the devmode along (the line pitch lies in the
    // third section): the whole value block must come back.
    WCHAR section[40];
    UsetFormatStampSection(section, 0, s->context);
    ASSERT_TRUE(WritePrivateProfileStringW(section, TEXT("wdmWmLinePitch"), TEXT("7"), LocGetUserIniPath(s->context)));
    ItemSetStoredValueById(s->context, ITEM_wdmWmLinePitch, 3, NULL);
    UINT size = DmGetBufferSize();
    std::vector<BYTE> before((BYTE*)s->context->values, (BYTE*)s->context->values + size);
    // Stamps stored with their kind alone take the model's defaults: on every page (so no page
    // range), centred, not opaque, density 30, no frame, 45 degrees, 72 points, normal style,
    // black; no text, picture or font name, so no line of theirs.
    const std::string text = "@PJL SET WMKPAGE = ALL \r\n@PJL SET WMKORDER = PAPER \r\n@PJL SET WMKPOSITION = CENTER \r\n"
                             "@PJL SET WMKOPAQUE = OFF \r\n@PJL SET WMKDENSITY = 30 \r\n@PJL SET WMKEFFECT = OFF \r\n"
                             "@PJL SET WMKANGLE = 45 \r\n@PJL SET WMKFONTSIZE = 72 \r\n@PJL SET WMKFONTSTYLE = NORMAL \r\n"
                             "@PJL SET WMKCOLORR = 0 \r\n@PJL SET WMKCOLORG = 0 \r\n@PJL SET WMKCOLORB = 0 \r\n|";
    const std::string image = "@PJL SET WMKPAGE = ALL \r\n@PJL SET WMKORDER = PAPER \r\n@PJL SET WMKPOSITION = CENTER \r\n"
                              "@PJL SET WMKOPAQUE = OFF \r\n@PJL SET WMKIMAGESCALE = 100 \r\n|";
    struct {
        int kind;
        std::string want;
    } cases[] = {
        {0, text + text + "|"},
        {1, image + "|"},
        {7, image + "|"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Watermarks(s, c.kind, &r), c.want) << c.kind;
        EXPECT_EQ(r, EXC_DONE);
        EXPECT_EQ(memcmp(before.data(), s->context->values, size), 0) << "settings changed for kind " << c.kind;
    }
    INT32 length = 0;
    char small[8];
    EXPECT_EQ(ExcSessionGetWatermarks(s, 0, (INT32)sizeof small, small, &length), EXC_MORE);
    EXPECT_EQ(length, (INT32)(2 * (text.size()) + 1));
    EXPECT_EQ(ExcSessionGetWatermarks(NULL, 0, 0, NULL, &length), EXC_ERROR);
}

// Every line a stored watermark can give on the shipped model, from its stored keys: the text
// or the picture file in quotes, the page range when the watermark is not on every page (the
// start and end page lines are left out when it is), position, opacity, frame, font name,
// style and colour by the names of the model's options.
TEST_F(ExcTest, WatermarkListEveryLine)
{
    ExcSession* s = Open();
    LPCWSTR file = LocGetUserIniPath(s->context);
    StoreStamps(s, {1, 2});
    WCHAR text[40], image[40];
    UsetFormatStampSection(text, 0, s->context);
    UsetFormatStampSection(image, 1, s->context);
    const struct {
        LPCWSTR section;
        LPCWSTR key;
        LPCWSTR value;
    } keys[] = {
        {text, TEXT("wdmWmChar"), TEXT("SECRET")},  {text, TEXT("wdmWmPage"), TEXT("1")},
        {text, TEXT("wdmWmStartPage"), TEXT("2")},  {text, TEXT("wdmWmEndPage"), TEXT("5")},
        {text, TEXT("wdmWmPosi"), TEXT("32")},      {text, TEXT("wdmWmOpaque"), TEXT("1")},
        {text, TEXT("wdmWmDensity"), TEXT("60")},   {text, TEXT("wdmWmEffect"), TEXT("2")},
        {text, TEXT("wdmWmAngle"), TEXT("30")},     {text, TEXT("wdmWmFontName"), TEXT("Courier New")},
        {text, TEXT("wdmWmFontPoint"), TEXT("48")}, {text, TEXT("wdmWmFontStyle"), TEXT("3")},
        {text, TEXT("wdmWmColorR"), TEXT("255")},   {text, TEXT("wdmWmColorG"), TEXT("128")},
        {text, TEXT("wdmWmColorB"), TEXT("7")},     {image, TEXT("wdmWmImage"), TEXT("C:\\logo.bmp")},
        {image, TEXT("wdmWmPage"), TEXT("0")},      {image, TEXT("wdmWmOpaque"), TEXT("0")},
        {image, TEXT("wdmWmPosi"), TEXT("1")},      {image, TEXT("wdmWmFontScale"), TEXT("150")},
    };
    for (const auto& k : keys) ASSERT_TRUE(WritePrivateProfileStringW(k.section, k.key, k.value, file));
    int r = 0;
    EXPECT_EQ(Watermarks(s, 0, &r),
              "@PJL SET WMKTEXT = \"SECRET\" \r\n@PJL SET WMKPAGE = RANGE \r\n@PJL SET WMKSTARTPAGE = 2 \r\n"
              "@PJL SET WMKENDPAGE = 5 \r\n@PJL SET WMKORDER = PAPER \r\n@PJL SET WMKPOSITION = BOTTOMRIGHT \r\n"
              "@PJL SET WMKOPAQUE = ON \r\n@PJL SET WMKDENSITY = 60 \r\n@PJL SET WMKEFFECT = CIRCLE \r\n"
              "@PJL SET WMKANGLE = 30 \r\n@PJL SET WMKFONTNAME = \"Courier New\" \r\n@PJL SET WMKFONTSIZE = 48 \r\n"
              "@PJL SET WMKFONTSTYLE = BOLDITALIC \r\n@PJL SET WMKCOLORR = 255 \r\n@PJL SET WMKCOLORG = 128 \r\n"
              "@PJL SET WMKCOLORB = 7 \r\n||");
    EXPECT_EQ(r, EXC_DONE);
    EXPECT_EQ(Watermarks(s, 1, &r),
              "@PJL SET WMKIMAGE = \"C:\\logo.bmp\" \r\n@PJL SET WMKPAGE = ALL \r\n@PJL SET WMKORDER = PAPER \r\n"
              "@PJL SET WMKPOSITION = TOPLEFT \r\n@PJL SET WMKOPAQUE = OFF \r\n@PJL SET WMKIMAGESCALE = 150 \r\n||");
}

// "the path of the queue's user settings file ... in the queue's data directory": the data
// directory is "the root of the system drive followed by "_vplx"" when nothing else is
// configured, and the file is the per-printer settings INI "VX95D170.ini".
TEST_F(ExcTest, IniFileNameOfAQueue)
{
    WCHAR system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 3u);
    std::string want = Ascii(system, 3) + "_vplx\\VX95D170.ini";
    INT32 length = 0;
    EXPECT_EQ(ExcReadIniFileName("VPLX Sample", 0, NULL, &length), EXC_MORE);
    EXPECT_EQ(length, (INT32)want.size() + 1);
    std::vector<char> buf((size_t)length);
    EXPECT_EQ(ExcReadIniFileName("VPLX Sample", length, buf.data(), &length), EXC_DONE);
    EXPECT_EQ(std::string(buf.data()), want);
    EXPECT_EQ(ExcReadIniFileName("No Such Printer", 260, buf.data(), &length), EXC_ERROR);
    EXPECT_EQ(ExcReadIniFileName(NULL, 260, buf.data(), &length), EXC_ERROR);
}

// The ANSI layout: sizes, the names cut to 31 bytes, the fields around them and the private part.
TEST_F(ExcTest, DriverDevmodeInTheAnsiLayout)
{
    const INT32 ansi = (INT32)DmGetExchangeSize() - 64;
    EXPECT_EQ(ansi, 1172);
    INT32 length = 0;
    EXPECT_EQ(ExcReadDriverDevmode("VPLX Sample", 1, 0, NULL, &length), EXC_MORE);
    EXPECT_EQ(length, ansi);
    std::vector<BYTE> out((size_t)ansi + 16, 0xEE);
    length = 0;
    EXPECT_EQ(ExcReadDriverDevmode("VPLX Sample", 2, (INT32)out.size(), out.data(), &length), EXC_ERROR);
    EXPECT_EQ(length, ansi);
    EXPECT_EQ(ExcReadDriverDevmode("VPLX Sample", 1, ansi - 1, out.data(), &length), EXC_MORE);
    EXPECT_EQ(ExcReadDriverDevmode("No Such Printer", 1, (INT32)out.size(), out.data(), &length), EXC_ERROR);

    const char* longName = "A Printer Name Of Forty Characters 12345";
    ASSERT_EQ(strlen(longName), 40u);
    std::u16string wideName(longName, longName + 40);
    ASSERT_NE(AddPrinter(wideName.c_str()), nullptr);
    const WORD w0Size = ((const DEVMODEW*)Open()->context->values)->dmSize;
    ASSERT_EQ(ExcReadDriverDevmode(longName, 1, (INT32)out.size(), out.data(), &length), EXC_DONE);
    const DEVMODEA* a = (const DEVMODEA*)out.data();
    EXPECT_EQ(std::string((const char*)a->dmDeviceName), std::string(longName, 31));
    EXPECT_EQ(a->dmSize, w0Size - 64);
    EXPECT_EQ(out[(size_t)ansi], 0xEE) << "written past the ANSI size";

    // The same settings in the wide layout: the reload of the application interface on a
    // context of the queue, with the job passwords blanked as an application gets them.
    ExcSession* s = ExcSessionOpen(longName);
    ASSERT_NE(s, nullptr);
    sessions_.push_back(s);
    std::vector<BYTE> wide(DmGetExchangeSize(), 0);
    ASSERT_EQ(ApiReloadContextDevmode(s->context, s->printer, wide.data(), API_DM_FOR_APPLICATION), (INT32)wide.size());
    const DEVMODEW* w = (const DEVMODEW*)wide.data();
    EXPECT_EQ(a->dmDriverExtra, w->dmDriverExtra);
    EXPECT_EQ(a->dmFields, w->dmFields);
    EXPECT_EQ(a->dmPaperSize, w->dmPaperSize);
    EXPECT_EQ(std::string((const char*)a->dmFormName), Ascii(w->dmFormName, 31));
    EXPECT_EQ(memcmp((const BYTE*)a + offsetof(DEVMODEA, dmLogPixels), (const BYTE*)w + offsetof(DEVMODEW, dmLogPixels),
                     (size_t)ansi - offsetof(DEVMODEA, dmLogPixels)),
              0);
    EXPECT_EQ(memcmp(out.data() + 156, "VPLX", 4), 0) << "the private signature follows the shorter public part";
}

// Without user interface a stored watermark brings its line and pattern items along.
TEST_F(ExcTest, StampLoadTakesTheLineItems)
{
    ExcSession* s = Open();
    StoreStamps(s, {1});
    WCHAR section[40];
    UsetFormatStampSection(section, 0, s->context);
    ASSERT_TRUE(WritePrivateProfileStringW(section, TEXT("wdmWmLinePitch"), TEXT("7"), LocGetUserIniPath(s->context)));
    ItemSetStoredValueById(s->context, ITEM_wdmWmLinePitch, 3, NULL);
    ItemSetStoredValueById(s->context, ITEM_vdmAdjustMode, 1, NULL);
    UsetLoadStampIndex(s->context, 0);
    EXPECT_EQ(ItemGetStoredValueById(s->context, ITEM_wdmWmLinePitch, NULL), 7);
    EXPECT_EQ(ItemGetStoredValueById(s->context, ITEM_vdmWmKind, NULL), 1);
    EXPECT_EQ(ItemGetStoredValueById(s->context, ITEM_vdmAdjustMode, NULL), 1) << "the adjustment mode is put back";
}

// The capability items of the application interface that answer from what a new printer of the
// shipped model receives at its initialisation: the model INI's watermarks and interface
// section, the default bundle's presets and quality set, the chapter limits. (What the
// description alone answers is checked per capability in api_caps_test.cpp.)
#include "shipped_api_fixture.h"
#include <string.h>
#include <string>
#include <vector>
#include "api_caps.h"
#include "api_status_ids.h"

namespace {

class ShippedCapsItemsTest : public ShippedApiTest {
public:
    std::vector<UINT32> Values(UINT32 id)
    {
        INT32 n = ApiGetCaps(handle_, id, NULL);
        std::vector<UINT32> v(n > 0 ? (size_t)n : 0);
        if (n > 0) { EXPECT_EQ(ApiGetCaps(handle_, id, v.data()), n) << "capability " << id; }
        return v;
    }
    std::vector<std::string> Names(UINT32 id, size_t width)
    {
        INT32 n = ApiGetCaps(handle_, id, NULL);
        std::vector<std::string> out;
        if (n <= 0) return out;
        std::vector<char> buf((size_t)n * width, 'x');
        EXPECT_EQ(ApiGetCaps(handle_, id, buf.data()), n) << "capability " << id;
        for (INT32 i = 0; i < n; i++)
            out.push_back(std::string(&buf[(size_t)i * width], strnlen(&buf[(size_t)i * width], width)));
        return out;
    }
};

}  // namespace

TEST_F(ShippedCapsItemsTest, AnswersFromWhatTheModelGivesANewPrinter)
{
    ASSERT_NE(EnableShipped(), 0u);

    // Watermarks. "32: stamp ids, 0 unless capability 31: first 256 (the API's stamp slot), then
    // for each stored stamp entry in order its vdmWmID (118) plus 1"; "33: ... first an empty name
    // (the API slot), then for each stored stamp entry the text of wdmWmCharName (931) for kinds
    // 1 and 128". The model INI: "StampCount=5", the sections [Stamp0us]..[Stamp4us] with
    // "vdmWmKind=1", "vdmWmID=0".."vdmWmID=4" and "wdmWmCharName=Confidential", "Copy", "Draft",
    // "Urgent", "Do Not Copy".
    EXPECT_EQ(ApiGetCaps(handle_, 31, NULL), 1);
    EXPECT_EQ(Values(32), (std::vector<UINT32>{256, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Names(33, 64), (std::vector<std::string>{"", "Confidential", "Copy", "Draft", "Urgent", "Do Not Copy"}));

    // Presets. "85: preset numbers 1 .. PresetGetCount"; "86: preset names: for each preset index
    // below the answer of capability 85, the per-user INI value ... of the preset's list key
    // followed by "Name"". The bundle's container, in the bundle's list order (its default preset
    // first): "[usVX95P000.vsd] setname=Default settings", "[usVX95P001.vsd] setname=Draft
    // two-up", "[usVX95P002.vsd] setname=Duplex booklet".
    EXPECT_EQ(Values(85), (std::vector<UINT32>{1, 2, 3}));
    EXPECT_EQ(Names(86, 64), (std::vector<std::string>{"Default settings", "Draft two-up", "Duplex booklet"}));

    // Saved quality settings. "271: user print macros: 160 first (the API's quality slot); when
    // vdmUserPrintMacro (179) is shown ..., then the vdmUserPrintMacro of every stored quality
    // entry in order; answer = entries + 1": the Print Quality page shows 179
    // (VPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE) and the bundle holds one quality set,
    // "[usVX95Q001.vsq] qualityname=Fine text".
    std::vector<UINT32> macros = Values(271);
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0], 160u);
    std::vector<std::string> macroNames = Names(272, 64);
    ASSERT_EQ(macroNames.size(), 2u);
    EXPECT_EQ(macroNames[1], "Fine text");

    // The interface section: "VPLXAPIVer=16", "VPLXAPIFunc1=512". "57: VPLXAPIFunc1 bit 2" (not
    // set); "118: 0 below API version 15; else VPLXAPIFunc1 bit 9 (mask 512)"; "30: ... 128 only
    // from API version 3 on with VPLXAPIFunc1 bit 0 set" (not set, so the kinds are 1 and 2: "3
    // only when control 2407 of page 1003 is offered": the Layout page's overlay button, which the
    // model does not describe); "74: 1 when the current API version is above 9", "95: ... above 12".
    EXPECT_EQ(ApiGetCaps(handle_, 57, NULL), 0);
    EXPECT_EQ(ApiGetCaps(handle_, 118, NULL), 1);
    EXPECT_EQ(Values(30), (std::vector<UINT32>{1, 2}));
    EXPECT_EQ(ApiGetCaps(handle_, 74, NULL), 1);
    EXPECT_EQ(ApiGetCaps(handle_, 95, NULL), 1);

    // Chapters. "100: wdmChapterMax (994) when vdmFuncSelectChapter is offered": the
    // description's "VPD_ChapterMax" of 30, stored as "ChapterMax" at the initialisation.
    EXPECT_EQ(ApiGetCaps(handle_, 99, NULL), 1);
    EXPECT_EQ(ApiGetCaps(handle_, 100, NULL), 30);
}

// "A list offers what can be chosen": every media type of capability 4 and every output paper
// of capability 15 is one the status set of that setting (3, 8) then takes, and each has a name
// in capabilities 5 and 16 ("a value without a code gets string resource 204"; the model names
// its own). The custom output size (448) takes its size in a record of its own and is only named.
TEST_F(ShippedCapsItemsTest, EveryListedValueCanBeSetAndHasAName)
{
    ASSERT_NE(EnableShipped(), 0u);
    const struct {
        UINT32 list, names, status;
        size_t minimum;
    } cases[] = {
        // The model's tray media types: PLAIN, RECYCLED, THIN, THICK, THICK2, GLOSSY, COATED,
        // COLOR, LETTERHEAD, LABELS, TRANSPARENCY, ENVELOPE, SPECIAL.
        {4, 5, API_STATUS_MEDIA_TYPE, 13},
        {15, 16, API_STATUS_OUTPUT_PAPER, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("capability " + std::to_string(c.list));
        std::vector<UINT32> values = Values(c.list);
        std::vector<std::string> names = Names(c.names, 64);
        ASSERT_EQ(names.size(), values.size());
        EXPECT_GE(values.size(), c.minimum);
        for (size_t i = 0; i < values.size(); i++) {
            SCOPED_TRACE("value " + std::to_string(values[i]));
            EXPECT_FALSE(names[i].empty());
            if (c.status == API_STATUS_OUTPUT_PAPER && values[i] == 448) continue;
            Bytes rec = Value(values[i]);
            EXPECT_EQ(ApiSetStatus(handle_, c.status, rec.data(), NULL, 0), 0) << "last error " << ApiGetLastError(handle_);
        }
    }
}

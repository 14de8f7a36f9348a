// Fixture name table and helpers of the description tests (see desc_fixture.h).
#include "desc_fixture.h"
#include <fstream>
#include <sstream>

static const SymbolRow kSymbols[] = {
    {8, 505, 0, "VPD_IDC_PRESET_CHOICE_PAPERSIZE"},
    {13, 498, 0, "VPD_IDC_PRESET_CHOICE_SOURCETRAY"},
    {15, 521, 0, "VPD_IDC_PRESET_CHOICE_COLOR"},
    {46, 509, 0, "VPD_IDC_PRESET_CHOICE_PRINTSIZE"},
    {54, 496, 0, "VPD_IDC_PRESET_CHOICE_MEDIATYPE"},
    {58, 615, 0, "VPD_IDC_EDIT_CHOICE_DUPLEX"},
    {12, 514, 0, "VPD_IDC_PRESET_EDIT_COPIES"},
    {14, 58, 0, "VPD_PrintQuality"},
    {180, 1006, 0, "VPD_RADIOLIST_8"},
    {202, 754, 0, "VPD_IDC_PRINTTYPE_EDIT_USERID"},
    {1546, 761, 0, "VPD_IDC_OPTION_CHOICE_OPTION"},
    {10175, 48, 0, "VPD_Tray1PaperSize"},
    {10176, 49, 0, "VPD_Tray2PaperSize"},
    {0, 30, 0, "VPD_ConditionOption"},
    {1600, 2000, 0, "VPD_NoSlotItem"},
};

static const ValueNameRow kValues[] = {
    {8, 505, 40, 0, 1, 0, "IDS_PAPERSIZE_A3", 8},
    {8, 505, 41, 0, 1, 0, "IDS_PAPERSIZE_A4", 9},
    {8, 505, 48, 0, 1, 0, "IDS_PAPERSIZE_LETTER", 1},
    {8, 505, 751, 0, 1, 0, "IDS_FREESIZE_INPUT", 256},
    {13, 498, 1, 0, 1, 0, "IDS_SOURCE_AUTO", 7},
    {13, 498, 2, 0, 1, 0, "IDS_SOURCE_TRAY1", 1},
    {13, 498, 8, 0, 1, 0, "IDS_SOURCE_MULTI", 4},
    {15, 521, 38, 0, 1, 0, "IDS_COLOR", 2},
    {15, 521, 39, 0, 1, 0, "IDS_MONO", 1},
    {7, 511, 2026, 0, 1, 0, "IDC_PRESET_RADIO_PORTRAIT", 1},
    {7, 511, 2027, 0, 1, 0, "IDC_PRESET_RADIO_LANDSCAPE", 2},
    {38, 111, 600, 0, 1, 0, "VDMRESO_600DPI", 600},
    {38, 111, 1200, 0, 1, 0, "VDMRESO_1200DPI", 1200},
    {14, 58, 600, 0, 1, 0, "DMRESO_600DPI", 600},
    {14, 58, 1200, 0, 1, 0, "DMRESO_1200DPI", 1200},
    {54, 496, 10, 0, 1, 0, "IDS_MEDIATYPE_NORMAL", 1},
    {54, 496, 13232, 0, 1, 0, "IDS_MEDIATYPE_THICK1", 257},
    {180, 1006, 2284, 0, 1, 0, "IDC_USER_TTF_RADIO_BEST", 1},
    {180, 1006, 2286, 0, 1, 0, "IDC_USER_TTF_RADIO_TABLE", 3},
    {0, 30, 3, 0, 0, 0, "Opt_Duplex", 0},
    {0, 30, 6, 0, 0, 0, "Opt_HDD", 0},
    {0, 30, 23, 0, 0, 0, "Opt_Finisher500", 0},
};

static const SymbolRow* FixSymbolByName(LPCSTR name)
{
    for (auto& r : kSymbols)
        if (!strcmp(r.name, name)) return &r;
    return nullptr;
}

static const ValueNameRow* FixValueByName(LPCSTR name)
{
    for (auto& r : kValues)
        if (!strcmp(r.name, name)) return &r;
    return nullptr;
}

static const SymbolRow* FixSymbolByCode(UINT16 id)
{
    for (auto& r : kSymbols)
        if (r.symbolId == id) return &r;
    return nullptr;
}

static const ValueNameRow* FixValueSymbol(UINT16 item, UINT16 code)
{
    for (auto& r : kValues)
        if (r.itemId == item && r.optionCode == code) return &r;
    return nullptr;
}

static const DescNameLookup kFixtureLookup = {.findSymbolByName = FixSymbolByName,
                                              .findValueByName = FixValueByName,
                                              .findSymbolByCode = FixSymbolByCode,
                                              .findValueSymbol = FixValueSymbol};

FixtureNames::FixtureNames() { DescSetNameLookup(&kFixtureLookup); }
FixtureNames::~FixtureNames() { DescSetNameLookup(nullptr); }

void DescTest::SetUp()
{
    RootTest::SetUp();
    DescSetNameLookup(&kFixtureLookup);
    DescSetLeadByteTest(FixtureLeadByteTest);
}

void DescTest::TearDown()
{
    DescSetNameLookup(nullptr);
    DescSetLeadByteTest(nullptr);
    DescSetAllocator(nullptr, nullptr);
    RootTest::TearDown();
}

BOOL FixtureLeadByteTest(UINT codePage, BYTE b)
{
    return codePage == 932 && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
}

ParsePtr ParseText(const std::string& text, UINT codePage)
{
    return ParsePtr(DescParseBuffer(reinterpret_cast<const BYTE*>(text.data()), (DWORD)text.size(), codePage));
}

std::string Dump(const DescParseState* state)
{
    char* text = DescDumpParseState(state);
    std::string out = text ? text : "";
    DescFreeBlock(text);
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

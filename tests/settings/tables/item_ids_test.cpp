// The item id header against the item table: the header is generated from the table's rows,
// one ITEM_<name> per row that has a name, and must list exactly those rows. When it does
// not, the test writes the header it expects beside the test binaries, ready to replace the
// checked-in one.
#include "settings_fixture.h"
#include "test_output.h"
#include "settings/tables/item_catalogue.h"
#include "settings/tables/item_ids.h"
#include "settings/base/static_tables.h"
#include "settings/items/items.h"
#include <fstream>
#include <regex>
#include <sstream>

namespace {

const char* const kTablePath = VPLX_SOURCE_DIR "/common/settings/tables/item_table.cpp";
const char* const kHeaderPath = VPLX_SOURCE_DIR "/common/settings/tables/item_ids.h";

struct TableRow {
    unsigned id;
    std::string name;  // the row's item name, or the name its comment gives a nameless row
    bool named;        // the name is the row's own item name
};

std::string ReadText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The rows of g_StaticItemRows as the table source writes them.
std::vector<TableRow> ParseTable(const std::string& text)
{
    std::vector<TableRow> rows;
    std::istringstream in(text);
    std::string line;
    bool inRows = false;
    static const std::regex row(R"re(^\s*\{(\d+), .*, (NULL|TEXT\("(\w+)"\))\},(\s*// VPD_(\w+))?\s*$)re");
    while (std::getline(in, line)) {
        if (!inRows) {
            inRows = line.find("g_StaticItemRows[") != std::string::npos;
            continue;
        }
        if (line.rfind("};", 0) == 0) break;
        std::smatch m;
        if (!std::regex_match(line, m, row)) {
            ADD_FAILURE() << "item row not understood: " << line;
            continue;
        }
        rows.push_back({(unsigned)std::stoul(m[1]), m[3].matched ? m[3].str() : m[5].str(), m[3].matched});
    }
    return rows;
}

std::string ExpectedHeader(const std::vector<TableRow>& rows)
{
    std::ostringstream h;
    h << "// Item ids by name: ITEM_<name> is the id of the item table's row of that item name (a\n"
         "// nameless row whose comment names it goes by that name; rows without any name have none).\n"
         "// Generated from tables/item_table.cpp: the settings test ItemIds.HeaderMatchesTheItemTable\n"
         "// checks it and, when the table changes, writes the new file beside the test binaries.\n"
         "#pragma once\n"
         "\n"
         "enum {\n";
    for (const TableRow& r : rows) {
        if (!r.name.empty()) h << "    ITEM_" << r.name << " = " << r.id << ",\n";
    }
    h << "};\n";
    return h.str();
}

}  // namespace

TEST(ItemIds, HeaderMatchesTheItemTable)
{
    std::vector<TableRow> rows = ParseTable(ReadText(kTablePath));
    ASSERT_EQ(rows.size(), (size_t)TBL_STATIC_ITEM_COUNT);
    // The parse agrees with the compiled table row for row.
    for (size_t i = 0; i < rows.size(); i++) {
        const StaticItemRow& r = g_StaticItemRows[i];
        EXPECT_EQ(rows[i].id, r.id) << "row " << i;
        if (rows[i].named) {
            EXPECT_EQ(rows[i].name, U8(r.itemName)) << "row " << i;
        } else {
            EXPECT_EQ(r.itemName, nullptr) << "row " << i;
        }
    }
    std::string expected = ExpectedHeader(rows);
    if (ReadText(kHeaderPath) != expected) {
        std::string out = TestOutputFile("item_ids.h.expected");
        std::ofstream(out, std::ios::binary) << expected;
        ADD_FAILURE() << "common/settings/tables/item_ids.h does not match the item table; the matching file is " << out;
    }
}

// A few names against the lookup by id, including a name taken from a nameless row's comment.
TEST(ItemIds, NamesFindTheirRows)
{
    struct Case {
        unsigned id;
        const char* name;
    } cases[] = {
        {ITEM_dmPaperSize, "dmPaperSize"},
        {ITEM_vdmDstResolutionW, "vdmDstResolutionW"},
        {ITEM_wdmAuthenticationUserName, "wdmAuthenticationUserName"},
        {ITEM_vdmLockDstResolutionBoth, "vdmLockDstResolutionBoth"},
    };
    for (const Case& c : cases) {
        const ItemDescriptor* d = ItemFindById(NULL, (UINT16)c.id);
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(U8(ItemGetKeyName(NULL, (UINT16)c.id)), c.name);
    }
    EXPECT_EQ(ITEM_vdmCallSrc, 706);
    EXPECT_EQ(g_StaticItemRows[0].id, (UINT64)ITEM_dmDeviceName);
}

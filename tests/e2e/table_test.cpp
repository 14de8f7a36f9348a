// The table of features by roads in docs/end-to-end.md is what the suite's cases give: written
// from the same reading of the model (E2E_WRITE_TABLE=1 writes it).
#include "e2e_cases.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(E2eTableTest, CommittedTableMatchesTheModel)
{
    std::vector<E2eCase> cases;
    std::string why;
    ASSERT_TRUE(E2eMakeCases(ReadText(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd"), &cases, &why)) << why;
    std::string table = E2eTable(cases);
    std::string path = std::string(VPLX_SOURCE_DIR) + "/docs/end-to-end.md";
    const char* write = getenv("E2E_WRITE_TABLE");
    if (write && std::string(write) == "1") {
        std::ofstream(path, std::ios::binary) << table;
    }
    EXPECT_EQ(ReadText(path), table) << "docs/end-to-end.md is not the suite's table: run the test with E2E_WRITE_TABLE=1";
}

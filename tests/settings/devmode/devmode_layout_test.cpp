// The devmode layout against the item catalogue, and the format comparisons on raw bytes.
#include <gtest/gtest.h>
#include <vector>
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/tables/item_catalogue.h"

namespace {

// Every item of section 1 lies inside the exchanged devmode, in the region its id belongs to.
TEST(DevmodeLayout, CatalogueItemsOfSectionOneFitTheirRegions)
{
    const StaticItemRow* rows = TblGetStaticItemRows();
    int seen = 0;
    for (int i = 0; i < TblGetStaticItemCount(); i++) {
        const StaticItemRow& r = rows[i];
        if (ITEM_SECTION(r.sizeType) != 1) continue;
        seen++;
        UINT begin = (UINT)r.offset, end = begin + ITEM_SIZE(r.sizeType);
        SCOPED_TRACE(testing::Message() << "item " << r.id);
        EXPECT_LE(end, (UINT)VDM_SIZE);
        if (r.id <= 34) {
            EXPECT_LE(end, (UINT)VDM_PUBLIC_SIZE);
        } else if (r.id <= 696) {
            EXPECT_GE(begin, (UINT)VDM_OFS_SETTINGS);
            EXPECT_LE(end, (UINT)VDM_OFS_RESERVED_1188);
        } else if (r.id >= VDM_ENV_FIRST_ITEM && r.id <= 722) {
            EXPECT_EQ(begin, (UINT)VDM_ENV_OFFSET(r.id - VDM_ENV_FIRST_ITEM));
            EXPECT_EQ(ITEM_SIZE(r.sizeType), 1u);
        }
    }
    EXPECT_EQ(seen, 722);
}

TEST(DevmodeLayout, HeaderItemsSitOnTheirFields)
{
    struct Row {
        UINT id;
        UINT offset;
        UINT size;
    };
    const Row table[] = {
        {35, VDM_OFS_MACHINE_ID, 1},
        {242, VDM_OFS_DRIVER_TYPE, 1},
        {697, VDM_OFS_INI_FILE_NAME, 16},
        {698, VDM_OFS_CDC_VERSION, 16},
        {699, VDM_OFS_VPJL_VERSION, 16},
        {700, VDM_OFS_VCOM_MARK, 8},
        {701, VDM_OFS_VCOM_VERSION, 1},
        {702, VDM_OFS_VCOM_MEMBER, 32},
        {703, VDM_OFS_VCOM_CAPS, 32},
        {704, VDM_OFS_QUIREWELL, 4},
        {4, VDM_OFS_DM_SIZE, 2},
        {5, VDM_OFS_DRIVER_EXTRA, 2},
        {3, VDM_OFS_DRIVER_VERSION, 2},
        {6, VDM_OFS_FIELDS, 4},
        {91, VDM_OFS_NUP_POST_KIND, 1},
        {153, VDM_OFS_QUALITY_FUNC_BITS, 2},
        {234, VDM_OFS_MACHINE_TYPE_BITS, 1},
        {348, VDM_OFS_FRONT_FUNC, 4},
        {447, VDM_OFS_HIDDEN2_FUNC_BITS, 4},
        {562, VDM_OFS_SUPPORT_FUNC2_BITS, 4},
        {689, VDM_OFS_LOCK_PRN_METHOD, 1},
    };
    for (const Row& t : table) {
        const StaticItemRow* r = TblFindStaticItemById(t.id);
        ASSERT_NE(r, nullptr) << t.id;
        EXPECT_EQ(r->offset, t.offset) << t.id;
        EXPECT_EQ(ITEM_SIZE(r->sizeType), t.size) << t.id;
        EXPECT_EQ(ITEM_SECTION(r->sizeType), 1u) << t.id;
    }
}

// Each row of the field table covers exactly the bytes of its item in the catalogue: a write of
// all ones changes those bytes and no other, and reads back as the field's width allows.
TEST(DevmodeLayout, FieldTableRowsCoverTheirItems)
{
    struct Row {
        DmField field;
        UINT id;
    };
    std::vector<Row> table = {
        {DMF_FRONT_FUNC, 348},        {DMF_QUALITY_FUNC_BITS, 153},
        {DMF_HIDDEN2_FUNC_BITS, 447}, {DMF_SUPPORT_FUNC2_BITS, 562},
        {DMF_LOCK_PRN_METHOD, 689},   {DMF_MACHINE_ID, 35},
        {DMF_DRIVER_TYPE, 242},       {DMF_MACHINE_TYPE_BITS, 234},
        {DMF_NUP_POST_KIND, 91},      {DMF_COLOR, 15},
    };
    for (int i = 0; i < VDM_ENVIRONMENT_COUNT; i++) table.push_back({(DmField)i, (UINT)(VDM_ENV_FIRST_ITEM + i)});
    for (const Row& t : table) {
        SCOPED_TRACE(testing::Message() << "item " << t.id);
        const StaticItemRow* r = TblFindStaticItemById(t.id);
        ASSERT_NE(r, nullptr);
        UINT size = ITEM_SIZE(r->sizeType);
        std::vector<BYTE> dm(VDM_SIZE, 0);
        EXPECT_EQ(DmWriteField(dm.data(), t.field, 0xFFFFFFFFu), dm.data());
        for (UINT b = 0; b < VDM_SIZE; b++)
            EXPECT_EQ(dm[b], b >= r->offset && b < r->offset + size ? 0xFF : 0) << "byte " << b;
        EXPECT_EQ(DmReadField(dm.data(), t.field), size >= 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1);
    }
    // Outside the table and without a devmode nothing is touched.
    std::vector<BYTE> dm(VDM_SIZE, 0x5A);
    EXPECT_EQ(DmWriteField(dm.data(), DMF_COUNT, 0), dm.data());
    EXPECT_EQ(DmReadField(dm.data(), DMF_COUNT), 0u);
    EXPECT_EQ(std::vector<BYTE>(VDM_SIZE, 0x5A), dm);
    EXPECT_EQ(DmWriteField(NULL, DMF_TSE, 1), nullptr);
    EXPECT_EQ(DmReadField(NULL, DMF_TSE), 0u);
}

TEST(DevmodeLayout, UnalignedAccessorsAreLittleEndian)
{
    std::vector<BYTE> b(VDM_SIZE + 8, 0);
    DmWriteU32(b.data(), VDM_OFS_MODEL_TAG, 0x76697270);
    EXPECT_EQ(0, memcmp(b.data() + VDM_OFS_MODEL_TAG, "priv", 4));
    DmWriteU16(b.data(), VDM_OFS_SECTION2_WORD, 1236);
    EXPECT_EQ(b[363], 0xD4);
    EXPECT_EQ(b[364], 0x04);
    EXPECT_EQ(DmReadU16(b.data(), VDM_OFS_SECTION2_WORD), 1236);
    // Reads through a pointer at an odd address.
    EXPECT_EQ(DmReadU32(b.data() + 1, VDM_OFS_MODEL_TAG - 1), 0x76697270u);
}

// A devmode whose private header matches the reference in every compared field.
std::vector<BYTE> MatchingDevmode(const DmFormatReference& ref)
{
    std::vector<BYTE> b(VDM_SIZE, 0);
    DmWriteU16(b.data(), VDM_OFS_DM_SIZE, VDM_PUBLIC_SIZE);
    DmWriteU16(b.data(), VDM_OFS_DRIVER_EXTRA, VDM_PRIVATE_SIZE);
    DmWriteU32(b.data(), VDM_OFS_MODEL_TAG, ref.modelTag);
    DmWriteU32(b.data(), VDM_OFS_PRIVATE_SIZE, VDM_PRIVATE_SIZE);
    DmWriteU32(b.data(), VDM_OFS_VERSION, ref.version);
    DmWriteU8(b.data(), VDM_OFS_MACHINE_ID, (BYTE)ref.modelCode);
    return b;
}

TEST(DevmodeLayout, FormatCheckReadsNothingBeyondTheClaimedSizes)
{
    const DmFormatReference ref = {0x76697270, 322, 189, 0};
    std::vector<BYTE> b = MatchingDevmode(ref);
    EXPECT_EQ(DmCheckFormat(b.data(), &ref, DM_CHECK_CURRENT_FORMAT), DMFMT_OK);
    DmWriteU16(b.data(), VDM_OFS_DRIVER_EXTRA, VDM_FORMAT_CHECK_EXTENT - VDM_PUBLIC_SIZE - 1);
    EXPECT_EQ(DmCheckFormat(b.data(), &ref, DM_CHECK_SAME_MODEL), DMFMT_TOO_SHORT);
    // A devmode that really ends where its sizes say: only that many bytes are allocated.
    std::vector<BYTE> shortOne(b.begin(), b.begin() + 200);
    DmWriteU16(shortOne.data(), VDM_OFS_DM_SIZE, 188);
    DmWriteU16(shortOne.data(), VDM_OFS_DRIVER_EXTRA, 12);
    EXPECT_EQ(DmCheckFormat(shortOne.data(), &ref, DM_CHECK_SAME_MODEL), DMFMT_TOO_SHORT);
    EXPECT_EQ(DmCheckFormat(nullptr, &ref, DM_CHECK_SAME_MODEL), DMFMT_NULL);
}

}  // namespace

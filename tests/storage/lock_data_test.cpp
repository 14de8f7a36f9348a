// Administrator lock data: each lock's values applied into its items, a missing value leaving
// only that lock unapplied, the resolution lock under the two resolution kinds, the lock data
// written back, the frozen default settings without their list pointers, the lock bytes and the
// authentication mode.
#include "storage_fixture.h"
#include "description/desc_image.h"
#include "description/desc_parse.h"
#include "storage/storage_lock_data.h"

namespace {
class LockDataTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        memset(&image_, 0, sizeof image_);
        UseImage(&image_);
    }
    LONG_PTR Get(UINT16 id) { return ItemGetStoredValueById(ctx_, id, NULL); }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)); }
    void Put(LPCWSTR name, UINT32 v, DWORD bytes = 4)
    {
        ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)name, REG_BINARY, (LPBYTE)&v, bytes), (DWORD)ERROR_SUCCESS);
    }
    // Item 38's node: a list of one option or a numeric value.
    void ResolutionNode(UINT16 type)
    {
        node_ = FeatureNode{};
        option_ = OptionRecord{NULL, 3, NULL};
        node_.itemId = 38;
        node_.type = type;
        node_.valueRecord = type == 1 ? (void*)&option_ : NULL;
        image_.slotsLow[37] = &node_;
    }
    alignas(8) DescImageHeader image_;
    FeatureNode node_;
    OptionRecord option_;
};

struct LockCase {
    const char* name;
    UINT16 lockBit;
    std::vector<std::pair<const char16_t*, UINT32>> values;
    std::vector<std::pair<UINT16, LONG_PTR>> items;  // expected after the read
};

const LockCase kLocks[] = {
    {"tray", 10419, {{u"LockTrayData", 261}}, {{13, 261}}},
    {"media", 10420, {{u"LockMediaData", 7}}, {{54, 7}}},
    {"print type", 10424, {{u"LockPrnMethodData", 2}}, {{209, 2}, {689, 2}}},
    {"colour", 10426, {{u"LockColorData", 1}}, {{15, 1}}},
    {"N-up", 10421, {{u"LockNUPPOSTKindData", 4}, {u"LockNUPTypeData", 3}}, {{56, 1}, {91, 4}, {92, 3}}},
    {"duplex", 10423, {{u"LockDuplexTypeData", 2}}, {{58, 1}, {94, 2}}},
};

TEST_F(LockDataTest, EachLockAppliesItsValues)
{
    for (const LockCase& c : kLocks) {
        SCOPED_TRACE(c.name);
        for (const LockCase& o : kLocks) {
            Set(o.lockBit, o.lockBit == c.lockBit);
            for (auto& [n, v] : o.values) Put(n, v);
            for (auto& [id, v] : o.items) Set(id, 0);
        }
        EXPECT_EQ(PrnDataReadLockData(local_, ctx_), 1);
        for (const LockCase& o : kLocks)
            for (auto& [id, v] : o.items) EXPECT_EQ(Get(id), &o == &c ? v : 0) << "item " << id;
    }
}

TEST_F(LockDataTest, AMissingValueLeavesOnlyItsLockUnapplied)
{
    for (const LockCase& c : kLocks) {
        SCOPED_TRACE(c.name);
        for (const LockCase& o : kLocks) {
            Set(o.lockBit, 1);
            for (auto& [n, v] : o.values) Put(n, v);
            for (auto& [id, v] : o.items) Set(id, 0);
        }
        // The lock's last value missing (or of another size): none of its items change.
        DeletePrinterDataW(local_, (LPWSTR)c.values.back().first);
        if (&c == &kLocks[1]) Put(c.values.back().first, 7, 2);
        EXPECT_EQ(PrnDataReadLockData(local_, ctx_), 0);
        for (const LockCase& o : kLocks)
            for (auto& [id, v] : o.items) EXPECT_EQ(Get(id), &o == &c ? 0 : v) << "item " << id;
        Set(c.lockBit, 0);
    }
}

TEST_F(LockDataTest, ResolutionLockByResolutionKind)
{
    struct Case {
        const char* name;
        UINT16 type;
        LONG_PTR item38;
        UINT16 locked;
        INT32 mode, result;
        LONG_PTR w, h, both;
    } cases[] = {
        {"no node", 0, 0, 3, -1, 0, 0, 0, 0},
        {"list of choices", 1, 0, 4, 0, 1, 1200, 1200, 0},
        {"numeric value", 8, 600, 37, 1, 1, 1200, 1200, 37},
        {"numeric without a value", 8, 0, 37, -1, 0, 0, 0, 0},
        {"an id without a row", 8, 600, 9, 1, 0, 600, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image_.slotsLow[37] = NULL;
        if (c.type) ResolutionNode(c.type);
        Set(38, c.item38);
        Set(39, 0);
        Set(152, 0);
        Set(10425, 1);
        Set(10434, c.locked);
        EXPECT_EQ(PrnDataGetResolutionLockMode(ctx_), c.mode);
        EXPECT_EQ(PrnDataReadLockData(local_, ctx_), c.result);
        EXPECT_EQ(Get(38), c.w);
        EXPECT_EQ(Get(39), c.h);
        EXPECT_EQ(Get(152), c.both);
    }
}

TEST_F(LockDataTest, WritesLockBytesDefaultsAndAuthentication)
{
    // The values of the active locks only, from their source items.
    Set(10424, 1);
    Set(10423, 1);
    Set(689, 3);
    Set(209, 1);
    Set(94, 2);
    EXPECT_EQ(PrnDataWriteLock(local_, ctx_), 1);
    EXPECT_EQ(Data(u"LockPrnMethodData"), std::string("\x03\0\0\0", 4));
    EXPECT_EQ(Data(u"LockDuplexTypeData"), std::string("\x02\0\0\0", 4));
    EXPECT_EQ(Data(u"LockTrayData"), "<missing>");
    Set(209, 0);
    Set(689, 0);
    EXPECT_EQ(PrnDataReadLockData(local_, ctx_), 1);
    EXPECT_EQ(Get(209), 3);
    EXPECT_EQ(Get(689), 3);

    // The default block travels without its list pointers, and only at its exact size.
    BYTE* block = (BYTE*)ctx_->work->defaultBlock;
    memset(block, 0x5A, VB_BLOCK_SIZE);
    EXPECT_EQ(PrnDataSetLockDefault(local_, ctx_), 1);
    std::string stored = Data(u"LockDefaultData");
    ASSERT_EQ(stored.size(), (size_t)VB_BLOCK_SIZE);
    EXPECT_EQ(stored.substr(VB_OFS_LIST_SLOTS, 32), std::string(32, '\0'));
    EXPECT_EQ(stored[VB_OFS_LIST_SLOTS - 1], 0x5A);
    std::string hostile(VB_BLOCK_SIZE, '\x11');
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"LockDefaultData", REG_BINARY, (LPBYTE)hostile.data(), VB_BLOCK_SIZE),
              (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(PrnDataReadLockDefault(local_, ctx_), 1);
    EXPECT_EQ(VbGetPtr(block + VB_OFS_LIST_SLOTS), nullptr);
    EXPECT_EQ(block[0], 0x11);
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"LockDefaultData", REG_BINARY, (LPBYTE)hostile.data(), 100),
              (DWORD)ERROR_SUCCESS);
    block[0] = 0;
    EXPECT_EQ(PrnDataReadLockDefault(local_, ctx_), 0);
    EXPECT_EQ(block[0], 0);

    // The lock bytes: exactly one byte, for the two first ids only.
    Put(u"vdmLock000InfoBit", 0x21, 1);
    Put(u"vdmLock001InfoBit", 0x01, 4);
    BYTE b = 0;
    EXPECT_EQ(PrnDataGetLockInfoBits(local_, &b, 10418), 1);
    EXPECT_EQ(b, 0x21);
    EXPECT_EQ(PrnDataGetLockInfoBits(local_, &b, 10426), 0);
    EXPECT_EQ(PrnDataGetLockInfoBits(local_, &b, 10419), 0);
    EXPECT_EQ(PrnDataGetLockInfoBits(local_, NULL, 10418), 0);
    UINT32 mode = 9;
    EXPECT_EQ(PrnDataGetAuthenticationMode(local_, &mode), 0);
    Put(u"AuthenticationMode", 1);
    EXPECT_EQ(PrnDataGetAuthenticationMode(local_, &mode), 1);
    EXPECT_EQ(mode, 1u);
}
}  // namespace

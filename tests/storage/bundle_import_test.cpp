// Reading a settings bundle's lists into a printer: the counts of its language section, one
// custom size or watermark loaded by section and by index (the section name lent to the
// printer-name field only for the call), and the custom sizes and watermarks imported into the
// user settings file.
#include "user_files_fixture.h"
#include <string>
#include <vector>
#include "storage/bundle_import.h"
#include "storage/device_state.h"
#include "settings/base/loc_names.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_quality.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/env.h"
#include "settings/items/items.h"

namespace {

class BundleImportTest : public UserFilesTest {
protected:
    void SetUp() override
    {
        UserFilesTest::SetUp();
        if (HasFatalFailure()) return;
        printerName_ = LocGetPrinterName(ctx_);
        bundle_ = dataDir_ + u"\\set.vsb";
    }
    static std::string Value(const std::u16string& file, const std::u16string& section, const std::string& key)
    {
        WCHAR buf[600];
        GetPrivateProfileStringW(section.c_str(), U16(key.c_str()).c_str(), u"<missing>", buf, 600, file.c_str());
        return U8(buf);
    }
    std::string Key(UINT16 id) { return U8(ItemGetKeyName(ctx_, id)); }
    std::u16string FreeSize(int n) { return u"FreeSize" + U16(std::to_string(n).c_str()) + lang_; }
    std::u16string Stamp(int n) { return u"Stamp" + U16(std::to_string(n).c_str()) + lang_; }
    // A bundle custom size of the given name, width and tray in section FreeSize<n>, as an export
    // copies it (the five keys).
    void PutFreeSize(int n, const std::string& name, const std::string& width, const std::string& tray = "4")
    {
        Put(bundle_, FreeSize(n), Key(ITEM_wdmFreeSizeName), name);
        Put(bundle_, FreeSize(n), Key(ITEM_wdmFreeSizeWidth), width);
        Put(bundle_, FreeSize(n), Key(ITEM_wdmFreeSizeLength), "14031");
        Put(bundle_, FreeSize(n), Key(ITEM_wdmFreeSizeTray), tray);
        Put(bundle_, FreeSize(n), Key(ITEM_wdmFreeSizeOrient), "1");
    }
    std::u16string printerName_, bundle_;
};

// "read a bundle the way ... the user settings file" is read: the counts of the language section.
TEST_F(BundleImportTest, CountsComeFromTheLanguageSection)
{
    EXPECT_EQ(BundleGetFreeSizeCount(bundle_.c_str(), lang_.c_str()), 0);
    EXPECT_EQ(BundleGetStampCount(bundle_.c_str(), lang_.c_str()), 0);
    Put(bundle_, lang_, "FreeSizeCount", "10");
    Put(bundle_, lang_, "StampCount", "3");
    // Another section's counts are not the bundle's.
    Put(bundle_, u"xx", "StampCount", "7");
    EXPECT_EQ(BundleGetFreeSizeCount(bundle_.c_str(), lang_.c_str()), 10);
    EXPECT_EQ(BundleGetStampCount(bundle_.c_str(), lang_.c_str()), 3);
    // A count beyond the lists is cut to them.
    Put(bundle_, lang_, "FreeSizeCount", "12");
    Put(bundle_, lang_, "StampCount", "999");
    EXPECT_EQ(BundleGetFreeSizeCount(bundle_.c_str(), lang_.c_str()), FREE_SIZE_SLOT_COUNT);
    EXPECT_EQ(BundleGetStampCount(bundle_.c_str(), lang_.c_str()), USET_STAMP_MAX);
}

// "clear items 915-919, load one section with VsuLoadFile flags 0x80 ... with the section name
// put into the context's printer-name buffer for the call".
TEST_F(BundleImportTest, FreeSizeLoadsClearTheItemsAndLoadOneSection)
{
    PutFreeSize(2, "Receipt", "3402", "2");
    struct Case {
        UINT16 slot;
        INT32 result;
        const char* name;
        LONG_PTR width, length, tray, orient;
    } cases[] = {
        {2, 1, "Receipt", 3402, 14031, 2, 1}, {3, 0, "", 0, 0, 0, 0},  // no section: the items stay cleared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        SetText(ITEM_wdmFreeSizeName, u"Stale");
        Set(ITEM_wdmFreeSizeWidth, 11);
        Set(ITEM_wdmFreeSizeLength, 22);
        Set(ITEM_wdmFreeSizeTray, 3);
        Set(ITEM_wdmFreeSizeOrient, 1);
        EXPECT_EQ(BundleLoadFreeSizeIndex(ctx_, bundle_.c_str(), lang_.c_str(), c.slot), c.result);
        EXPECT_EQ(Text(ITEM_wdmFreeSizeName), c.name);
        EXPECT_EQ(Get(ITEM_wdmFreeSizeWidth), c.width);
        EXPECT_EQ(Get(ITEM_wdmFreeSizeLength), c.length);
        EXPECT_EQ(Get(ITEM_wdmFreeSizeTray), c.tray);
        EXPECT_EQ(Get(ITEM_wdmFreeSizeOrient), c.orient);
        EXPECT_EQ(U8(LocGetPrinterName(ctx_)), U8(printerName_.c_str()));
    }
    // The section form loads the section's items.
    Set(ITEM_wdmFreeSizeWidth, 11);
    EXPECT_EQ(BundleLoadFreeSizeSection(ctx_, bundle_.c_str(), FreeSize(2).c_str()), 1);
    EXPECT_EQ(Get(ITEM_wdmFreeSizeWidth), 3402);
    EXPECT_EQ(U8(LocGetPrinterName(ctx_)), U8(printerName_.c_str()));
}

// The watermark loads: "VsuLoadFile flags 0x20"; the index form as the user list's, which "sets
// vdmWmID to index".
TEST_F(BundleImportTest, StampLoadsTakeTheWatermarkItemsOfOneSection)
{
    Put(bundle_, Stamp(1), Key(ITEM_wdmWmChar), "COPY");
    SetText(ITEM_wdmWmChar, u"DRAFT");
    BundleLoadStampIndex(ctx_, bundle_.c_str(), lang_.c_str(), 1);
    EXPECT_EQ(Text(ITEM_wdmWmChar), "COPY");
    EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmWmID, NULL), 1);
    EXPECT_EQ(U8(LocGetPrinterName(ctx_)), U8(printerName_.c_str()));
    SetText(ITEM_wdmWmChar, u"DRAFT");
    BundleLoadStampSection(ctx_, bundle_.c_str(), Stamp(1).c_str());
    EXPECT_EQ(Text(ITEM_wdmWmChar), "COPY");
    // A missing section leaves the items as they are.
    SetText(ITEM_wdmWmChar, u"DRAFT");
    EXPECT_EQ(BundleLoadStampIndex(ctx_, bundle_.c_str(), lang_.c_str(), 4), 0);
    EXPECT_EQ(Text(ITEM_wdmWmChar), "DRAFT");
}

// "for each free-size section n below the bundle's FreeSizeCount that loads: saves it as slot n
// of the user settings file".
TEST_F(BundleImportTest, FreeSizesBelowTheCountThatLoadBecomeTheUsersSlots)
{
    Put(bundle_, lang_, "FreeSizeCount", "4");
    PutFreeSize(0, "First", "3402");
    PutFreeSize(3, "Fourth", "5000");
    PutFreeSize(4, "Beyond", "6000");  // not below the count
    Put(ini_, FreeSize(1), Key(ITEM_wdmFreeSizeWidth), "777");
    EXPECT_EQ(BundleImportFreeSizes(bundle_.c_str(), lang_.c_str(), ctx_), 1);
    EXPECT_EQ(Value(ini_, FreeSize(0), Key(ITEM_wdmFreeSizeName)), "First");
    EXPECT_EQ(Value(ini_, FreeSize(0), Key(ITEM_wdmFreeSizeWidth)), "3402");
    EXPECT_EQ(Value(ini_, FreeSize(3), Key(ITEM_wdmFreeSizeWidth)), "5000");
    // A section that does not load saves nothing over the user's slot.
    EXPECT_EQ(Value(ini_, FreeSize(1), Key(ITEM_wdmFreeSizeWidth)), "777");
    EXPECT_EQ(Value(ini_, FreeSize(2), Key(ITEM_wdmFreeSizeWidth)), "<missing>");
    EXPECT_EQ(Value(ini_, FreeSize(4), Key(ITEM_wdmFreeSizeWidth)), "<missing>");
}

// "raises the user's StampCount to the bundle's count when that is larger; loads each bundle
// watermark section n and saves it as the user's entry n; vdmWmID is put back afterwards".
TEST_F(BundleImportTest, StampsRaiseTheCountAndPutTheSelectionBack)
{
    struct Case {
        const char* userCount;
        const char* bundleCount;
        const char* countAfter;
    } cases[] = {{"1", "2", "2"}, {"5", "2", "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userCount);
        Put(ini_, lang_, "StampCount", c.userCount);
        Put(bundle_, lang_, "StampCount", c.bundleCount);
        Put(bundle_, Stamp(0), Key(ITEM_wdmWmChar), "ZERO");
        Put(bundle_, Stamp(1), Key(ITEM_wdmWmChar), "ONE");
        Set(ITEM_vdmWmID, 0);
        LONG_PTR selected = Get(ITEM_vdmWmID);
        EXPECT_EQ(BundleImportStamps(bundle_.c_str(), lang_.c_str(), ctx_), 1);
        EXPECT_EQ(Value(ini_, lang_, "StampCount"), c.countAfter);
        EXPECT_EQ(Value(ini_, Stamp(0), Key(ITEM_wdmWmChar)), "ZERO");
        EXPECT_EQ(Value(ini_, Stamp(1), Key(ITEM_wdmWmChar)), "ONE");
        EXPECT_EQ(Get(ITEM_vdmWmID), selected);
    }
    // A watermark the bundle counts but lacks leaves the user's entry as it was.
    Put(ini_, Stamp(2), Key(ITEM_wdmWmChar), "USER");
    Put(bundle_, lang_, "StampCount", "3");
    EXPECT_EQ(BundleImportStamps(bundle_.c_str(), lang_.c_str(), ctx_), 1);
    EXPECT_EQ(Value(ini_, Stamp(2), Key(ITEM_wdmWmChar)), "USER");
}
}  // namespace

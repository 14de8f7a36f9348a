// Decoding devmodes as bytes: the verdict on each kind of input and the listing of a devmode
// of this driver, of another model and of a cut one.
#include "devmode_fixture.h"
#include "settings/devmode/devmode_decode.h"
#include <functional>

namespace {

struct Lines {
    std::vector<std::string> all;
    static void Add(void* user, const char* line) { ((Lines*)user)->all.push_back(line); }
    bool Has(const std::string& part) const
    {
        for (auto& l : all)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

class DevmodeDecodeTest : public DevmodeTest {};

TEST_F(DevmodeDecodeTest, VerdictPerInput)
{
    const std::vector<BYTE> built = DefaultDevmode();
    ASSERT_EQ(built.size(), (size_t)VDM_SIZE);
    struct Row {
        const char* name;
        std::function<void(std::vector<BYTE>&)> change;
        DmDecodeVerdict verdict;
        const char* says;
    };
    const Row rows[] = {
        {"built default", [](std::vector<BYTE>&) {}, DMDEC_CURRENT, "current format"},
        {"five bytes", [](std::vector<BYTE>& b) { b.resize(5); }, DMDEC_TOO_SHORT, "fewer than the 76"},
        {"odd public size with spec version 0",
         [](std::vector<BYTE>& b) {
             DmWriteU16(b.data(), VDM_OFS_DM_SIZE, 200);
             DmWriteU16(b.data(), VDM_OFS_SPEC_VERSION, 0);
         },
         DMDEC_NOT_PUBLICLY_VALID, "spec version 0x0"},
        {"cut private part", [](std::vector<BYTE>& b) { b.resize(900); }, DMDEC_TRUNCATED, "exceed the 900 bytes"},
        {"public part only",
         [](std::vector<BYTE>& b) {
             b.resize(VDM_PUBLIC_SIZE);
             DmWriteU16(b.data(), VDM_OFS_DRIVER_EXTRA, 0);
         },
         DMDEC_NO_PRIVATE_PART, "without private part"},
        {"NT 4 public size", [](std::vector<BYTE>& b) { DmWriteU16(b.data(), VDM_OFS_DM_SIZE, 212); },
         DMDEC_OTHER_PUBLIC_SIZE, "public part of 212 bytes"},
        {"other driver's private size",
         [](std::vector<BYTE>& b) {
             DmWriteU16(b.data(), VDM_OFS_DRIVER_EXTRA, 1000);
             b.resize(VDM_PUBLIC_SIZE + 1000);
         },
         DMDEC_OTHER_PRIVATE_SIZE, "private part of 1000 bytes"},
        {"other model tag", [](std::vector<BYTE>& b) { memcpy(b.data() + VDM_OFS_MODEL_TAG, "abcd", 4); }, DMDEC_FORMAT,
         "model tag 0x64636261"},
        {"older version", [](std::vector<BYTE>& b) { DmWriteU32(b.data(), VDM_OFS_VERSION, 300); }, DMDEC_FORMAT,
         "devmode version 300"},
        {"other machine", [](std::vector<BYTE>& b) { b[VDM_OFS_MACHINE_ID] = 130; }, DMDEC_FORMAT, "machine id 130"},
        {"sub-model", [](std::vector<BYTE>& b) { b[VDM_OFS_DRIVER_TYPE] = 1; }, DMDEC_FORMAT, "driver type 1"},
        {"header private size", [](std::vector<BYTE>& b) { DmWriteU32(b.data(), VDM_OFS_PRIVATE_SIZE, 7); }, DMDEC_FORMAT,
         "private size of 7"},
    };
    for (const Row& r : rows) {
        std::vector<BYTE> b = built;
        r.change(b);
        DmDecodeInfo info;
        EXPECT_EQ(DmDecodeDevmode(b.data(), b.size(), &info), r.verdict == DMDEC_CURRENT) << r.name;
        EXPECT_EQ(info.verdict, r.verdict) << r.name;
        char text[256];
        DmDescribeVerdict(&info, text, sizeof text);
        EXPECT_NE(std::string(text).find(r.says), std::string::npos) << r.name << ": " << text;
    }
    DmDecodeInfo info;
    EXPECT_FALSE(DmDecodeDevmode(nullptr, 0, &info));
    EXPECT_EQ(info.verdict, DMDEC_TOO_SHORT);
}

TEST_F(DevmodeDecodeTest, ListingOfEachKind)
{
    std::vector<BYTE> b = DefaultDevmode();
    // A text field with a value (the build without user interface leaves the tag empty).
    memcpy(b.data() + VDM_OFS_VCOM_MARK, "VCOMMON", 8);
    Lines current;
    EXPECT_EQ(DmDumpDevmode(b.data(), b.size(), Lines::Add, &current), 722);
    EXPECT_TRUE(current.Has("dmPaperSize                      9 IDS_PAPERSIZE_A4"));
    EXPECT_TRUE(current.Has("dmFields                         0x0000FF03"));
    EXPECT_TRUE(current.Has("dmFormName                       \"A4\""));
    EXPECT_TRUE(current.Has("vdmMachineID                     189"));
    EXPECT_TRUE(current.Has("VPD_vdmAdmin                     1 VDMADMIN_ON"));
    EXPECT_TRUE(current.Has("vdmVcomMark                      \"VCOMMON\""));

    // Another model: only the public fields.
    std::vector<BYTE> other = b;
    other[VDM_OFS_MACHINE_ID] = 130;
    Lines foreign;
    EXPECT_EQ(DmDumpDevmode(other.data(), other.size(), Lines::Add, &foreign), 34);
    EXPECT_FALSE(foreign.Has("vdmMachineID"));
    EXPECT_TRUE(foreign.Has("machine id 130"));

    // A devmode cut inside its public part lists only the fields it holds.
    std::vector<BYTE> cut(b.begin(), b.begin() + 100);
    Lines partial;
    INT n = DmDumpDevmode(cut.data(), cut.size(), Lines::Add, &partial);
    EXPECT_GT(n, 5);
    EXPECT_LT(n, 20);
    EXPECT_FALSE(partial.Has("dmFormName"));

    // Text fields are bounded and shown escaped.
    std::vector<BYTE> odd = b;
    memset(odd.data() + VDM_OFS_CDC_VERSION, 0x01, VDM_TEXT_FIELD_SIZE);
    memset(odd.data() + VDM_OFS_VPJL_VERSION, 'A', VDM_TEXT_FIELD_SIZE);
    Lines escaped;
    DmDumpDevmode(odd.data(), odd.size(), Lines::Add, &escaped);
    EXPECT_TRUE(escaped.Has("\"\\x01\\x01"));
    EXPECT_TRUE(escaped.Has("vdmiCDCVerStr"));
}

TEST(DevmodeValueNames, StoredValuesHaveTheirNames)
{
    EXPECT_STREQ(DmValueNameOf(8, 9), "IDS_PAPERSIZE_A4");
    EXPECT_STREQ(DmValueNameOf(29, 270), "DMMEDIA_TAB");
    EXPECT_EQ(DmValueNameOf(8, 123456), nullptr);
    EXPECT_EQ(DmValueNameOf(0, 0), nullptr);
}

}  // namespace

// The model's default settings bundle checked before anything is installed from it: the shipped
// bundle and its container are whole; a copy cut short or damaged in any of the ways a file
// meets is refused with the reason, and the installation that meets it leaves the user's lists
// as they were and records the refusal in the printer's data.
#include "storage_fixture.h"
#include <fstream>
#include <iterator>
#include "storage/bundle_check.h"
#include "storage/preset_install.h"
#include "settings/items/item_language.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"

namespace {

std::string ModelFile(const char* name)
{
    std::ifstream in(std::string(VPLX_SOURCE_DIR "/models/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BundleCheckTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        if (HasFatalFailure()) return;
        bundleText_ = ModelFile("VX95D173.vsb");
        containerText_ = ModelFile("VX95D174.vsc");
        ASSERT_NE(bundleText_.find("[us]"), std::string::npos);
        ASSERT_NE(containerText_.find("[usVX95P001.vsd]"), std::string::npos);
        WCHAR path[MAX_PATH];
        // Both where the model ships them: the driver directory, against which the bundle's
        // container name is completed.
        ASSERT_TRUE(LocGetDriverFilePath(ctx_, u"VX95D173.vsb", path, MAX_PATH));
        bundle_ = path;
        ASSERT_TRUE(LocGetDriverFilePath(ctx_, u"VX95D174.vsc", path, MAX_PATH));
        container_ = path;
        // The display language English, as the default settings of a printer whose help file is
        // the English one have it: the language section is its code.
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLanguageID, 1, NULL));
        lang_ = UsetGetLanguageSection(ctx_);
        ASSERT_EQ(U8(lang_.c_str()), "us");
    }
    void Put(const std::string& bundle, const std::string& container)
    {
        WriteHostFile(Host(bundle_.c_str()), bundle);
        if (container.empty()) DeleteFileW(container_.c_str());
        else WriteHostFile(Host(container_.c_str()), container);
    }
    // The check of the model's default bundle: whole, or the reason.
    std::string Check(bool shipped = true)
    {
        WCHAR reason[BUNDLE_CHECK_REASON_CHARS];
        if (BundleCheckFile(bundle_.c_str(), lang_.c_str(), shipped, ctx_, reason, BUNDLE_CHECK_REASON_CHARS))
            return "whole";
        return U8(reason);
    }
    // The text with its first `from` replaced (the damage must hit something).
    static std::string Replaced(std::string text, const std::string& from, const std::string& to)
    {
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }
    // The text cut just after the line that holds `marker`.
    static std::string CutAfterLine(const std::string& text, const std::string& marker)
    {
        size_t at = text.find(marker);
        EXPECT_NE(at, std::string::npos) << marker;
        return text.substr(0, text.find('\n', at) + 1);
    }
    std::string bundleText_, containerText_;
    std::u16string bundle_, container_, lang_;
};

TEST_F(BundleCheckTest, TheShippedBundleIsWholeAndEveryDamageIsRefusedWithItsReason)
{
    Put(bundleText_, containerText_);
    EXPECT_EQ(Check(), "whole");

    const std::string& b = bundleText_;
    const std::string& c = containerText_;
    std::string noise(800, '\0');
    UINT32 seed = 7;
    for (char& x : noise) x = (char)((seed = seed * 1103515245u + 12345u) >> 24);
    struct Case {
        const char* what;
        std::string bundle, container;
        const char* reason;  // the start of the reason after the bundle's name
    } cases[] = {
        {"cut to 100 bytes", b.substr(0, 100), c, "it holds no section of presets and quality sets (none for \"us\")"},
        {"cut after its section's name", CutAfterLine(b, "[us]"), c,
         "its section [us] lists no presets and no quality sets"},
        {"cut inside the preset list", CutAfterLine(b, "Deficonfiles2="), c,
         "it lists 3 preset entries, but Deficonfiles3 is missing"},
        {"cut inside a preset's name", b.substr(0, b.find("VX95P002") + 6), c,
         "Deficonfiles3=%sysdir%\\VX95P0 names no file the driver can place"},
        {"cut before its last section", b.substr(0, b.find("[ScenarioInstallData]")), c,
         "it has no section [ScenarioInstallData]"},
        {"replaced by noise", noise, c, "it holds no section of presets and quality sets"},
        {"its sections' names damaged", Replaced(Replaced(b, "[us]", "[uz]"), "[gm]", "[gz]"), c,
         "it holds no section of presets and quality sets"},
        {"the preset count's name damaged", Replaced(b, "NumDeficonfiles=", "NumDeficonfilez="), c,
         "it holds Deficonfiles1 but no count NumDeficonfiles"},
        {"the preset count lowered", Replaced(b, "NumDeficonfiles=3", "NumDeficonfiles=2"), c,
         "it lists 2 preset entries, but holds Deficonfiles3 too"},
        {"the preset count raised", Replaced(b, "NumDeficonfiles=3", "NumDeficonfiles=7"), c,
         "it lists 7 preset entries, but Deficonfiles4 is missing"},
        {"the preset count no number", Replaced(b, "NumDeficonfiles=3", "NumDeficonfiles=3x"), c,
         "its preset count NumDeficonfiles=3x is not a number of entries"},
        {"an entry's name damaged", Replaced(b, "Deficonfiles2=", "Deficonfilez2="), c,
         "it lists 3 preset entries, but Deficonfiles2 is missing"},
        {"a preset listed twice", Replaced(b, "VX95P000.vsd", "VX95P001.vsd"), c, "it lists the preset VX95P001.vsd twice"},
        {"a member's folder damaged", Replaced(b, "%sysdir%\\VX95P000", "%sysdis%\\VX95P000"), c,
         "Deficonfiles1=%sysdis%\\VX95P000.vsd names a folder that does not exist"},
        {"the container's name damaged", Replaced(b, "Deficonfiles0=VX95D174.vsc", "Deficonfiles0=VX95D174.vsd"), c,
         "the container VX95D174.vsd of its presets is missing or cannot be read"},
        {"the container missing", b, "", "the container VX95D174.vsc of its presets is missing or cannot be read"},
        {"a quality set's name damaged", Replaced(b, "VX95Q001.vsq", "VX95Q001.vsr"), c,
         "its quality set VX95Q001.vsr is neither shipped with the driver nor carried by its container"},
        {"the quality count's line damaged", Replaced(b, "NumDefqualityfiles=1", "NumDefqualityfiles 1"), c,
         "it holds Defqualityfiles1 but no count NumDefqualityfiles"},
        {"its last section's name damaged", Replaced(b, "[ScenarioInstallData]", "[ScenarioInstalData]"), c,
         "it has no section [ScenarioInstallData]"},
        {"what it says it is damaged", Replaced(b, "DriverType=VPLX", "DriverType=VPLY"), c,
         "its section [ScenarioInstallData] does not say DriverType=VPLX"},
        {"a member's section in the container damaged", b, Replaced(c, "[usVX95P002.vsd]", "[usVX95P002.vsc]"),
         "its preset VX95P002.vsd is neither shipped with the driver nor carried by its container"},
        {"a member's name in the container damaged", b, Replaced(c, "setname=Draft two-up", "setnam=Draft two-up"),
         "its preset VX95P001.vsd has no name (setname)"},
        {"the quality set's name in the container lost", b, Replaced(c, "qualityname=Fine text", ""),
         "its quality set VX95Q001.vsq has no name (qualityname)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Put(k.bundle, k.container);
        EXPECT_EQ(Check().rfind(k.reason, 0), 0u) << Check();
    }
}

// What no installation reads is no damage: a bundle made for other languages only installs
// nothing here and is not refused; a bundle that is not the model's own (an administrator's)
// need not end with the section a shipped one carries nor name its members.
TEST_F(BundleCheckTest, WhatTheInstallationDoesNotReadIsNoDamage)
{
    const struct {
        const char* what;
        std::string bundle, container;
        bool shipped;
    } cases[] = {
        {"a bundle for French and German only", Replaced(bundleText_, "[us]", "[fr]"), containerText_, true},
        {"comment lines changed", Replaced(bundleText_, "; The model's default", ";The model's default"), containerText_,
         true},
        {"an administrator's bundle without the last section",
         bundleText_.substr(0, bundleText_.find("[ScenarioInstallData]")), containerText_, false},
        {"an administrator's bundle whose members have no names", bundleText_,
         Replaced(containerText_, "setname=Draft two-up", "setnam=Draft two-up"), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Put(k.bundle, k.container);
        EXPECT_EQ(Check(k.shipped), "whole");
    }
}

// A damaged bundle installs nothing: the user's preset and quality lists keep their entries
// (the installation would empty them first), the call fails, and the printer's data names the
// bundle and the reason; the whole bundle installs and fails nothing.
TEST_F(BundleCheckTest, ADamagedBundleLeavesTheListsAndRecordsTheRefusal)
{
    ASSERT_TRUE(LocEnsureVplxDataDir(ctx_));
    LPCWSTR user = LocGetUserIniPath(ctx_);
    LPCWSTR list = UsetGetListSection(ctx_);
    ASSERT_TRUE(user && list);
    ASSERT_TRUE(WritePrivateProfileStringW(list, u"Count", u"2", user));
    ASSERT_TRUE(WritePrivateProfileStringW(list, u"QualityCount", u"1", user));
    Put(bundleText_.substr(0, 100), containerText_);
    EXPECT_EQ(PresetInstallFromBundle(bundle_.c_str(), lang_.c_str(), 0, ctx_), 0);
    EXPECT_EQ(GetPrivateProfileIntW(list, u"Count", -1, user), 2u);
    EXPECT_EQ(GetPrivateProfileIntW(list, u"QualityCount", -1, user), 1u);
    WCHAR record[MAX_PATH + BUNDLE_CHECK_REASON_CHARS];
    ASSERT_TRUE(PrnDataGetText(ctx_->printer, BUNDLE_REFUSED_VALUE, record, ARRAYSIZE(record)));
    EXPECT_EQ(U8(record), U8(bundle_.c_str()) + ": it holds no section of presets and quality sets (none for \"us\"): it is "
                                                "cut short or damaged");
    // Cleared, the record stays away while nothing is refused.
    EXPECT_TRUE(BundleClearRefusal(ctx_));
    EXPECT_FALSE(PrnDataGetText(ctx_->printer, BUNDLE_REFUSED_VALUE, record, ARRAYSIZE(record)));
    Put(bundleText_, containerText_);
    EXPECT_EQ(Check(), "whole");
    EXPECT_FALSE(PrnDataGetText(ctx_->printer, BUNDLE_REFUSED_VALUE, record, ARRAYSIZE(record)));
}

}  // namespace

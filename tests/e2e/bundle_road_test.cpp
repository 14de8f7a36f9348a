// A settings bundle deployed on another printer carries what the user chose: on the demo's
// printer the document sheet's "2-sided printing" is chosen (in portrait, or with the Basic page's
// landscape), the settings are exported as a bundle (vplxstore bundle, as the settings-file
// dialog's save does), the administrator names the bundle as "DefaultVsu" in the section of a new
// printer in the install-state INI "VPLX.ini" of the system directory, and the printer is added:
// the spooler asks the driver for the new printer's default devmode, which applies the directives
// and the bundle, and keeps it as the printer's. A job printed on the new printer with its default
// devmode must carry the model's lines for the orientation, 2-sided printing and its binding.
#include "e2e_fixture.h"
#include <algorithm>
#include <fstream>

namespace {

// The value of a key in one section of an INI text ("<missing>" when it is not there).
std::string IniValue(const std::string& text, const std::string& section, const std::string& key)
{
    size_t at = text.find("[" + section + "]");
    if (at == std::string::npos) return "<missing>";
    for (size_t line = text.find('\n', at); line != std::string::npos && line + 1 < text.size();) {
        line++;
        if (text[line] == '[') break;
        size_t end = text.find('\n', line);
        std::string l = text.substr(line, end == std::string::npos ? std::string::npos : end - line);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.rfind(key + "=", 0) == 0) return l.substr(key.size() + 1);
        line = end;
    }
    return "<missing>";
}

// The demo's printer with its duplex unit installed, so that the sheet offers 2-sided printing.
class E2eBundleRoadTest : public E2eRootTest {
protected:
    E2eBundleRoadTest() : E2eRootTest(kE2eDuplexUnitOnly) {}
    void BundleRoad(bool landscape);
};

void E2eBundleRoadTest::BundleRoad(bool landscape)
{
    const std::string printer = landscape ? "VPLX Bundle Landscape" : "VPLX Bundle Portrait";
    // The sheet: the Basic page's landscape radio, the Layout page's "2-sided printing" box, OK;
    // kept as the printer's preferences.
    ShellRun r = Sheet("VPLX Sample", std::string(landscape ? "tab 1\nclick 2027\n" : "") + "tab 2\nclick 2136\nok\n", true,
                       nullptr);
    ASSERT_EQ(r.status, 0) << r.out;
    // The export: "the data directory, "\", "vplx", "\", then the time text and the base name run
    // together"; the bundle file "Vxxxxxx1.vsb" with the six base-36 digits of the time value
    // (((((2026 - 1970) x 372 + 11 x 31 + 16) x 24 + 21) x 60 + 0) x 60 + 0 = 1830805200: UA0IC0).
    r = Tool("vplxstore bundle --printer 'VPLX Sample' --clock 20261217210000 'C:\\Users\\vplxuser\\Office.vsu'");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string bundle = "C:\\_vplx\\vplx\\20261217210000Office\\VUA0IC01.vsb";
    ASSERT_NE(r.out.find("bundle " + bundle), std::string::npos) << r.out;
    // The install-state INI: "one section per printer, named by the printer's name", "DefaultVsu"
    // the path of the settings bundle.
    const std::string ini = root_ + "/C/Windows/System32/VPLX.ini";
    std::ofstream(ini, std::ios::binary) << "[" << printer << "]\r\nDefaultVsu=" << bundle << "\r\n";
    r = Tool("vplxctl printer add '" + printer + "' --driver 'ZANDO NOVRA TQ K736 VPLX'");
    ASSERT_EQ(r.status, 0) << r.out;
    // "After a successful batch install the section holds "DefaultVsuName", "BatchInstallDone"
    // with 1 and "DrvInstSet" ..., and none of the applied directives."
    std::string state = E2eReadText(ini);
    EXPECT_EQ(IniValue(state, printer, "BatchInstallDone"), "1") << state;
    EXPECT_EQ(IniValue(state, printer, "DefaultVsuName"), bundle) << state;
    EXPECT_EQ(IniValue(state, printer, "DefaultVsu"), "<missing>") << state;

    const ModelFeature* binding = text_.Feature(landscape ? "VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND"
                                                          : "VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE");
    ASSERT_TRUE(binding);
    const std::vector<std::string> want = {
        Line("VPD_RADIOLIST_1", landscape ? "IDC_PRESET_RADIO_LANDSCAPE" : "IDC_PRESET_RADIO_PORTRAIT"),
        Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "True"),
        Line(binding->name, binding->defaultValue),
    };
    JobHeader h;
    ASSERT_TRUE(Job(E2eWide(printer), nullptr, &h, &why_)) << why_;
    for (const std::string& line : want)
        EXPECT_EQ(std::count(h.job.begin(), h.job.end(), line), 1) << line << "\n" << E2eJoined(h.job);
}

}  // namespace

TEST_F(E2eBundleRoadTest, ABundleDeployedOnANewPrinterCarriesThePortraitDuplexSettings) { BundleRoad(false); }

TEST_F(E2eBundleRoadTest, ABundleDeployedOnANewPrinterCarriesTheLandscapeDuplexSettings) { BundleRoad(true); }

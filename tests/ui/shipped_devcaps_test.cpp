// The device capabilities of the shipped model's lists, entry by entry as the description gives
// them: its papers with their codes and sizes, and the N-up choices. (Each index's answer and
// field widths are checked in caps_test.cpp.)
#include "ui_fixture.h"
#include <vector>
#include "ui_entry.h"
#include "settings/context/context.h"

namespace {

class ShippedDevCapsTest : public UiTest {
public:
    template <class T> std::vector<T> List(WORD index, size_t perEntry)
    {
        DWORD n = UiDeviceCapabilities(printer_, u"VPLX Sample", index, NULL, NULL);
        EXPECT_GT((int)n, 0) << "index " << index;
        if ((int)n <= 0) return {};
        std::vector<T> out(n * perEntry);
        EXPECT_EQ(UiDeviceCapabilities(printer_, u"VPLX Sample", index, out.data(), NULL), n) << "index " << index;
        return out;
    }
};

}  // namespace

TEST_F(ShippedDevCapsTest, ListsOfTheModelEntryByEntry)
{
    // "DC_PAPERS | number of selectable papers | u16 paper codes": the options of the paper
    // feature in the description's order, each written as the code of its value name ("8
    // dmPaperSize: 1→48 IDS_PAPERSIZE_LETTER, 3→51 IDS_PAPERSIZE_DLT, 5→49 IDS_PAPERSIZE_LEGAL,
    // 6→50 IDS_PAPERSIZE_HLT, 8→40 IDS_PAPERSIZE_A3, 9→41 IDS_PAPERSIZE_A4, 11→42 IDS_PAPERSIZE_A5,
    // 12→45 IDS_PAPERSIZE_B4, 13→46 IDS_PAPERSIZE_B5, 43→13481 IDS_PAPERSIZE_POSTCARD2, 70→43
    // IDS_PAPERSIZE_A6, 82→50078 IDS_PAPERSIZE_DBL_POSTCARD, ... 256→751 IDS_FREESIZE_INPUT").
    // The model: "*VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: "A3"", then A4, A5, A6, B4,
    // B5, LETTER, LEGAL, HLT, DLT, POSTCARD2, DBL_POSTCARD and IDS_FREESIZE_INPUT: "CUSTOM".
    const std::vector<UINT16> codes = {8, 9, 11, 70, 12, 13, 1, 5, 6, 3, 43, 82, 256};
    EXPECT_EQ(List<UINT16>(DC_PAPERS, 1), codes);

    // "DC_PAPERSIZE | same number | {i32 width, i32 length} in 0.1 mm per paper": "Other papers
    // write their option's own size (two i32 of the option, already in 0.1 mm)", the model's
    // "*PageMMValue VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: "2970 4200"" and so on. (The
    // custom paper, code 256, takes its slot's size instead.)
    const std::vector<INT32> sizes = {2970, 4200, 2100, 2970, 1480, 2100, 1050, 1480, 2570, 3640, 1820, 2570,
                                      2159, 2794, 2159, 3556, 1397, 2159, 2794, 4318, 1000, 1480, 2000, 1480};
    std::vector<INT32> got = List<INT32>(DC_PAPERSIZE, 2);
    ASSERT_EQ(got.size(), 2 * codes.size());
    EXPECT_EQ(std::vector<INT32>(got.begin(), got.begin() + (long)sizes.size()), sizes);

    // "Unless LockNup (0x08) is set and LockNupAll (0x10) is clear, the answer is 5 with the pages
    // per sheet 1, 2, 4, 9, 16": the new printer has no lock.
    EXPECT_EQ(List<UINT32>(DC_NUP, 1), (std::vector<UINT32>{1, 2, 4, 9, 16}));

    // "PickOne feature: for each selectable option, the value-name row ... gives a dpi value.
    // Item 38: write (value, value)", in the options' order: "*VPD_DstResolutionW VDMRESO_600DPI",
    // "*VPD_DstResolutionW VDMRESO_1200DPI".
    EXPECT_EQ(List<INT32>(DC_ENUMRESOLUTIONS, 2), (std::vector<INT32>{600, 600, 1200, 1200}));

    // "DC_FIELDS | dmFields of the context's devmode after the merge": the default devmode's
    // "dmFields (6) | the item has a node | 0x7F03" (orientation, paper, copies, source, print
    // quality, colour, duplex, y resolution, TrueType option), and "dmCollate (19) | ... possible
    // but bit clear: ... DM_COLLATE set" (DC_COLLATE answers 1 on this model: its sorting choice,
    // "*OpenUI *VPD_IDC_FINISH_CHOICE_SORT: Boolean"); "dmPaperLength", "dmPaperWidth": "0,
    // DM_PAPERLENGTH cleared", and the form name "DM_FORMNAME cleared".
    EXPECT_EQ(UiDeviceCapabilities(printer_, u"VPLX Sample", DC_FIELDS, NULL, NULL), (DWORD)(0x7F03 | DM_COLLATE));
}

// "DC_STAPLE | 1 when stapling can be chosen, else 0": a new printer has no finisher, so none of
// the model's staple positions can be chosen; with the finisher installed in the printer's
// installed options (its printer data, the finisher as "Fin500") the five positions of
// "*OpenUI *VPD_IDC_FINISH_CHOICE_STAPLE_TYPE: PickOne" can.
TEST_F(ShippedDevCapsTest, StaplingCanBeChosenOnceTheFinisherIsInstalled)
{
    EXPECT_EQ(UiDeviceCapabilities(printer_, u"VPLX Sample", DC_STAPLE, NULL, NULL), 0u) << "no finisher";
    const BYTE on[4] = {1, 0, 0, 0};
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"Fin500", REG_BINARY, (BYTE*)on, sizeof on), (DWORD)ERROR_SUCCESS);
    CtxCachePurge(TRUE);  // the answer of a new context, not of the one cached before the change
    EXPECT_EQ(UiDeviceCapabilities(printer_, u"VPLX Sample", DC_STAPLE, NULL, NULL), 1u) << "the finisher installed";
}

// "DC_DUPLEX: the key name of item 10014 ("Duplex") is read as a 4-byte printer-data value; read
// failure -1; non-zero 1": a queue the printer event never set up has no such value; the
// printer event of a new queue stores the model's installed options in its printer data, and
// the model's duplex unit is installed ("*DefaultVPD_OptionDuplex: True").
TEST_F(ShippedDevCapsTest, DuplexIsPossibleOnceThePrinterEventSetTheQueueUp)
{
    EXPECT_EQ(UiDeviceCapabilities(printer_, u"VPLX Sample", DC_DUPLEX, NULL, NULL), (DWORD)-1) << "no \"Duplex\"";
    std::u16string name = u"VPLX Sample";
    ASSERT_TRUE(UiPrinterEvent((LPWSTR)&name[0], PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_EQ(UiDeviceCapabilities(printer_, u"VPLX Sample", DC_DUPLEX, NULL, NULL), 1u);
}

// Fixture of the header-template tests: a fresh machine root with the default model installed as
// the driver of one printer, the description file replaced per test by the model's text with
// test lines appended (a later CommandGroup replaces the model's template of that slot), and a
// driver context of the graphics library bound to it.
#pragma once
#include "driver_root.h"
#include <winspool.h>
#include <string>
#include <vector>
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "tpl_expand.h"
#include "cmd_writer.h"
#include "tpl_text.h"
#include "name_ids.h"

// What a template writer gave in its two passes.
struct Expansion {
    int sizeResult = 0;   // size pass: 1 text, 0 none, -1 failure
    int writeResult = 0;  // write pass (run only after a successful size pass)
    DWORD size = 0;       // the size pass's count
    DWORD written = 0;    // the write pass's count
    std::string text;     // the bytes written
};

class TemplateTest : public DriverRootTest {
public:
    void SetUp() override;
    void TearDown() override;
    // The installed description: the model file followed by `extra`; then a graphics context.
    // A feature `extra` defines (the same name and variant) replaces the model's.
    void Open(const std::string& extra = "");
    void Close();
    // Both passes of a template writer into a buffer of exactly size + 1 bytes; checks that the
    // write pass fills what the size pass counted and ends the text with a zero.
    Expansion Run(OutTextWriter writer);
    std::string Job() { return Run(TplJobHeaderText).text; }
    // Both passes of TplExpand over a template (the same checks as Run).
    Expansion Expand(const TemplateRecord* group);
    // A template of one GroupType node for the feature (and sub-key).
    Expansion ExpandItem(const char* feature, INT16 subKey = 0);
    // A template of the bound image: slot DESC_TPL_*.
    const TemplateRecord* Slot(int slot);

    // Settings by the description's names: the item of a feature name, an option value name.
    static UINT16 ItemOf(const char* feature) { return TestItemOf(feature); }
    static UINT16 SymbolOf(const char* feature) { return TestSymbolOf(feature); }
    static UINT16 OptionOf(const char* valueName) { return TestOptionOf(valueName); }
    void SetOption(const char* feature, const char* valueName);
    void SetOptionValue(const char* feature, LONG_PTR option);
    void SetStored(UINT16 itemId, LONG_PTR value);
    // A feature node of the image by name (and sub-key), which the test must find.
    const FeatureNode* Node(const char* feature, UINT16 subKey = 0);
    // Replaces a font list of the settings (rows of the given size) and its count.
    void SetList(UINT16 countId, UINT16 listId, const std::vector<std::string>& rows);

    static std::string ModelText();
    // The model's text without its features that `extra` defines again.
    static std::string ModelTextFor(const std::string& extra);
    HANDLE printer_ = NULL;
    DriverContext* ctx_ = nullptr;
    std::u16string driverDir_, dataFile_, printerName_ = u"VPLX Test";
    std::string written_;  // the description file's text
};

// Features the model does not have, for the special items, the formatter rows and the
// Identity, variant and TypeUnknown nodes; each writes its own PJL variable.
extern const char* const kTestFeatures;

// A test description node for the handlers that are called directly.
struct FakeFeature {
    FeatureNode node = {};
    OptionCommandRecord commands = {};
};

// A device-font row {u32 id; WCHAR name[32]} and a substitution row {WCHAR a[32]; WCHAR b[32]}.
std::string FontRow(UINT32 id, const std::u16string& name);
std::string SubstRow(const std::u16string& first, const std::u16string& second);

// Fixture of the feature-module tests: the application library's machine root with the
// embedded model's printer, and a driver context of that printer with the no-UI module table.
#pragma once
#include "exc_fixture.h"
#include <string>
#include "settings/context/context.h"
#include "settings/items/items.h"

class FeatureTest : public ExcTest {
public:
    void SetUp() override;
    void TearDown() override;
    // A new context of the printer (destroyed at the end of the test).
    DriverContext* OpenContext();
    LONG_PTR Get(UINT16 id) { return ItemGetStoredValueById(ctx_, id, NULL); }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << "item " << id; }
    // The user settings file of the context (a Windows path).
    std::u16string UserIni();
    DriverContext* ctx_ = nullptr;
    std::vector<DriverContext*> contexts_;
};

// The module table's tests: a context of the printer, whose copy of the table they read.
class ModuleTable : public FeatureTest {};

// Events and query codes that reached a recording callback (the last row, installed by a test).
struct ModuleCalls {
    std::vector<UINT> events;
    std::vector<UINT16> queries;
};
extern ModuleCalls g_Calls;
INT32 RecordQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 RecordEvent(DriverContext* ctx, UINT event, void* data, void* priv);

// Fixture of the feature-module tests.
#include "feature_fixture.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "session/ctx_open.h"
#include "features/module_table.h"

ModuleCalls g_Calls;

INT32 RecordQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    g_Calls.queries.push_back(code);
    return 0;
}

INT32 RecordEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    g_Calls.events.push_back(event);
    return 0;
}

void FeatureTest::SetUp()
{
    ExcTest::SetUp();
    g_Calls = ModuleCalls();
    ctx_ = OpenContext();
    ASSERT_NE(ctx_, nullptr);
    // The user settings file exists, as the storage leaves it after the first use.
    std::u16string ini = UserIni();
    ASSERT_FALSE(ini.empty());
    WriteHostFile(Host(ini.c_str()), "");
}

void FeatureTest::TearDown()
{
    for (DriverContext* c : contexts_) CtxDestroy(c, CTX_RELEASE_DESTROY);
    contexts_.clear();
    PgResetFeatureModules();
    ExcTest::TearDown();
}

DriverContext* FeatureTest::OpenContext()
{
    DriverContext* c = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_EXC_PJL});
    EXPECT_NE(c, nullptr);
    if (c) contexts_.push_back(c);
    return c;
}

std::u16string FeatureTest::UserIni()
{
    LPCWSTR p = LocGetUserIniPath(ctx_);
    return p ? std::u16string(p) : std::u16string();
}

// The user-interface build of the devmode merge: the common settings block of the working copy
// is applied, its mark selects the full refresh at the end, and an interactive merge pulls the
// job-credential fields.
#include "test_root.h"
#include <vector>
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "session/devmode_merge.h"
#include "settings/items/items.h"
#include "settings/base/util.h"

namespace {

int g_pulls;
UINT32 g_mask;

UINT32 Pull(DriverContext*, UINT32 mask)
{
    g_pulls++;
    g_mask = mask;
    return 0;
}

class MergeUiTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        ctx_ = CtxCreate({.flags = CTX_FLAG_HOLDS_MUTEX | CTX_MODE_BARE, .kind = CTX_KIND_UI});
        ASSERT_NE(ctx_, nullptr);
        // A block of the default layout, without a description behind it.
        ctx_->values = (SettingsValueBlock*)UtilAllocZero(VB_BLOCK_SIZE);
        ASSERT_NE(ctx_->values, nullptr);
        VbWriteSectionBases(ctx_->values);
        DEVMODEW* dm = (DEVMODEW*)ctx_->values;
        dm->dmSize = VB_PUBLIC_SIZE;
        dm->dmDriverExtra = VB_PRIVATE_SIZE;
        g_pulls = 0;
        g_mask = 0;
    }
    void TearDown() override
    {
        DmSetMergeProviders(NULL);
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        RootTest::TearDown();
    }
    DriverContext* ctx_ = nullptr;
};

TEST_F(MergeUiTest, CommonBlockMarkSelectsTheFullRefresh)
{
    for (BYTE present : {0, 2, 1}) {
        SCOPED_TRACE(present);
        BYTE* dm = VbBytes(ctx_->values);
        dm[VDM_OFS_VCOM_MEMBER + 1] = present;
        ((DEVMODEW*)dm)->dmDuplex = DMDUP_VERTICAL;
        ASSERT_TRUE(DmMerge(ctx_, NULL, 0x2000000));
        BOOL applied = present == 1;
        EXPECT_EQ((CtxGetMergeFlags(ctx_) & DM_MERGE_COMMON_BLOCK) != 0, applied);
        // Only the full refresh writes dmDuplex back from the items (duplex is off).
        EXPECT_EQ(((DEVMODEW*)dm)->dmDuplex, applied ? DMDUP_SIMPLEX : DMDUP_VERTICAL);
    }
}

TEST_F(MergeUiTest, InteractiveMergePullsTheJobCredentials)
{
    DmMergeProviders p = {};
    p.pullJobCredentials = Pull;
    DmSetMergeProviders(&p);
    ASSERT_TRUE(DmMerge(ctx_, NULL, 0x2000000));
    EXPECT_EQ(g_pulls, 0);
    ASSERT_TRUE(DmMerge(ctx_, NULL, 0x2000004));
    EXPECT_EQ(g_pulls, 1);
    EXPECT_EQ(g_mask, 0x389Fu);
}

}  // namespace

// The user-interface build of the devmode merge: the common settings block of the working copy
// is handed to its applier, whose mark selects the full refresh at the end, and an interactive
// merge pulls the job-credential fields.
#include "test_root.h"
#include <vector>
#include "settings/context.h"
#include "settings/devmode_merge.h"
#include "settings/items.h"
#include "settings/util.h"

namespace {

int g_blocks, g_pulls;
UINT32 g_mask;
const DEVMODEW* g_copy;
DEVMODEW* g_own;

void ApplyBlock(DriverContext* ctx, DEVMODEW* copy)
{
    g_blocks++;
    g_copy = copy;
    CtxSetMergeFlags(ctx, CtxGetMergeFlags(ctx) | DM_MERGE_COMMON_BLOCK);
}
void IgnoreBlock(DriverContext*, DEVMODEW*) { g_blocks++; }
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
        ctx_ = CtxCreate(NULL, NULL, NULL, CTX_FLAG_HOLDS_MUTEX | CTX_MODE_BARE, CTX_KIND_UI, 0, NULL, NULL);
        ASSERT_NE(ctx_, nullptr);
        // A block of the default layout, without a description behind it.
        ctx_->values = (SettingsValueBlock*)UtilAllocZero(VB_BLOCK_SIZE);
        ASSERT_NE(ctx_->values, nullptr);
        VbWriteSectionBases(ctx_->values);
        DEVMODEW* dm = (DEVMODEW*)ctx_->values;
        dm->dmSize = VB_PUBLIC_SIZE;
        dm->dmDriverExtra = VB_PRIVATE_SIZE;
        dm->dmDuplex = DMDUP_VERTICAL;
        g_blocks = g_pulls = 0;
        g_mask = 0;
        g_copy = NULL;
        g_own = dm;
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
    struct Row {
        void (*apply)(DriverContext*, DEVMODEW*);
        short duplexAfter;      // the full refresh writes dmDuplex back from the items
    };
    const Row rows[] = {{NULL, DMDUP_VERTICAL}, {IgnoreBlock, DMDUP_VERTICAL}, {ApplyBlock, DMDUP_SIMPLEX}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.duplexAfter);
        DmMergeProviders p = {};
        p.applyCommonBlock = r.apply;
        DmSetMergeProviders(&p);
        g_blocks = 0;
        ((DEVMODEW*)ctx_->values)->dmDuplex = DMDUP_VERTICAL;
        ASSERT_TRUE(DmMerge(ctx_, NULL, 0x2000000));
        EXPECT_EQ(g_blocks, r.apply ? 1 : 0);
        EXPECT_EQ(((DEVMODEW*)ctx_->values)->dmDuplex, r.duplexAfter);
        // The applier works on the working copy, never on the context's devmode.
        if (r.apply) EXPECT_NE((const void*)g_copy, (const void*)g_own);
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

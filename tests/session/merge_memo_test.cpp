// The remembered merge on the embedded default model: what a repeated merge of the same
// devmode reads again. Nothing that did not change is read again; a merge that reads a settings
// file reads it at every call, so that a change of the file shows at once.
#include "merge_fixture.h"
#include "settings/base/util.h"
#include "session/devmode_merge.h"

namespace {
const UINT32 kCapsFlags = 0x1000008;  // the device capabilities' merge
enum { kUseUserMacro = 176, kUserPrintMacro = 179, kWatermarkOn = 60, kWatermarkId = 118 };

// The settings files the process read during one remembered merge.
LONG ReadsOfOneMerge(DriverContext* ctx)
{
    LONG before = UtilFileReadCount();
    EXPECT_TRUE(DmMergeRemembered(ctx, NULL, kCapsFlags));
    return UtilFileReadCount() - before;
}
}

TEST_F(MergeTest, ARememberedMergeReadsAgainOnlyTheSettingsFilesItReads)
{
    // The default settings: once the merge found the values as it left them, the next calls
    // read no file.
    for (int i = 0; i < 3; i++) ASSERT_TRUE(DmMergeRemembered(ctx_, NULL, kCapsFlags));
    EXPECT_EQ(ReadsOfOneMerge(ctx_), 0);
    EXPECT_EQ(ReadsOfOneMerge(ctx_), 0);
    // A user quality set chosen: the merge loads its list from the user's settings file, at
    // every call.
    Set(kUseUserMacro, 1);
    Set(kUserPrintMacro, 33);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_GT(ReadsOfOneMerge(ctx_), 0);
        EXPECT_EQ(Get(kUseUserMacro), 1);
    }
    Set(kUseUserMacro, 0);
    // A stamp chosen: its section is loaded from the stamp file at every call, though the
    // values stay as they are.
    Set(kWatermarkOn, 1);
    Set(kWatermarkId, 1);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_GT(ReadsOfOneMerge(ctx_), 0);
    }
    // Turned off, the merge stops reading once its values settle again.
    Set(kWatermarkOn, 0);
    for (int i = 0; i < 3; i++) ASSERT_TRUE(DmMergeRemembered(ctx_, NULL, kCapsFlags));
    EXPECT_EQ(ReadsOfOneMerge(ctx_), 0);
}

// Fixture of the merge tests.
#include "merge_fixture.h"
#include <algorithm>
#include "settings/items/items.h"
#include "features/module_table.h"
#include "settings/context/context_event_ids.h"
#include "settings/context/context_event_records.h"
#include "session/ctx_open.h"

std::vector<UINT> MergeTest::events_;
LONG_PTR MergeTest::propose_ = 0;
BOOL MergeTest::proposeSet_ = FALSE;
UINT64 MergeTest::proposedItem_ = 0;

static INT32 RecordEvent(DriverContext*, UINT event, void* data, void*)
{
    MergeTest::events_.push_back(event);
    if (event == EVENT_PROPOSE_VALUE && data) {
        DmValueEventData* e = (DmValueEventData*)data;
        MergeTest::proposedItem_ = e->row ? e->row->id : 0;
        // A module that proposes a value answers the event: the later rows do not see it.
        if (MergeTest::proposeSet_) {
            e->value = (UINT32)MergeTest::propose_;
            return 1;
        }
    }
    return 0;
}

static INT32 RecordQuery(DriverContext*, UINT16 code, void*, LONG_PTR)
{
    MergeTest::events_.push_back(1000u + code);
    return 0;
}

void MergeTest::SetUp()
{
    DevmodeTest::SetUp();
    if (HasFatalFailure()) return;
    events_.clear();
    proposeSet_ = FALSE;
    proposedItem_ = 0;
    // The first row sees every event and query before the modules that answer them.
    PgRegisterFeatureModule(FM_PRESETS, RecordQuery, NULL, RecordEvent);
    Reopen();
}

void MergeTest::TearDown()
{
    if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
    ctx_ = nullptr;
    PgResetFeatureModules();
    DmSetMergeProviders(NULL);
    DevmodeTest::TearDown();
}

void MergeTest::Reopen()
{
    if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
    ctx_ = Open(0);
    ASSERT_NE(ctx_, nullptr);
    ASSERT_NE(ctx_->image, nullptr);
    events_.clear();
}

std::vector<BYTE> MergeTest::Incoming() { return std::vector<BYTE>((BYTE*)ctx_->values, (BYTE*)ctx_->values + VDM_SIZE); }

// A devmode item (section 1) read and written in a devmode held as bytes.
void MergeTest::SetIn(DriverContext* ctx, std::vector<BYTE>& dm, UINT16 id, LONG_PTR v)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    ASSERT_TRUE(d && ITEM_SECTION(d->sizeType) == 1 && dm.size() >= VDM_SIZE) << id;
    ASSERT_TRUE(ItemWriteBlockValue((SettingsValueBlock*)dm.data(), d, v)) << id;
}

LONG_PTR MergeTest::GetIn(DriverContext* ctx, std::vector<BYTE>& dm, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    return d ? ItemReadBlockValue((SettingsValueBlock*)dm.data(), d) : 0;
}

int EventAt(const std::vector<UINT>& events, UINT event)
{
    auto it = std::find(events.begin(), events.end(), event);
    return it == events.end() ? -1 : (int)(it - events.begin());
}

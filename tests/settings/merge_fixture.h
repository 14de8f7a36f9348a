// Fixture of the merge tests: a context of the embedded default model, incoming devmodes made
// from its own devmode, and a feature module that records the events and queries it is sent
// and may answer event 32 with a value of its own.
#pragma once
#include "devmode_fixture.h"
#include <vector>
#include "session/devmode_merge.h"

class MergeTest : public DevmodeTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh context (the previous one is destroyed).
    void Reopen();
    // The context's devmode as an incoming devmode of this model, version and size.
    std::vector<BYTE> Incoming();
    BOOL Merge(const std::vector<BYTE>& dm, UINT32 flags) { return DmMergeSized(ctx_, dm.data(), dm.size(), flags); }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    LONG_PTR Get(UINT16 id) { return Stored(ctx_, id); }
    // An item of a devmode held as bytes.
    static void SetIn(DriverContext* ctx, std::vector<BYTE>& dm, UINT16 id, LONG_PTR v);
    static LONG_PTR GetIn(DriverContext* ctx, std::vector<BYTE>& dm, UINT16 id);
    DEVMODEW* Dm() { return (DEVMODEW*)ctx_->values; }
    static DEVMODEW* Pub(std::vector<BYTE>& dm) { return (DEVMODEW*)dm.data(); }

public:
    // The events (and, as 1000 + code, the queries) the recording module saw, in order.
    static std::vector<UINT> events_;
    // When set, the value the module gives in answer to event 32.
    static LONG_PTR propose_;
    static BOOL proposeSet_;
    // The row the last event 32 was about.
    static UINT64 proposedItem_;
    DriverContext* ctx_ = nullptr;
};

// Position of the first occurrence of an event in the record (-1 when absent).
int EventAt(const std::vector<UINT>& events, UINT event);

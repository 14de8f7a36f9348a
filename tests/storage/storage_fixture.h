// Fixture of the storage tests: the spooler fixture's local queue and connection, and a driver
// context of the local queue over an empty description with a bare value block, in which the
// tests lay out item rows of their own.
#pragma once
#include "env_fixture.h"
#include "settings/items.h"
#include "settings/storage_services.h"

class StorageTest : public SpoolTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A row of the given type code and size at an offset of value section 3, with a key name.
    ItemDescriptor Row(UINT type, UINT size, LPCWSTR key = u"CodecKey", UINT64 id = 60000, UINT offset = 64);
    BYTE* Storage(const ItemDescriptor& row) { return ItemValuePtr(ctx_, &row); }
    // The printer data value of the local queue: its bytes and type, or "<missing>".
    std::string Data(LPCWSTR name, DWORD* type = nullptr);
    // Binds a description image header of the test's making to the context (restored at the end).
    void UseImage(void* header);
    // Whether another thread can take the driver's named mutex at once (nobody holds it).
    static bool NamedMutexFree();
    DriverContext* ctx_ = nullptr;
    DescriptionImage* ownImage_ = nullptr;
};

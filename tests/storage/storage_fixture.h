// Fixture of the storage tests: the spooler fixture's local queue and connection, and a driver
// context of the local queue over an empty description with a bare value block, in which the
// tests lay out item rows of their own.
#pragma once
#include "env_fixture.h"
#include "settings/items/items.h"
#include "settings/context/context.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/vsu_ini.h"
#include "settings/base/reg_values.h"
#include "storage/device_state.h"
#include "storage/fn_flags.h"
#include "settings/base/env_queue.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "storage/preset_conditions.h"
#include "storage/preset_list.h"
#include "storage/prn_fonts.h"
#include "storage/prn_store.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_lock_data.h"
#include "storage/storage_quality.h"
#include "storage/storage_setting_file.h"
#include "storage/storage_upgrade.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_vsu_props.h"
#include "storage/storage_vsu_select.h"
#include "storage/uset_file.h"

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

// Forwarding header, kept for one merge: the storage layer's functions are declared beside
// their code in common/storage (one header per file); new code includes those headers. The
// settings files that still call up into storage read them through this header: each such
// call is named in scripts/link_graph_allowed.txt, and scripts/include_graph.py counts this
// header's includes apart.
#pragma once
#include "context.h"
#include "storage_dirs.h"
#include "storage_ini.h"
#include "storage_reg.h"
#include "storage_lists.h"
#include "storage/device_state.h"
#include "storage/fn_flags.h"
#include "settings/inst_facts.h"
#include "storage/item_codec.h"
#include "loc_files.h"
#include "loc_names.h"
#include "storage/preset_conditions.h"
#include "storage/preset_list.h"
#include "storage/prn_fonts.h"
#include "storage/prn_store.h"
#include "settings/freesize_slots.h"
#include "storage/storage_lock_data.h"
#include "storage/storage_quality.h"
#include "storage/storage_setting_file.h"
#include "storage/storage_upgrade.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_vsu_props.h"
#include "storage/storage_vsu_select.h"
#include "storage/uset_file.h"

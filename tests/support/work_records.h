// A work record with the storage, sheet and document records it points to, for tests that
// build a bare context by hand (a created context gets them in one block with its work record).
#pragma once
#include "settings/context/context.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/base/storage_state.h"
#include "settings/base/ui_sheet_state.h"

struct WorkRecords {
    WorkArea work{};
    StorageState storage{};
    SheetState sheet{};
    DocumentState document{};
    WorkRecords()
    {
        work.storage = &storage;
        work.sheet = &sheet;
        work.document = &document;
    }
    WorkRecords(const WorkRecords&) = delete;
    WorkRecords& operator=(const WorkRecords&) = delete;
};

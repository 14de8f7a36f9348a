// Fixture of the tests of the user's own files: the devmode fixture's printer, one context of
// creation mode 0 on it (destroyed by TearDown), the data directory made, and the paths and
// section names the user files are kept under.
#pragma once
#include "devmode_fixture.h"
#include <string>
#include <vector>
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "session/ctx_open.h"
#include "settings/items/item_language.h"

class UserFilesTest : public DevmodeTest {
protected:
    void SetUp() override
    {
        DevmodeTest::SetUp();
        if (HasFatalFailure()) return;
        ctx_ = Open(0);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_TRUE(LocEnsureVplxDataDir(ctx_));
        ini_ = LocGetUserIniPath(ctx_);
        ASSERT_FALSE(ini_.empty());
        WCHAR dir[MAX_PATH];
        ASSERT_GT(LocGetDataDir(dir, MAX_PATH, ctx_), 0u);
        dataDir_ = dir;
        lang_ = UsetGetLanguageSection(ctx_);
    }
    void TearDown() override
    {
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        DevmodeTest::TearDown();
    }
    // Writes one key of an INI file and flushes it.
    void Put(const std::u16string& file, const std::u16string& section, const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(
            WritePrivateProfileStringW(section.c_str(), U16(key.c_str()).c_str(), U16(value.c_str()).c_str(), file.c_str()));
        WritePrivateProfileStringW(NULL, NULL, NULL, file.c_str());
    }
    // An item's stored value, and its text, read and written in the context.
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    LONG_PTR Get(UINT16 id) { return ItemGetStoredValueById(ctx_, id, NULL); }
    void SetText(UINT16 id, const char16_t* text) { ASSERT_NE(ItemSetString(ctx_, ItemFindById(ctx_, id), text), nullptr); }
    std::string Text(UINT16 id)
    {
        std::vector<WCHAR> buf(ItemStringCapacity(ItemFindById(ctx_, id)) + 1);
        ItemGetString(ctx_, ItemFindById(ctx_, id), buf.data());
        return U8(buf.data());
    }
    DriverContext* ctx_ = nullptr;
    // The user settings file, the printer's data directory, the user file's language section.
    std::u16string ini_, dataDir_, lang_;
};

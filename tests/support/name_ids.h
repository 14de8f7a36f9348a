// Test support: the ids behind the names of the static name tables, each a test failure (and 0)
// for a name the tables do not have.
#pragma once
#include <gtest/gtest.h>
#include "settings/tables/name_tables.h"

// The item id bound to a symbol name.
inline UINT16 TestItemOf(const char* name)
{
    const SymbolRow* r = CtxFindSymbolByName(name);
    EXPECT_TRUE(r) << name;
    return r ? r->itemId : 0;
}

// The symbol id of a symbol name.
inline UINT16 TestSymbolOf(const char* name)
{
    const SymbolRow* r = CtxFindSymbolByName(name);
    EXPECT_TRUE(r) << name;
    return r ? r->symbolId : 0;
}

// The option code of a value name.
inline UINT16 TestOptionOf(const char* valueName)
{
    const ValueNameRow* r = CtxFindValueSymbolByName(valueName);
    EXPECT_TRUE(r) << valueName;
    return r ? r->optionCode : 0;
}

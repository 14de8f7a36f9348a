// The language resource library of a context and its strings.
#pragma once
#include "context.h"

VPLX_BEGIN_DECLS
// (The library's path is LocGetLanguageFilePath of the storage services.)
// The context's string library, loaded with LoadLibraryW on first use; NULL when it cannot be
// loaded (the next call tries again) and for the template.
HMODULE ResGetStringModule(DriverContext* ctx);
// String `id` of the library into buf (at most capacity - 1 characters and a terminator); the
// length, 0 and an empty buf when the library or the string is missing. ResLoadString uses
// this when no other provider is installed.
INT32 ResLoadLibraryString(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity);
VPLX_END_DECLS

// The key tree of machine.db that the registry and the spooler's printer data share: keys
// with case-insensitive names (kept as first written), each with typed values stored byte
// for byte. Subkeys enumerate in the order of their case-folded names (as the Windows
// registry lists them), values in the order they were first created. All functions run
// inside the caller's transaction.
#pragma once
#include "db.h"
#include <string>
#include <vector>

// Splits a key path ("A\B\C") into its components. FALSE with *error set for a path with a
// leading or doubled backslash (ERROR_BAD_PATHNAME) or a component over 255 characters
// (ERROR_INVALID_PARAMETER). A trailing backslash is ignored; an empty path has no components.
bool PlatKeySplit(LPCWSTR path, std::vector<std::u16string>* parts, DWORD* error);

bool PlatKeyExists(PlatTxn& t, int64_t key);
// The child of `parent` with this name, or 0.
int64_t PlatKeyChild(PlatTxn& t, int64_t parent, const std::u16string& name);
// The key at `path` below `base`, or 0 (missing, or a failed transaction).
int64_t PlatKeyWalk(PlatTxn& t, int64_t base, const std::vector<std::u16string>& path);
// Creates the missing keys of `path` below `base` (the last one with `cls`); *created tells
// whether the last key was new. 0 on failure.
int64_t PlatKeyCreate(PlatTxn& t, int64_t base, const std::vector<std::u16string>& path, LPCWSTR cls, bool isVolatile,
                      bool* created);
int64_t PlatKeyParent(PlatTxn& t, int64_t key);
bool PlatKeyHasChildren(PlatTxn& t, int64_t key);
// Deletes a key with its values, and all keys below it.
bool PlatKeyDeleteTree(PlatTxn& t, int64_t key);
// Records a change of the key (its last-write time).
void PlatKeyTouch(PlatTxn& t, int64_t key);
// Renames a key (same parent); FALSE when the name is taken.
bool PlatKeyRename(PlatTxn& t, int64_t key, const std::u16string& name);

// Values. A missing value gives FALSE.
bool PlatValueGet(PlatTxn& t, int64_t key, const std::u16string& name, DWORD* type, std::string* data);
bool PlatValueSet(PlatTxn& t, int64_t key, const std::u16string& name, DWORD type, const void* data, size_t n);
// TRUE when the value existed.
bool PlatValueDelete(PlatTxn& t, int64_t key, const std::u16string& name);

struct PlatKeyEntry {
    std::u16string name;
    std::u16string cls;
    int64_t mtime = 0;
    int64_t id = 0;
};
struct PlatValueEntry {
    std::u16string name;
    DWORD type = 0;
    std::string data;
};
// The index-th subkey or value in enumeration order; FALSE past the end.
bool PlatKeyChildAt(PlatTxn& t, int64_t key, DWORD index, PlatKeyEntry* out);
bool PlatValueAt(PlatTxn& t, int64_t key, DWORD index, PlatValueEntry* out);
// All subkeys / values in enumeration order.
std::vector<PlatKeyEntry> PlatKeyChildren(PlatTxn& t, int64_t key);
std::vector<PlatValueEntry> PlatKeyValues(PlatTxn& t, int64_t key);
// The key's own class and last-write time.
bool PlatKeyInfo(PlatTxn& t, int64_t key, PlatKeyEntry* out);

// Length in UTF-16 units of UTF-8 text kept by the database.
size_t PlatWideLength(const std::string& utf8);

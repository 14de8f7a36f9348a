// The seals of the setting files' sections (setting_file_seal.cpp).
#pragma once
#include <windows.h>

// A section a setting-file save wrote carries an opening key "VsuSeal=1" after its header keys and, after its other
// lines, a closing key "VsuSealEnd=<lines>,<characters>,<checksum>" over the canonical text of
// the lines before it (XXH3-64, sixteen hexadecimal digits). Lines after the closing key are not
// covered. Readers that do not know the keys skip them.
enum { VSU_SEAL_BROKEN = -1, VSU_SEAL_NONE = 0, VSU_SEAL_INTACT = 1 };
// The seal of a section (its start from VsuFindSection): VSU_SEAL_NONE without an opening key
// (an older file), VSU_SEAL_INTACT when the closing key is there and right, else
// VSU_SEAL_BROKEN (cut short or changed).
INT32 VsuCheckSectionSeal(const WCHAR* section);
// Every section of a file's text: VSU_SEAL_BROKEN (the first such section's name into
// brokenSection, `capacity` characters) when one is broken, else VSU_SEAL_INTACT when one at
// least is sealed, else VSU_SEAL_NONE.
INT32 VsuCheckFileSeals(const WCHAR* text, LPWSTR brokenSection, DWORD capacity);
// Seals the section `name` of the file: its entries rewritten with the opening key first and
// the closing key last. FALSE when the section cannot be read whole or written.
BOOL VsuSealSection(LPCWSTR file, LPCWSTR name);

// The seals of the setting files' sections (setting_file_seal.cpp).
#pragma once
#include <windows.h>

// A section a setting-file save wrote carries an opening key "VsuSeal=2" after its header keys
// and, after its other lines, a closing key "VsuSealEnd=<lines>,<characters>,<checksum>" over
// the lines before it that a reader can take (XXH3-64, sixteen hexadecimal digits; blank and
// comment lines and the "VsuOSKind" line, which no load reads, are not covered). Any other change
// to those lines breaks the seal. Lines after the closing key are not covered. Readers that do
// not know the keys skip them. Sections sealed by earlier builds ("VsuSeal=1") are checked
// against every line as written.
enum { VSU_SEAL_BROKEN = -1, VSU_SEAL_NONE = 0, VSU_SEAL_INTACT = 1 };
// The seal of a section (its start from VsuFindSection): VSU_SEAL_NONE without an opening key
// and without a closing key (an older file), VSU_SEAL_INTACT when both are there and the
// checksum is right, else VSU_SEAL_BROKEN (cut short, changed, or one of the two keys damaged).
INT32 VsuCheckSectionSeal(const WCHAR* section);
// Every section of a file's text: VSU_SEAL_BROKEN (the first such section's name into
// brokenSection, `capacity` characters) when one is broken, else VSU_SEAL_INTACT when one at
// least is sealed, else VSU_SEAL_NONE.
INT32 VsuCheckFileSeals(const WCHAR* text, LPWSTR brokenSection, DWORD capacity);
// Seals the section `name` of the file: its entries rewritten with the opening key first and
// the closing key last. FALSE when the section cannot be read whole or written.
BOOL VsuSealSection(LPCWSTR file, LPCWSTR name);

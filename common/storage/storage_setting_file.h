// One section of a setting file in either direction: the section a transfer uses, the header
// that decides whether a file is of this model, version and language (and steps an older one's
// settings up), and the walk over the item rows that reads each selected item from its key or
// writes it as a "key=value" line of the section.
//
// A read loads the whole file once and looks keys up in that text (the in-memory reader of the
// storage layer); the file is outside input, so every value goes through the item codec into a
// bounded buffer and is cut to its item. A write collects the section in a buffer that grows
// as needed and replaces the whole section with one profile call.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// One section, read (VSU_READ) or written (VSU_WRITE), without the mutex. Status 0 first; a
// path that is not absolute gives 0. Read: the file is loaded once (missing or unreadable:
// status 2, 0), the header checked (refused: status 1, message 10023 unless VSU_QUALITY or
// VSU_SILENT, result 1, nothing read), the locked settings checked (differ: status 3, message
// 12041, 0), then every selected item read; a missing section reads nothing and gives 0. Write:
// header and selected items replace the whole section (the buffer grows as needed). A failed
// item makes the result 0 and the walk goes on. Ends with event 24 {flags, file}.
INT32 VsuTransferSection(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx);

// The section of a transfer (sanitised, 261 characters into out): "VPLXVsdSection" with
// VSU_SIDE_SECTION, the language section for reads with VSU_LANGUAGE or VSU_DEFAULT_FILE, else
// the printer-name field. Returns out.
LPWSTR VsuSectionName(DriverContext* ctx, UINT32 flags, LPWSTR out);

// Writes "VsuVersion" and, unless versionOnly, "VsuMachine", "VsuLanguage", "VsuOSKind" as
// decimal text: appended to buffer (capacity characters, *cursor its end) when one is given,
// else into the file's section; the result of the last write.
INT32 VsuWriteHeader(LPCWSTR file, LPWSTR buffer, UINT32 capacity, DriverContext* ctx, LPCWSTR section, UINT32* cursor,
                     BOOL versionOnly);

// The header test of a read of the in-memory section (NULL: missing): accepted when the kind of
// file has no header to test (VSU_LANGUAGE, VSU_SOURCE_CUSTOM_SIZE, VSU_DEFAULT_FILE,
// VSU_STAMP, VSU_CUSTOM_SIZE) or when "VsuMachine" is the model code, "VsuLanguage" the current
// vdmLanguageID and "VsuVersion" of the same hundred as the build's setting-file version. An
// accepted older version of the same generation (300 or later) steps the settings up with the
// conversion rule. A refusal shows message 10023 with the path when `message` is set, unless
// the flags hold VSU_QUALITY or VSU_SILENT.
BOOL VsuSameVersionHundred(UINT16 a, UINT16 b);

// 1 when the file's section carries this printer's header with exactly the build's setting-file
// version (the same model code and display language); 0 otherwise, also when the file or the
// section is missing.
BOOL VsuHeaderMatchesExactly(LPCWSTR file, LPCWSTR section, DriverContext* ctx);
VPLX_END_DECLS

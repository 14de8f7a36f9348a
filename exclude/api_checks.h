// The checks that the application interface applies to what an application hands in: file
// names, paths and extensions (ANSI, double-byte characters kept whole), watermark image
// files, writable paths, short path names and installed fonts; and the mapping of the bidi
// module's failures to the interface's last error.
#pragma once
#include "api_entry.h"

// How fonts are asked for: (face name) -> 1 when a TrueType family of that exact face is
// installed. The default asks the drawing layer's font enumeration (EnumFontFamiliesExW on a
// memory device context); NULL entries restore it.
typedef struct _ApiFontServices {
    INT32 (*isTrueTypeFaceInstalled)(LPCWSTR face);
} ApiFontServices;

VPLX_BEGIN_DECLS
INT32 ApiIsValidFileName(LPCSTR s);
INT32 ApiIsValidPathSpec(LPCSTR s);
LPCSTR ApiPathBaseName(LPCSTR s);
// The extension of the base name when the path has a directory part and the base name a '.';
// else the string itself with length 0.
LPCSTR ApiPathExtension(LPCSTR s, INT32* length);
INT32 ApiIsVpoPath(LPCSTR s);
INT32 ApiStrHasChar(LPCSTR s, char c);
INT32 ApiIsKindOneToThree(INT32 kind);
INT32 PathIsAbsolute(LPCWSTR path);
// Kind 2: an absolute path to a bitmap file with a 40-byte info header; kind 3: an absolute
// path to an existing file with the extension "vpo"; other kinds 0.
INT32 ApiCheckWatermarkImage(DriverContext* ctx, INT32 kind, LPCSTR path);
// Whether a file could be written at the path: an existing file is opened for writing without
// being created or changed; a missing one is created new (never over a file made meanwhile) in
// its folder, which is made when it is missing, and everything made is removed again on every
// path. The full path (ANSI, 260 bytes) into `fullPath` when given. 1, else 0.
INT32 ApiCheckWritablePath(LPCSTR path, LPSTR fullPath);
// The short form of a path into `out` (260 characters); a missing file is made for the lookup
// and removed again (with a folder made for it). 1, else 0.
INT32 ApiGetShortPathName(LPCWSTR path, LPWSTR out);
// 1 when the face (ANSI, 32 characters) is an installed TrueType family (vertical '@' faces
// never count).
INT32 ApiIsFontInstalled(DriverContext* ctx, LPCSTR face);
ApiFontServices ApiSetFontServices(const ApiFontServices* services);
// Maps the thread's last error after a failed call of the bidi module and stores it as the
// context's interface last error in any version; the mapped code.
INT32 ApiSetLastErrorFromWin32(DriverContext* ctx);
VPLX_END_DECLS

// The in-memory INI reader and the section line builder (vsu_ini.cpp); the setting files' seals
// are in setting_file_seal.h.
//
// A setting file holds about a thousand keys; reading it key by key through the profile API
// would cost a file access per key. The reader loads the file once and looks keys up in that
// text, starting each search where the previous key was found (a cursor kept by the caller), so
// that keys read in the order they were written cost one line step each.
//
// The loaded text is the file read the way the profile API reads it and put in a canonical
// form, so that a lookup here answers exactly what GetPrivateProfileStringW answers for the same
// file: the file is decoded by its byte-order mark (UTF-16 either order, UTF-8) or else in the
// ANSI code page; lines end at CR, LF or CR LF and a NUL ends a line's text; each section header
// becomes "[name]" and each entry "key=value" (or "key" without '=') with blanks around names
// and values trimmed and one pair of surrounding quotes taken off the value; comments, blank
// lines, entries without a name or before the first section, a later section of the same name
// (with all its lines) and a later entry of the same key are dropped. Every line ends with one
// LF and the text with a NUL.
//
// Names compare without regard to case, character by character as the profile API does.
// Positions and cursors count UTF-16 characters.
#pragma once
#include <windows.h>

VPLX_BEGIN_DECLS
// 1 for a character the profile API trims around names and values: blank, tab, vertical tab,
// form feed and the end-of-file mark (0x1A).
BOOL VsuIsBlank(WCHAR c);
// 1 when the profile API takes the two names (of a section or a key) for one: the same length,
// each character the same or the same in upper case. No linguistic rule applies: a control
// character is a character like any other.
BOOL VsuSameName(const WCHAR* a, UINT32 an, const WCHAR* b, UINT32 bn);
// ---- loading --------------------------------------------------------------------------------------
// The text of an INI file: NULL for a path that is not absolute ("X:" form), a file that cannot
// be opened (a missing file too: reading never creates one), a failed allocation
// or a short read. Mode 0 reads any file; another mode refuses a file smaller than 65,536 bytes.
// Freed with VsuFreeFileText.
WCHAR* VsuReadFileText(LPCWSTR path, INT32 mode);
// The canonical text of `size` bytes of INI file contents; NULL when memory runs out.
WCHAR* VsuParseText(const BYTE* bytes, DWORD size);
// Frees a text (NULL is ignored); returns 1.
BOOL VsuFreeFileText(WCHAR* text);

// ---- lookups ---------------------------------------------------------------------------------------
// The start of the line after the header of the section `name` (blanks around it ignored), or
// NULL for a NULL text or name, or no such section.
const WCHAR* VsuFindSection(LPCWSTR name, const WCHAR* text);
// Copies the value of `key` in the section into out (at most capacity - 1 characters and a
// terminator); the search starts at *cursor (0 or a value an earlier lookup of this section
// left) and wraps once to the section's start. Found: *cursor moves to the next line and the
// result is the number of characters copied. Missing (or no section): out := the default
// without its trailing blanks (cut the same way), *cursor is 0 when the walk ended at the
// section's end or left as it was, and the result is the default's copied length.
DWORD VsuGetKeyValue(LPCWSTR key, LPCWSTR def, LPWSTR out, DWORD capacity, const WCHAR* section, UINT32* cursor);
// The key's value as GetPrivateProfileIntW reads it (blanks, a sign, decimal or 0x/0o/0b
// digits, wrapping at 32 bits), or def when the key is missing or empty.
INT32 VsuReadSectionInt(LPCWSTR key, INT32 def, const WCHAR* section, UINT32* cursor);
// 1 when the line at *position begins with the key (any case) directly followed by '='; the
// position then moves just after the '='.
BOOL VsuMatchKey(LPCWSTR key, const WCHAR** position);
// Copies up to capacity - 1 characters of `in` until CR, LF or its end into out and terminates;
// the count copied (0 and nothing written for a capacity of 0).
DWORD VsuCopyValue(LPWSTR out, const WCHAR* in, DWORD capacity);
// The position after the next LF, or of the terminating NUL.
const WCHAR* VsuNextLine(const WCHAR* position);

// ---- writing ---------------------------------------------------------------------------------------
// Appends "key=value" and CR LF at buffer + *cursor (a buffer of `capacity` characters) and
// moves *cursor to the new end, which is kept terminated; the profile API reads the value back
// unchanged: a value with blanks at either end, or that a pair of quotes surrounds, is written
// inside one more pair of '"'. Refused (0, nothing appended): a NULL argument, a key or value
// holding CR or LF, a key holding '=', beginning with '[' or ';' or only blanks, or a line that
// would not leave room for its terminator (VsuSplitLines then leaves room for the list's
// end). An empty key appends nothing and gives 1.
BOOL VsuAppendKey(UINT32* cursor, LPCWSTR key, LPCWSTR value, LPWSTR buffer, UINT32 capacity);
// The value text a writer puts after "key=" for `value` (quoted as VsuAppendKey does) into out
// of `capacity` characters; 0 when the value holds CR or LF or the text does not fit.
BOOL VsuFormatValue(LPCWSTR value, LPWSTR out, UINT32 capacity);
// Rewrites `length` characters in place: each line end becomes one NUL (a CR or LF directly
// followed by another CR or LF counts as one end); returns the characters written.
DWORD VsuSplitLines(LPWSTR text, DWORD length);
VPLX_END_DECLS

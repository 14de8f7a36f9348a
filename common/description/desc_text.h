// A growable NUL-terminated text on the description allocator, shared by the readable dumps of
// the parse state, its rules and templates, and the compiled image.
#pragma once
#include "desc_services.h"
#include <stdarg.h>

typedef struct _DescText {
    char* data;  // NUL-terminated once anything was put; free with DescFreeBlock
    size_t length;
    size_t capacity;
    BOOL failed;  // memory ran out: nothing more is added
} DescText;

// Appends n bytes (which may be 0: the text then exists, empty).
void DescTextPut(DescText* t, const char* s, size_t n);
void DescTextPutS(DescText* t, const char* s);
void DescTextPrintf(DescText* t, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A number in decimal, as "%llu" prints it.
void DescTextPutUnsigned(DescText* t, UINT64 value);
// Two blanks per level.
void DescTextIndent(DescText* t, UINT32 level);
// The bytes in double quotes with C escapes (\r, \n, \", \\, \xNN for other control and
// non-ASCII bytes).
void DescTextPutBytes(DescText* t, const char* s, size_t n);
// A UTF-16 text in double quotes, non-ASCII as \uXXXX; "-" for none.
void DescTextPutWide(DescText* t, LPCWSTR s);
// A symbol as "NAME (id)", or "#id" when the name lookup does not know it.
void DescTextPutSymbol(DescText* t, UINT16 symbolId);

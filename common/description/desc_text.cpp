// Growable text of the readable dumps.
#include "desc_text.h"
#include <stdio.h>
#include <string.h>

void DescTextPut(DescText* t, const char* s, size_t n)
{
    if (t->failed || (!n && t->data)) return;
    if (t->length + n + 1 > t->capacity) {
        size_t cap = t->capacity ? t->capacity : 4096;
        while (t->length + n + 1 > cap) cap *= 2;
        char* grown = (char*)DescAllocZero(cap);
        if (!grown) {
            t->failed = TRUE;
            return;
        }
        if (t->data) memcpy(grown, t->data, t->length);
        DescFreeBlock(t->data);
        t->data = grown;
        t->capacity = cap;
    }
    if (n) memcpy(t->data + t->length, s, n);
    t->length += n;
    t->data[t->length] = 0;
}

void DescTextPutS(DescText* t, const char* s) { DescTextPut(t, s, strlen(s)); }

// printf-style; one call adds at most 511 bytes.
static void DescTextVPrintf(DescText* t, const char* format, va_list ap)
{
    char buf[512];
    int n = vsnprintf(buf, sizeof buf, format, ap);
    if (n > 0) DescTextPut(t, buf, (size_t)n < sizeof buf ? (size_t)n : sizeof buf - 1);
}

void DescTextPrintf(DescText* t, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    DescTextVPrintf(t, format, ap);
    va_end(ap);
}

void DescTextIndent(DescText* t, UINT32 level)
{
    for (UINT32 i = 0; i < level; i++) DescTextPut(t, "  ", 2);
}

void DescTextPutUnsigned(DescText* t, UINT64 value)
{
    char digits[20];
    size_t n = 0;
    do {
        digits[sizeof digits - 1 - n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    DescTextPut(t, digits + sizeof digits - n, n);
}

void DescTextPutBytes(DescText* t, const char* s, size_t n)
{
    DescTextPut(t, "\"", 1);
    // The bytes that need no escape are put a run at a time.
    size_t run = 0;
    for (size_t i = 0; i < n; i++) {
        BYTE c = (BYTE)s[i];
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') continue;
        DescTextPut(t, s + run, i - run);
        run = i + 1;
        if (c == '"' || c == '\\') DescTextPrintf(t, "\\%c", c);
        else if (c == '\r') DescTextPutS(t, "\\r");
        else if (c == '\n') DescTextPutS(t, "\\n");
        else DescTextPrintf(t, "\\x%02X", c);
    }
    DescTextPut(t, s + run, n - run);
    DescTextPut(t, "\"", 1);
}

void DescTextPutWide(DescText* t, LPCWSTR s)
{
    if (!s) {
        DescTextPut(t, "-", 1);
        return;
    }
    DescTextPut(t, "\"", 1);
    for (; *s; s++) {
        if (*s >= 0x20 && *s < 0x7F && *s != '"' && *s != '\\') {
            char c = (char)*s;
            DescTextPut(t, &c, 1);
        } else {
            DescTextPrintf(t, "\\u%04X", (unsigned)*s);
        }
    }
    DescTextPut(t, "\"", 1);
}

void DescTextPutSymbol(DescText* t, UINT16 symbolId)
{
    const SymbolRow* row = DescGetNameLookup()->findSymbolByCode(symbolId);
    if (row && row->name) {
        DescTextPutS(t, row->name);
        DescTextPut(t, " (", 2);
        DescTextPutUnsigned(t, symbolId);
        DescTextPut(t, ")", 1);
    } else {
        DescTextPut(t, "#", 1);
        DescTextPutUnsigned(t, symbolId);
    }
}

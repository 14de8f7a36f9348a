// Description file lexer and value decoders: the character classes, the growable tokens,
// the line reader that cuts the file into keyword, option, second word and value, and the
// decoders of words, numbers and quoted strings with their % escapes and hexadecimal runs.
#include "desc_reader.h"
#include "desc_services.h"

// One entry per byte value (classes DESC_CC_*). Keywords are letters, digits, '@', '[' to '`'
// and '/'; option words are the printable ASCII characters except blank, '/' and ':'; bytes of
// 0x80 and above belong to no class and occur only in values.
const BYTE DescCharClass[256] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x21, 0x00, 0x00, 0x21, 0x00, 0x00,  // 0x00
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0x10
    0x19, 0x0C, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0C, 0x0D, 0x0C, 0x0D, 0x0B,  // 0x20
    0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0x01, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D,  // 0x30
    0x0E, 0x4E, 0x4E, 0x4E, 0x4E, 0x4E, 0x4E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E,  // 0x40
    0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E,  // 0x50
    0x0E, 0x4E, 0x4E, 0x4E, 0x4E, 0x4E, 0x4E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E,  // 0x60
    0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0D, 0x0D, 0x0D, 0x0C, 0x00,  // 0x70
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0x80
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0x90
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0xA0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0xB0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0xC0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0xD0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0xE0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0xF0
};

#define CC(b) DescCharClass[(BYTE)(b)]

// ---------------------------------------------------------------------------------------------
// Tokens

static BOOL TokenInit(DescTokenBuffer* t)
{
    t->capacity = DESC_TOKEN_STEP;
    t->length = 0;
    t->pos = 0;
    t->text = (char*)DescAllocZero(DESC_TOKEN_STEP + 1);
    return t->text != NULL;
}

DescLineTokens* DescAllocLineTokens(void)
{
    DescLineTokens* tokens = (DescLineTokens*)DescAllocZero(sizeof(DescLineTokens));
    if (!tokens) return NULL;
    for (int i = 0; i < 4; i++) {
        if (!TokenInit(&tokens->tok[i])) {
            DescFreeLineTokens(tokens);
            return NULL;
        }
    }
    return tokens;
}

void DescFreeLineTokens(DescLineTokens* tokens)
{
    if (!tokens) return;
    for (int i = 0; i < 4; i++) DescFreeBlock(tokens->tok[i].text);
    DescFreeBlock(tokens);
}

void DescTokenClear(DescTokenBuffer* t)
{
    t->length = 0;
    t->pos = 0;
    t->text[0] = 0;
}

// Grows the text block: at least one step, and at least doubling, so that a long value costs
// linear time; never beyond DESC_TOKEN_MAX.
static BOOL TokenGrow(DescTokenBuffer* t)
{
    if (t->capacity >= DESC_TOKEN_MAX) return FALSE;
    UINT32 grown = t->capacity * 2;
    if (grown < t->capacity + DESC_TOKEN_STEP) grown = t->capacity + DESC_TOKEN_STEP;
    if (grown > DESC_TOKEN_MAX) grown = DESC_TOKEN_MAX;
    char* text = (char*)DescAllocZero((SIZE_T)grown + 1);
    if (!text) return FALSE;
    memcpy(text, t->text, t->length + 1);
    DescFreeBlock(t->text);
    t->text = text;
    t->capacity = grown;
    return TRUE;
}

BOOL DescTokenAppend(DescTokenBuffer* t, BYTE b)
{
    if (t->length >= t->capacity && !TokenGrow(t)) return FALSE;
    t->text[t->length++] = (char)b;
    t->text[t->length] = 0;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Reader

DescReader* DescOpenBufferReader(const BYTE* data, DWORD size, UINT codePage)
{
    DescReader* r = (DescReader*)DescAllocZero(sizeof(DescReader));
    if (!r) return NULL;
    r->base = data;
    r->cursor = data;
    r->left = data ? size : 0;
    r->codePage = codePage;
    return r;
}

void DescCloseReader(DescReader* reader)
{
    if (!reader) return;
    if (reader->release) reader->release(reader->base);
    DescFreeBlock(reader);
}

// Next byte of the file; DESC_LINE_EOF (byte unchanged) when none is left.
static int ReadByte(DescReader* r, BYTE* b)
{
    if (r->left == 0) return DESC_LINE_EOF;
    *b = *r->cursor++;
    r->left--;
    return DESC_LINE_OK;
}

// Drops the rest of a line, up to and including its end-of-line byte.
static int SkipLine(DescReader* r)
{
    BYTE b;
    for (;;) {
        if (ReadByte(r, &b)) return DESC_LINE_EOF;
        if (CC(b) & DESC_CC_EOL) return DESC_LINE_OK;
    }
}

// Collects a run of bytes of the given class into a token; *b holds the byte that ends it.
static int CollectRun(DescReader* r, DescTokenBuffer* t, BYTE cls, BYTE* b)
{
    while (CC(*b) & cls) {
        if (t->length >= DESC_TOKEN_MAX) return DESC_LINE_MALFORMED;
        if (!DescTokenAppend(t, *b)) return DESC_LINE_NOMEM;
        if (ReadByte(r, b)) return DESC_LINE_EOF;
    }
    return DESC_LINE_OK;
}

static int SkipBlankBytes(DescReader* r, BYTE* b)
{
    while (CC(*b) & DESC_CC_BLANK)
        if (ReadByte(r, b)) return DESC_LINE_EOF;
    return DESC_LINE_OK;
}

static int AppendValueByte(DescTokenBuffer* t, BYTE b)
{
    if (t->length >= DESC_TOKEN_MAX) return DESC_LINE_MALFORMED;
    return DescTokenAppend(t, b) ? DESC_LINE_OK : DESC_LINE_NOMEM;
}

// The value after the colon: it ends at the first end-of-line byte outside quotes, braces and
// parentheses, so quoted and bracketed values may run over several lines.
static int ReadValue(DescReader* r, DescTokenBuffer* t)
{
    BYTE b;
    int rc;
    if (ReadByte(r, &b)) return DESC_LINE_EOF;
    if ((rc = SkipBlankBytes(r, &b))) return rc;
    BOOL quoted = FALSE;
    UINT32 parens = 0, braces = 0;
    for (;;) {
        if (!quoted && !parens && !braces && (CC(b) & DESC_CC_EOL)) return DESC_LINE_OK;
        if ((rc = AppendValueByte(t, b))) return rc;
        if (DescIsLeadByte(r->codePage, b)) {
            // The trail byte of a double-byte character is taken along unexamined.
            if (ReadByte(r, &b)) return DESC_LINE_EOF;
            if ((rc = AppendValueByte(t, b))) return rc;
        } else {
            switch (b) {
            case '"':
                quoted = !quoted;
                break;
            case '(':
                if (quoted) return DESC_LINE_MALFORMED;
                parens++;
                break;
            case ')':
                if (quoted || !parens) return DESC_LINE_MALFORMED;
                parens--;
                break;
            case '{':
                if (quoted || parens) return DESC_LINE_MALFORMED;
                braces++;
                break;
            case '}':
                if (quoted || parens || !braces) return DESC_LINE_MALFORMED;
                braces--;
                break;
            case '%':
                if (quoted) {
                    // Inside quotes the byte after '%' is never syntax.
                    if (ReadByte(r, &b)) return DESC_LINE_EOF;
                    if (CC(b) & DESC_CC_EOL) return DESC_LINE_MALFORMED;
                    if ((rc = AppendValueByte(t, b))) return rc;
                }
                break;
            default:
                break;
            }
        }
        if (ReadByte(r, &b)) return DESC_LINE_EOF;
    }
}

int DescReadLine(DescLineTokens* tokens, DescReader* r)
{
    for (int i = 0; i < 4; i++) DescTokenClear(&tokens->tok[i]);
    BYTE b;
    int rc;
    // Find the start of a keyword: "*" followed by anything but "%". Lines that begin
    // otherwise (blanks included) and comment lines are dropped whole.
    for (;;) {
        if (ReadByte(r, &b)) return DESC_LINE_EOF;
        if (CC(b) & DESC_CC_EOL) continue;
        if (b == '*') {
            if (ReadByte(r, &b)) return DESC_LINE_EOF;
            if (b != '%') break;
        }
        if (SkipLine(r)) return DESC_LINE_EOF;
    }
    DescTokenBuffer* keyword = &tokens->tok[DESC_TOK_KEYWORD];
    if ((rc = CollectRun(r, keyword, DESC_CC_KEYWORD, &b))) return rc;
    if (keyword->length == 0) return DESC_LINE_MALFORMED;
    if (CC(b) & DESC_CC_EOL) return DESC_LINE_OK;
    if ((rc = SkipBlankBytes(r, &b))) return rc;
    if (b != ':') {
        // At most two words stand between the keyword and the colon.
        for (int w = DESC_TOK_OPTION; w <= DESC_TOK_SECOND; w++) {
            DescTokenBuffer* word = &tokens->tok[w];
            if ((rc = CollectRun(r, word, DESC_CC_OPTION, &b))) return rc;
            if (word->length == 0) return DESC_LINE_MALFORMED;
            if ((rc = SkipBlankBytes(r, &b))) return rc;
            if (b == ':') break;
        }
        if (b != ':') return DESC_LINE_MALFORMED;
    }
    return ReadValue(r, &tokens->tok[DESC_TOK_VALUE]);
}

// ---------------------------------------------------------------------------------------------
// Value decoders

// Read position clamped to the collected text.
static char* At(DescTokenBuffer* t)
{
    if (t->pos > t->length) t->pos = t->length;
    return t->text + t->pos;
}

char DescSkipBlanks(DescTokenBuffer* t)
{
    char* p = At(t);
    while (*p && (CC(*p) & (DESC_CC_BLANK | DESC_CC_EOL))) p++;
    t->pos = (UINT32)(p - t->text);
    return *p;
}

char* DescNextWord(DescTokenBuffer* t, char* stop)
{
    if (stop) *stop = 0;
    if (!DescSkipBlanks(t)) return NULL;
    char* p = At(t);
    if (*p == '*') p++;
    char* word = p;
    while (*p && !(CC(*p) & (DESC_CC_BLANK | DESC_CC_EOL | DESC_CC_DELIMITER))) p++;
    if (stop) *stop = *p;
    if (*p) {
        // The byte that ends the word is consumed (and cut off).
        *p = 0;
        p++;
    }
    t->pos = (UINT32)(p - t->text);
    return word;
}

INT32 DescNextNumber(DescTokenBuffer* t, char* stop)
{
    if (stop) *stop = 0;
    if (!DescSkipBlanks(t)) return 0;
    char* p = At(t);
    BOOL negative = FALSE;
    if (*p == '-') {
        negative = TRUE;
        p++;
    }
    UINT32 value = 0;
    while (CC(*p) & DESC_CC_DIGIT) value = value * 10u + (UINT32)(*p++ - '0');
    if (negative) value = 0u - value;
    if (stop) *stop = *p;
    t->pos = (UINT32)(p - t->text);
    return (INT32)value;
}

char* DescSkipPast(DescTokenBuffer* t, char c)
{
    char* p = At(t);
    while (*p && *p != c) p++;
    if (!*p) {
        t->pos = (UINT32)(p - t->text);
        return NULL;
    }
    t->pos = (UINT32)(p + 1 - t->text);
    return t->text;
}

INT32 DescParseLooseNumber(const char* text)
{
    UINT32 value = 0;
    BOOL negative = FALSE;
    if (!text) return 0;
    for (const char* p = text; *p && *p != '=' && !(CC(*p) & DESC_CC_BLANK); p++) {
        if (CC(*p) & DESC_CC_DIGIT)
            value = value * 10u + (UINT32)(*p - '0');
        else if (*p == '-')
            negative = TRUE;
    }
    return (INT32)(negative ? 0u - value : value);
}

static int HexValue(char c)
{
    if (CC(c) & DESC_CC_DIGIT) return c - 0x30;
    if (c >= 'a' && c <= 'f') return c - 0x57;
    return c - 0x37;
}

static BOOL IsHexDigit(char c) { return (CC(c) & (DESC_CC_DIGIT | DESC_CC_HEXLETTER)) != 0; }

int DescDecodeQuoted(char* text, UINT32* outLength, UINT32* consumed, char* after)
{
    char* in = text;
    char* out;
    *outLength = 0;
    if (after) *after = 0;
    while (*in && *in != '"') in++;
    if (!*in) {
        // No quote at all: nothing is decoded; the whole text counts as read.
        *consumed = (UINT32)(in - text);
        return 1;
    }
    in++;
    out = text;
    BOOL hex = FALSE;
    while (*in) {
        char c = *in;
        if (hex) {
            if (c == '>') {
                hex = FALSE;
                in++;
            } else if (IsHexDigit(c) && IsHexDigit(in[1])) {
                *out++ = (char)((HexValue(c) << 4) | HexValue(in[1]));
                in += 2;
            } else {
                in++;
            }
            continue;
        }
        if (c == '"') {
            in++;
            break;
        }
        if (CC(c) & DESC_CC_EOL) {
            in++;
        } else if (c == '%') {
            in++;
            if (!*in) break;
            *out++ = *in++;
        } else if (c == '<') {
            hex = TRUE;
            in++;
        } else {
            *out++ = c;
            in++;
        }
    }
    *consumed = (UINT32)(in - text);
    if (after) *after = *in;
    UINT32 n = (UINT32)(out - text);
    *out = 0;
    *outLength = n ? n + 1 : 0;
    return 1;
}

char* DescCopyQuoted(DescTokenBuffer* t, char* after)
{
    UINT32 length, consumed;
    char c;
    char* start = At(t);
    DescDecodeQuoted(start, &length, &consumed, &c);
    t->pos += consumed;
    if (after) *after = c;
    if (!length) return NULL;
    char* copy = (char*)DescAllocZero(length);
    if (!copy) return NULL;
    memcpy(copy, start, length);
    return copy;
}

LPWSTR DescCopyQuotedWide(DescTokenBuffer* t, char* after)
{
    char* narrow = DescCopyQuoted(t, after);
    if (!narrow) return NULL;
    int chars = (int)strlen(narrow) + 1;
    LPWSTR wide = (LPWSTR)DescAllocZero((SIZE_T)chars * sizeof(WCHAR));
    if (wide) DescAnsiToWide(wide, narrow, chars);
    DescFreeBlock(narrow);
    return wide;
}

int DescIsDigitString(const char* text)
{
    for (const char* p = text; p && *p; p++)
        if (!(CC(*p) & DESC_CC_DIGIT)) return 0;
    return 1;
}

int DescIsAlnumString(const char* text)
{
    for (const char* p = text; p && *p; p++) {
        char c = *p;
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return 0;
    }
    return 1;
}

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

static void DescTokenClear(DescTokenBuffer* t)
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

// Appends a run of n bytes; FALSE when the token cannot grow.
static BOOL DescTokenAppendRun(DescTokenBuffer* t, const BYTE* run, UINT32 n)
{
    while (t->capacity - t->length < n)
        if (!TokenGrow(t)) return FALSE;
    memcpy(t->text + t->length, run, n);
    t->length += n;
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
    r->countedTo = data;
    // The code page's lead bytes, asked once for the whole file.
    for (int b = 0; b < 256; b++) {
        r->lead[b] = DescIsLeadByte(codePage, (BYTE)b) ? 1 : 0;
        r->valueStop[b] = r->lead[b] || (CC(b) & DESC_CC_EOL) || b == '"' || b == '(' || b == ')' || b == '{' || b == '}' ||
                          b == '%';
    }
    return r;
}

void DescCloseReader(DescReader* reader)
{
    if (!reader) return;
    if (reader->release) reader->release(reader->base);
    DescFreeBlock(reader);
}

UINT32 DescReaderLineOf(DescReader* r, const BYTE* at)
{
    const BYTE* end = r->cursor + r->left;
    if (!at || at < r->base) return 0;
    if (at > end) at = end;
    if (at < r->countedTo) {
        r->countedTo = r->base;
        r->countedLines = 0;
    }
    const BYTE* p = r->countedTo;
    UINT32 lines = r->countedLines;
    for (; p < at; p++) {
        if (*p == '\n') lines++;
        else if (*p == '\r' && (p + 1 >= end || p[1] != '\n')) lines++;
    }
    r->countedTo = p;
    r->countedLines = lines;
    return lines + 1;
}

// The line reader works on a local cursor (p, up to end) and stores it back when it returns.
typedef struct _LineScan {
    DescReader* r;
    const BYTE* p;
    const BYTE* end;
} LineScan;

static int Leave(LineScan* s, int rc)
{
    s->r->cursor = s->p;
    s->r->left = (DWORD)(s->end - s->p);
    return rc;
}

static int Malformed(LineScan* s, const char* why)
{
    s->r->malformed = why;
    return Leave(s, DESC_LINE_MALFORMED);
}

// The file ended inside a keyword line: the line is not read.
static int CutAtEnd(LineScan* s, BOOL open)
{
    s->r->cutAtEnd = TRUE;
    s->r->openAtEnd = open;
    return Leave(s, DESC_LINE_EOF);
}

// Next byte into *b; FALSE at the end of the file.
static BOOL Next(LineScan* s, BYTE* b)
{
    if (s->p == s->end) return FALSE;
    *b = *s->p++;
    return TRUE;
}

// Collects the run of bytes of the class that starts with *b (already read) into a token; *b
// then holds the byte that ended it (read too).
static int CollectRun(LineScan* s, DescTokenBuffer* t, BYTE cls, BYTE* b)
{
    if (!(CC(*b) & cls)) return DESC_LINE_OK;
    const BYTE* start = s->p - 1;
    const BYTE* q = s->p;
    const BYTE* end = s->end;
    while (end - q >= 4 && (CC(q[0]) & cls) && (CC(q[1]) & cls) && (CC(q[2]) & cls) && (CC(q[3]) & cls)) q += 4;
    while (q < end && (CC(*q) & cls)) q++;
    UINT32 n = (UINT32)(q - start);
    if (n > DESC_TOKEN_MAX - t->length) {
        s->p = q;
        return Malformed(s, "a word of the line is too long");
    }
    if (!DescTokenAppendRun(t, start, n)) return Leave(s, DESC_LINE_NOMEM);
    s->p = q;
    if (!Next(s, b)) return CutAtEnd(s, FALSE);
    return DESC_LINE_OK;
}

static int SkipBlankBytes(LineScan* s, BYTE* b)
{
    while (CC(*b) & DESC_CC_BLANK)
        if (!Next(s, b)) return CutAtEnd(s, FALSE);
    return DESC_LINE_OK;
}

static int AppendValueRun(LineScan* s, DescTokenBuffer* t, const BYTE* run, UINT32 n)
{
    if (n > DESC_TOKEN_MAX - t->length) return Malformed(s, "the value is longer than 1 MB");
    return DescTokenAppendRun(t, run, n) ? DESC_LINE_OK : Leave(s, DESC_LINE_NOMEM);
}

// A line that begins with "*" and a keyword character starts at p.
static BOOL KeywordLineAt(const LineScan* s)
{
    return s->p < s->end && *s->p == '*' && s->p + 1 < s->end && (CC(s->p[1]) & DESC_CC_KEYWORD);
}

// End of the run of bytes from p that the value scan need not look at.
static const BYTE* ValueRunEnd(const BYTE* stop, const BYTE* p, const BYTE* end)
{
    while (end - p >= 4) {
        if (stop[p[0]]) return p;
        if (stop[p[1]]) return p + 1;
        if (stop[p[2]]) return p + 2;
        if (stop[p[3]]) return p + 3;
        p += 4;
    }
    while (p < end && !stop[*p]) p++;
    return p;
}

// The value after the colon: it ends at the first end-of-line byte outside quotes, braces and
// parentheses, so quoted and bracketed values may run over several lines, though not into a
// keyword line. Bytes that need no examination are appended a run at a time.
static int ReadValue(LineScan* s, DescTokenBuffer* t)
{
    DescReader* r = s->r;
    BYTE b;
    int rc;
    if (!Next(s, &b)) return CutAtEnd(s, FALSE);
    while (CC(b) & DESC_CC_BLANK)
        if (!Next(s, &b)) return CutAtEnd(s, FALSE);
    s->p--;  // b is the value's first byte: it is read again below
    BOOL quoted = FALSE;
    UINT32 parens = 0, braces = 0;
    for (;;) {
        const BYTE* run = s->p;
        s->p = ValueRunEnd(r->valueStop, run, s->end);
        if (s->p > run && (rc = AppendValueRun(s, t, run, (UINT32)(s->p - run)))) return rc;
        BOOL open = quoted || parens || braces;
        if (!Next(s, &b)) return CutAtEnd(s, open);
        if (!open && (CC(b) & DESC_CC_EOL)) return Leave(s, DESC_LINE_OK);
        if ((rc = AppendValueRun(s, t, &b, 1))) return rc;
        if (r->lead[b]) {
            // The trail byte of a double-byte character is taken along unexamined.
            if (!Next(s, &b)) return CutAtEnd(s, open);
            if ((rc = AppendValueRun(s, t, &b, 1))) return rc;
            continue;
        }
        switch (b) {
        case '"': quoted = !quoted; break;
        case '(':
            if (quoted) return Malformed(s, "a '(' inside quotes must be written %(");
            parens++;
            break;
        case ')':
            if (quoted) return Malformed(s, "a ')' inside quotes must be written %)");
            if (!parens) return Malformed(s, "a ')' closes no parenthesis");
            parens--;
            break;
        case '{':
            if (quoted) return Malformed(s, "a '{' inside quotes must be written %{");
            if (parens) return Malformed(s, "a '{' inside parentheses");
            braces++;
            break;
        case '}':
            if (quoted) return Malformed(s, "a '}' inside quotes must be written %}");
            if (parens) return Malformed(s, "a '}' inside parentheses");
            if (!braces) return Malformed(s, "a '}' closes no brace");
            braces--;
            break;
        case '%':
            if (quoted) {
                // Inside quotes the byte after '%' is never syntax.
                if (!Next(s, &b)) return CutAtEnd(s, TRUE);
                if (CC(b) & DESC_CC_EOL) return Malformed(s, "a '%' at the end of a line inside quotes");
                if ((rc = AppendValueRun(s, t, &b, 1))) return rc;
            }
            break;
        default:
            // A line end inside an open value: a keyword line after it means the value was
            // never closed. The value is malformed and the keyword line is read next.
            if ((CC(b) & DESC_CC_EOL) && KeywordLineAt(s))
                return Malformed(s, quoted   ? "a quote is not closed before the next keyword line"
                                    : parens ? "a '(' is not closed before the next keyword line"
                                             : "a '{' is not closed before the next keyword line");
            break;
        }
    }
}

int DescReadLine(DescLineTokens* tokens, DescReader* r)
{
    for (int i = 0; i < 4; i++) DescTokenClear(&tokens->tok[i]);
    LineScan scan = {r, r->cursor, r->cursor + r->left};
    LineScan* s = &scan;
    BYTE b;
    int rc;
    // Find the start of a keyword: "*" followed by anything but "%". Lines that begin
    // otherwise (blanks included) and comment lines are dropped whole.
    for (;;) {
        if (!Next(s, &b)) return Leave(s, DESC_LINE_EOF);
        if (CC(b) & DESC_CC_EOL) continue;
        if (b == '*') {
            if (!Next(s, &b)) return Leave(s, DESC_LINE_EOF);
            if (b != '%') {
                r->lineStart = s->p - 2;
                break;
            }
        }
        while (s->p < s->end && !(CC(*s->p) & DESC_CC_EOL)) s->p++;
        if (s->p == s->end) return Leave(s, DESC_LINE_EOF);
        s->p++;
    }
    DescTokenBuffer* keyword = &tokens->tok[DESC_TOK_KEYWORD];
    if ((rc = CollectRun(s, keyword, DESC_CC_KEYWORD, &b))) return rc;
    if (keyword->length == 0) return Malformed(s, "no keyword after the '*'");
    if (CC(b) & DESC_CC_EOL) return Leave(s, DESC_LINE_OK);
    if ((rc = SkipBlankBytes(s, &b))) return rc;
    if (b != ':') {
        // At most two words stand between the keyword and the colon.
        for (int w = DESC_TOK_OPTION; w <= DESC_TOK_SECOND; w++) {
            DescTokenBuffer* word = &tokens->tok[w];
            if ((rc = CollectRun(s, word, DESC_CC_OPTION, &b))) return rc;
            if (word->length == 0)
                return Malformed(s, "a character that cannot stand in an option word, or no ':' after the keyword");
            if ((rc = SkipBlankBytes(s, &b))) return rc;
            if (b == ':') break;
        }
        if (b != ':') return Malformed(s, "more than two words before the ':'");
    }
    return ReadValue(s, &tokens->tok[DESC_TOK_VALUE]);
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
        if (CC(*p) & DESC_CC_DIGIT) value = value * 10u + (UINT32)(*p - '0');
        else if (*p == '-') negative = TRUE;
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

// Bytes that end a plain run of quoted text: NUL, the quote, '%', '<' and the line ends.
static const BYTE g_decodeStop[256] = {
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
};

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
        if (!hex) {
            // A run of plain bytes is moved as a whole (in place: out never passes in).
            char* run = in;
            while (!g_decodeStop[(BYTE)*in]) in++;
            if (in > run) {
                if (out != run) memmove(out, run, (size_t)(in - run));
                out += in - run;
                if (!*in) break;
            }
        }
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

// Reader and lexer of the model description file, and the small value decoders the keyword
// handlers use. The file is an 8-bit keyword text: each line is "*Keyword [word [word]]: value",
// cut here into four tokens. The core works on a (pointer, length) buffer; the Win32 front
// (desc_file.cpp) finds the queue's data file and maps it.
#pragma once
#include <windows.h>

// Character classes: every byte value has a set of these bits.
enum {
    DESC_CC_DELIMITER = 0x01,  // ends a word
    DESC_CC_KEYWORD = 0x02,
    DESC_CC_OPTION = 0x04,
    DESC_CC_PRINTABLE = 0x08,
    DESC_CC_BLANK = 0x10,
    DESC_CC_EOL = 0x20,
    DESC_CC_HEXLETTER = 0x40,
    DESC_CC_DIGIT = 0x80,
};

// Results of the reader and the lexer.
enum {
    DESC_LINE_OK = 0,         // a complete line is in the tokens
    DESC_LINE_EOF = 1,        // the file ended (a line without its line end is not complete)
    DESC_LINE_MALFORMED = 3,  // the line is dropped
    DESC_LINE_NOMEM = 4,
};

// Token text grows in steps of this many bytes; no token grows beyond DESC_TOKEN_MAX bytes
// (a longer line is malformed).
#define DESC_TOKEN_STEP 1024u
#define DESC_TOKEN_MAX (1024u * 1024u)

// One token of a line. The text block holds capacity + 1 bytes so that the terminating NUL
// always fits. The decoders read from pos and never pass the NUL at length.
typedef struct _DescTokenBuffer {
    UINT32 capacity;
    UINT32 length;  // bytes collected by the lexer
    char* text;
    UINT32 pos;  // read position of the decoders
} DescTokenBuffer;

// The four tokens of a line, allocated once per parse and reused for every line.
enum { DESC_TOK_KEYWORD = 0, DESC_TOK_OPTION = 1, DESC_TOK_SECOND = 2, DESC_TOK_VALUE = 3 };
typedef struct _DescLineTokens {
    DescTokenBuffer tok[4];
} DescLineTokens;

// A read cursor over the whole file. release (when set) is called with base when the
// reader is closed: the front unmaps its view there.
//
// The reader takes the code page's lead bytes once, when it is opened (lead), and keeps the
// position of the line it read last (lineStart: the "*" of its keyword) so that the parse can
// name the line of what it reports; line numbers are counted only when asked for.
typedef struct _DescReader {
    const BYTE* base;
    const BYTE* cursor;
    DWORD left;
    UINT codePage;  // ANSI code page for the double-byte rule; 0 = single-byte text
    void (*release)(const BYTE* base);
    const BYTE* lineStart;  // the "*" of the last keyword line found; NULL before the first
    BOOL cutAtEnd;          // the file ended inside the last keyword line (it was not read)
    BOOL openAtEnd;         // ... inside a quoted or bracketed value of that line
    const char* malformed;  // why the last malformed line is malformed
    const BYTE* countedTo;  // line numbers: position counted so far ...
    UINT32 countedLines;    // ... and the line breaks before it
    BYTE lead[256];         // 1 for a lead byte of a double-byte character
    BYTE valueStop[256];    // bytes a value run stops at: line ends, quote, brackets, %, lead bytes
} DescReader;

struct _DescParseState;

VPLX_BEGIN_DECLS
extern const BYTE DescCharClass[256];

DescLineTokens* DescAllocLineTokens(void);
void DescFreeLineTokens(DescLineTokens* tokens);

// A reader over a caller's buffer (not copied; it must outlive the reader).
DescReader* DescOpenBufferReader(const BYTE* data, DWORD size, UINT codePage);
void DescCloseReader(DescReader* reader);
// Reads the next line into the tokens (DESC_LINE_*). A quoted or bracketed value runs over
// line ends, but not into a line that begins with "*" and a keyword: such a value is
// malformed, and reading resumes at that line.
int DescReadLine(DescLineTokens* tokens, DescReader* reader);
// Line number (from 1) of a position of the reader's text; lines end at LF, CR LF or a lone
// CR. Cheap when asked for positions in file order.
UINT32 DescReaderLineOf(DescReader* reader, const BYTE* at);

// Parses everything the reader holds into a new parse state (NULL when memory runs out).
// The reader is not closed.
struct _DescParseState* DescParseReader(DescReader* reader);
struct _DescParseState* DescParseBuffer(const BYTE* data, DWORD size, UINT codePage);
// The value of the first "FileVersion" line, as it stands, into out (at most 14 characters
// and the terminator); out is left as it was when there is none.
void DescReadFileVersionFromReader(DescReader* reader, WCHAR out[15]);

// Win32 front (desc_file.cpp).
LPWSTR DescGetDataFilePath(HANDLE printer);
struct _DescParseState* DescParseFile(LPCWSTR path);
int DescReadFileVersion(LPCWSTR path, WCHAR out[15]);

// Value decoders: they read a token from its pos and write NULs into its text.
char* DescNextWord(DescTokenBuffer* t, char* stop);
INT32 DescNextNumber(DescTokenBuffer* t, char* stop);
char* DescSkipPast(DescTokenBuffer* t, char c);
INT32 DescParseLooseNumber(const char* text);
int DescDecodeQuoted(char* text, UINT32* outLength, UINT32* consumed, char* after);
char* DescCopyQuoted(DescTokenBuffer* t, char* after);
LPWSTR DescCopyQuotedWide(DescTokenBuffer* t, char* after);
int DescIsDigitString(const char* text);  // 1 when every byte is a digit (an empty text too).
int DescIsAlnumString(const char* text);  // The same for ASCII letters and digits.
// Skips blank and end-of-line bytes at pos; returns the byte there (0 at the end).
char DescSkipBlanks(DescTokenBuffer* t);
VPLX_END_DECLS

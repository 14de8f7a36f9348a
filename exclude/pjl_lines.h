// The "@PJL SET" lines of the application library's PJL command engine as text: a growable
// ANSI text buffer, the grammar of one set line, the lookup of a variable's value in a block
// of lines, the one form the engine writes, and the difference between a command base and
// the lines the engine regenerates.
//
// Everything here works on NUL-terminated ANSI texts and knows nothing of the variable table
// or of a driver context, so that it can be checked and fuzzed alone. A line is
//   blanks "@PJL" blanks "SET" blanks NAME blanks "=" blanks VALUE blanks CR LF
// (blanks are space and tab, any number, also none); NAME and VALUE hold no blank, no line
// end and at most PJL_TOKEN_CHARS - 1 bytes. A longer token is a syntax error: cutting it
// would silently turn one variable or value into another.
#pragma once
#include <windows.h>

// Capacity of a name or value token buffer, its NUL included.
#define PJL_TOKEN_CHARS 272
// Growth step of a text buffer.
#define PJL_TEXT_STEP 4096

// A growable ANSI text. `length` counts the bytes appended; the data always holds a NUL at
// `length` once anything was appended. Lists are built by appending a text and then counting
// its NUL into the length (PjlTextCountNul), so that the next text follows it.
typedef struct _TextBuffer {
    INT32 capacity;
    INT32 length;
    char* data;
} TextBuffer;

VPLX_BEGIN_DECLS
// Allocates PJL_TEXT_STEP zeroed bytes: 0, or -1 (capacity 0) when there is no memory.
INT32 PjlTextInit(TextBuffer* t);
// Releases the data and zeroes capacity and length. A zeroed or freed buffer may be freed again.
void PjlTextFree(TextBuffer* t);
// Appends `bytes` bytes of text (a NUL follows them). FALSE, buffer unchanged, when memory or
// the 2 GB limit of the length runs out.
BOOL PjlTextAppendBytes(TextBuffer* t, const char* text, INT32 bytes);
BOOL PjlTextAppend(TextBuffer* t, const char* text);
// Counts the NUL behind the current text into the length (makes room for it first).
BOOL PjlTextCountNul(TextBuffer* t);
// Cuts the text back to `length` bytes (a shorter length only).
void PjlTextTruncate(TextBuffer* t, INT32 length);

// Parses the first line of `text` into `name` and `value` (PJL_TOKEN_CHARS bytes each, always
// terminated). Returns the bytes the line takes, its CR LF included; 0 at the end of the text
// or when only blanks remain; -1 for a line that breaks the grammar (the buffers then hold
// whatever was read). A NULL text counts as the end.
INT32 PjlParseSetLine(const char* text, char* name, char* value);
// The value of the first line of `text` that sets `name`, into `value` (PJL_TOKEN_CHARS
// bytes): TRUE when found. The walk stops at the end or at the first line that does not
// parse; `value` is empty when nothing was found. A NULL text holds no line.
BOOL PjlFindLineValue(const char* text, const char* name, char* value);
// Appends "@PJL SET " name " = " value " \r\n".
BOOL PjlAppendSetLine(TextBuffer* t, const char* name, const char* value);
// The change lines between a base and the current lines, appended to `out`: for each current
// line N = V (walk ends at a line that does not parse) whose variable the base holds with the
// value B, the set line of N with V when V differs from B, unless the update text holds N = V;
// and when V equals B, only when the update holds N with another value. No base: nothing.
// FALSE when memory runs out.
BOOL PjlDiffLines(TextBuffer* out, const char* base, const char* current, const char* update);
VPLX_END_DECLS

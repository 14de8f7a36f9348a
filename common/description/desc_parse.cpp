// The parse loop: reads the description line by line, hands every complete line to the
// keyword dispatcher, notes the lines it cannot read or use with their numbers and reasons,
// and fails the parse only when memory runs out. Also the parse's own memory (records are
// carved from chunks freed with the state) and the quick reader of the "FileVersion" value
// that the cache test needs.
#include "desc_parse.h"
#include "desc_rules.h"
#include "desc_services.h"
#include <stdarg.h>
#include <stdio.h>

// ---------------------------------------------------------------------------------------------
// Memory of the parse

#define ARENA_FIRST_CHUNK (16u * 1024u)
#define ARENA_LARGEST_CHUNK (256u * 1024u)
#define ARENA_ALIGN 16u

void* DescParseAlloc(DescParseState* state, SIZE_T size)
{
    SIZE_T need = (size + (ARENA_ALIGN - 1)) & ~(SIZE_T)(ARENA_ALIGN - 1);
    if (need < size) return NULL;
    if (!need) need = ARENA_ALIGN;
    DescArenaChunk* c = state->arena;
    if (!c || c->size - c->used < need) {
        // A new chunk: twice the last one up to a bound, and at least the block asked for.
        SIZE_T chunk = c ? c->size * 2 : ARENA_FIRST_CHUNK;
        if (chunk > ARENA_LARGEST_CHUNK) chunk = ARENA_LARGEST_CHUNK;
        if (chunk < need) chunk = need;
        SIZE_T header = (sizeof(DescArenaChunk) + (ARENA_ALIGN - 1)) & ~(SIZE_T)(ARENA_ALIGN - 1);
        if (chunk > (SIZE_T)-1 - header) return NULL;
        DescArenaChunk* n = (DescArenaChunk*)DescAllocZero(header + chunk);
        if (!n) return NULL;
        n->size = chunk;
        n->used = 0;
        if (c && c->size - c->used >= ARENA_FIRST_CHUNK / 4 && chunk == need) {
            // A large block gets a chunk of its own behind the current one, whose room stays.
            n->next = c->next;
            c->next = n;
            n->used = need;
            return (BYTE*)n + header;
        }
        n->next = c;
        state->arena = n;
        c = n;
    }
    SIZE_T header = (sizeof(DescArenaChunk) + (ARENA_ALIGN - 1)) & ~(SIZE_T)(ARENA_ALIGN - 1);
    void* block = (BYTE*)c + header + c->used;
    c->used += need;
    return block;
}

char* DescParseCopyString(DescParseState* state, const char* text)
{
    size_t n = strlen(text) + 1;
    char* copy = (char*)DescParseAlloc(state, n);
    if (copy) memcpy(copy, text, n);
    return copy;
}

char* DescParseCopyQuoted(DescParseState* state, DescTokenBuffer* t, char* after)
{
    UINT32 length, consumed;
    char c;
    if (t->pos > t->length) t->pos = t->length;
    char* start = t->text + t->pos;
    DescDecodeQuoted(start, &length, &consumed, &c);
    t->pos += consumed;
    if (after) *after = c;
    if (!length) return NULL;
    char* copy = (char*)DescParseAlloc(state, length);
    if (copy) memcpy(copy, start, length);
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Notes

// Line number of the line being read (0 outside a parse).
static UINT32 DescCurrentLine(DescParseState* state)
{
    DescReader* r = state->reader;
    return r && r->lineStart ? DescReaderLineOf(r, r->lineStart) : 0;
}

static void AddNoteAt(DescParseState* state, UINT32 line, DescNoteKind kind, const char* text)
{
    if (state->noteCount >= DESC_NOTES_MAX) {
        state->noteOverflow++;
        return;
    }
    if (state->noteCount == state->noteCapacity) {
        UINT32 grown = state->noteCapacity ? state->noteCapacity * 2 : 16;
        DescNote* notes = (DescNote*)DescAllocZero((SIZE_T)grown * sizeof(DescNote));
        if (!notes) return;
        if (state->notes) memcpy(notes, state->notes, (size_t)state->noteCount * sizeof(DescNote));
        DescFreeBlock(state->notes);
        state->notes = notes;
        state->noteCapacity = grown;
    }
    char* copy = DescParseCopyString(state, text);
    if (!copy) return;
    DescNote* n = &state->notes[state->noteCount++];
    n->line = line;
    n->kind = (UINT32)kind;
    n->text = copy;
}

void DescAddNote(DescParseState* state, DescNoteKind kind, const char* text)
{
    AddNoteAt(state, DescCurrentLine(state), kind, text);
}

static void Count(DescParseState* state, DescNoteKind kind)
{
    switch (kind) {
    case DESC_NOTE_MALFORMED: state->stats.malformed++; break;
    case DESC_NOTE_REFUSED: state->stats.refused++; break;
    case DESC_NOTE_UNRESOLVED:
        state->stats.unresolved++;
        state->unresolvedNoted++;
        break;
    }
}

void DescNoteLine(DescParseState* state, DescNoteKind kind, const char* format, ...)
{
    char text[DESC_NOTE_TEXT_MAX];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Count(state, kind);
    DescAddNote(state, kind, text);
}

void DescNoteAt(DescParseState* state, const BYTE* lineStart, DescNoteKind kind, const char* format, ...)
{
    char text[DESC_NOTE_TEXT_MAX];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Count(state, kind);
    AddNoteAt(state, state->reader && lineStart ? DescReaderLineOf(state->reader, lineStart) : 0, kind, text);
}

void DescSetRefusal(DescParseState* state, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    vsnprintf(state->refusal, sizeof state->refusal, format, ap);
    va_end(ap);
}

// Notes are taken in file order, except those of the whole file (a block never closed, the
// references checked at the end); a stable merge sort by line puts them all in line order.
static void SortNotes(DescParseState* state)
{
    UINT32 n = state->noteCount;
    if (n < 2) return;
    DescNote* other = (DescNote*)DescAllocZero((SIZE_T)n * sizeof(DescNote));
    if (!other) return;  // the notes stay as they were taken
    DescNote* from = state->notes;
    DescNote* to = other;
    for (UINT32 width = 1; width < n; width *= 2) {
        for (UINT32 lo = 0; lo < n; lo += 2 * width) {
            UINT32 mid = lo + width < n ? lo + width : n, hi = lo + 2 * width < n ? lo + 2 * width : n;
            UINT32 a = lo, b = mid, k = lo;
            while (a < mid && b < hi) to[k++] = from[b].line < from[a].line ? from[b++] : from[a++];
            while (a < mid) to[k++] = from[a++];
            while (b < hi) to[k++] = from[b++];
        }
        DescNote* t = from;
        from = to;
        to = t;
    }
    if (from != state->notes) memcpy(state->notes, from, (size_t)n * sizeof(DescNote));
    DescFreeBlock(other);
}

// ---------------------------------------------------------------------------------------------
// The parse

DescParseState* DescParseReader(DescReader* reader)
{
    DescLineTokens* tokens = DescAllocLineTokens();
    if (!tokens) return NULL;
    DescParseState* state = DescAllocParseState();
    if (!state) {
        DescFreeLineTokens(tokens);
        return NULL;
    }
    DescParseBegin(state);
    state->reader = reader;
    UINT32 failures = DescAllocFailureCount();
    int rc;
    do {
        rc = DescReadLine(tokens, reader);
        if (rc == DESC_LINE_OK) {
            state->stats.lines++;
            DescDispatchKeyword(state, tokens);
        } else if (rc == DESC_LINE_MALFORMED) {
            DescNoteLine(state, DESC_NOTE_MALFORMED, "%s",
                         reader->malformed ? reader->malformed : "the line cannot be read");
        }
        // A handler that could not allocate what it was building ends the parse as well: a
        // description with records missing must not pass for a complete one.
        if (DescAllocFailureCount() != failures) {
            state->outOfMemory = TRUE;
            rc = DESC_LINE_NOMEM;
        }
    } while (rc == DESC_LINE_OK || rc == DESC_LINE_MALFORMED);
    if (rc == DESC_LINE_EOF) {
        if (reader->cutAtEnd)
            DescNoteLine(state, DESC_NOTE_MALFORMED, "%s",
                         reader->openAtEnd
                             ? "the file ends inside a quoted or bracketed value of this line; the line is not read"
                             : "the file ends before this line's line end; the line is not read");
        if (state->openName)
            DescNoteAt(state, state->openLineStart, DESC_NOTE_MALFORMED,
                       "the block of %.100s is never closed: its CloseUI line is missing", state->openName);
        DescResolveRuleReferences(state);
        SortNotes(state);
        if (DescAllocFailureCount() != failures) {
            state->outOfMemory = TRUE;
            rc = DESC_LINE_NOMEM;
        }
    }
    state->reader = NULL;
    DescParseEnd(state);
    DescFreeLineTokens(tokens);
    if (rc != DESC_LINE_EOF) {
        DescFreeParseState(state);
        return NULL;
    }
    return state;
}

DescParseState* DescParseBuffer(const BYTE* data, DWORD size, UINT codePage)
{
    DescReader* reader = DescOpenBufferReader(data, size, codePage);
    if (!reader) return NULL;
    DescParseState* state = DescParseReader(reader);
    DescCloseReader(reader);
    return state;
}

void DescReadFileVersionFromReader(DescReader* reader, WCHAR out[15])
{
    DescLineTokens* tokens = DescAllocLineTokens();
    if (!tokens) return;
    for (;;) {
        int rc = DescReadLine(tokens, reader);
        if (rc == DESC_LINE_OK && !strcmp(tokens->tok[DESC_TOK_KEYWORD].text, "FileVersion")) {
            DescAnsiToWide(out, tokens->tok[DESC_TOK_VALUE].text, 15);
            break;
        }
        if (rc != DESC_LINE_OK && rc != DESC_LINE_MALFORMED) break;
    }
    DescFreeLineTokens(tokens);
}

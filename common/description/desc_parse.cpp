// The parse loop: reads the description line by line, hands every complete line to the
// keyword dispatcher, and fails the parse only when memory runs out. Also the quick reader
// of the "FileVersion" value that the cache test needs.
#include "desc_parse.h"
#include "desc_services.h"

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
    UINT32 failures = DescAllocFailureCount();
    int rc;
    do {
        rc = DescReadLine(tokens, reader);
        if (rc == DESC_LINE_OK) {
            state->stats.lines++;
            if (DescDispatchKeyword(state, tokens) != DESC_LINE_OK) state->stats.refused++;
        } else if (rc == DESC_LINE_MALFORMED) {
            state->stats.malformed++;
        }
        // A handler that could not allocate what it was building ends the parse as well: a
        // description with records missing must not pass for a complete one.
        if (DescAllocFailureCount() != failures) {
            state->outOfMemory = TRUE;
            rc = DESC_LINE_NOMEM;
        }
    } while (rc == DESC_LINE_OK || rc == DESC_LINE_MALFORMED);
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

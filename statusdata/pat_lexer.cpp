// Tokenizer of the printer's PJL answers. An answer is a sequence of command lines
// ("@PJL INFO CONFIG", "@PJL INQUIRE INTRAY1SIZE"), each followed by body lines (a word, an
// "=" value, a "[count words]" part), indented list lines (tab, item, value) and a form feed
// that closes the answer to that command. The tokenizer is a small state machine over the
// text; a token that does not fit the state is a syntax error, after which it starts over
// at the next "@PJL". It never reads past the text's length or its first NUL.
#include "pat_internal.h"

namespace {
enum {
    S_SEARCH = 1,
    S_COMMAND,
    S_CATEGORY,
    S_AFTER_COLON,
    S_COMMAND_VALUE,
    S_COMMAND_END,
    S_BODY_WORD,
    S_BODY_VALUE,
    S_COUNT,
    S_BRACKET_WORD,
    S_BODY_END,
    S_LIST_START,
    S_LIST_ITEM,
    S_LIST_VALUE,
};
const char kEsc = 0x1B;
const int kWord = 0;  // ReadLexeme: a word was read into the token

char Peek(const PatLexer* lx) { return lx->pos < lx->length ? lx->text[lx->pos] : 0; }

void SkipBlanks(PatLexer* lx)
{
    while (lx->pos < lx->length && (lx->text[lx->pos] == ' ' || lx->text[lx->pos] == '\r')) lx->pos++;
}

void SetText(PatToken* tok, const char* s, size_t n)
{
    // Cut to the token's room, then without trailing blanks.
    if (n > PAT_TOKEN_MAX) n = PAT_TOKEN_MAX;
    while (n && s[n - 1] == ' ') n--;
    memcpy(tok->text, s, n);
    tok->text[n] = 0;
}

// Reads one lexeme: the kind of a one-character token (end, tab, line end, form feed), or
// kWord with the word in tok->text. A body-line word may hold blanks.
int ReadLexeme(PatLexer* lx, PatToken* tok, BOOL bodyWord)
{
    tok->text[0] = 0;
    SkipBlanks(lx);
    char c = Peek(lx);
    int kind = c == 0      ? PAT_TOK_END
               : c == '\t' ? PAT_TOK_TAB
               : c == '\n' ? PAT_TOK_LINE_END
               : c == '\f' ? PAT_TOK_FORM_FEED
                           : kWord;
    if (kind == PAT_TOK_END) return kind;
    if (kind != kWord) {
        lx->pos++;
        SkipBlanks(lx);
        return kind;
    }
    size_t start = lx->pos;
    if (c == '"') {
        start = ++lx->pos;
        while (Peek(lx) && Peek(lx) != '"') lx->pos++;
        SetText(tok, lx->text + start, lx->pos - start);
        if (Peek(lx) == '"') lx->pos++;
    } else {
        for (;;) {
            char d = Peek(lx);
            if (!d || d == '\n' || d == '\r' || d == ':' || d == '=' || d == '[' || d == ']' || (d == ' ' && !bodyWord))
                break;
            lx->pos++;
        }
        SetText(tok, lx->text + start, lx->pos - start);
    }
    SkipBlanks(lx);
    return kWord;
}

int Error(PatLexer* lx)
{
    lx->state = S_SEARCH;
    SetLastError(ERROR_INVALID_DATA);
    return PAT_TOK_ERROR;
}

int Token(PatLexer* lx, PatToken* tok, int kind, int next)
{
    lx->state = next;
    tok->kind = kind;
    return kind;
}
}

void PatLexInit(PatLexer* lx, const char* text, size_t length)
{
    const void* nul = memchr(text, 0, length);
    lx->text = text;
    lx->length = nul ? (size_t)((const char*)nul - text) : length;
    lx->pos = 0;
    lx->state = S_SEARCH;
}

int PatLexNext(PatLexer* lx, PatToken* tok)
{
    tok->kind = PAT_TOK_ERROR;
    tok->text[0] = 0;
    if (lx->state == S_SEARCH) {
        for (size_t i = lx->pos; i + 4 <= lx->length; i++) {
            if (memcmp(lx->text + i, "@PJL", 4)) continue;
            lx->pos = i + 4;
            SkipBlanks(lx);
            SetText(tok, "@PJL", 4);
            return Token(lx, tok, PAT_TOK_PJL, S_COMMAND);
        }
        lx->pos = lx->length;
        return Token(lx, tok, PAT_TOK_END, S_SEARCH);
    }
    int state = lx->state;
    int k = ReadLexeme(lx, tok, state == S_BODY_WORD);
    char next = Peek(lx);
    switch (state) {
    case S_COMMAND:
        if (k == PAT_TOK_LINE_END) return Token(lx, tok, k, S_SEARCH);
        if (k == kWord) return Token(lx, tok, PAT_TOK_COMMAND, S_CATEGORY);
        break;
    case S_CATEGORY:
        if (k == PAT_TOK_LINE_END) return Token(lx, tok, k, S_SEARCH);
        if (k != kWord) break;
        if (next == ':') {
            lx->pos++;
            return Token(lx, tok, PAT_TOK_CATEGORY_COLON, S_AFTER_COLON);
        }
        if (next == '=') {
            lx->pos++;
            return Token(lx, tok, PAT_TOK_CATEGORY, S_COMMAND_VALUE);
        }
        return Token(lx, tok, PAT_TOK_CATEGORY, S_COMMAND_END);
    case S_AFTER_COLON:
        if (k == kWord) return Token(lx, tok, PAT_TOK_AFTER_COLON, S_CATEGORY);
        break;
    case S_COMMAND_VALUE:
        if (k == PAT_TOK_LINE_END) return Token(lx, tok, k, S_SEARCH);
        if (k == kWord) return Token(lx, tok, PAT_TOK_COMMAND_VALUE, S_COMMAND_END);
        break;
    case S_COMMAND_END:
        if (k != PAT_TOK_LINE_END) break;
        return Token(lx, tok, k, next == '@' || next == kEsc ? S_SEARCH : S_BODY_WORD);
    case S_BODY_WORD:
        if (k != kWord) break;
        if (next == '\n') return Token(lx, tok, PAT_TOK_BODY_WORD, S_BODY_END);
        if (next == '[') {
            lx->pos++;
            return Token(lx, tok, PAT_TOK_BODY_WORD, S_COUNT);
        }
        if (next == '=') {
            lx->pos++;
            return Token(lx, tok, PAT_TOK_BODY_WORD, S_BODY_VALUE);
        }
        break;
    case S_BODY_VALUE:
        if (k != kWord) break;
        if (next == '[') {
            lx->pos++;
            return Token(lx, tok, PAT_TOK_BODY_VALUE, S_COUNT);
        }
        return Token(lx, tok, PAT_TOK_BODY_VALUE, S_BODY_END);
    case S_COUNT:
        if (k == kWord) return Token(lx, tok, PAT_TOK_COUNT, S_BRACKET_WORD);
        break;
    case S_BRACKET_WORD:
        if (k != kWord) break;
        if (next == ']') {
            lx->pos++;
            return Token(lx, tok, PAT_TOK_BRACKET_WORD, S_BODY_END);
        }
        // An empty word that does not reach the bracket would never move on.
        if (!tok->text[0] && (next == ':' || next == '=' || next == '[')) break;
        return Token(lx, tok, PAT_TOK_BRACKET_WORD, S_BRACKET_WORD);
    case S_BODY_END:
        if (k != PAT_TOK_LINE_END) break;
        if (next == '\t' || next == '\f') return Token(lx, tok, k, S_LIST_START);
        return Token(lx, tok, k, next == '@' ? S_SEARCH : S_BODY_WORD);
    case S_LIST_START:
        if (k == PAT_TOK_TAB) return Token(lx, tok, k, S_LIST_ITEM);
        if (k == PAT_TOK_FORM_FEED) return Token(lx, tok, k, S_SEARCH);
        break;
    case S_LIST_ITEM:
        if (k != kWord) break;
        if (next == '=') {
            lx->pos++;
            return Token(lx, tok, PAT_TOK_LIST_ITEM, S_LIST_VALUE);
        }
        return Token(lx, tok, PAT_TOK_LIST_ITEM, next == '\n' ? S_BODY_END : S_LIST_VALUE);
    case S_LIST_VALUE:
        if (k == kWord && next == '\n') return Token(lx, tok, PAT_TOK_LIST_VALUE, S_BODY_END);
        break;
    }
    // A lexeme of another kind than the state expects, or the end of the text before the
    // answer was complete.
    return Error(lx);
}

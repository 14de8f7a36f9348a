// Strict parsing of the tools' arguments (see tool_args.h).
#include "tool_args.h"
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

bool ToolWantsHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) return true;
    return false;
}

bool ToolParseNumber(const char* text, uint64_t min, uint64_t max, uint64_t* out)
{
    if (!text || !*text) return false;
    unsigned base = 10;
    const char* p = text;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
        if (!*p) return false;
    }
    uint64_t v = 0;
    for (; *p; p++) {
        unsigned d;
        if (*p >= '0' && *p <= '9') d = (unsigned)(*p - '0');
        else if (base == 16 && *p >= 'a' && *p <= 'f') d = (unsigned)(*p - 'a' + 10);
        else if (base == 16 && *p >= 'A' && *p <= 'F') d = (unsigned)(*p - 'A' + 10);
        else return false;
        if (v > (UINT64_MAX - d) / base) return false;
        v = v * base + d;
    }
    if (v < min || v > max) return false;
    *out = v;
    return true;
}

bool ToolParseDecimal(const char* text, uint64_t min, uint64_t max, uint64_t* out)
{
    if (!text || (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))) return false;
    return ToolParseNumber(text, min, max, out);
}

static bool SameWord(const char* a, const char* b)
{
    for (; *a && *b; a++, b++) {
        char x = *a >= 'A' && *a <= 'Z' ? (char)(*a + 32) : *a;
        if (x != *b) return false;
    }
    return !*a && !*b;
}

bool ToolParseYesNo(const char* text, bool* out)
{
    static const struct {
        const char* word;
        bool value;
    } words[] = {{"1", true}, {"0", false}, {"yes", true}, {"no", false}, {"true", true}, {"false", false}};
    if (!text) return false;
    for (auto& w : words)
        if (SameWord(text, w.word)) {
            *out = w.value;
            return true;
        }
    return false;
}

bool ToolNumberArg(const char* tool, const char* what, const char* text, uint64_t min, uint64_t max, uint64_t* out)
{
    if (ToolParseNumber(text, min, max, out)) return true;
    fprintf(stderr, "%s: %s must be a whole number from %llu to %llu (decimal or 0x hexadecimal), not \"%s\"\n", tool, what,
            (unsigned long long)min, (unsigned long long)max, text ? text : "");
    return false;
}

bool ToolDecimalArg(const char* tool, const char* what, const char* text, uint64_t min, uint64_t max, uint64_t* out)
{
    if (ToolParseDecimal(text, min, max, out)) return true;
    fprintf(stderr, "%s: %s must be a whole number from %llu to %llu (decimal), not \"%s\"\n", tool, what,
            (unsigned long long)min, (unsigned long long)max, text ? text : "");
    return false;
}

bool ToolYesNoArg(const char* tool, const char* what, const char* text, bool* out)
{
    if (ToolParseYesNo(text, out)) return true;
    fprintf(stderr, "%s: %s must be 1, 0, yes, no, true or false, not \"%s\"\n", tool, what, text ? text : "");
    return false;
}

int ToolUsageError(const char* tool, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    fprintf(stderr, "%s: ", tool);
    vfprintf(stderr, format, ap);
    fprintf(stderr, " (%s --help shows how)\n", tool);
    va_end(ap);
    return TOOL_EXIT_USAGE;
}

int ToolOptionValue(const char* tool, int argc, char** argv, int* i, const char* name, const char** value)
{
    if (strcmp(argv[*i], name)) return 0;
    if (*i + 1 >= argc) {
        fprintf(stderr, "%s: %s needs a value\n", tool, name);
        return -1;
    }
    *value = argv[++*i];
    return 1;
}

int ToolBadArgument(const char* tool, int argc, char** argv, int i, const char* const* valueOptions)
{
    const char* arg = argv[i];
    for (const char* const* o = valueOptions; o && *o && i + 1 >= argc; o++)
        if (!strcmp(arg, *o)) return ToolUsageError(tool, "%s needs a value", arg);
    if (arg[0] == '-' && arg[1]) return ToolUsageError(tool, "unknown option %s", arg);
    return ToolUsageError(tool, "unexpected argument \"%s\"", arg);
}

bool ToolEmptyPrinterArg(const char* tool, int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; i++)
        if (!strcmp(argv[i], "--printer") && !argv[i + 1][0]) {
            fprintf(stderr, "%s: --printer needs a printer's name, not an empty one\n", tool);
            return true;
        }
    return false;
}

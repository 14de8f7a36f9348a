// The fixture of the bidi module stand-in: what the printer answers, read from a text file
// beside the module. One "key = value" a line; '#' starts a comment line. Numbers are decimal
// or 0x hexadecimal, lists are numbers separated by spaces or commas, texts are printable ASCII.
// Any line the parser does not know, a key given twice, a number out of range or a list that is
// too long makes the whole file unusable: the printer then does not answer.
//
//   model = <text>            the printer's model name (at most 32 characters)
//   ok = 0|1                  the ok flag of open (default 1)
//   trays = <list>            device tray codes (answer 1)
//   papers = <list>           device paper code per tray (answer 20)
//   media = <list>            device media code per tray (answer 21)
//   attributes = <list>       tray attribute words (answer 23)
//   options = <list>          installed-option codes (answer 2)
//   memory = <n>              memory size in kilobytes (answer 11)
//   system = <text>           system version (answer 8)
//   emulation = <text>        emulation version (extended 2)
//   other = <text>            other text (extended 259)
//   memorytype = <n>          memory type (extended 258)
//   memorytype.size = <n>     the size it reports for the memory type (default 4)
//   unterminated = 0|1        texts are answered without their terminator
//   count.<code> = <n>        the entry count returned for an array answer (default the truth)
//   fail.<entry> = <error>    the entry fails with that last error: init, open, model, request,
//                             prepare, get.<code>, ext.<sub-code>
#pragma once
#include <windows.h>

enum { FIX_LIST_MAX = 64, FIX_TEXT_MAX = 255, FIX_CODES_MAX = 16 };

struct FixList {
    BOOL given;
    UINT32 count;
    UINT32 v[FIX_LIST_MAX];
};
struct FixText {
    BOOL given;
    char s[FIX_TEXT_MAX + 1];
};
struct FixCode {
    UINT32 code, value;
};
struct Fixture {
    FixText model, system, emulation, other;
    FixList trays, papers, media, attributes, options;
    BOOL memoryGiven, memoryTypeGiven;
    UINT32 memory, memoryType, memoryTypeSize, ok, unterminated;
    UINT32 failInit, failOpen, failModel, failRequest, failPrepare;   // 0: no failure
    FixCode counts[FIX_CODES_MAX], failGet[FIX_CODES_MAX], failExt[FIX_CODES_MAX];
    UINT32 countCount, failGetCount, failExtCount;
};

// Parses the text (size bytes, need not be terminated) into *f. FALSE with the line number and
// a reason in words when the text is not a valid fixture.
BOOL FixtureParse(const char* text, size_t size, Fixture* f, UINT32* line, const char** reason);
// The value of a code table, or FALSE.
BOOL FixtureCode(const FixCode* table, UINT32 n, UINT32 code, UINT32* value);

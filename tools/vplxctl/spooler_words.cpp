// The spooler's codes of a printer in words (spooler_words.h).
#include "spooler_words.h"
#include <stdio.h>

namespace {

// Turns the spooler's flag words into lists for people to read, and decides whether a binary value
// is really one text. The three flag functions share the template Words: each passes its own table
// and the word that stands for zero, so adding a flag means adding a table row. The order of a
// table is the order of the words in the output. SpoolerBinaryText stands apart from the tables
// and accepts a value only when its whole layout fits a text field.
struct FlagWord {
    DWORD bit;
    const char* word;
};

// PRINTER_ATTRIBUTE_* by their Windows names.
const FlagWord kAttributes[] = {
    {PRINTER_ATTRIBUTE_QUEUED, "queued"},
    {PRINTER_ATTRIBUTE_DIRECT, "direct"},
    {PRINTER_ATTRIBUTE_DEFAULT, "default"},
    {PRINTER_ATTRIBUTE_SHARED, "shared"},
    {PRINTER_ATTRIBUTE_NETWORK, "network"},
    {PRINTER_ATTRIBUTE_HIDDEN, "hidden"},
    {PRINTER_ATTRIBUTE_LOCAL, "local"},
    {PRINTER_ATTRIBUTE_ENABLE_DEVQ, "enable devq"},
    {PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS, "keep printed jobs"},
    {PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST, "do complete first"},
    {PRINTER_ATTRIBUTE_WORK_OFFLINE, "work offline"},
    {PRINTER_ATTRIBUTE_ENABLE_BIDI, "enable bidi"},
    {PRINTER_ATTRIBUTE_RAW_ONLY, "raw only"},
    {PRINTER_ATTRIBUTE_PUBLISHED, "published"},
    {PRINTER_ATTRIBUTE_FAX, "fax"},
    {PRINTER_ATTRIBUTE_TS, "ts"},
    {PRINTER_ATTRIBUTE_PUSHED_USER, "pushed user"},
    {PRINTER_ATTRIBUTE_PUSHED_MACHINE, "pushed machine"},
    {PRINTER_ATTRIBUTE_MACHINE, "machine"},
    {PRINTER_ATTRIBUTE_FRIENDLY_NAME, "friendly name"},
    {PRINTER_ATTRIBUTE_TS_GENERIC_DRIVER, "ts generic driver"},
};

// PRINTER_STATUS_* by their Windows names.
const FlagWord kStatus[] = {
    {PRINTER_STATUS_PAUSED, "paused"},
    {PRINTER_STATUS_ERROR, "error"},
    {PRINTER_STATUS_PENDING_DELETION, "pending deletion"},
    {PRINTER_STATUS_PAPER_JAM, "paper jam"},
    {PRINTER_STATUS_PAPER_OUT, "paper out"},
    {PRINTER_STATUS_MANUAL_FEED, "manual feed"},
    {PRINTER_STATUS_PAPER_PROBLEM, "paper problem"},
    {PRINTER_STATUS_OFFLINE, "offline"},
    {PRINTER_STATUS_IO_ACTIVE, "io active"},
    {PRINTER_STATUS_BUSY, "busy"},
    {PRINTER_STATUS_PRINTING, "printing"},
    {PRINTER_STATUS_OUTPUT_BIN_FULL, "output bin full"},
    {PRINTER_STATUS_NOT_AVAILABLE, "not available"},
    {PRINTER_STATUS_WAITING, "waiting"},
    {PRINTER_STATUS_PROCESSING, "processing"},
    {PRINTER_STATUS_INITIALIZING, "initializing"},
    {PRINTER_STATUS_WARMING_UP, "warming up"},
    {PRINTER_STATUS_TONER_LOW, "toner low"},
    {PRINTER_STATUS_NO_TONER, "no toner"},
    {PRINTER_STATUS_PAGE_PUNT, "page punt"},
    {PRINTER_STATUS_USER_INTERVENTION, "user intervention"},
    {PRINTER_STATUS_OUT_OF_MEMORY, "out of memory"},
    {PRINTER_STATUS_DOOR_OPEN, "door open"},
    {PRINTER_STATUS_SERVER_UNKNOWN, "server unknown"},
    {PRINTER_STATUS_POWER_SAVE, "power save"},
};

// JOB_STATUS_* by their Windows names.
const FlagWord kJobStatus[] = {
    {JOB_STATUS_PAUSED, "paused"},
    {JOB_STATUS_ERROR, "error"},
    {JOB_STATUS_DELETING, "deleting"},
    {JOB_STATUS_SPOOLING, "spooling"},
    {JOB_STATUS_PRINTING, "printing"},
    {JOB_STATUS_OFFLINE, "offline"},
    {JOB_STATUS_PAPEROUT, "paper out"},
    {JOB_STATUS_PRINTED, "printed"},
    {JOB_STATUS_DELETED, "deleted"},
    {JOB_STATUS_BLOCKED_DEVQ, "blocked devq"},
    {JOB_STATUS_USER_INTERVENTION, "user intervention"},
    {JOB_STATUS_RESTART, "restart"},
    {JOB_STATUS_COMPLETE, "complete"},
};

// Goes over the table first and the bits second, so named flags come before unnamed ones whatever
// their value: with the status table 0x80000001 gives "paused, 0x80000000". N is deduced from the
// array, so a table needs no end mark.
template <size_t N> std::string Words(DWORD flags, const FlagWord (&table)[N], const char* none)
{
    if (!flags) return none;
    std::string out;
    // Collects the bits the table explained, so the second loop prints just the rest and no set
    // flag is lost.
    DWORD named = 0;
    for (const FlagWord& f : table) {
        if (!(flags & f.bit)) continue;
        out += (out.empty() ? "" : ", ") + std::string(f.word);
        named |= f.bit;
    }
    // Shifting the highest bit out of the 32-bit DWORD gives 0, which ends the loop after bit 31.
    for (DWORD bit = 1; bit; bit <<= 1) {
        if (!(flags & bit) || (named & bit)) continue;
        char hex[16];
        snprintf(hex, sizeof hex, "0x%X", (unsigned)bit);
        out += (out.empty() ? "" : ", ") + std::string(hex);
    }
    return out;
}

}  // namespace

std::string SpoolerAttributeWords(DWORD attributes) { return Words(attributes, kAttributes, "none"); }

std::string SpoolerStatusWords(DWORD status) { return Words(status, kStatus, "ready"); }

std::string SpoolerJobStatusWords(DWORD status) { return Words(status, kJobStatus, "queued"); }

// Leaves the caller's text untouched unless the answer is true. The eight bytes 41 00 00 00 00 00
// 00 00 give "A".
bool SpoolerBinaryText(const BYTE* data, DWORD size, std::u16string* text)
{
    // Four bytes are the least that can hold one character and its terminator.
    if (!data || size < 4 || size % 2) return false;
    std::u16string t;
    DWORD i = 0;
    for (; i < size; i += 2) {
        char16_t c = (char16_t)(data[i] | data[i + 1] << 8);
        if (!c) break;
        // Besides control characters this refuses surrogates, so a text with a character beyond
        // U+FFFF counts as plain binary.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c < 0xE000)) return false;
        t += c;
    }
    // Reaching the end of the data means no terminator was found; an empty text is refused too, so
    // an all-zero field stays binary.
    if (t.empty() || i >= size) return false;
    // Starts at the terminator itself and wants zeros up to the last byte.
    for (; i < size; i++)
        if (data[i]) return false;
    *text = t;
    return true;
}

// The spooler's codes of a printer in words, as Windows names them: the attribute flags of a
// queue (PRINTER_ATTRIBUTE_*), its status flags (PRINTER_STATUS_*) and its jobs'
// (JOB_STATUS_*), and a printer-data binary value that holds a UTF-16 text (a font table entry)
// as that text.
#pragma once
#include <windows.h>
#include <string>

// The attribute flags set in `attributes`, each by its Windows name in lower case with spaces
// ("local, enable bidi"), a flag without a name as 0xN; "none" for 0.
std::string SpoolerAttributeWords(DWORD attributes);
// The status flags set in `status` by their Windows names ("paused, paper out"), a flag without
// a name as 0xN; "ready" for 0, a queue with nothing to report.
std::string SpoolerStatusWords(DWORD status);
// The status flags of a print job (JOB_STATUS_*) by their Windows names ("spooling, paused"), a
// flag without a name as 0xN; "queued" for 0, a job waiting its turn.
std::string SpoolerJobStatusWords(DWORD status);
// The text of a binary value of `size` bytes that holds one UTF-16 text: printable characters
// from the first byte on, then a terminator and only zeros up to the end (a fixed-width field).
// False for any other bytes (odd length, no text, a control character, anything after the end).
bool SpoolerBinaryText(const BYTE* data, DWORD size, std::u16string* text);

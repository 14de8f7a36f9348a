// The installed description of a printer's driver (see tool_description.h).
#include "tool_description.h"
#include <winspool.h>
#include <vplxplat.h>
#include <string.h>
#include "tool_text.h"
#include "description/desc_parse.h"
#include "description/desc_reader.h"
#include "description/desc_services.h"

namespace {

// Starts with "; " because ToolDescriptionProblem appends it to a clause that is already complete.
const char kWhatToDo[] = "; install the driver again: vplxctl driver install --force";

// The line the end of the file cut short, else the first line the reader could not read; NULL
// when every line was read.
const DescNote* FirstMalformed(const DescParseState* state)
{
    const DescNote* first = NULL;
    for (UINT32 i = 0; i < state->noteCount; i++) {
        if (state->notes[i].kind != DESC_NOTE_MALFORMED) continue;
        if (strstr(state->notes[i].text, "the file ends")) return &state->notes[i];
        if (!first) first = &state->notes[i];
    }
    return first;
}

// What is wrong with the data file at `path`, in words after its name; empty when nothing is.
std::string FileProblem(LPCWSTR path)
{
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return "is missing";
        return "cannot be read: " + ToolErrorText(err);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "is a folder, not a file";
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Both size halves must be zero: a file of exactly 4 GiB has a low half of 0 but a high half
    // of 1. If the query fails, the parser below decides.
    if (GetFileAttributesExW(path, GetFileExInfoStandard, &data) && !data.nFileSizeHigh && !data.nFileSizeLow)
        return "is empty";
    DescParseState* state = DescParseFile(path);
    if (!state) return "cannot be read: " + ToolErrorText(GetLastError());
    std::string problem;
    // True for 0 lines as well as for 3 lines with 3 refused. Tested before the notes, so that a
    // file with no usable line at all is not reported as merely damaged.
    if (state->stats.lines <= state->stats.refused) {
        problem = "holds no line of a description";
    } else if (const DescNote* note = FirstMalformed(state)) {
        // The note points into state, so its text is copied into problem before the state is
        // freed.
        problem = std::string(strstr(note->text, "the file ends") ? "is cut short" : "is damaged") + ": line " +
                  std::to_string(note->line) + ": " + note->text;
    }
    DescFreeParseState(state);
    return problem;
}
}  // namespace

std::string ToolDescriptionProblem(HANDLE printer)
{
    LPWSTR path = DescGetDataFilePath(printer);
    if (!path) return std::string("the printer's driver names no description file") + kWhatToDo;
    std::string problem = FileProblem(path);
    if (!problem.empty()) {
        char host[1024];
        std::string where = ToolUtf8(path);
        // The host path is added only when the mapping succeeds; the Windows path is named either
        // way.
        if (PlatMapPathToHost(path, host, sizeof host)) where += std::string(" (") + host + ")";
        problem = "the printer's description " + where + " " + problem + kWhatToDo;
    }
    // path belongs to this function once DescGetDataFilePath returns it; where and problem hold
    // their own copies of the text.
    DescFreeBlock(path);
    return problem;
}

std::string ToolDescriptionProblemOf(LPCWSTR printerName)
{
    HANDLE h = NULL;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_READ};
    if (!OpenPrinterW((LPWSTR)printerName, &h, &defaults)) return "";
    std::string problem = ToolDescriptionProblem(h);
    ClosePrinter(h);
    return problem;
}

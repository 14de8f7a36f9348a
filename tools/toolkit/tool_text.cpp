// Texts of the host tools (see tool_text.h).
#include "tool_text.h"
#include <winspool.h>
#include <vplxplat.h>
#include <stdio.h>
#include <vector>
#include "tool_args.h"

std::u16string ToolWide(const char* utf8)
{
    std::u16string w;
    if (!utf8 || !*utf8) return w;
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, NULL, 0);
    if (n > 0) {
        w.resize((size_t)n);
        MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &w[0], n);
        w.resize((size_t)n - 1);
    }
    return w;
}

std::string ToolUtf8(LPCWSTR s, size_t n)
{
    if (!s) return "(null)";
    size_t len = 0;
    while (len < n && s[len]) len++;
    if (!len) return "";
    int bytes = WideCharToMultiByte(CP_UTF8, 0, s, (int)len, NULL, 0, NULL, NULL);
    std::string out(bytes > 0 ? (size_t)bytes : 0, '\0');
    if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, s, (int)len, &out[0], bytes, NULL, NULL);
    return out;
}

std::string ToolErrorText(DWORD err)
{
    std::string text = "error " + std::to_string(err);
    WCHAR buf[512];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, err, 0, buf, 512, NULL);
    // A code the system has no text for still says what kind of number it is.
    if (!n) return text + " (a code the system has no description for)";
    // The stand-in's registry and spooler live in the root's database: the file is named, with
    // what a user can do about it.
    if (err == ERROR_BADDB)
        return text + " (the machine database " + PlatGetRootDir() +
               "/machine.db is damaged: move it aside, then set the root up again with vplxctl init and printer "
               "add, or vplxctl demo)";
    std::string message = ToolUtf8(buf, n);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == '.' || message.back() == ' '))
        message.pop_back();
    // A sentence inside a sentence: the first letter small, unless the word is a name ("DLL").
    if (message.size() > 1 && message[0] >= 'A' && message[0] <= 'Z' && !(message[1] >= 'A' && message[1] <= 'Z'))
        message[0] = (char)(message[0] + 32);
    return text + " (" + message + ")";
}

int ToolFail(const char* tool, const char* what, DWORD err)
{
    if (!err) {
        fprintf(stderr, "%s: %s failed (no error code was reported)\n", tool, what);
        return TOOL_EXIT_FAILED;
    }
    fprintf(stderr, "%s: %s failed: %s\n", tool, what, ToolErrorText(err).c_str());
    return TOOL_EXIT_FAILED;
}

std::string ToolVisible(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else out += (char)c;
    }
    return out;
}

std::string ToolSecretText(size_t characters)
{
    if (!characters) return "(not set)";
    return "(set, " + std::to_string(characters) + (characters == 1 ? " character)" : " characters)");
}

bool ToolRootHasNoPrinters()
{
    DWORD need = 0, count = 0;
    // Asked without a buffer, the spooler tells the size the list needs; a root whose database
    // cannot be read is not a root without printers.
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, NULL, 1, NULL, 0, &need, &count) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return false;
    return need == 0;
}

std::string ToolNoPrintersText()
{
    return std::string("no printers in the machine root ") + PlatGetRootDir() +
           " (the root is --root, $VPLX_ROOT or the nearest .vplx-root folder; \"vplxctl demo\" sets one up)";
}

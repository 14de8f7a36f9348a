// vplxctl: sets up and inspects a machine root of the Windows stand-in, the way an installer
// and an administrator would: through the Win32 functions of the stand-in only, plus the
// stand-in's control calls for the root itself, its configuration and staging host files.
#include <windows.h>
#include <vplxplat.h>
#include "devmode_cmd.h"
#include "spooler_words.h"
#include "driver_install.h"
#include "tool_args.h"
#include "tool_root.h"
#include "tool_text.h"
#include "settings/base/reg_values.h"
#include "storage/bundle_check.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#ifndef VPLX_MODELS_DIR
// Parses one command line, runs the one command it names against a machine root and returns an
// exit code. SplitArgs separates options from words, a table of commands checks the number of
// words, and main then selects the root and calls the command's function. Most commands are thin
// layers over spooler or registry calls; printer data and registry values share ParseValue for
// input and ValueText for output, so both look alike. The root must be selected before a command
// touches the machine, since the commands take no root of their own. The demo command strings the
// init, driver install and printer add steps together.
#define VPLX_MODELS_DIR "models"
#endif

// Used by driver install without --name, by printer add without --driver and by the demo. Because
// all three share it, the demo's printer finds the driver installed just before.
static const char16_t kDefaultDriver[] = u"ZANDO NOVRA TQ K736 VPLX";
static const char16_t kDemoPrinter[] = u"VPLX Sample";
static const char16_t kDriverFile[] = u"vplxgr.dll";
static const char16_t kConfigFile[] = u"vplxui.dll";

// --- text -------------------------------------------------------------------------------
typedef std::u16string WStr;

// The default length is for terminated strings; ValueText passes a length for pieces cut out of a
// larger buffer.
static std::string Utf8(LPCWSTR s, size_t n = (size_t)-1) { return ToolUtf8(s, n); }
static WStr Wide(const char* s) { return ToolWide(s); }

// Win32 structures and prototypes ask for a writable pointer even for input. The result points
// into the string, so that string must outlive the call or structure that uses it.
static LPWSTR W(const WStr& s) { return const_cast<LPWSTR>(s.c_str()); }
static LPWSTR W(const char16_t* s) { return const_cast<LPWSTR>(s); }

static const char kTool[] = "vplxctl";

// Reads the last error on entry, so nothing that may change it should stand between the failing
// call and this one. FailCode is for functions that return their error code instead, such as the
// registry and printer-data calls.
static int Fail(const char* what) { return ToolFail(kTool, what, GetLastError()); }
static int FailCode(const char* what, DWORD err) { return ToolFail(kTool, what, err); }

// A wrong command line: what was expected, on one line; exit code 2.
static int UsageError(const char* expected)
{
    fprintf(stderr, "%s: usage: %s (vplxctl --help lists the commands)\n", kTool, expected);
    return TOOL_EXIT_USAGE;
}

// A spooler call that fills a buffer, with the usual size probe.
template <typename F> static std::vector<BYTE> Fetch(F f)
{
    // The first call passes no buffer and is expected to fail; only the size it reports matters,
    // so its result is ignored.
    DWORD need = 0;
    f((LPBYTE) nullptr, (DWORD)0, &need);
    // With nothing reported the buffer still gets 8 bytes, so the second call receives a real
    // pointer.
    std::vector<BYTE> buf(need ? need : 8);
    // An empty vector is the sign of failure for the callers; a successful call returns at least
    // one byte of buffer even when it lists nothing.
    if (!f(buf.data(), (DWORD)buf.size(), &need)) buf.clear();
    return buf;
}

// --- values (printer data and registry) ------------------------------------------------
struct TypeName {
    DWORD type;
    const char* name;
};
static const TypeName kTypes[] = {
    {REG_SZ, "sz"},       {REG_EXPAND_SZ, "expand_sz"}, {REG_MULTI_SZ, "multi_sz"}, {REG_DWORD, "dword"},
    {REG_QWORD, "qword"}, {REG_BINARY, "binary"},       {REG_NONE, "none"},
};

// A type without a name is written into one static buffer, as "type8" for 8, so that pointer's
// text changes with the next unnamed type. Print or copy it before asking again.
static const char* TypeText(DWORD type)
{
    static char buf[16];
    for (auto& t : kTypes)
        if (t.type == type) return t.name;
    snprintf(buf, sizeof buf, "type%u", (unsigned)type);
    return buf;
}

// The type named by s; false with the message naming the word and the types.
static bool ParseType(const char* s, DWORD* type)
{
    for (auto& t : kTypes)
        if (!strcmp(s, t.name)) {
            *type = t.type;
            return true;
        }
    fprintf(stderr, "%s: unknown value type \"%s\" (sz, expand_sz, multi_sz, dword, qword, binary or none)\n", kTool, s);
    return false;
}

// The bytes of a value given on the command line: texts in UTF-16 with terminators, numbers
// little-endian, binary as hexadecimal digits. False with a one-line message on standard error.
static bool ParseValue(DWORD type, int argc, char** argv, std::string* out)
{
    out->clear();
    // Two types may come without a word: multi_sz is then an empty list and none is a value of no
    // bytes.
    if (argc < 1 && type != REG_MULTI_SZ && type != REG_NONE) {
        fprintf(stderr, "%s: a value of type %s needs its VALUE\n", kTool, TypeText(type));
        return false;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        if (argc > 1 && type != REG_MULTI_SZ) {
            fprintf(stderr, "%s: a value of type %s is one argument; quote a text with blanks, not \"%s\" after it\n", kTool,
                    TypeText(type), argv[1]);
            return false;
        }
        for (int i = 0; i < argc; i++) {
            WStr w = Wide(argv[i]);
            // One more than the length takes the terminator along: "ab" becomes 6 bytes, 61 00 62
            // 00 00 00.
            out->append((const char*)w.c_str(), (w.size() + 1) * 2);
            if (type != REG_MULTI_SZ) break;
        }
        // A list ends with an empty string after its last text: the words a and b give 4 + 4 + 2 =
        // 10 bytes, and no words at all give just these 2.
        if (type == REG_MULTI_SZ) out->append(2, '\0');
        return true;
    }
    // The check at the top already refused the other types without a word, so this is the value of
    // type none with zero bytes.
    if (argc < 1) return type == REG_NONE;
    if (type == REG_DWORD || type == REG_QWORD) {
        uint64_t v;
        if (argc != 1) {
            fprintf(stderr, "%s: a value of type %s is one number, not \"%s\" after it\n", kTool, TypeText(type), argv[1]);
            return false;
        }
        // The upper limit depends on the type, so a number too large for a dword is refused rather
        // than cut to its low 32 bits.
        if (!ToolNumberArg(kTool, type == REG_DWORD ? "a dword" : "a qword", argv[0], 0,
                           type == REG_DWORD ? 0xFFFFFFFFull : UINT64_MAX, &v))
            return false;
        // Copies the low bytes of the 64-bit number, which come first on a little-endian machine;
        // 4 of them are the whole dword because the range was checked before.
        out->assign((const char*)&v, type == REG_DWORD ? 4 : 8);
        return true;
    }
    // Binary values, and type none with words, come here. The words are joined before pairing, so
    // digits need not be grouped by byte: the words 1, 23 and 4 become "1234" and then the bytes
    // 12 34.
    std::string hex;
    for (int i = 0; i < argc; i++) hex += argv[i];
    std::string digits;
    for (char c : hex)
        if (c != ' ' && c != ':' && c != ',') digits += c;
    // An odd count leaves half a byte, so the loop is skipped and the message below is printed.
    bool good = digits.size() % 2 == 0;
    for (size_t i = 0; good && i < digits.size(); i += 2) {
        // The 0x prefix has the two characters read as hexadecimal: "1F" becomes 31.
        char pair[5] = {'0', 'x', digits[i], digits[i + 1], 0};
        uint64_t b;
        good = ToolParseNumber(pair, 0, 255, &b);
        if (good) out->push_back((char)b);
    }
    if (!good)
        fprintf(stderr,
                "%s: a binary value must be pairs of hexadecimal digits (blanks, ':' or ',' between them), "
                "not \"%s\"\n",
                kTool, hex.c_str());
    return good;
}

// Picks the form by type and size together: a value whose size does not suit its type, such as a
// dword of 3 bytes, falls through to the hexadecimal dump at the end instead of being read past
// its end.
static std::string ValueText(DWORD type, const BYTE* data, DWORD size)
{
    char buf[64];
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && size % 2 == 0) {
        WStr w((const char16_t*)data, size / 2);
        // The registry and the spooler keep texts as raw bytes, so a missing terminator is
        // possible and is pointed out. Just one zero is taken off; an empty value counts as having
        // no terminator.
        bool terminated = !w.empty() && w.back() == 0;
        if (terminated) w.pop_back();
        return "\"" + Utf8(w.c_str(), w.size()) + "\"" + (terminated ? "" : " (no terminator)");
    }
    if (type == REG_MULTI_SZ && size % 2 == 0) {
        std::string out;
        const char16_t* p = (const char16_t*)data;
        size_t n = size / 2, i = 0;
        // Stops at an empty string or at the end of the data, whichever comes first, so a list
        // without its closing terminator is still shown in full. The characters a, 0, b, 0, 0 give
        // ["a", "b"].
        while (i < n && p[i]) {
            size_t j = i;
            while (j < n && p[j]) j++;
            // The piece is passed with its length, since the last one may run to the end of the
            // data without a terminator.
            out += (out.empty() ? "\"" : ", \"") + Utf8(p + i, j - i) + "\"";
            i = j + 1;
        }
        return "[" + out + "]";
    }
    if (type == REG_DWORD && size == 4) {
        DWORD v;
        // Copied rather than read through a cast pointer, because the bytes need not be aligned
        // for a number.
        memcpy(&v, data, 4);
        snprintf(buf, sizeof buf, "%u (0x%X)", (unsigned)v, (unsigned)v);
        return buf;
    }
    if (type == REG_QWORD && size == 8) {
        unsigned long long v;
        memcpy(&v, data, 8);
        snprintf(buf, sizeof buf, "%llu (0x%llX)", v, v);
        return buf;
    }
    // A fixed-width field that holds one text (the font tables' face names) reads as that text.
    WStr text;
    if (type == REG_BINARY && SpoolerBinaryText(data, size, &text)) {
        snprintf(buf, sizeof buf, " (UTF-16 text in %u bytes)", (unsigned)size);
        return "\"" + Utf8(text.c_str(), text.size()) + "\"" + buf;
    }
    std::string out;
    // The dump shows at most 48 bytes but the full size: a value of 50 bytes prints 48 pairs, "
    // ..." and " (50 bytes)".
    for (DWORD i = 0; i < size && i < 48; i++) {
        snprintf(buf, sizeof buf, "%s%02X", i ? " " : "", data[i]);
        out += buf;
    }
    if (size > 48) out += " ...";
    snprintf(buf, sizeof buf, " (%u bytes)", (unsigned)size);
    return out + buf;
}

// --- options --------------------------------------------------------------------------------
// "--name value" options anywhere among the positional arguments, which are left in `pos`;
// the flags --force, --unchecked and --all take no value.
struct Args {
    // Points at the strings given to it and copies nothing; they must live as long as the Args.
    // Index 0 is the command, index 1 its subcommand.
    std::vector<char*> pos;
    std::vector<std::pair<std::string, std::string>> opt;
    // The first of several equal options wins. The pointer belongs to the stored option and lasts
    // while the list is unchanged; NULL means the option was not given, and flags carry the value
    // "1" so they can be tested the same way.
    const char* Get(const char* name) const
    {
        for (auto& o : opt)
            if (o.first == name) return o.second.c_str();
        return nullptr;
    }
};

// Options any command may carry; anything else is a mistake on the command line.
static const char* const kOptions[] = {"root",        "from",      "name",       "data-file", "driver-file",
                                       "config-file", "help-file", "force",      "driver",    "port",
                                       "server",      "share",     "attributes", "comment",   "location",
                                       "key",         "printer",   "out",        "all",       "unchecked"};

// False with the one-line message for an unknown option or one without its value.
static bool SplitArgs(int argc, char** argv, Args* a)
{
    for (int i = 0; i < argc; i++) {
        // The flags are tested before the general case, which would otherwise take the following
        // word as their value. A new flag without a value must be added here as well as to
        // kOptions.
        if (!strcmp(argv[i], "--force") || !strcmp(argv[i], "--unchecked") || !strcmp(argv[i], "--all")) {
            a->opt.push_back({argv[i] + 2, "1"});
        } else if (!strncmp(argv[i], "--", 2) && argv[i][2]) {
            // A lone "--" does not get here and stays a positional word, as does a word with a
            // single dash.
            bool known = false;
            // The list is common to all commands, so an option that a command does not use is
            // accepted and has no effect there.
            for (const char* k : kOptions) known = known || !strcmp(argv[i] + 2, k);
            if (!known) {
                fprintf(stderr, "%s: unknown option %s (vplxctl --help lists the options)\n", kTool, argv[i]);
                return false;
            }
            if (i + 1 >= argc) {
                fprintf(stderr, "%s: %s needs a value\n", kTool, argv[i]);
                return false;
            }
            // The next word is the value whatever it looks like, even when it starts with dashes;
            // stepping over it keeps it out of the positional words.
            a->opt.push_back({argv[i] + 2, argv[i + 1]});
            i++;
        } else {
            a->pos.push_back(argv[i]);
        }
    }
    return true;
}

// --- machine root and configuration -----------------------------------------------------------
static int CmdInit()
{
    // The path was already chosen by main; setting it to itself is how this command gets the
    // folder made and learns whether that worked.
    if (!PlatSetRootDir(PlatGetRootDir())) {
        fprintf(stderr, "vplxctl: cannot create the machine root %s\n", PlatGetRootDir());
        return 1;
    }
    PLAT_ROOT_REPORT r;
    BOOL usable = PlatCheckRoot(&r);
    // Reported before the result is looked at, so repairs are not hidden when the database turns
    // out to be unusable.
    if (r.modesRepaired) printf("made %u files and folders private to their owner\n", (unsigned)r.modesRepaired);
    if (r.staleFilesRemoved)
        printf("removed %u temporary files left by interrupted writers\n", (unsigned)r.staleFilesRemoved);
    if (!usable) {
        // A damaged database gets its own message because the user must act on it; any other
        // failure is shown with its error code in words, followed by the details if there are
        // some.
        if (r.database == PLAT_DB_DAMAGED)
            fprintf(stderr,
                    "vplxctl: the machine database %s/machine.db is damaged (%s); it was left as it is: move it aside to "
                    "start an empty one\n",
                    PlatGetRootDir(), r.problem[0] ? r.problem : "no details");
        else
            fprintf(stderr, "vplxctl: cannot open the machine database %s/machine.db: %s%s%s\n", PlatGetRootDir(),
                    ToolErrorText(r.error).c_str(), r.problem[0] ? ": " : "", r.problem);
        return 1;
    }
    if (r.database == PLAT_DB_NEW) printf("machine root %s ready (new, empty)\n", PlatGetRootDir());
    else
        printf("machine root %s ready (database checked: %u printers, %u drivers, %u jobs)\n", PlatGetRootDir(),
               (unsigned)r.printers, (unsigned)r.drivers, (unsigned)r.jobs);
    return 0;
}

// Reads the configuration afresh, so when CmdConfigSet ends with this call the user sees what the
// platform now holds, not the values typed.
static int CmdConfigShow()
{
    PLAT_MACHINE_CONFIG c;
    PlatGetMachineConfig(&c);
    printf("root            %s\n", PlatGetRootDir());
    printf("user            %s%s\n", Utf8(c.userName).c_str(), c.administrator ? " (administrator)" : "");
    printf("computer        %s\n", Utf8(c.computerName).c_str());
    const char* product = c.productType == VER_NT_WORKSTATION         ? "workstation"
                          : c.productType == VER_NT_SERVER            ? "server"
                          : c.productType == VER_NT_DOMAIN_CONTROLLER ? "domain controller"
                                                                      : "product type ?";
    printf("windows         %u.%u.%u %s, suites 0x%04X%s\n", (unsigned)c.osMajor, (unsigned)c.osMinor, (unsigned)c.osBuild,
           product, c.suiteMask, (c.suiteMask & VER_SUITE_TERMINAL) ? ", Terminal Server" : "");
    printf("locale          LCID 0x%04X, ANSI code page %u, OEM code page %u\n", (unsigned)c.userLcid, c.acp, c.oemcp);
    return 0;
}

// A name of at most 63 characters into a 64-character field; false for a longer one.
static bool CopyName(WCHAR* dst, size_t cap, const std::string& key, const std::string& src)
{
    WStr w = Wide(src.c_str());
    // The length is counted in UTF-16 units, so a character beyond U+FFFF takes two of the 63. One
    // unit of the field is kept for the terminator.
    if (w.empty() || w.size() > cap - 1) {
        fprintf(stderr, "%s: %s must be 1 to %zu characters, not \"%s\"\n", kTool, key.c_str(), cap - 1, src.c_str());
        return false;
    }
    memcpy(dst, w.data(), w.size() * 2);
    dst[w.size()] = 0;
    return true;
}

// "MAJOR.MINOR[.BUILD]", each part a number in range.
static bool ParseOsVersion(const std::string& v, DWORD* major, DWORD* minor, DWORD* build)
{
    std::string parts[3];
    int n = 0;
    for (char c : v) {
        if (c == '.') {
            // Here n counts the dots. A third one is refused before it could index past the three
            // parts.
            if (++n > 2) return false;
        } else {
            parts[n] += c;
        }
    }
    uint64_t x[3] = {0, 0, 0};
    // Without a dot there is no minor version, so "10" alone is refused.
    if (n < 1) return false;
    // Only the parts given are parsed, and a build left out stays 0: "10.0" gives 10, 0, 0 and
    // "10.0.19045" gives 10, 0, 19045. Major and minor go up to 255, the build up to 32 bits. The
    // outputs are written after all parts have passed.
    for (int i = 0; i <= n; i++)
        if (!ToolParseDecimal(parts[i].c_str(), 0, i == 2 ? 0xFFFFFFFFull : 255, &x[i])) return false;
    *major = (DWORD)x[0], *minor = (DWORD)x[1], *build = (DWORD)x[2];
    return true;
}

// Changes a local copy and writes it once at the end, so one bad setting leaves the whole
// configuration as it was. Settings apply from left to right, and a key given twice keeps its last
// value.
static int CmdConfigSet(const Args& a)
{
    PLAT_MACHINE_CONFIG c;
    PlatGetMachineConfig(&c);
    if (a.pos.size() < 3) return UsageError("config set KEY=VALUE ...");
    // The first two words are "config" and "set".
    for (size_t i = 2; i < a.pos.size(); i++) {
        std::string kv = a.pos[i];
        // Splits at the first '=', so a value may contain more of them.
        size_t eq = kv.find('=');
        if (eq == std::string::npos) {
            fprintf(stderr, "%s: expected KEY=VALUE, got \"%s\"\n", kTool, kv.c_str());
            return TOOL_EXIT_USAGE;
        }
        std::string k = kv.substr(0, eq), v = kv.substr(eq + 1);
        uint64_t n = 0;
        bool yes = false;
        // The key with its '=' is how the messages of the checking functions name the setting.
        std::string what = k + "=";
        if (k == "user") {
            if (!CopyName(c.userName, 64, k, v)) return TOOL_EXIT_USAGE;
        } else if (k == "computer") {
            if (!CopyName(c.computerName, 64, k, v)) return TOOL_EXIT_USAGE;
        } else if (k == "admin") {
            if (!ToolYesNoArg(kTool, what.c_str(), v.c_str(), &yes)) return TOOL_EXIT_USAGE;
            c.administrator = yes;
        } else if (k == "os") {
            DWORD maj, min, build;
            if (!ParseOsVersion(v, &maj, &min, &build)) {
                fprintf(stderr, "%s: os= must be MAJOR.MINOR or MAJOR.MINOR.BUILD (for example 10.0.19045), not \"%s\"\n",
                        kTool, v.c_str());
                return TOOL_EXIT_USAGE;
            }
            c.osMajor = maj, c.osMinor = min, c.osBuild = build;
        } else if (k == "product") {
            if (v == "workstation") c.productType = VER_NT_WORKSTATION;
            else if (v == "server") c.productType = VER_NT_SERVER;
            else if (v == "dc") c.productType = VER_NT_DOMAIN_CONTROLLER;
            else {
                fprintf(stderr, "%s: product= must be workstation, server or dc, not \"%s\"\n", kTool, v.c_str());
                return TOOL_EXIT_USAGE;
            }
        } else if (k == "terminal") {
            if (!ToolYesNoArg(kTool, what.c_str(), v.c_str(), &yes)) return TOOL_EXIT_USAGE;
            // Touches one bit in either direction, so the other suite flags of the machine
            // survive.
            if (yes) c.suiteMask |= VER_SUITE_TERMINAL;
            else c.suiteMask &= (WORD)~VER_SUITE_TERMINAL;
        } else if (k == "sp") {
            if (!ToolDecimalArg(kTool, what.c_str(), v.c_str(), 0, 0xFFFF, &n)) return TOOL_EXIT_USAGE;
            c.servicePackMajor = (WORD)n;
        } else if (k == "acp" || k == "oemcp") {
            if (!ToolDecimalArg(kTool, what.c_str(), v.c_str(), 1, 0xFFFF, &n)) return TOOL_EXIT_USAGE;
            // A number in range is not enough: conversions need a code page the platform knows.
            if (!IsValidCodePage((UINT)n)) {
                fprintf(stderr, "%s: %s: code page %llu is not known here\n", kTool, what.c_str(), (unsigned long long)n);
                return TOOL_EXIT_USAGE;
            }
            (k == "acp" ? c.acp : c.oemcp) = (UINT)n;
        } else if (k == "lcid") {
            if (!ToolNumberArg(kTool, what.c_str(), v.c_str(), 1, 0xFFFFF, &n)) return TOOL_EXIT_USAGE;
            // One setting drives both locales, so the user's and the system's cannot be set apart
            // here.
            c.userLcid = c.systemLcid = (LCID)n;
        } else {
            fprintf(stderr, "%s: unknown setting %s (user, computer, admin, os, product, terminal, sp, acp, oemcp, lcid)\n",
                    kTool, k.c_str());
            return TOOL_EXIT_USAGE;
        }
    }
    // Clears what earlier calls left behind, so a failure that sets no code is not reported with
    // an unrelated one.
    SetLastError(ERROR_SUCCESS);
    if (!PlatSetMachineConfig(&c)) return Fail("writing machine.ini");
    return CmdConfigShow();
}

// --- drivers --------------------------------------------------------------------------------------
static int InstallDriver(const char* hostDir, const WStr& name, const Args& a, bool quiet)
{
    DriverInstallRequest r;
    r.from = hostDir;
    r.name = name;
    r.driverFile = a.Get("driver-file") ? Wide(a.Get("driver-file")) : WStr(kDriverFile);
    r.configFile = a.Get("config-file") ? Wide(a.Get("config-file")) : WStr(kConfigFile);
    r.programsDir = VPLX_PROGRAMS_DIR;
    r.dataFile = a.Get("data-file") ? Wide(a.Get("data-file")) : WStr();
    r.helpFile = a.Get("help-file") ? Wide(a.Get("help-file")) : WStr();
    r.force = a.Get("force") != nullptr;
    r.unchecked = a.Get("unchecked") != nullptr;
    r.quiet = quiet;
    return DriverInstall(r);
}

// The structure's strings lie in the buffer the spooler filled, so the caller's buffer must stay
// alive during the call.
static void ShowDriver(const DRIVER_INFO_3W* d, const char* indent)
{
    printf("%sdriver          %s (%s, version %u)\n", indent, Utf8(d->pName).c_str(), Utf8(d->pEnvironment).c_str(),
           (unsigned)d->cVersion);
    printf("%s  driver file   %s\n", indent, Utf8(d->pDriverPath).c_str());
    printf("%s  data file     %s\n", indent, Utf8(d->pDataFile).c_str());
    printf("%s  config file   %s\n", indent, Utf8(d->pConfigFile).c_str());
    printf("%s  help file     %s\n", indent, d->pHelpFile ? Utf8(d->pHelpFile).c_str() : "-");
    // The dependent files are strings one after another with an empty one at the end; each step
    // skips a text and its terminator. A null pointer means there is no list.
    for (LPCWSTR p = d->pDependentFiles; p && *p; p += WStr(p).size() + 1)
        printf("%s  dependent     %s\n", indent, Utf8(p).c_str());
}

static int CmdDriverList()
{
    DWORD count = 0;
    // Level 3 is the DRIVER_INFO_3W layout that ShowDriver reads; the level and the cast below
    // must change together. The count comes back through the captured variable, as Fetch returns
    // the buffer alone.
    std::vector<BYTE> buf = Fetch(
        [&](LPBYTE b, DWORD cb, LPDWORD n) { return EnumPrinterDriversW(nullptr, nullptr, 3, b, cb, n, &count); });
    for (DWORD i = 0; i < count; i++) ShowDriver((DRIVER_INFO_3W*)buf.data() + i, "");
    if (!count) printf("no drivers\n");
    return 0;
}

// --- printers -------------------------------------------------------------------------------------
static HANDLE OpenByName(const WStr& name, ACCESS_MASK access)
{
    // An empty name is no printer's (the system would take it for the print server).
    if (name.empty()) {
        // NoPrinter builds its message from the last error, so this early exit has to set one
        // itself.
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    // Commands that only show something ask for PRINTER_READ, so they also work for users without
    // the right to change the printer.
    PRINTER_DEFAULTSW d = {nullptr, nullptr, access};
    HANDLE h = nullptr;
    if (!OpenPrinterW(W(name), &h, &d)) return nullptr;
    return h;
}

// A printer that could not be opened, by its name, with the reason and where the names are.
static int NoPrinter(const WStr& name)
{
    // Taken first, because the calls below may change the last error.
    DWORD err = GetLastError();
    // With a bad database nothing can be said about the printers, so the hint that there are none
    // is held back. Otherwise that hint takes precedence over the one pointing to the printer
    // list, which would be empty.
    bool none = err != ERROR_BADDB && ToolRootHasNoPrinters();
    fprintf(stderr, "%s: cannot open the printer \"%s\": %s%s%s\n", kTool, ToolVisible(Utf8(name.c_str())).c_str(),
            ToolErrorText(err).c_str(),
            none                                ? "; "
            : err == ERROR_INVALID_PRINTER_NAME ? "; vplxctl printer list names the printers"
                                                : "",
            none ? ToolNoPrintersText().c_str() : "");
    return TOOL_EXIT_FAILED;
}

// The strings are kept in local variables because the PRINTER_INFO_2W only points at them; they
// must stay in scope until AddPrinterW has returned.
static int CmdPrinterAdd(const Args& a)
{
    if (a.pos.size() != 3)
        return UsageError("printer add NAME [--driver D] [--port P] [--server \\\\S] [--share S] [--attributes N]");
    WStr name = Wide(a.pos[2]);
    WStr driver = a.Get("driver") ? Wide(a.Get("driver")) : WStr(kDefaultDriver);
    WStr port = a.Get("port") ? Wide(a.Get("port")) : WStr(u"VPLX_1:");
    WStr server = a.Get("server") ? Wide(a.Get("server")) : WStr();
    WStr comment = a.Get("comment") ? Wide(a.Get("comment")) : WStr();
    WStr location = a.Get("location") ? Wide(a.Get("location")) : WStr();
    WStr share = a.Get("share") ? Wide(a.Get("share")) : WStr();
    PRINTER_INFO_2W pi = {};
    // NULL rather than an empty text is the spooler's way to say that no server is named, which
    // makes this a local printer.
    pi.pServerName = server.empty() ? nullptr : W(server);
    pi.pPrinterName = W(name);
    pi.pPortName = W(port);
    pi.pDriverName = W(driver);
    pi.pComment = W(comment);
    pi.pLocation = W(location);
    pi.pShareName = share.empty() ? nullptr : W(share);
    pi.pPrintProcessor = W(u"winprint");
    pi.pDatatype = W(u"RAW");
    // This is only the default: --attributes replaces it completely, so the bidirectional flag
    // must be part of the number if it is still wanted.
    pi.Attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
    if (a.Get("attributes")) {
        uint64_t v;
        if (!ToolNumberArg(kTool, "--attributes", a.Get("attributes"), 0, 0xFFFFFFFFull, &v)) return TOOL_EXIT_USAGE;
        pi.Attributes = (DWORD)v;
    }
    // Comes after --attributes on purpose, so a share name always sets the flag: --attributes 0
    // --share S ends with 0x8.
    if (!share.empty()) pi.Attributes |= PRINTER_ATTRIBUTE_SHARED;
    // The spooler's priorities run from 1 to 99; 1 is the lowest.
    pi.Priority = 1;
    HANDLE h = AddPrinterW(nullptr, 2, (LPBYTE)&pi);
    if (!h) return Fail("AddPrinterW");
    // The driver's set-up of the new printer went on without a settings bundle it refused: the
    // printer stays, but not as its model ships it.
    WCHAR refused[MAX_PATH + BUNDLE_CHECK_REASON_CHARS + 4];
    // Needs the handle, so it is read before ClosePrinter. The mere presence of the value means a
    // refusal; its text is the reason shown below.
    BOOL bundleRefused = PrnDataGetText(h, BUNDLE_REFUSED_VALUE, refused, ARRAYSIZE(refused));
    ClosePrinter(h);
    printf("printer \"%s\" added\n", a.pos[2]);
    if (bundleRefused) {
        fprintf(stderr, "%s: the printer \"%s\" was added without its settings bundle, which was refused: %s\n", kTool,
                a.pos[2], ToolUtf8(refused).c_str());
        return TOOL_EXIT_FAILED;
    }
    return 0;
}

static int CmdPrinterDelete(const Args& a)
{
    if (a.pos.size() != 3) return UsageError("printer delete NAME");
    WStr name = Wide(a.pos[2]);
    HANDLE h = OpenByName(name, PRINTER_ALL_ACCESS);
    // A name that cannot be opened may still be a connection, so that is tried before giving up.
    // NoPrinter then explains the error of the last attempt.
    if (h) {
        BOOL ok = DeletePrinter(h);
        ClosePrinter(h);
        if (!ok) return Fail("DeletePrinter");
    } else if (!DeletePrinterConnectionW(W(name))) {
        return NoPrinter(name);
    }
    printf("printer \"%s\" deleted\n", a.pos[2]);
    return 0;
}

static int CmdPrinterList()
{
    // A failed enumeration (a damaged machine database, say) is an error, never "no printers".
    DWORD count = 0, need = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    // The size probe below is judged by the last error, which must not be one left over from an
    // earlier call.
    SetLastError(ERROR_SUCCESS);
    // Too small a buffer is the expected answer of the probe. Success is possible too, when there
    // is nothing to list; the size then stays 0 and the 8-byte buffer serves the second call.
    if (!EnumPrintersW(flags, nullptr, 2, nullptr, 0, &need, &count) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return ToolFail(kTool, "listing the printers", GetLastError());
    std::vector<BYTE> buf(need ? need : 8);
    if (!EnumPrintersW(flags, nullptr, 2, buf.data(), (DWORD)buf.size(), &need, &count))
        return ToolFail(kTool, "listing the printers", GetLastError());
    if (count) printf("%-32s %-28s %-10s %s\n", "PRINTER", "DRIVER", "STATUS", "ATTRIBUTES");
    for (DWORD i = 0; i < count; i++) {
        // The names point into the buffer, which therefore has to outlive the loop.
        PRINTER_INFO_2W* p = (PRINTER_INFO_2W*)buf.data() + i;
        printf("%-32s %-28s %-10s %s\n", Utf8(p->pPrinterName).c_str(), Utf8(p->pDriverName).c_str(),
               SpoolerStatusWords(p->Status).c_str(), SpoolerAttributeWords(p->Attributes).c_str());
    }
    if (!count) printf("%s\n", ToolNoPrintersText().c_str());
    return 0;
}

// Lists every key of a printer's data below `key` ("" = all), with its values.
static void ListData(HANDLE h, const WStr& key, int depth)
{
    // The empty key is just the starting point above the real keys, so it gets neither a heading
    // nor values.
    if (!key.empty()) {
        printf("%*s[%s]\n", depth * 2, "", Utf8(key.c_str()).c_str());
        DWORD need = 0, count = 0;
        EnumPrinterDataExW(h, key.c_str(), nullptr, 0, &need, &count);
        std::vector<BYTE> buf(need ? need : 8);
        // The printer-data functions return their error code directly, so the result is compared
        // with ERROR_SUCCESS instead of being tested as a BOOL.
        if (EnumPrinterDataExW(h, key.c_str(), buf.data(), (DWORD)buf.size(), &need, &count) == ERROR_SUCCESS) {
            PRINTER_ENUM_VALUESW* v = (PRINTER_ENUM_VALUESW*)buf.data();
            for (DWORD i = 0; i < count; i++)
                printf("%*s%-28s %-10s %s\n", depth * 2 + 2, "", Utf8(v[i].pValueName).c_str(), TypeText(v[i].dwType),
                       ValueText(v[i].dwType, v[i].pData, v[i].cbData).c_str());
        }
    }
    DWORD need = 0;
    EnumPrinterKeyW(h, key.c_str(), nullptr, 0, &need);
    // The size is reported in bytes, hence the division. The two extra characters are zero, so the
    // loop below finds an end even in an empty list.
    std::vector<WCHAR> sub(need / 2 + 2);
    if (EnumPrinterKeyW(h, key.c_str(), sub.data(), need, &need) != ERROR_SUCCESS) return;
    // Subkeys come as bare names and must be joined to the path. Keys directly below the empty
    // start keep its depth: started at depth 1, "PrinterDriverData" is printed at 1 and a key
    // inside it at 2.
    for (const WCHAR* p = sub.data(); *p; p += WStr(p).size() + 1)
        ListData(h, key.empty() ? WStr(p) : key + u"\\" + p, key.empty() ? depth : depth + 1);
}

// The jobs that remain in the printer's queue.
static void ShowJobs(HANDLE h)
{
    DWORD count = 0;
    // Starts at the first job and asks for as many as a DWORD can count, which means the whole
    // queue.
    std::vector<BYTE> buf = Fetch(
        [&](LPBYTE b, DWORD cb, LPDWORD n) { return EnumJobsW(h, 0, 0xFFFFFFFF, 1, b, cb, n, &count); });
    // A failed call may have left a count without a buffer behind it; the loop must not follow
    // that.
    if (buf.empty()) count = 0;
    printf("jobs            %s\n", count ? std::to_string(count).c_str() : "none in the queue");
    for (DWORD i = 0; i < count; i++) {
        JOB_INFO_1W* j = (JOB_INFO_1W*)buf.data() + i;
        printf("  job %-6u    \"%s\", %u page%s, %s\n", (unsigned)j->JobId, ToolVisible(Utf8(j->pDocument)).c_str(),
               (unsigned)j->TotalPages, j->TotalPages == 1 ? "" : "s", SpoolerJobStatusWords(j->Status).c_str());
    }
}

// Everything is fetched through one read handle, which stays open until the printer data has been
// listed. Without the basic information the command fails, while a driver that cannot be read is
// just left out.
static int CmdPrinterShow(const WStr& name)
{
    HANDLE h = OpenByName(name, PRINTER_READ);
    if (!h) return NoPrinter(name);
    std::vector<BYTE> buf = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 2, b, cb, n); });
    if (buf.empty()) {
        ClosePrinter(h);
        return Fail("GetPrinterW");
    }
    PRINTER_INFO_2W* p = (PRINTER_INFO_2W*)buf.data();
    printf("printer         %s\n", Utf8(p->pPrinterName).c_str());
    if (p->pServerName) printf("server          %s\n", Utf8(p->pServerName).c_str());
    printf("port            %s\n", Utf8(p->pPortName).c_str());
    printf("attributes      %s\n", SpoolerAttributeWords(p->Attributes).c_str());
    printf("status          %s\n", SpoolerStatusWords(p->Status).c_str());
    // The two sizes are the public part and the driver's private part that follows it; the whole
    // devmode is their sum.
    if (p->pDevMode) printf("devmode         %u + %u bytes\n", p->pDevMode->dmSize, p->pDevMode->dmDriverExtra);
    else printf("devmode         none yet\n");
    std::vector<BYTE> di = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterDriverW(h, nullptr, 3, b, cb, n); });
    if (!di.empty()) ShowDriver((DRIVER_INFO_3W*)di.data(), "");
    ShowJobs(h);
    printf("printer data\n");
    ListData(h, WStr(), 1);
    ClosePrinter(h);
    return 0;
}

// --- printer data -------------------------------------------------------------------------------------
// A value the printer does not have: named with its key and the command that lists the others;
// any other failure as the system words it.
static int DataFail(const char* what, DWORD err, const WStr& key, const char* name, const char* printer)
{
    if (err != ERROR_FILE_NOT_FOUND) return FailCode(what, err);
    fprintf(stderr, "%s: the printer \"%s\" has no value %s under %s (vplxctl data list '%s' %s lists its values)\n", kTool,
            printer, name, Utf8(key.c_str()).c_str(), printer, Utf8(key.c_str()).c_str());
    return TOOL_EXIT_FAILED;
}

// After the printer is open, errors are collected in rc instead of being returned at once, so each
// branch reaches ClosePrinter.
static int CmdData(const Args& a)
{
    if (a.pos.size() < 3) return UsageError("data list|get|set|delete PRINTER ...");
    std::string verb = a.pos[1];
    WStr printer = Wide(a.pos[2]);
    WStr key = a.Get("key") ? Wide(a.Get("key")) : WStr(u"PrinterDriverData");
    // Only the two changing verbs ask for full access.
    bool change = verb == "set" || verb == "delete";
    HANDLE h = OpenByName(printer, change ? PRINTER_ALL_ACCESS : PRINTER_READ);
    if (!h) return NoPrinter(printer);
    int rc = 0;
    if (verb == "list") {
        // Here the key is the word after the printer, not the --key option, and leaving it out
        // lists all keys. The other verbs use --key with its default.
        ListData(h, a.pos.size() > 3 ? Wide(a.pos[3]) : WStr(), 0);
    } else if (verb == "get" && a.pos.size() > 3) {
        WStr name = Wide(a.pos[3]);
        DWORD type = 0, need = 0;
        DWORD err = GetPrinterDataExW(h, key.c_str(), name.c_str(), &type, nullptr, 0, &need);
        // The two extra bytes give the buffer a real address even for a value of no bytes.
        std::vector<BYTE> buf(need + 2);
        // The probe without a buffer answers ERROR_MORE_DATA for a value with content and success
        // for an empty one; both mean the value exists and can be read.
        if (err == ERROR_MORE_DATA || err == ERROR_SUCCESS)
            err = GetPrinterDataExW(h, key.c_str(), name.c_str(), &type, buf.data(), need, &need);
        if (err != ERROR_SUCCESS) rc = DataFail("GetPrinterDataExW", err, key, a.pos[3], a.pos[2]);
        else printf("%s %s\n", TypeText(type), ValueText(type, buf.data(), need).c_str());
    } else if (verb == "set" && a.pos.size() > 4) {
        WStr name = Wide(a.pos[3]);
        DWORD type = REG_NONE;
        std::string bytes;
        // The words are data, set, PRINTER, NAME, TYPE, so the value starts at index 5. With
        // nothing after TYPE the count is 0, and ParseValue decides whether the type allows that.
        if (!ParseType(a.pos[4], &type) || !ParseValue(type, (int)a.pos.size() - 5, (char**)a.pos.data() + 5, &bytes)) {
            rc = 2;
        } else {
            // The message after a success is made from the bytes just sent, not from reading the
            // value back.
            DWORD err = SetPrinterDataExW(h, key.c_str(), name.c_str(), type, (LPBYTE)bytes.data(), (DWORD)bytes.size());
            if (err != ERROR_SUCCESS) rc = FailCode("SetPrinterDataExW", err);
            else
                printf("%s\\%s of \"%s\" set to %s %s\n", Utf8(key.c_str()).c_str(), a.pos[3], a.pos[2], TypeText(type),
                       ValueText(type, (const BYTE*)bytes.data(), (DWORD)bytes.size()).c_str());
        }
    } else if (verb == "delete" && a.pos.size() > 3) {
        DWORD err = DeletePrinterDataExW(h, key.c_str(), Wide(a.pos[3]).c_str());
        if (err != ERROR_SUCCESS) rc = DataFail("DeletePrinterDataExW", err, key, a.pos[3], a.pos[2]);
        else printf("%s\\%s of \"%s\" deleted\n", Utf8(key.c_str()).c_str(), a.pos[3], a.pos[2]);
    } else {
        rc = UsageError(
            "data list PRINTER [KEY] | data get PRINTER NAME | data set PRINTER NAME TYPE VALUE | data delete PRINTER NAME");
    }
    ClosePrinter(h);
    return rc;
}

// --- registry -------------------------------------------------------------------------------------------
static bool ParseKeyPath(const char* text, HKEY* root, WStr* sub)
{
    static const struct {
        const char* name;
        HKEY key;
    } roots[] = {
        {"HKLM", HKEY_LOCAL_MACHINE}, {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKCU", HKEY_CURRENT_USER},  {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKU", HKEY_USERS},          {"HKEY_USERS", HKEY_USERS},
        {"HKCR", HKEY_CLASSES_ROOT},  {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    };
    std::string s = text;
    size_t bs = s.find('\\');
    // Without a backslash the position is npos, and the head is then the whole text.
    std::string head = s.substr(0, bs);
    for (auto& r : roots)
        if (head == r.name) {
            *root = r.key;
            *sub = bs == std::string::npos ? WStr() : Wide(s.substr(bs + 1).c_str());
            return true;
        }
    return false;
}

// Prints the values first and then goes down into the subkeys. The key stays the caller's to
// close; the subkeys opened here are closed here.
static void ListKey(HKEY k, const std::string& path, int depth)
{
    printf("%*s[%s]\n", depth * 2, "", path.c_str());
    std::vector<BYTE> data(1 << 16);
    for (DWORD i = 0;; i++) {
        // Registry value names have at most 16383 characters, so with the terminator this holds
        // the longest.
        WCHAR name[16384];
        // Both sizes are input and output: each call overwrites them with what it used, so they
        // must be set anew every round.
        DWORD cch = 16384, type = 0, cb = (DWORD)data.size();
        LONG rc = RegEnumValueW(k, i, name, &cch, nullptr, &type, data.data(), &cb);
        if (rc == ERROR_MORE_DATA) {
            data.resize(cb);
            // The same value is read again with the larger buffer. For the first value the index
            // wraps below 0 and the loop's increment brings it back to 0, which is well defined
            // for an unsigned type.
            i--;
            continue;
        }
        if (rc != ERROR_SUCCESS) break;
        // A length of 0 is the key's unnamed value, which is shown as its default.
        printf("%*s%-28s %-10s %s\n", depth * 2 + 2, "", cch ? Utf8(name).c_str() : "(default)", TypeText(type),
               ValueText(type, data.data(), cb).c_str());
    }
    for (DWORD i = 0;; i++) {
        // A key name has at most 255 characters, plus the terminator.
        WCHAR name[256];
        DWORD cch = 256;
        if (RegEnumKeyExW(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY sub;
        // A subkey that may not be opened is passed over, and the listing goes on with the next
        // one.
        if (RegOpenKeyExW(k, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            ListKey(sub, path + "\\" + Utf8(name), depth + 1);
            RegCloseKey(sub);
        }
    }
}

static int CmdReg(const Args& a)
{
    if (a.pos.size() < 3) return UsageError("reg list|get|set|delete KEY ...");
    std::string verb = a.pos[1];
    HKEY root;
    WStr sub;
    if (!ParseKeyPath(a.pos[2], &root, &sub)) {
        fprintf(stderr, "vplxctl: a key starts with HKLM, HKCU, HKU or HKCR\n");
        return 2;
    }
    HKEY k = nullptr;
    LONG rc;
    // Only set creates a missing key on its way; the other verbs report it instead. The failure
    // messages further down name the call made here.
    if (verb == "set") rc = RegCreateKeyExW(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    else rc = RegOpenKeyExW(root, sub.c_str(), 0, verb == "delete" ? KEY_ALL_ACCESS : KEY_READ, &k);
    if (rc == ERROR_FILE_NOT_FOUND && verb != "set") {
        fprintf(stderr, "%s: there is no registry key %s\n", kTool, a.pos[2]);
        return TOOL_EXIT_FAILED;
    }
    if (rc != ERROR_SUCCESS) return FailCode(verb == "set" ? "RegCreateKeyExW" : "RegOpenKeyExW", (DWORD)rc);
    int result = 0;
    if (verb == "list") {
        ListKey(k, a.pos[2], 0);
    } else if (verb == "get") {
        // Without a name the empty one is used, which the registry takes as the key's default
        // value.
        WStr name = a.pos.size() > 3 ? Wide(a.pos[3]) : WStr();
        DWORD type = 0, cb = 0;
        // Unlike the printer-data call, this one returns success when asked for the size alone, so
        // success is the only result that leads to the second query.
        rc = RegQueryValueExW(k, name.c_str(), nullptr, &type, nullptr, &cb);
        std::vector<BYTE> buf(cb + 2);
        if (rc == ERROR_SUCCESS) rc = RegQueryValueExW(k, name.c_str(), nullptr, &type, buf.data(), &cb);
        if (rc == ERROR_FILE_NOT_FOUND) {
            fprintf(stderr, "%s: the registry key %s has no value %s\n", kTool, a.pos[2],
                    a.pos.size() > 3 ? a.pos[3] : "(default)");
            result = TOOL_EXIT_FAILED;
        } else if (rc != ERROR_SUCCESS) result = FailCode("RegQueryValueExW", (DWORD)rc);
        else printf("%s %s\n", TypeText(type), ValueText(type, buf.data(), cb).c_str());
    } else if (verb == "set" && a.pos.size() > 4) {
        DWORD type = REG_NONE;
        std::string bytes;
        if (!ParseType(a.pos[4], &type) || !ParseValue(type, (int)a.pos.size() - 5, (char**)a.pos.data() + 5, &bytes)) {
            // Sets the result rather than returning, so the key is closed below.
            result = 2;
        } else {
            rc = RegSetValueExW(k, Wide(a.pos[3]).c_str(), 0, type, (const BYTE*)bytes.data(), (DWORD)bytes.size());
            if (rc != ERROR_SUCCESS) result = FailCode("RegSetValueExW", (DWORD)rc);
            else
                printf("%s %s set to %s %s\n", a.pos[2], a.pos[3], TypeText(type),
                       ValueText(type, (const BYTE*)bytes.data(), (DWORD)bytes.size()).c_str());
        }
    } else if (verb == "delete") {
        // With a name just that value goes, through the opened key. Without one the key itself
        // goes with all below it, and that is addressed from the root, because RegDeleteTreeW
        // removes the subkey it is given by name.
        rc = a.pos.size() > 3 ? RegDeleteValueW(k, Wide(a.pos[3]).c_str()) : RegDeleteTreeW(root, sub.c_str());
        if (rc == ERROR_FILE_NOT_FOUND && a.pos.size() > 3) {
            fprintf(stderr, "%s: the registry key %s has no value %s\n", kTool, a.pos[2], a.pos[3]);
            result = TOOL_EXIT_FAILED;
        } else if (rc != ERROR_SUCCESS) result = FailCode("deleting", (DWORD)rc);
        else if (a.pos.size() > 3) printf("%s %s deleted\n", a.pos[2], a.pos[3]);
        else printf("%s deleted with its subkeys\n", a.pos[2]);
    } else {
        result = UsageError("reg list KEY | reg get KEY [NAME] | reg set KEY NAME TYPE VALUE | reg delete KEY [NAME]");
    }
    RegCloseKey(k);
    return result;
}

// The printer in a few lines: name, port, attributes and its driver's files.
static int CmdPrinterBrief(const WStr& name)
{
    HANDLE h = OpenByName(name, PRINTER_READ);
    if (!h) return NoPrinter(name);
    std::vector<BYTE> buf = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 2, b, cb, n); });
    std::vector<BYTE> di = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterDriverW(h, nullptr, 3, b, cb, n); });
    // Both results are copies in local buffers, so the handle is not needed for the printing
    // below. Unlike the full listing, this one treats a missing driver as a failure.
    ClosePrinter(h);
    if (buf.empty() || di.empty()) return Fail("GetPrinterW");
    PRINTER_INFO_2W* p = (PRINTER_INFO_2W*)buf.data();
    printf("printer         %s on port %s, attributes %s\n", Utf8(p->pPrinterName).c_str(), Utf8(p->pPortName).c_str(),
           SpoolerAttributeWords(p->Attributes).c_str());
    ShowDriver((DRIVER_INFO_3W*)di.data(), "");
    printf("(vplxctl printer show \"%s\" lists its printer data and its queue)\n", Utf8(p->pPrinterName).c_str());
    return 0;
}

// --- demo -----------------------------------------------------------------------------------------------
static int CmdDemo(const Args& a)
{
    int rc = CmdInit();
    if (rc) return rc;
    const char* models = a.Get("from") ? a.Get("from") : VPLX_MODELS_DIR;
    // The options are passed on, so --force and --unchecked work here as for driver install; the
    // driver's name is fixed, because the printer added below relies on it.
    rc = InstallDriver(models, kDefaultDriver, a, false);
    if (rc) return rc;
    HANDLE h = OpenByName(kDemoPrinter, PRINTER_READ);
    // A printer from an earlier run is kept with its data, so the demo can be repeated.
    if (h) {
        ClosePrinter(h);
        printf("printer \"%s\" is there already\n", Utf8(kDemoPrinter).c_str());
    } else {
        Args add;
        // The word list takes writable pointers, which string literals do not give, hence these
        // arrays.
        static char addWord[] = "add", printerWord[] = "printer";
        std::string name = Utf8(kDemoPrinter);
        // Rebuilds the command line "printer add NAME". No options are set, so the printer gets
        // the default driver and port; the name's string must live until the call is over.
        add.pos = {printerWord, addWord, &name[0]};
        rc = CmdPrinterAdd(add);
        if (rc) return rc;
    }
    printf("\nthe machine\n");
    CmdConfigShow();
    printf("\nthe printer\n");
    rc = CmdPrinterBrief(kDemoPrinter);
    if (rc) return rc;
    printf("\n");
    // The saved devmode goes into the machine root, so it belongs to that root and not to the
    // current folder.
    std::string saved = std::string(PlatGetRootDir()) + "/VPLX Sample.devmode";
    return DevmodeDemo(kDemoPrinter, VPLX_DRIVER_FILES_DIR, saved.c_str());
}

// The commands and how many words (the command's own included) each takes, for the message
// of a command line no command took.
static const struct {
    const char* cmd;
    const char* sub;  // NULL: a command of one word
    // Options do not count, as SplitArgs has taken them out: "data get PRINTER NAME --key K" has 4
    // words. The largest size_t stands for no upper limit.
    size_t minWords, maxWords;
    const char* usage;
} kCommands[] = {
    {"init", NULL, 1, 1, "init"},
    {"config", "show", 2, 2, "config show"},
    {"config", "set", 3, (size_t)-1, "config set KEY=VALUE ..."},
    {"driver", "install", 2, 2, "driver install [--from DIR] [--name N] ..."},
    {"driver", "list", 2, 2, "driver list"},
    {"driver", "delete", 3, 3, "driver delete NAME"},
    {"printer", "add", 3, 3, "printer add NAME [--driver D] ..."},
    {"printer", "delete", 3, 3, "printer delete NAME"},
    {"printer", "list", 2, 2, "printer list"},
    {"printer", "show", 3, 3, "printer show NAME"},
    {"data", "list", 3, 4, "data list PRINTER [KEY]"},
    {"data", "get", 4, 4, "data get PRINTER NAME [--key K]"},
    {"data", "set", 5, (size_t)-1, "data set PRINTER NAME TYPE VALUE [--key K]"},
    {"data", "delete", 4, 4, "data delete PRINTER NAME [--key K]"},
    {"reg", "list", 3, 3, "reg list KEY"},
    {"reg", "get", 3, 4, "reg get KEY [NAME]"},
    {"reg", "set", 5, (size_t)-1, "reg set KEY NAME TYPE VALUE"},
    {"reg", "delete", 3, 4, "reg delete KEY [NAME]"},
    {"demo", NULL, 1, 1, "demo [--from DIR]"},
};

// Whether the command line is one of the commands with the number of words it takes.
static bool CommandFits(const Args& a)
{
    // The first row whose words match decides, so each pair of command and subcommand must appear
    // once. The word list must not be empty, which main has checked.
    for (auto& c : kCommands)
        if (a.pos[0] == std::string(c.cmd) && (!c.sub || (a.pos.size() > 1 && a.pos[1] == std::string(c.sub))))
            return a.pos.size() >= c.minWords && a.pos.size() <= c.maxWords;
    return false;
}

// The one-line message for a command line none of the commands took: an unknown command or
// subcommand, a missing argument or one too many.
static int CommandLineError(const Args& a)
{
    std::string cmd = a.pos[0];
    std::string sub = a.pos.size() > 1 ? a.pos[1] : "";
    std::string subs;
    // Collects the subcommands of the command while looking for a full match; if none is found,
    // the list goes into the message, and an empty list means that the command itself is unknown.
    for (auto& c : kCommands) {
        if (cmd != c.cmd) continue;
        if (!c.sub || sub == c.sub) {
            // Enough words but no fit means too many, so the word at index maxWords exists and is
            // the first surplus one. Rows without an upper limit can only fail by having too few.
            if (a.pos.size() < c.minWords)
                fprintf(stderr, "%s: missing arguments of %s%s%s (usage: vplxctl %s)\n", kTool, c.cmd, c.sub ? " " : "",
                        c.sub ? c.sub : "", c.usage);
            else fprintf(stderr, "%s: unexpected argument \"%s\" (usage: vplxctl %s)\n", kTool, a.pos[c.maxWords], c.usage);
            return TOOL_EXIT_USAGE;
        }
        // A row without a subcommand has already returned above, so the pointer is not NULL here.
        subs += (subs.empty() ? "" : ", ") + std::string(c.sub);
    }
    if (subs.empty())
        fprintf(stderr, "%s: unknown command \"%s\" (vplxctl --help lists the commands)\n", kTool, cmd.c_str());
    else if (sub.empty()) fprintf(stderr, "%s: %s needs a subcommand: %s\n", kTool, cmd.c_str(), subs.c_str());
    else fprintf(stderr, "%s: unknown %s subcommand \"%s\": %s\n", kTool, cmd.c_str(), sub.c_str(), subs.c_str());
    return TOOL_EXIT_USAGE;
}

static void Usage()
{
    puts("usage: vplxctl [--root DIR] COMMAND ...\n"
         "  init                              create the machine root ($VPLX_ROOT, default ./.vplx-root)\n"
         "  config show                       show the machine configuration\n"
         "  config set KEY=VALUE ...          user, computer, admin, os, product, terminal, sp, acp, oemcp, lcid\n"
         "  driver install [--from DIR] [--name N] [--data-file F] [--driver-file F] [--config-file F] [--help-file F]\n"
         "                 [--force] [--unchecked]\n"
         "                                    install a model's files (default: the embedded model) as a driver:\n"
         "                                    its description (.vpd), model INI and help files and the files they\n"
         "                                    name; --force replaces installed files that are not older; a\n"
         "                                    description with lines the driver cannot read or use (vplxdesc\n"
         "                                    check) is refused unless --unchecked\n"
         "  driver list | driver delete NAME\n"
         "  printer add NAME [--driver D] [--port P] [--server \\\\S] [--share S] [--attributes N]\n"
         "                                    add a local printer, or with --server a connection\n"
         "  printer delete NAME | printer list | printer show NAME (with the jobs in its queue)\n"
         "                                    the list: a header line, then each printer with its driver,\n"
         "                                    status and attributes by the names Windows gives the flags\n"
         "                                    (ready: no status flag set); a printer-data value that holds\n"
         "                                    one UTF-16 text in a binary field is shown as that text\n"
         "  data list PRINTER [KEY] | data get PRINTER NAME [--key K]\n"
         "  data set PRINTER NAME TYPE VALUE [--key K] | data delete PRINTER NAME [--key K]\n"
         "                                    printer data; the key defaults to PrinterDriverData\n"
         "  reg list KEY | reg get KEY [NAME] | reg set KEY NAME TYPE VALUE | reg delete KEY [NAME]\n"
         "                                    KEY is HKLM\\..., HKCU\\..., HKU\\... or HKCR\\...\n"
         "  devmode default --printer NAME [--out FILE] [--all]\n"
         "                                    show the printer's default devmode's main fields (with --all\n"
         "                                    every item) and, with --out, write its bytes to FILE\n"
         "  devmode show FILE|- [--all]       decode a devmode file: its main fields, with --all every item\n"
         "                                    (a value as NUMBER WORDS (CODE): the words in the language of\n"
         "                                    the printer the devmode names, else of the root's first\n"
         "                                    printer of this driver; without one, NUMBER CODE)\n"
         "  demo [--from DIR]                 set up the root with the printer \"VPLX Sample\" and show it\n"
         "TYPE is sz, expand_sz, multi_sz, dword (0 to 4294967295), qword or binary (hexadecimal digits);\n"
         "numbers are decimal or 0x hexadecimal, but sp, acp and oemcp decimal only.\n"
         "Passwords and keys are shown by their length only.\n"
         "Exit code 0 on success, 1 when the work failed, 2 for a wrong command line.");
}

// The order of the checks keeps mistakes harmless: help, options and the number of words are dealt
// with before a root is selected or created, so a mistyped command leaves nothing on disk.
int main(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv) || (argc == 2 && !strcmp(argv[1], "help"))) {
        Usage();
        return TOOL_EXIT_OK;
    }
    Args a;
    if (!SplitArgs(argc - 1, argv + 1, &a)) return TOOL_EXIT_USAGE;
    if (a.pos.empty()) {
        fprintf(stderr, "%s: no command given (vplxctl --help lists the commands)\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    std::string cmd = a.pos[0];
    std::string sub = a.pos.size() > 1 ? a.pos[1] : "";
    size_t n = a.pos.size();
    // A file needs no root; a root given by --root gives its printers' words to the values.
    if (cmd == "devmode" && sub != "default") {
        // A root is selected only when one was asked for, and it is not created for the sake of
        // reading a file.
        if (a.Get("root") && !ToolUseRoot(kTool, a.Get("root"), false)) return TOOL_EXIT_FAILED;
        // The devmode command gets the raw words after the program name, options included, and not
        // the split list.
        return DevmodeCommand(argc - 1, argv + 1);
    }
    // The devmode command has no row in the table and would be refused, so it is left out of this
    // check.
    if (cmd != "devmode" && !CommandFits(a)) return CommandLineError(a);
    // Only the commands that change the machine may create its root.
    bool reads = (cmd == "config" && sub == "show") || sub == "list" || sub == "show" || sub == "get" || cmd == "devmode";
    // From here on a root is selected; the last argument says whether it may be created. A new
    // command that only reads has to be added to the condition above, or it would create a root by
    // being run.
    if (!ToolUseRoot(kTool, a.Get("root"), !reads)) return TOOL_EXIT_FAILED;
    if (cmd == "devmode") return DevmodeCommand(argc - 1, argv + 1);
    if (cmd == "init" && n == 1) return CmdInit();
    if (cmd == "config" && sub == "show" && n == 2) return CmdConfigShow();
    if (cmd == "config" && sub == "set") return CmdConfigSet(a);
    if (cmd == "driver" && sub == "install" && n == 2) {
        const char* from = a.Get("from") ? a.Get("from") : VPLX_MODELS_DIR;
        return InstallDriver(from, a.Get("name") ? Wide(a.Get("name")) : WStr(kDefaultDriver), a, false);
    }
    if (cmd == "driver" && sub == "list" && n == 2) return CmdDriverList();
    if (cmd == "driver" && sub == "delete" && n == 3) {
        WStr name = Wide(a.pos[2]);
        // The flag asks the spooler to remove the driver's files too, but only those that no other
        // driver uses.
        if (!DeletePrinterDriverExW(nullptr, nullptr, W(name), DPD_DELETE_UNUSED_FILES, 0))
            return Fail("DeletePrinterDriverExW");
        printf("driver \"%s\" deleted\n", a.pos[2]);
        return TOOL_EXIT_OK;
    }
    if (cmd == "printer" && sub == "add") return CmdPrinterAdd(a);
    if (cmd == "printer" && sub == "delete") return CmdPrinterDelete(a);
    if (cmd == "printer" && sub == "list" && n == 2) return CmdPrinterList();
    if (cmd == "printer" && sub == "show" && n == 3) return CmdPrinterShow(Wide(a.pos[2]));
    if (cmd == "data") return CmdData(a);
    if (cmd == "reg") return CmdReg(a);
    if (cmd == "demo" && n == 1) return CmdDemo(a);
    return CommandLineError(a);
}

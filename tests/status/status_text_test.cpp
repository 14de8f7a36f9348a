// Status texts: the most urgent state of the monitor's records as a short state and a full
// message in the selected language, the localised device names, and the constant records.
#include "status_fixture.h"

namespace {
// A UTF-8 text in an ANSI code page.
std::string Ansi(const char* utf8, UINT cp)
{
    WCHAR wide[256];
    char out[512];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 256);
    // Both lengths include the terminator because the input length is -1. A failed conversion
    // returns a marker text, so the comparison fails visibly instead of matching an empty result.
    int m = n > 0 ? WideCharToMultiByte(cp, 0, wide, -1, out, sizeof out, NULL, NULL) : 0;
    return m > 0 ? std::string(out) : std::string("?conversion failed?");
}

class StatusTextTest : public StatusTest {
public:
    // The text of the status input {1: own, 2: info}; "" with *error on failure.
    std::string Text(DWORD kind, DWORD textKind, DWORD* error = nullptr)
    {
        // Item 1 is the kind's own record and item 2 the printer information. The input points to
        // both, so they are members and live longer than the tree.
        PatNode* input = NewStatusInput({{1, own.get()}, {2, info.get()}});
        char buf[600];
        DWORD length = sizeof buf;
        // Filled with a visible character so that a missing terminator or a wrong length shows up
        // when the length is compared with strlen.
        memset(buf, '#', sizeof buf);
        BOOL ok = PatGetStatusString(kind, input, 3, textKind, buf, &length);
        // Saved at once, because freeing the tree could change the last error.
        DWORD err = GetLastError();
        FreeTree(input);
        if (error) *error = ok ? 0 : err;
        if (!ok) return "";
        EXPECT_EQ(length, strlen(buf) + 1);
        return buf;
    }
    Record own, info;
};

struct TextCase {
    const char* name;
    // The order in the list does not decide what is shown. From 10001, 10023 and 10002 the most
    // urgent one wins and gives "Offline". States of equal urgency share one message, which joins
    // their names in the order of the name table.
    std::vector<std::pair<DWORD, const char*>> states;
    // Any of the emulations 16, 17 and 18 selects the PCL form of a message: 40141 gives "Close
    // the Left Cover." with 17, and the longer text about the service representative without it.
    std::vector<WORD> emulations;
    // Counts as a state of its own: with no states at all it still gives a message, and it is
    // shown ahead of the service call 40800.
    BYTE noResponse;
    // Text kind 1 is the short state and 2 the full message, so 10001 gives "Operational" or
    // "Ready". Kind 0x80000001 has its own set of texts: toner state 40012 has one there, but the
    // empty tray 40991 does not.
    DWORD kind, textKind;
    // For a service call only the code is taken from the state's text: "Fusing unit SC541" ends
    // the message with "SC541".
    const char* text;
    // Separates two results that both read as "": ready in the second family succeeds with an
    // empty text, while the unknown code 12345 fails with PAT_ERROR_MISSING.
    DWORD error;
};

TEST_F(StatusTextTest, MostUrgentStateInEnglish)
{
    const TextCase cases[] = {
        {"ready, full message", {{10001, ""}}, {}, 0, 1, 2, "Ready", 0},
        {"ready, short state", {{10001, ""}}, {}, 0, 1, 1, "Operational", 0},
        {"two empty trays of equal priority",
         {{40993, ""}, {40992, ""}},
         {},
         0,
         1,
         2,
         "Paper has run out. Load paper in Tray 1, Tray 2",
         0},
        {"names in name-table order",
         {{40991, ""}, {40994, ""}},
         {},
         0,
         1,
         2,
         "Paper has run out. Load paper in Tray 3, Bypass Tray",
         0},
        {"no response and no states", {}, {}, 1, 1, 1, "No Response from Machine", 0},
        {"no response is more urgent than a service call",
         {{40800, "SC541"}},
         {},
         1,
         1,
         2,
         "Check the cable, power cord, and main switch.",
         0},
        {"a less urgent state waits", {{10001, ""}, {10023, ""}, {10002, ""}}, {}, 0, 1, 1, "Offline", 0},
        {"wildcard code shown by its row",
         {{46123, ""}},
         {},
         0,
         1,
         2,
         "Paper was misfed from Bypass Tray. Remove the misfed paper.",
         0},
        {"two names in their places",
         {{40015, ""}},
         {},
         0,
         1,
         2,
         "Open the Top Cover and replace the Yellow toner cartridge.",
         0},
        // "the service-call text of that entry is appended" (the message's own text ends with
        // its blank).
        {"service call with its code",
         {{40800, "Fusing unit SC541"}},
         {},
         0,
         1,
         2,
         "Turn the main switch off and on. If the message appears again, call your service representative "
         "and report this code: SC541",
         0},
        {"service call short", {{40800, "SC541"}}, {}, 0, 1, 1, "Call Service Center", 0},
        {"cover without PCL",
         {{40141, ""}},
         {},
         0,
         1,
         2,
         "Close the left cover. If the message remains, call your service representative.",
         0},
        {"cover with PCL names the cover", {{40141, ""}}, {17}, 0, 1, 2, "Close the Left Cover.", 0},
        {"front cover with PCL", {{40100, ""}}, {18}, 0, 1, 2, "Close the Front Cover Unit.", 0},
        {"paper size with PCL",
         {{30400, ""}},
         {16},
         0,
         1,
         2,
         "The paper in the tray does not match the job. Load the right paper or press [Form Feed] to print on it.",
         0},
        {"tray not detected", {{41300, ""}}, {}, 0, 1, 1, "Tray Not Detected", 0},
        {"tray error by wildcard", {{41377, ""}}, {}, 0, 1, 2, "Pull out Tray 2 and push it in again.", 0},
        {"unknown code", {{12345, ""}}, {}, 0, 1, 2, "", PAT_ERROR_MISSING},
        {"no state at all", {}, {}, 0, 1, 2, "", PAT_ERROR_MISSING},
        {"text kind 3", {{10001, ""}}, {}, 0, 1, 3, "", PAT_ERROR_MISSING},
        {"second family ready has no text", {{10001, ""}}, {}, 0, 0x80000001u, 2, "", 0},
        {"second family no response", {}, {}, 1, 0x80000001u, 1, "No Response from Machine", 0},
        {"second family has no empty-tray message", {{40991, ""}}, {}, 0, 0x80000001u, 2, "", PAT_ERROR_MISSING},
        {"second family toner",
         {{40012, ""}},
         {},
         0,
         0x80000001u,
         2,
         "Open the Top Cover and replace the Black toner cartridge.",
         0},
        {"a kind without priority table", {{10001, ""}}, {}, 0, 0x10001, 2, "", ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        own.Clear();
        info.Clear();
        for (auto& s : c.states) own.AddState(s.first, s.second);
        for (WORD e : c.emulations) own.AddEmulation(e);
        // Assigned in each case, zero included, because Clear leaves this value alone.
        own->noResponse = c.noResponse;
        DWORD error = 0;
        EXPECT_EQ(Text(c.kind, c.textKind, &error), c.text);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(StatusTextTest, PrinterInformationReplacesTheKindsLists)
{
    own.AddState(40992);
    EXPECT_EQ(Text(1, 1), "No Paper");
    // The printer information's own state list wins where it has one.
    info.AddState(10001);
    // Item 1 still holds the empty tray 40992, which is the more urgent state. The printer
    // information's list is used instead of that one; the two are not merged.
    EXPECT_EQ(Text(1, 1), "Operational");
    // Its emulations decide the PCL forms as well.
    own.Clear();
    info.Clear();
    own.AddState(40141);
    info.AddEmulation(17);
    // The state is only in item 1 and the emulation only in item 2, so the choice between the two
    // records is made for each list separately.
    EXPECT_EQ(Text(1, 2), "Close the Left Cover.");
}

TEST_F(StatusTextTest, Languages)
{
    own.AddState(40992);
    own.AddState(40993);
    // The texts come in the ANSI code page of the language.
    struct Case {
        // Case does not matter: "de", "Fr" and "EN" are all accepted.
        const char* code;
        // The expected texts are written in UTF-8 here and converted to this code page before the
        // comparison, for example to 932 for Japanese.
        UINT cp;
        const char* full;
        const char* ready;
    } cases[] = {
        {"de", 1252, "Das Papier ist aufgebraucht. Legen Sie Papier ein in: Magazin 1, Magazin 2", "Bereit"},
        {"Fr", 1252, "Le papier est épuisé. Chargez du papier dans : Magasin 1, Magasin 2", "Prête"},
        {"cs", 1250, "Došel papír. Vložte papír do: Zásobník 1, Zásobník 2", "Připraveno"},
        {"jp", 932, "用紙がなくなりました。用紙をセットしてください：給紙トレイ1、給紙トレイ2", "印刷できます"},
        {"EN", 1252, "Paper has run out. Load paper in Tray 1, Tray 2", "Ready"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(PatSetLocale(c.code));
        EXPECT_EQ(Text(1, 2), Ansi(c.full, c.cp));
        // A record of its own, so that the two empty trays in the other one remain for the next
        // language.
        Record ready;
        ready.AddState(10001);
        PatNode* input = NewStatusInput({{1, ready.get()}, {2, info.get()}});
        char buf[64];
        DWORD length = sizeof buf;
        ASSERT_TRUE(PatGetStatusString(1, input, 3, 2, buf, &length));
        EXPECT_EQ(std::string(buf), Ansi(c.ready, c.cp));
        FreeTree(input);
    }
    // A language without its own text of a state shows the English one.
    ASSERT_TRUE(PatSetLocale("DE"));
    own.Clear();
    own.AddState(10023);
    // German has no short text for 10023. The call still succeeds and gives the English text
    // instead of reporting a missing one.
    EXPECT_EQ(Text(1, 1), "Printing");
}

TEST_F(StatusTextTest, UnknownLanguageKeepsTheSelectedOne)
{
    ASSERT_TRUE(PatSetLocale("de"));
    // The whole code has to match: "de-DE" and "JPN" are refused although "de" and "jp" are known.
    for (const char* code : {"ENGLISH", "", "XX", "de-DE", "JPN"}) {
        SCOPED_TRACE(code);
        SetLastError(0);
        EXPECT_FALSE(PatSetLocale(code));
        EXPECT_EQ(GetLastError(), PAT_ERROR_UNKNOWN_LANGUAGE);
    }
    EXPECT_FALSE(PatSetLocale(nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    own.AddState(10001);
    // The German text shows that neither the five unknown codes nor the null pointer changed the
    // selection.
    EXPECT_EQ(Text(1, 2), "Bereit");
}

TEST_F(StatusTextTest, OutputLengthRule)
{
    own.AddState(10001);
    PatNode* input = NewStatusInput({{1, own.get()}, {2, info.get()}});
    char buf[16] = "untouched";
    DWORD length = 5;  // "Ready" needs 6
    EXPECT_FALSE(PatGetStatusString(1, input, 3, 2, buf, &length));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(length, 6u);
    // A buffer that is too small is not filled in part; only the length is updated, to the size
    // needed.
    EXPECT_STREQ(buf, "untouched");
    length = 100;
    // A null buffer fails even with a length of 100 but still returns the size needed, so a caller
    // can ask for the size first.
    EXPECT_FALSE(PatGetStatusString(1, input, 3, 2, nullptr, &length));
    EXPECT_EQ(length, 6u);
    length = 6;
    EXPECT_TRUE(PatGetStatusString(1, input, 3, 2, buf, &length));
    EXPECT_STREQ(buf, "Ready");
    // The successful call resets the error that the failed calls before it had set.
    EXPECT_EQ(GetLastError(), 0u);
    FreeTree(input);
}

TEST_F(StatusTextTest, BadStatusInputIsRefused)
{
    own.AddState(10001);
    Record small;
    small->size = 403;
    PatNode* good = NewStatusInput({{1, own.get()}, {2, info.get()}});
    PatNode* wrongRoot = NewStatusInput({{1, own.get()}, {2, info.get()}});
    wrongRoot->id = 11;
    PatNode* noInfo = NewStatusInput({{1, own.get()}});
    PatNode* smallInfo = NewStatusInput({{1, own.get()}, {2, small.get()}});
    // The item has the right size but the pointer stored in it is null.
    PatNode* nullRecord = NewStatusInput({{1, nullptr}, {2, info.get()}});
    PatNode* shortItem = NewStatusInput({{2, info.get()}});
    // Four bytes cannot hold a 64-bit pointer, so the item must be refused by its length before it
    // is read as one.
    AddChild(shortItem, NewNode(1, "abcd", 4));
    PatNode* missingItem = NewStatusInput({{1, own.get()}, {2, info.get()}}, 4);  // kind 0x8000 names item 4
    char buf[64];
    struct {
        const char* name;
        DWORD kind;
        PatNode* input;
        BYTE version;
    } cases[] = {
        {"no input", 1, nullptr, 3},
        {"version 2", 1, good, 2},
        {"kind 2", 2, good, 3},
        {"root 11", 1, wrongRoot, 3},
        {"no printer information", 1, noInfo, 3},
        {"printer information of 403 bytes", 1, smallInfo, 3},
        {"null record", 1, nullRecord, 3},
        {"item of 4 bytes", 1, shortItem, 3},
        {"kind's item missing", 0x8000, missingItem, 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD length = sizeof buf;
        // Clears the code of the previous case, which expects the same error and would otherwise
        // hide a call that sets none.
        SetLastError(0);
        EXPECT_FALSE(PatGetStatusString(c.kind, c.input, c.version, 2, buf, &length));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    DWORD length = sizeof buf;
    EXPECT_FALSE(PatGetStatusString(1, good, 3, 2, buf, nullptr));
    // The same tree was refused in the cases with version 2 and kind 2. Its success here shows
    // that those arguments caused the refusal and not the input.
    EXPECT_TRUE(PatGetStatusString(1, good, 3, 2, buf, &length));
    // The trees hold only pointers to the records, so freeing them leaves the records to their
    // owners.
    for (PatNode* n : {good, wrongRoot, noInfo, smallInfo, nullRecord, shortItem, missingItem}) FreeTree(n);
}

TEST_F(StatusTextTest, DeviceNames)
{
    // Options are looked up by number and passed as a pointer to a DWORD, whereas trays and bins
    // are passed as strings. 628 is expected to have no name here.
    const DWORD hardDisk = 629, duplex = 628, usb = 872;
    struct Case {
        const char* name;
        DWORD kind;
        const void* key;
        // Must fit the kind: 0x97 goes with trays and bins, 0x96 with options. A wrong pairing is
        // refused even when the key is known.
        BYTE check;
        const char* text;
        DWORD error;
    } cases[] = {
        {"tray", 1, "Tray 2", 0x97, "Tray 2", 0},
        {"bypass tray", 1, "Bypass Tray", 0x97, "Bypass Tray", 0},
        {"bin", 2, "Standard Tray", 0x97, "Standard Tray", 0},
        {"tray names are case-sensitive", 1, "tray 2", 0x97, nullptr, ERROR_INVALID_PARAMETER},
        {"a bin is no tray", 1, "Standard Tray", 0x97, nullptr, ERROR_INVALID_PARAMETER},
        {"wrong check byte", 1, "Tray 2", 0x96, nullptr, ERROR_INVALID_PARAMETER},
        {"option", 3, &hardDisk, 0x96, "Hard Disk Unit", 0},
        {"option USB", 3, &usb, 0x96, "USB Board", 0},
        {"unknown option", 3, &duplex, 0x96, nullptr, PAT_ERROR_MISSING},
        {"option with the tray check", 3, &hardDisk, 0x97, nullptr, ERROR_INVALID_PARAMETER},
        {"kind 4", 4, "Tray 2", 0x97, nullptr, ERROR_INVALID_PARAMETER},
        {"no key", 1, nullptr, 0x97, nullptr, ERROR_INVALID_PARAMETER},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        char buf[64];
        DWORD length = sizeof buf;
        SetLastError(0);
        BOOL ok = PatGetDeviceName(c.kind, c.key, c.check, buf, &length);
        EXPECT_EQ(ok, c.text != nullptr);
        // The value is 0 for the cases that succeed, so this also checks that success leaves no
        // error behind.
        EXPECT_EQ(GetLastError(), c.error);
        if (c.text) { EXPECT_STREQ(buf, c.text); }
    }
    DWORD length = 3;
    char buf[8];
    EXPECT_FALSE(PatGetDeviceName(1, "Tray 1", 0x97, buf, &length));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    // "Tray 1" has six characters, and the terminator makes seven.
    EXPECT_EQ(length, 7u);
    EXPECT_FALSE(PatGetDeviceName(1, "Tray 1", 0x97, buf, nullptr));
    ASSERT_TRUE(PatSetLocale("pl"));
    char pl[64];
    length = sizeof pl;
    EXPECT_TRUE(PatGetDeviceName(3, &hardDisk, 0x96, pl, &length));
    // Option names follow the selected language; SetUp brings English back for the next test.
    EXPECT_STREQ(pl, "Dysk twardy");
}

TEST_F(StatusTextTest, HelpFileNameIsEmpty)
{
    own.AddState(40992);
    char buf[8] = "x";
    DWORD length = sizeof buf;
    // This call takes the record directly and not a status input tree.
    EXPECT_TRUE(PatGetStatusHelpFileName(1, own.get(), nullptr, buf, &length));
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(length, 1u);
    // Even the empty name needs one byte for its terminator, so length 0 is too small and 1 is
    // returned.
    length = 0;
    EXPECT_FALSE(PatGetStatusHelpFileName(1, own.get(), nullptr, buf, &length));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(length, 1u);
    length = sizeof buf;
    // Kind 0x8000 is reported as missing, whereas kind 2 below is refused as a bad parameter.
    EXPECT_FALSE(PatGetStatusHelpFileName(0x8000, own.get(), nullptr, buf, &length));
    EXPECT_EQ(GetLastError(), PAT_ERROR_MISSING);
    EXPECT_FALSE(PatGetStatusHelpFileName(2, own.get(), nullptr, buf, &length));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(PatGetStatusHelpFileName(1, own.get(), nullptr, buf, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    own->size = 403;
    EXPECT_FALSE(PatGetStatusHelpFileName(1, own.get(), nullptr, buf, &length));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    own->size = 404;
}

TEST_F(StatusTextTest, ProfilePaletteAndVersion)
{
    struct Case {
        // A size above the needed 20 is accepted, as the case with 64 shows, and 8 is too small.
        DWORD kind, size;
        BOOL ok;
        DWORD error;
        DWORD third, fourth;
    } cases[] = {
        {1, 20, TRUE, 0, 7, 2},
        {0x80000001u, 64, TRUE, 0, 7, 2},
        {0x8000, 20, TRUE, 0, 65, 0},
        {1, 8, FALSE, ERROR_INSUFFICIENT_BUFFER, 0, 0},
        {2, 20, FALSE, ERROR_INVALID_PARAMETER, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.kind);
        PatPeripheralProfile p{};
        DWORD size = c.size;
        EXPECT_EQ(PatGetPeripheralProfile(c.kind, &p, &size), c.ok);
        EXPECT_EQ(GetLastError(), c.error);
        // The needed size is returned in each case, including the unknown kind 2 and the buffer
        // that is too small.
        EXPECT_EQ(size, 20u);
        if (c.ok) {
            EXPECT_EQ(p.value[0], 0x20000u);
            EXPECT_EQ(p.value[1], 3u);
            EXPECT_EQ(p.value[2], c.third);
            EXPECT_EQ(p.value[3], c.fourth);
            EXPECT_EQ(p.value[4], 0u);
        } else {
            // The profile starts out zeroed, and a refused call must not put the 0x20000 of a
            // successful one into it.
            EXPECT_EQ(p.value[0], 0u);
        }
    }
    DWORD size = 20;
    EXPECT_FALSE(PatGetPeripheralProfile(1, nullptr, &size));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

    BYTE palette[64];
    size = sizeof palette;
    // With usable arguments the call still fails, but with a code of its own; a null palette or a
    // null size gives the bad-parameter error instead.
    EXPECT_FALSE(PatGetPalette(reinterpret_cast<LOGPALETTE*>(palette), &size));
    EXPECT_EQ(GetLastError(), PAT_ERROR_NO_COLOURS);
    EXPECT_FALSE(PatGetPalette(nullptr, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    size = 8;
    EXPECT_FALSE(PatGetPalette(nullptr, &size));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

    PatDllVersion v;
    // The pattern makes the zeros expected in the reserved fields meaningful, since the library
    // has to write them. The size is set after the fill because the call checks it.
    memset(&v, 0x5A, sizeof v);
    v.size = sizeof v;
    ASSERT_TRUE(PatGetDllVersion(&v)) << GetLastError();
    EXPECT_EQ(v.size, 32u);
    // One byte for each part of the version: 01, 00, 03 and 00.
    EXPECT_EQ(v.fileVersion, 0x01000300u);  // 1.0.3.0
    EXPECT_EQ(v.constant1, 0x2000100u);
    EXPECT_EQ(v.constant2, 0x3060000u);
    for (DWORD r : v.reserved) EXPECT_EQ(r, 0u);
    // One byte less than the 32 the structure has, the largest size that is too small.
    v.size = 31;
    EXPECT_FALSE(PatGetDllVersion(&v));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(PatGetDllVersion(nullptr));
}
}

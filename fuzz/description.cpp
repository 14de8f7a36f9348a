// Fuzz target of the description reader and parser: the lexer, the value decoders, every
// feature and rule keyword, the templates, the dump and the quick version reader, over any
// bytes. Every name resolves (numbered in order of first use), so that every handler is
// reached, except names beginning with a lower-case letter: those are left to the rule names
// (conditions named earlier); the first byte chooses a single-byte or a double-byte code page.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include "description/desc_dump.h"
#include "description/desc_parse.h"
#include "description/desc_rules.h"
#include "description/desc_services.h"

static std::map<std::string, SymbolRow> g_symbols;
static std::map<std::string, ValueNameRow> g_values;
static std::map<UINT16, const SymbolRow*> g_symbolsById;

// Names the driver's tables would not know.
static bool RuleName(LPCSTR name) { return name[0] >= 'a' && name[0] <= 'z'; }

static const SymbolRow* AnySymbol(LPCSTR name)
{
    if (RuleName(name)) return nullptr;
    auto it = g_symbols.find(name);
    if (it == g_symbols.end()) {
        UINT16 id = (UINT16)(g_symbols.size() + 1);
        it = g_symbols.emplace(name, SymbolRow{id, id, 0, nullptr}).first;
        it->second.name = it->first.c_str();
        g_symbolsById[id] = &it->second;
    }
    return &it->second;
}

static const ValueNameRow* AnyValue(LPCSTR name)
{
    if (RuleName(name)) return nullptr;
    auto it = g_values.find(name);
    if (it == g_values.end()) {
        UINT16 code = (UINT16)(g_values.size() * 7 + 1);
        it = g_values.emplace(name, ValueNameRow{0, 0, code, 0, 1, 0, nullptr, code}).first;
        it->second.name = it->first.c_str();
    }
    return &it->second;
}

static const SymbolRow* SymbolById(UINT16 id)
{
    auto it = g_symbolsById.find(id);
    return it == g_symbolsById.end() ? nullptr : it->second;
}

static const ValueNameRow* ValueByCode(UINT16 item, UINT16 code)
{
    (void)item;
    for (auto& v : g_values)
        if (v.second.optionCode == code) return &v.second;
    return nullptr;
}

static BOOL LeadByte932(UINT codePage, BYTE b)
{
    return codePage == 932 && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
}

static const DescNameLookup kAnyNames = {AnySymbol, AnyValue, SymbolById, ValueByCode};

// Pages, controls and messages: every name of the usual form, numbered by its symbol.
static BOOL AnyPage(LPCSTR name, UINT16* id)
{
    if (strncmp(name, "VPD_IDD_", 8)) return FALSE;
    *id = AnySymbol(name)->symbolId;
    return TRUE;
}

static BOOL AnyControl(LPCSTR page, LPCSTR name, UINT16* id)
{
    if (strncmp(name, "VPD_IDC_", 8)) return FALSE;
    *id = (UINT16)(AnySymbol(name)->symbolId + (page ? 1 : 0));
    return TRUE;
}

static BOOL AnyMessage(LPCSTR name, UINT16* id)
{
    size_t n = strlen(name);
    if (n < 7 || strcmp(name + n - 7, "Message") || RuleName(name)) return FALSE;
    *id = AnySymbol(name)->symbolId;
    return TRUE;
}

static const SymbolRow* AnySymbolOfItem(UINT16 itemId) { return SymbolById(itemId); }

static const DescRuleLookup kAnyRuleNames = {AnyPage, AnyControl, AnyMessage, AnySymbolOfItem};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DescSetNameLookup(&kAnyNames);
    DescSetRuleLookup(&kAnyRuleNames);
    DescSetLeadByteTest(LeadByte932);
    g_symbols.clear();
    g_values.clear();
    g_symbolsById.clear();
    UINT codePage = (size && (data[0] & 1)) ? 932 : 1252;

    DescParseState* state = DescParseBuffer(data, (DWORD)size, codePage);
    if (state) {
        // Every condition kept is one the evaluator can run without unbalancing its stack.
        for (const JudgeRecord* j = state->judges; j; j = j->next)
            if (!DescValidateProgram(j->program) || (UINT32)j->length != DescProgramLength(j->program)) __builtin_trap();
        // Every reported line is counted once, in line order, with a reason in words.
        if (state->stats.malformed + state->stats.refused + state->stats.unresolved !=
            state->noteCount + state->noteOverflow)
            __builtin_trap();
        for (UINT32 i = 0; i < state->noteCount; i++)
            if (!state->notes[i].text || !state->notes[i].text[0] || state->notes[i].line == 0 ||
                (i && state->notes[i].line < state->notes[i - 1].line))
                __builtin_trap();
        char* dump = DescDumpParseState(state);
        DescFreeBlock(dump);
        DescFreeParseState(state);
    }

    DescReader* reader = DescOpenBufferReader(data, (DWORD)size, codePage);
    if (reader) {
        WCHAR version[15] = {0};
        DescReadFileVersionFromReader(reader, version);
        DescCloseReader(reader);
    }
    return 0;
}

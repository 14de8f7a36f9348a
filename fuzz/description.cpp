// Fuzz target of the description reader and parser: the lexer, the value decoders, every
// feature keyword, the dump and the quick version reader, over any bytes. Every name resolves
// (numbered in order of first use), so that every handler is reached; the first byte chooses a
// single-byte or a double-byte code page.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include "description/desc_dump.h"
#include "description/desc_parse.h"
#include "description/desc_services.h"

static std::map<std::string, SymbolRow> g_symbols;
static std::map<std::string, ValueNameRow> g_values;
static std::map<UINT16, const SymbolRow*> g_symbolsById;

static const SymbolRow* AnySymbol(LPCSTR name)
{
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DescSetNameLookup(&kAnyNames);
    DescSetLeadByteTest(LeadByte932);
    g_symbols.clear();
    g_values.clear();
    g_symbolsById.clear();
    UINT codePage = (size && (data[0] & 1)) ? 932 : 1252;

    DescParseState* state = DescParseBuffer(data, (DWORD)size, codePage);
    if (state) {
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

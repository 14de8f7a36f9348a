// Fuzz target of version resources and of resource lookups in a module loaded as data. The
// input has three parts (fuzz/model_printer.h):
//   1. a version block, queried directly (in a buffer of exactly its size whose root length
//      is cut to it, as GetFileVersionInfoW leaves it) with the usual paths and the path of
//      part 3;
//   2. a module file (a resource bundle) of the root: its version block through
//      GetFileVersionInfoSizeW and GetFileVersionInfoW, then as a data module the resources of
//      every type by number and by the name of part 3, and LoadStringW with every small buffer;
//   3. a path or name (UTF-16 little-endian).
// Every value VerQueryValueW gives lies inside the block, every resource inside its module's
// image, and every string LoadStringW copies ends inside the buffer it was given.
#include "model_printer.h"
#include <winver.h>

namespace {
using fuzzprinter::Check;
const WCHAR kModule[] = u"C:\\fuzz\\module.dll";

std::u16string Wide(const std::string& b)
{
    std::u16string w;
    for (size_t i = 0; i + 1 < b.size(); i += 2) w.push_back((char16_t)((BYTE)b[i] | (BYTE)b[i + 1] << 8));
    return w;
}

void Query(const std::vector<BYTE>& block, const std::u16string& path)
{
    LPVOID value = NULL;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length)) return;
    const BYTE* v = (const BYTE*)value;
    Check(v >= block.data() && v <= block.data() + block.size());
    // A text's length is in characters, any other value's in bytes.
    Check((size_t)(block.data() + block.size() - v) >= length);
}

void QueryAll(std::vector<BYTE> block, const std::u16string& extra)
{
    if (block.size() < 2) return;
    WORD root;
    memcpy(&root, block.data(), 2);
    if (root > block.size()) {
        root = (WORD)block.size();
        memcpy(block.data(), &root, 2);
    }
    for (const char16_t* path : {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904B0\\FileVersion",
                                 u"\\StringFileInfo\\040904E4\\ProductName", u"\\StringFileInfo", u"\\\\\\", u""})
        Query(block, path);
    Query(block, extra);
    char narrow[64];
    LPVOID value = NULL;
    UINT length = 0;
    snprintf(narrow, sizeof narrow, "\\StringFileInfo\\040904B0\\CompanyName");
    VerQueryValueA(block.data(), narrow, &value, &length);
}

void Module(const std::string& bytes, const std::u16string& name)
{
    fuzzprinter::WriteFileBytes(kModule, bytes.data(), bytes.size());
    DWORD handle = 0, size = GetFileVersionInfoSizeW(kModule, &handle);
    if (size) {
        Check(size < (1u << 24));
        std::vector<BYTE> block(size);
        if (GetFileVersionInfoW(kModule, 0, size, block.data())) QueryAll(block, name);
    }
    HMODULE m = LoadLibraryExW(kModule, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!m) return;
    for (WORD type = 1; type <= 24; type++) {
        for (LPCWSTR id :
             {(LPCWSTR)MAKEINTRESOURCEW(1), (LPCWSTR)MAKEINTRESOURCEW(2), (LPCWSTR)MAKEINTRESOURCEW(101), name.c_str()}) {
            HRSRC r = FindResourceW(m, id, MAKEINTRESOURCEW(type));
            if (!r) continue;
            const BYTE* p = (const BYTE*)LockResource(LoadResource(m, r));
            DWORD n = SizeofResource(m, r);
            if (p && n) {
                volatile BYTE last = p[n - 1];  // inside the module's image
                (void)last;
            }
        }
        FindResourceExW(m, MAKEINTRESOURCEW(type), name.c_str(), 0);
    }
    for (UINT id = 0; id < 64; id++)
        for (int capacity : {1, 2, 8, 300}) {
            std::vector<WCHAR> buf((size_t)capacity + 1, '#');
            int n = LoadStringW(m, id, buf.data(), capacity);
            Check(n >= 0 && n < capacity && buf[(size_t)n] == 0 && buf[(size_t)capacity] == '#');
        }
    LPCWSTR direct = NULL;
    LoadStringW(m, 1, (LPWSTR)&direct, 0);
    FreeLibrary(m);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool root = (fuzzprinter::Printer(), true);
    (void)root;
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 3);
    std::u16string name = Wide(parts[2]);
    QueryAll(std::vector<BYTE>(parts[0].begin(), parts[0].end()), name);
    Module(parts[1], name);
    return 0;
}

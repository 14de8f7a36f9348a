// Fuzz target of the status library's port-monitor records and name lookups. The first byte
// chooses the layout (bit 0: kind 1 'd', else kind 0x8000 'h'; bit 1: the second family of
// kind numbers) and bits 2-7 the conversion flags; the rest builds the monitor's records:
// every pointer of them (strings, count lists, records) is read from the input as present,
// NULL or all ones (absent), every string is a counted, terminated copy and every count list
// has exactly the records it counts. The record that comes out must have well-formed lists
// and texts. Then PatGetDeviceName runs with a key from the input and buffers of every small
// size (the answer ends inside the buffer it was given and the length it reports), and
// PatLoadDIBitmap with a name from the input.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>
#include "model_printer.h"
#include "status_answer_support.h"

using namespace fuzzstatus;

namespace {
void* const kAbsent = reinterpret_cast<void*>(~static_cast<ULONG_PTR>(0));

// Everything a built record points at, kept until the input is done.
struct Builder {
    std::string bytes;
    fuzzprinter::Bytes in;
    std::deque<std::string> strings;
    std::deque<std::vector<BYTE>> blocks;
    std::deque<std::vector<void*>> arrays;
    std::deque<PMCountList> lists;
    explicit Builder(std::string s) : bytes(std::move(s)), in(bytes) {}

    // 0: NULL, 1: absent, otherwise present.
    int Presence()
    {
        UINT32 b = in.Take(1) % 8;
        return b == 0 ? 0 : b == 1 ? 1 : 2;
    }
    CHAR* String()
    {
        int p = Presence();
        if (p < 2) return p ? (CHAR*)kAbsent : NULL;
        strings.push_back(in.TakeString(300));
        return (CHAR*)strings.back().c_str();
    }
    template <typename T> T* Record(void (*fill)(Builder&, T*))
    {
        int p = Presence();
        if (p < 2) return p ? (T*)kAbsent : NULL;
        blocks.emplace_back(sizeof(T), 0);
        T* r = (T*)blocks.back().data();
        for (size_t i = 0; i < sizeof(T); i++) ((BYTE*)r)[i] = (BYTE)in.Take(1);
        fill(*this, r);
        return r;
    }
    template <typename T> PMCountList* List(void (*fill)(Builder&, T*))
    {
        int p = Presence();
        if (p < 2) return p ? (PMCountList*)kAbsent : NULL;
        UINT32 n = in.Take(1) % 12;
        arrays.emplace_back();
        std::vector<void*>& records = arrays.back();
        for (UINT32 i = 0; i < n; i++) records.push_back(Record<T>(fill));
        lists.push_back(PMCountList{n, 0, records.empty() ? NULL : records.data()});
        return &lists.back();
    }
};

void FillFont(Builder& b, PMFontRecord* r) { r->name = b.String(); }
void FillEmulation(Builder& b, PMEmulationRecord* r)
{
    r->reserved = NULL;
    r->version = b.String();
    r->name = b.String();
}
void FillEngine(Builder& b, PMEngineRecord* r) { r->text = b.String(); }
void FillDevice(Builder& b, PMDeviceRecord* r)
{
    r->modelName = b.String();
    r->sysVersion = b.String();
    r->makerName = b.String();
}
void FillTrayA(Builder& b, PMTrayRecordA* r)
{
    r->name = b.String();
    r->mediaName = b.String();
    r->extendedMediaBits = b.Record<INT>([](Builder&, INT*) {});
}
void FillTrayB(Builder& b, PMTrayRecordB* r)
{
    r->name = b.String();
    r->mediaName = b.String();
}
void FillOutBin(Builder& b, PMOutBinRecord* r) { r->name = b.String(); }
template <typename T> void FillPlain(Builder&, T*) {}

void Convert(const uint8_t* data, size_t size)
{
    BYTE mode = data[0];
    Builder b(std::string((const char*)data + 1, size - 1));
    PrnInfoEx* rec = static_cast<PrnInfoEx*>(GlobalAlloc(GPTR, sizeof(PrnInfoEx)));
    Check(rec != nullptr);
    rec->size = PRN_INFO_EX_MIN_SIZE;
    DWORD flags = mode >> 2;
    BOOL ok;
    if (mode & 1) {
        PMInfoD info{};
        info.statusBits = b.Record<DWORD>(FillPlain<DWORD>);
        info.fonts = b.List<PMFontRecord>(FillFont);
        info.emulations = b.List<PMEmulationRecord>(FillEmulation);
        info.engineStates = b.List<PMEngineRecord>(FillEngine);
        ok = PatPMInfoToPrnInfoEx((mode & 2) ? 0x80000001u : 1u, &info, 'd', flags, rec);
    } else {
        PMInfoH info{};
        info.device = b.Record<PMDeviceRecord>(FillDevice);
        info.traysA = b.List<PMTrayRecordA>(FillTrayA);
        info.outBins = b.List<PMOutBinRecord>(FillOutBin);
        info.deviceInfo = b.List<PMDeviceInfoRecord>(FillPlain<PMDeviceInfoRecord>);
        info.options = b.List<PMOptionRecord>(FillPlain<PMOptionRecord>);
        info.traysB = b.List<PMTrayRecordB>(FillTrayB);
        ok = PatPMInfoToPrnInfoEx((mode & 2) ? 0x80008000u : 0x8000u, &info, 'h', flags, rec);
    }
    (void)ok;
    ReadStatus(rec);
    CheckAndClear(rec);
    GlobalFree(rec);
}

void Names(const std::string& key, const std::string& bitmap)
{
    static const BYTE kChecks[] = {0, 1, 0x96, 0x97, 0xFF};
    for (DWORD kind = 0; kind <= 4; kind++)
        for (BYTE check : kChecks) {
            std::vector<BYTE> k(key.begin(), key.end());
            k.resize(k.size() + 4, 0);  // a terminated text, and room for a 4-byte option number
            for (DWORD capacity : {0u, 1u, 2u, 5u, 16u, 300u}) {
                std::vector<CHAR> buffer(capacity + 1, '#');
                DWORD length = capacity;
                if (PatGetDeviceName(kind, k.data(), check, capacity ? buffer.data() : NULL, &length)) {
                    Check(length <= capacity && buffer[capacity] == '#');
                    Check(length > 0 && strnlen(buffer.data(), capacity) + 1 == length);
                }
            }
        }
    std::string name = bitmap;
    PatLoadDIBitmap(name.c_str());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool locale = PatSetLocale("EN");
    (void)locale;
    if (!size) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 3);
    if (!parts[0].empty()) Convert((const uint8_t*)parts[0].data(), parts[0].size());
    Names(parts[1], parts[2]);
    return 0;
}

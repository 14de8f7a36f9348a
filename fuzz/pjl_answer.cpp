// Fuzz target of the printer's PJL answers: the input is the answer text a printer sent (the
// first byte chooses the query it answers). The answer is checked against the query and
// parsed into a record, whose lists must come out well formed; its status text and picture
// are then made from it.
#include "status_answer_support.h"

using namespace fuzzstatus;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool locale = PatSetLocale("EN");
    (void)locale;
    if (!size) return 0;
    PrnInfoEx* rec = static_cast<PrnInfoEx*>(GlobalAlloc(GPTR, sizeof(PrnInfoEx)));
    rec->size = PRN_INFO_EX_MIN_SIZE;
    // Some answers refer to what the record holds already (the tray count).
    for (int i = 0; i < (data[0] & 3); i++) {
        PrnTray* t = static_cast<PrnTray*>(GlobalAlloc(GPTR, sizeof(PrnTray)));
        t->id = static_cast<WORD>(3 + i);
        t->next = rec->trays;
        rec->trays = t;
        rec->trayCount++;
    }
    DWORD flags = ((data[0] >> 2) & 1 ? 4 : 0) | ((data[0] >> 3) & 1 ? 8 : 0) | ((data[0] >> 4) & 1 ? 0x10 : 0);
    PatNode* answer = Node(data[0] & 0x80 ? PAT_ID_ANSWER_EMULATION : PAT_ID_ANSWER,
                           reinterpret_cast<const uint8_t*>("\x0f\0\0\0"), data[0] & 0x80 ? 4 : 0);
    if (data[0] & 0x20) {
        QueryInfo* q = data[0] & 0x80 ? PatCreateEmulUniqQueryInfo(rec, 2, 15, 0) : PatCreateQueryInfo(rec, 2, flags);
        Check(q != nullptr);
        Append(answer, q);
    }
    Append(answer, Node(PAT_ID_PJL_TEXT, data + 1, size - 1));
    BOOL ok = PatSetCentroDataTo(answer, static_cast<DWORD>(size), rec, 2);
    DWORD err = GetLastError();
    Check(ok ? err == 0 : err != 0);
    ReadStatus(rec);
    CheckAndClear(rec);
    FreeTree(answer);
    GlobalFree(rec);
    return 0;
}

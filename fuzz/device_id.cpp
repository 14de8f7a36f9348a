// Fuzz target of the IEEE 1284 device-id string: the input is the string the printer sent.
// It is parsed into a record whose lists and texts must come out well formed and bounded;
// the status text and picture are then made from it.
#include "status_answer_support.h"

using namespace fuzzstatus;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool locale = PatSetLocale("JP");
    (void)locale;
    PrnInfoEx* rec = static_cast<PrnInfoEx*>(GlobalAlloc(GPTR, sizeof(PrnInfoEx)));
    rec->size = PRN_INFO_EX_MIN_SIZE;
    PatNode* answer = Node(PAT_ID_ANSWER, nullptr, 0);
    Append(answer, Node(PAT_ID_DEVICE_ID, data, size));
    BOOL ok = PatSetCentroDataTo(answer, static_cast<DWORD>(size), rec, 2);
    Check(ok || GetLastError() == ERROR_INVALID_PARAMETER);
    for (const PrnEngineState* s = rec->engineStates; s; s = s->next) Check(strlen(s->text) <= 30);
    ReadStatus(rec);
    CheckAndClear(rec);
    FreeTree(answer);
    GlobalFree(rec);
    return 0;
}

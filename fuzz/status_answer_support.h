// Shared part of the status library's fuzz targets: a printer-information record and its
// release, and the checks that every list of it is well formed after a parse.
#pragma once
#include <kolstat64.h>
#include <stdlib.h>
#include <string.h>

namespace fuzzstatus {
inline void Check(bool ok)
{
    if (!ok) abort();
}

template <typename T> inline DWORD CheckAndFree(T*& head, DWORD& count)
{
    DWORD n = 0;
    while (head) {
        T* next = head->next;
        GlobalFree(head);
        head = next;
        n++;
    }
    Check(n == count);
    count = 0;
    return n;
}

inline void FreeText(CHAR*& text, size_t max)
{
    if (text) {
        Check(strnlen(text, max + 1) <= max);
        GlobalFree(text);
    }
    text = nullptr;
}

// Checks that every list's count matches its nodes and every text is terminated, then frees
// them all.
inline void CheckAndClear(PrnInfoEx* r)
{
    for (const PrnEngineState* s = r->engineStates; s; s = s->next) Check(memchr(s->text, 0, sizeof s->text) != nullptr);
    for (const PrnEmulation* e = r->emulations; e; e = e->next) Check(memchr(e->version, 0, sizeof e->version) != nullptr);
    for (const PrnEmulUnique* u = r->emulUnique; u; u = u->next) Check(memchr(u->other, 0, sizeof u->other) != nullptr);
    CheckAndFree(r->engineStates, r->engineCount);
    CheckAndFree(r->emulations, r->emulationCount);
    CheckAndFree(r->fonts, r->fontCount);
    CheckAndFree(r->trays, r->trayCount);
    CheckAndFree(r->outBins, r->outBinCount);
    CheckAndFree(r->deviceInfo, r->deviceInfoCount);
    CheckAndFree(r->emulUnique, r->emulUniqueCount);
    CheckAndFree(r->counters, r->counterCount);
    CheckAndFree(r->supplies, r->supplyCount);
    FreeText(r->modelName, 255);
    FreeText(r->makerName, 255);
    FreeText(r->description, 255);
    FreeText(r->sysVersion, 255);
    FreeText(r->mainProgVersion, 255);
    FreeText(r->vpsVersion, 255);
}

// A container node with exactly these bytes as its data (no terminator added), so that a read
// past the printer's bytes is caught.
inline PatNode* Node(DWORD id, const uint8_t* data, size_t size)
{
    PatNode* n = static_cast<PatNode*>(GlobalAlloc(GPTR, sizeof(PatNode) + size));
    Check(n != nullptr);
    n->id = id;
    n->length = static_cast<DWORD>(size);
    if (size) memcpy(PAT_NODE_DATA(n), data, size);
    return n;
}

inline void Append(PatNode* parent, PatNode* child)
{
    child->parent = parent;
    if (parent->lastChild) parent->lastChild->nextSibling = child;
    else parent->firstChild = child;
    parent->lastChild = child;
}

inline void FreeTree(PatNode* node)
{
    for (PatNode* c = node->firstChild; c;) {
        PatNode* next = c->nextSibling;
        FreeTree(c);
        c = next;
    }
    GlobalFree(node);
}

// The status text and picture of a parsed record, so that what the parse left is read again.
inline void ReadStatus(PrnInfoEx* r)
{
    PatNode* input = Node(PAT_ID_STATUS, nullptr, 0);
    Append(input, Node(1, reinterpret_cast<const uint8_t*>(&r), sizeof r));
    Append(input, Node(2, reinterpret_cast<const uint8_t*>(&r), sizeof r));
    char text[600];
    DWORD length = sizeof text;
    if (PatGetStatusString(1, input, 3, 2, text, &length)) Check(strlen(text) + 1 == length && length <= 512);
    BitmapInfo* picture = PatCreateBitmapInfo(0x80000001u, input, 3);
    if (picture) Check(PatDisposeBitmapInfo(picture));
    PrnInfo old;
    Check(PatPrnInfoExToPrnInfo(r, &old, 0xFFFFFFFFu));
    Check(old.trayCount <= 64 && old.trayLevelCount <= 16 && old.outBinCount <= 16 && old.engineCount <= 32);
    FreeTree(input);
}
}

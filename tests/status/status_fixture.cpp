/*
 * Builds and releases the printer-information records and node trees that the status tests give to
 * the library. A Record owns one zero-filled block with the nodes and texts hung on it; nodes are
 * linked at the tail while the counter is raised, and clearing resets both. Trees are joined from
 * single nodes and released from the root, so a node with a parent must not be freed by itself.
 * Status input nodes hold only pointers to records, which must therefore outlive the input. Memory
 * is paired as GlobalAlloc and GlobalFree, also for what the library adds.
 */
#include "status_fixture.h"

namespace {
template <typename T> void FreeList(T*& head, DWORD& count)
{
    while (head) {
        // The link has to be read before the node that holds it is freed.
        T* next = head->next;
        GlobalFree(head);
        head = next;
    }
    count = 0;
}

void FreeText(CHAR*& text)
{
    if (text) GlobalFree(text);
    // Set to null so that the Clear in the destructor does not free a text again after a test has
    // called Clear itself.
    text = nullptr;
}
}

Record::Record()
{
    // The zero fill makes the list heads, counters and texts start out empty, which Clear and
    // Append rely on.
    rec_ = static_cast<PrnInfoEx*>(GlobalAlloc(GPTR, PRN_INFO_EX_MIN_SIZE));
    rec_->size = PRN_INFO_EX_MIN_SIZE;
}

Record::~Record()
{
    Clear();
    GlobalFree(rec_);
}

// Plain values such as size, online or noResponse keep what they had, so a test that reuses the
// record must set them again.
void Record::Clear()
{
    FreeList(rec_->engineStates, rec_->engineCount);
    FreeList(rec_->emulations, rec_->emulationCount);
    FreeList(rec_->fonts, rec_->fontCount);
    FreeList(rec_->trays, rec_->trayCount);
    FreeList(rec_->outBins, rec_->outBinCount);
    FreeList(rec_->deviceInfo, rec_->deviceInfoCount);
    FreeList(rec_->emulUnique, rec_->emulUniqueCount);
    FreeList(rec_->counters, rec_->counterCount);
    FreeList(rec_->supplies, rec_->supplyCount);
    FreeList(rec_->colourCorrection, rec_->colourCorrectionCount);
    FreeList(rec_->customMedia, rec_->customMediaCount);
    FreeText(rec_->modelName);
    FreeText(rec_->makerName);
    FreeText(rec_->description);
    FreeText(rec_->sysVersion);
    FreeText(rec_->mainProgVersion);
    FreeText(rec_->vpsVersion);
}

template <typename T> static T* Append(T*& head, DWORD& count)
{
    // The zeroed node ends the chain, because its next pointer is null.
    T* n = static_cast<T*>(GlobalAlloc(GPTR, sizeof(T)));
    T** link = &head;
    while (*link) link = &(*link)->next;
    *link = n;
    count++;
    return n;
}

PrnTray* Record::AddTray(WORD id)
{
    PrnTray* t = Append(rec_->trays, rec_->trayCount);
    t->id = id;
    return t;
}

PrnEngineState* Record::AddState(DWORD code, const char* text)
{
    PrnEngineState* s = Append(rec_->engineStates, rec_->engineCount);
    // Keeps the low 16 bits: 40800 stays as it is, while 0xFFFFFF02 would become 0xFF02.
    s->id = static_cast<WORD>(code);
    s->code = code;
    snprintf(s->text, sizeof s->text, "%s", text);
    return s;
}

void Record::AddDeviceInfo(WORD id) { Append(rec_->deviceInfo, rec_->deviceInfoCount)->id = id; }

void Record::AddEmulation(WORD id) { Append(rec_->emulations, rec_->emulationCount)->id = id; }

PatNode* NewNode(DWORD id, const void* data, DWORD length)
{
    // Header and data share one block, so one GlobalFree releases both. Without data the bytes
    // stay zero.
    PatNode* n = static_cast<PatNode*>(GlobalAlloc(GPTR, sizeof(PatNode) + length));
    n->id = id;
    n->length = length;
    if (data) memcpy(PAT_NODE_DATA(n), data, length);
    return n;
}

PatNode* NewTextNode(DWORD id, const std::string& text)
{
    return NewNode(id, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

void AddChild(PatNode* parent, PatNode* child)
{
    child->parent = parent;
    if (parent->lastChild) parent->lastChild->nextSibling = child;
    else parent->firstChild = child;
    parent->lastChild = child;
}

void FreeTree(PatNode* node)
{
    if (!node) return;
    for (PatNode* c = node->firstChild; c;) {
        PatNode* next = c->nextSibling;
        FreeTree(c);
        c = next;
    }
    GlobalFree(node);
}

std::string NodeText(const PatNode* node)
{
    if (!node || !node->length) return std::string();
    const char* p = reinterpret_cast<const char*>(PAT_NODE_DATA(node));
    // The length bounds the search, so data without a terminator is not read past its end.
    return std::string(p, strnlen(p, node->length));
}

// Looks at direct children only and returns the first with that id.
const PatNode* Child(const PatNode* node, DWORD id)
{
    for (const PatNode* c = node ? node->firstChild : nullptr; c; c = c->nextSibling)
        if (c->id == id) return c;
    return nullptr;
}

PatNode* NewAnswer(PatNode* query, const char* pjl, const char* deviceId)
{
    PatNode* root = NewNode(PAT_ID_ANSWER);
    if (query) AddChild(root, query);
    if (pjl) AddChild(root, NewTextNode(PAT_ID_PJL_TEXT, pjl));
    if (deviceId) AddChild(root, NewTextNode(PAT_ID_DEVICE_ID, deviceId));
    return root;
}

PatNode* NewStatusInput(const std::vector<std::pair<DWORD, PrnInfoEx*>>& items, DWORD rootLength)
{
    PatNode* root = NewNode(PAT_ID_STATUS);
    root->length = rootLength;  // names the item of a kind 0x8000 input; the root has no data
    // The address of the pointer is passed, so the node stores the pointer itself and not a copy
    // of the record.
    for (auto& item : items) AddChild(root, NewNode(item.first, &item.second, sizeof item.second));
    return root;
}

void StatusTest::SetUp()
{
    RootTest::SetUp();
    // The selected language outlasts a test, and some tests end with another one.
    ASSERT_TRUE(PatSetLocale("EN"));
}

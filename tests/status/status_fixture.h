// Test support for the status data library: printer-information records and the typed
// containers the status monitor builds, made and freed the way the monitor does.
#pragma once
#include "test_root.h"
#include <kolstat64.h>
#include <string>
#include <vector>

// A printer-information record of the minimum size the library accepts, freed with all its
// texts and nodes at the end of the test.
class Record {
public:
    Record();
    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    PrnInfoEx* operator->() { return rec_; }
    PrnInfoEx* get() { return rec_; }
    // Frees every text and node (as the monitor does when it discards the record).
    void Clear();
    // Appends a node to a list of the record as the monitor would.
    PrnTray* AddTray(WORD id);
    PrnEngineState* AddState(DWORD code, const char* text = "");
    void AddDeviceInfo(WORD id);
    void AddEmulation(WORD id);

private:
    PrnInfoEx* rec_;
};

// Typed containers as the monitor builds them.
PatNode* NewNode(DWORD id, const void* data = nullptr, DWORD length = 0);
PatNode* NewTextNode(DWORD id, const std::string& text);
void AddChild(PatNode* parent, PatNode* child);
void FreeTree(PatNode* node);
// The text of a node's data (without its terminator).
std::string NodeText(const PatNode* node);
const PatNode* Child(const PatNode* node, DWORD id);
// An answer container: root 2, the query that was sent (may be NULL; owned by the answer
// afterwards), the PJL answer text and the device-id string (each left out when NULL).
PatNode* NewAnswer(PatNode* query, const char* pjl, const char* deviceId = nullptr);
// Status input: root 10 with item `id` pointing to each record given.
PatNode* NewStatusInput(const std::vector<std::pair<DWORD, PrnInfoEx*>>& items, DWORD rootLength = 0);

// A fresh machine root; the library's language is reset to English for every test.
class StatusTest : public RootTest {
protected:
    void SetUp() override;
};

// Shared pieces of the window-layer tests: a fixture that starts every test with an empty window
// layer in its own machine root, a message log that windows write into, and a builder of
// hand-written dialog templates.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <vplxui.h>
#include <string>
#include <vector>
#include "test_root.h"

// Messages seen by logging windows, as "name MESSAGE" or "name MESSAGE code" lines.
std::vector<std::string>& Log();
std::string MessageName(UINT msg);
// Lines of the log that hold one of the given words (message names, ids), in order.
std::vector<std::string> LogOf(std::initializer_list<const char*> messages);

class UiTest : public RootTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A window class whose procedure logs each message under the window's name (its text at
// creation) and then hands it to DefWindowProcW.
void RegisterLoggingClass(void);
HWND MakeLogged(const char* name, DWORD style, HWND parent, int id, int x = 0, int y = 0, int w = 100, int h = 50);

// A top-level window of a window class of the test's own (registered on first use) whose
// procedure is proc.
HWND MakeTopWindow(const char16_t* className, WNDPROC proc, DWORD style, int w, int h);

// An extended dialog template written by hand, field by field.
struct DialogTemplate {
    std::vector<BYTE> bytes;
    size_t countAt = 0;
    WORD count = 0;
    void U16(WORD v);
    void U32(DWORD v);
    void Text(const char16_t* s);
    void Begin(DWORD style, short x, short y, short cx, short cy, const char16_t* title, WORD pointSize = 8,
               const char16_t* face = u"MS Shell Dlg");
    // Predefined class by ordinal (0x80 button ... 0x85 combo box).
    void Control(WORD classOrdinal, DWORD id, DWORD style, short x, short y, short cx, short cy, const char16_t* text);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes.data()); }
};

// The host-window fix: the controls of a driver dialog get their system procedures back only
// while a window of one of the two host applications' classes exists; controls of the driver's
// own classes keep theirs.
#include "dlg_host.h"
#include "test_root.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {
LRESULT CALLBACK DriverProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
LRESULT CALLBACK SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

WNDPROC ClassProc(LPCWSTR name)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    return GetClassInfoExW(NULL, name, &wc) ? wc.lpfnWndProc : NULL;
}

WNDPROC ProcOf(HWND h) { return (WNDPROC)GetWindowLongPtrW(h, GWLP_WNDPROC); }

class HostFixTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        module_ = GetModuleHandleW(NULL);
        for (LPCWSTR name : {u"VplxDriverPane", u"CorelDRAW 8.0", u"CorelDRAW 9.0", u"CorelDRAW 10.0"}) {
            WNDCLASSEXW wc = {};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = DriverProc;
            wc.hInstance = module_;
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClassExW(&wc), 0) << GetLastError();
        }
        dialog_ = CreateWindowExW(0, u"VplxDriverPane", u"page", WS_OVERLAPPED, 0, 0, 200, 100, NULL, NULL, module_, NULL);
        ASSERT_NE(dialog_, nullptr);
        // The driver's page subclasses its controls; one control is of the driver's own class.
        for (LPCWSTR cls : {u"Button", u"Edit", u"ComboBox"}) {
            HWND c = CreateWindowExW(0, cls, u"", WS_CHILD, 0, 0, 20, 10, dialog_, NULL, module_, NULL);
            ASSERT_NE(c, nullptr) << GetLastError();
            SetWindowLongPtrW(c, GWLP_WNDPROC, (LONG_PTR)SubclassProc);
            controls_.push_back(c);
        }
        own_ = CreateWindowExW(0, u"VplxDriverPane", u"", WS_CHILD, 0, 0, 20, 10, dialog_, NULL, module_, NULL);
        ASSERT_NE(own_, nullptr);
        SetWindowLongPtrW(own_, GWLP_WNDPROC, (LONG_PTR)SubclassProc);
        // A grandchild is not the dialog's control: it is left alone.
        inner_ = CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 0, 5, 5, own_, NULL, module_, NULL);
        SetWindowLongPtrW(inner_, GWLP_WNDPROC, (LONG_PTR)SubclassProc);
    }
    HINSTANCE module_ = NULL;
    HWND dialog_ = NULL, own_ = NULL, inner_ = NULL;
    std::vector<HWND> controls_;
};
}

TEST_F(HostFixTest, SystemControlsGetTheirClassProceduresOnlyInsideTheHosts)
{
    struct Case {
        const char16_t* hostClass;  // the top-level window present, or none
        bool reset;
    } cases[] = {
        {nullptr, false},
        {u"CorelDRAW 10.0", false},
        {u"CorelDRAW 8.0", true},
        {u"CorelDRAW 9.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostClass ? std::string(c.hostClass, c.hostClass + std::char_traits<char16_t>::length(c.hostClass))
                                 : std::string("no host"));
        for (HWND h : controls_) SetWindowLongPtrW(h, GWLP_WNDPROC, (LONG_PTR)SubclassProc);
        HWND host = c.hostClass
                        ? CreateWindowExW(0, c.hostClass, u"host", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, module_, NULL)
                        : NULL;
        DlgResetChildWndProcsForHost(NULL, dialog_);
        for (HWND h : controls_) {
            WCHAR cls[64];
            GetClassNameW(h, cls, 64);
            EXPECT_EQ(ProcOf(h), c.reset ? ClassProc(cls) : (WNDPROC)SubclassProc);
        }
        EXPECT_EQ(ProcOf(own_), (WNDPROC)SubclassProc);
        EXPECT_EQ(ProcOf(inner_), (WNDPROC)SubclassProc);
        if (host) DestroyWindow(host);
    }
    EXPECT_NE(ClassProc(u"Button"), nullptr);
    EXPECT_EQ(ClassProc(u"VplxDriverPane"), nullptr);  // not found without the instance: not a system class
    DlgResetChildWndProcsForHost(NULL, NULL);          // no dialog: nothing
}

// The check that every test leaves the process's shared state as it found it: a listener of
// the test framework, put before the result printer so that a failure it adds is printed with
// the test, that reads the registered state before each test starts and after it ended.
// Compiled into every test program (vplx_test_area); the platform's own state is registered
// here, the settings library's in state_check_common.cpp.
#include "state_check.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <vector>
#include <windows.h>
#include <vplxplat.h>
#include <vplxplat_test.h>
#include <winddi.h>
#include <vplxeng.h>

namespace {
struct Probe {
    const char* name;
    StateRead read;
    bool reportOnly;
};

std::vector<Probe>& Probes()
{
    static std::vector<Probe>* probes = new std::vector<Probe>;
    return *probes;
}

class StateCheck : public ::testing::EmptyTestEventListener {
    std::vector<std::string> before_;

    void OnTestStart(const ::testing::TestInfo&) override
    {
        before_.clear();
        for (const Probe& p : Probes()) before_.push_back(p.read());
    }

    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const std::vector<Probe>& probes = Probes();
        for (size_t i = 0; i < probes.size() && i < before_.size(); i++) {
            std::string after = probes[i].read();
            if (after == before_[i]) continue;
            std::string what = std::string(info.test_suite_name()) + "." + info.name() + " left " + probes[i].name +
                               " changed: " + before_[i] + " before the test, " + after + " after it";
            if (probes[i].reportOnly) fprintf(stderr, "[ STATE    ] %s (reported only)\n", what.c_str());
            else ADD_FAILURE() << what;
        }
    }
};

std::string Count(DWORD n) { return std::to_string(n); }

// Who the checking thread runs as when it impersonates: "none" when it runs as the process.
std::string ThreadToken()
{
    DWORD saved = GetLastError();
    HANDLE token = NULL;
    std::string what;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
        DWORD err = GetLastError();
        what = err == ERROR_NO_TOKEN ? "none" : "a token that cannot be opened (error " + Count(err) + ")";
    } else {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID admins = NULL, system = NULL;
        BOOL admin = FALSE, local = FALSE;
        if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                     &admins))
            CheckTokenMembership(token, admins, &admin);
        if (AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system))
            CheckTokenMembership(token, system, &local);
        if (admins) FreeSid(admins);
        if (system) FreeSid(system);
        what = std::string("an impersonation token of ") + (local   ? "the local system"
                                                            : admin ? "an administrator"
                                                                    : "a user");
        CloseHandle(token);
    }
    SetLastError(saved);
    return what;
}

bool Install()
{
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new StateCheck);
    if (printer) listeners.Append(printer);
    StateCheckAdd("the open printer handles", [] { return Count(PlatGetOpenPrinterCount()); });
    StateCheckAdd("the open mutex handles (the driver's named mutex among them)",
                  [] { return Count(PlatGetOpenHandleCount(PLAT_OPEN_MUTEXES)); });
    StateCheckAdd("the impersonation of the thread that runs the tests", ThreadToken);
    StateCheckAdd("the stand-in's test hooks armed (bits PLAT_TEST_HOOK_*)", [] {
        char bits[16];
        snprintf(bits, sizeof bits, "0x%04lx", static_cast<unsigned long>(PlatGetArmedTestHooks()));
        return std::string(bits);
    });
    StateCheckAdd("where the engine's fonts take their glyphs (0 the faces, 1 recorded, 2 a glyph book)",
                  [] { return Count(PlatEngGlyphSource()); });
    return true;
}
const bool g_installed = Install();
}

void StateCheckAdd(const char* name, StateRead read, bool reportOnly) { Probes().push_back(Probe{name, read, reportOnly}); }

// Terminal-server module: answers whether the driver runs on a Terminal Server in
// application-server mode. The maker's module asks the system's management service; this
// one asks for the Terminal Server suite, which is what that service reports.
#include <windows.h>

extern "C" DECLSPEC_EXPORT INT_PTR _IsTSE_WMICOM_VPLX_Printer_Driver(void)
{
    OSVERSIONINFOEXW v;
    ZeroMemory(&v, sizeof v);
    v.dwOSVersionInfoSize = sizeof v;
    v.wSuiteMask = VER_SUITE_TERMINAL;
    // A single-user remote-desktop system is not a Terminal Server.
    if (!VerifyVersionInfoW(&v, VER_SUITENAME, VerSetConditionMask(0, VER_SUITENAME, VER_AND))) return 0;
    v.wSuiteMask = VER_SUITE_SINGLEUSERTS;
    if (VerifyVersionInfoW(&v, VER_SUITENAME, VerSetConditionMask(0, VER_SUITENAME, VER_AND))) return 0;
    return 1;
}

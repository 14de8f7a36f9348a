// The device-information INI "VX00C171.ini" of the data directory: made and kept readable and
// writable by every user of the machine, so that whoever runs the bidi query can record what the
// printer answered. Settings secures the data directory and reaches this through
// CtxDevcomm()->createDeviceIni (settings/base/ctx_seams.h).
#include "devcomm/bidi.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/util.h"

void BidiCreateDeviceIni(DriverContext* ctx)
{
    WCHAR path[MAX_PATH];
    path[0] = 0;
    PathJoinDataDir(path, MAX_PATH, TEXT("VX00C171.ini"), ctx);
    if (!path[0]) return;
    PSECURITY_DESCRIPTOR sd = SecBuildEveryoneDacl();
    if (!sd) return;
    if (!PathFileExists(path)) {
        SECURITY_ATTRIBUTES sa;
        sa.nLength = sizeof sa;
        sa.lpSecurityDescriptor = sd;
        sa.bInheritHandle = FALSE;
        HANDLE h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD put = 0;
            WriteFile(h, "\r\n", 2, &put, NULL);
            CloseHandle(h);
        }
    }
    // Set once more in every case: the rights count, not how the file came to be.
    SetFileSecurityW(path, DACL_SECURITY_INFORMATION, sd);
    SecFreeDacl(sd);
}

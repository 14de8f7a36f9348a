// The current process and thread; starting other programs and waiting for them.
#pragma once
#include "winnt.h"
#include "minwinbase.h"

// What a new program's first window should look like; the stand-in has no windows, so only the
// size field is checked.
typedef struct _STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

#define STARTF_USESHOWWINDOW 0x00000001
#define CREATE_NO_WINDOW 0x08000000
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#define STILL_ACTIVE 259

VPLX_BEGIN_DECLS
// Pseudo handles: (HANDLE)-1 is the current process, (HANDLE)-2 the current thread; they need
// no closing.
HANDLE WINAPI GetCurrentProcess(void);
HANDLE WINAPI GetCurrentThread(void);
DWORD WINAPI GetCurrentProcessId(void);
DWORD WINAPI GetCurrentThreadId(void);

// Starts a program of the machine root. The stand-in needs lpApplicationName (a Windows path of
// an executable host file; it is never looked up on a search path) and runs it with the
// arguments of lpCommandLine split by the usual rules (the first token is the program's own
// name; NULL gives the application name alone). lpCurrentDirectory must name an existing folder
// (NULL: the caller's). No handle is ever handed to the new program, whatever bInheritHandles
// says, and lpEnvironment must be NULL (the caller's environment). The process and thread
// handles of lpProcessInformation are waitable (WaitForSingleObject signals when the program
// has ended) and are closed with CloseHandle; closing them does not end the program.
// FALSE with ERROR_INVALID_PARAMETER, ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND,
// ERROR_DIRECTORY (bad working folder) or ERROR_BAD_EXE_FORMAT (not executable).
BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                           LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                           LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation);
// The exit code of a started program, STILL_ACTIVE while it runs; FALSE for a handle that is
// not a process (or thread) handle of CreateProcessW.
BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// Ends a started program at once; its exit code becomes uExitCode. TRUE also when it had ended.
BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode);
VPLX_END_DECLS

#define CreateProcess CreateProcessW
#define STARTUPINFO STARTUPINFOW

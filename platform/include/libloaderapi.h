// Modules: loading libraries and data bundles, their entry points and exports, and their names.
//
// Where a module is found. A name with a folder ("C:\...\X.DLL", ".\X.DLL") is looked for in
// that folder of the machine root only. A bare name ("VX95C124.DLL", "VX95C124") is looked for,
// in this order, in the application folder (the host folder that holds the stand-in's own
// library, which is the build's bin folder), in C:\Windows\System32 and C:\Windows of the root,
// and in the current directory. A bare name without an extension gets ".dll" (a trailing '.'
// prevents that). Names of system libraries (kernel32, advapi32, user32, gdi32, winspool.drv,
// shell32, userenv, comctl32, compstui, mscms, version, uxtheme, comdlg32, ntdll, ...) denote
// the stand-in itself, whose exports are the services it implements.
//
// Which host file a Windows file name denotes. In each folder, without regard to case:
//   1. the file of exactly that name ("VX95C124.DLL");
//   2. "lib" + the name without its ".dll" extension + ".so" ("libVX95C124.so");
//   3. the name without its ".dll" extension + ".so" ("VX95C124.so").
// A host shared object (ELF) is loaded as code; any other file is a data bundle and is mapped
// as data, never run. LOAD_LIBRARY_AS_DATAFILE (and the image-resource flags) map even a shared
// object as data.
//
// Module names. GetModuleFileNameW gives the Windows path the module was loaded by: the full
// path given, or the folder a bare name was found in followed by that name. The application
// folder is named "C:\Program Files\VPLX" (LoadLibraryW accepts paths in it); a host library
// that the program loaded by itself is "C:\Program Files\VPLX\X.dll" for "libX.so". The
// process itself is "C:\Program Files\VPLX\<program>.exe" unless PlatSetProcessImagePath
// (vplxplat.h) says otherwise.
//
// Entry points. A code module that exports DllMain gets DLL_PROCESS_ATTACH on its first load
// (a FALSE answer fails the load with ERROR_DLL_INIT_FAILED, after a DLL_PROCESS_DETACH) and
// DLL_PROCESS_DETACH when its last reference is freed, or at process exit with a non-null
// lpReserved. Thread attach and detach notifications are not sent.
//
// Module handles stay valid until the module's last reference is freed; they are what the
// resource functions take.
#pragma once
#include "winnt.h"
#include "windef.h"

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL 0x00000010
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#define LOAD_LIBRARY_SEARCH_USER_DIRS 0x00000400
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define FindResource FindResourceW
#define FindResourceEx FindResourceExW

VPLX_BEGIN_DECLS
HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
// Exports by name. An ordinal (a value below 0x10000) fails with ERROR_PROC_NOT_FOUND: the
// host's shared objects export names only.
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule);
DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// Resources of a module. A data bundle (a module loaded as data) carries them in its resource
// directory (vplxres.h); a code module carries them when it exports the bundle bytes as
// "VplxResourceImage" with their size in "VplxResourceImageSize" (a SIZE_T). Names and types
// are integers (MAKEINTRESOURCE), "#123" strings or texts (compared without regard to case);
// types are integers. The HRSRC is valid while the module stays loaded; LoadResource gives the
// data itself, which LockResource returns.
// Languages: FindResourceEx finds the resource in exactly the language asked for, else a
// language-neutral one (ERROR_RESOURCE_LANG_NOT_FOUND otherwise); the neutral language stands
// for the user's UI language, LANG_USER_DEFAULT for the user's and LANG_SYSTEM_DEFAULT for the
// system's language. FindResource (and LoadString) ask for the user's UI language and fall
// back to a neutral one, the same primary language, English and then any language.
HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL WINAPI FreeResource(HGLOBAL hResData);

// The entry point a module may define; declared here so that a definition in any module gets
// C linkage and is exported.
DECLSPEC_EXPORT BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);
VPLX_END_DECLS

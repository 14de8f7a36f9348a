// Debug output: text for an attached debugger.
#pragma once
#include "winnt.h"
VPLX_BEGIN_DECLS
void WINAPI OutputDebugStringW(LPCWSTR lpOutputString);
void WINAPI OutputDebugStringA(LPCSTR lpOutputString);
VPLX_END_DECLS

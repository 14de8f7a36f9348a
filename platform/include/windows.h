// Umbrella header of the Win32 stand-in.
#pragma once
#include "winnt.h"
#include "windef.h"
#include "winerror.h"
#include "winbase.h"
#include "wingdi.h"
#include "winuser.h"
#include "winver.h"
#include "securitybaseapi.h"
#include "winreg.h"
#include "winspool.h"
#include "dpapi.h"

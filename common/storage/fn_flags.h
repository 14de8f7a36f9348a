// Function-enable flags: a site switches single driver functions on or off per Windows user,
// per driver or per printer through a user-information file that the model INI names. The
// values land in items 1169-1184 (wdmSpecial1-16); value i is read only while feature bit
// i - 1 of the build is set. Every failure ends in 0 values; nothing is reported.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Items 1169-1184 (wdmSpecial1-16) from the user-information file that the model INI's
// "UserInfomationFile" key names for the printer: value i is read only while feature bit i - 1
// is set; all others, and every item from the first failure on, are 0.
void FnLoadFunctionFlags(DriverContext* ctx);

// With feature bit 1 set: item 1170 := the settings switch (2 on, 1 off, 0 not set).
void FnLoadSettingsEnabled(DriverContext* ctx);

// HKEY_CURRENT_USER "SOFTWARE\ZANDO\DRIVER\SETTINGS" "Enabled": *value := 2 for 1, 1 for 0,
// else 0; 1 when the key opened and the value was read.
BOOL RegReadSettingsEnabled(UINT32* value);
VPLX_END_DECLS

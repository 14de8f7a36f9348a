// Whether a settings bundle is whole enough to install from (bundle_check.cpp), and the record
// a refused bundle leaves in the printer's data.
#pragma once
#include "settings/context/context.h"

// The printer data value (REG_SZ) that names the last bundle an installation refused and why:
// "<bundle path>: <reason>". Written when a bundle is refused, deleted when the installation of
// the model's default files starts again; tools show it.
#define BUNDLE_REFUSED_VALUE TEXT("RefusedBundle")

enum {
    BUNDLE_CHECK_REASON_CHARS = 512,
};

VPLX_BEGIN_DECLS
// Checks the bundle (its language section `language`) the way the installation reads it: the
// file can be read; it holds the lists of some language of the driver (a bundle for other
// languages only is whole, there is simply nothing for this one); its language section is not
// a damaged sealed section; each list present ("NumDeficonfiles"/"Deficonfiles%u",
// "NumDefqualityfiles"/"Defqualityfiles%u") has a decimal count, every entry up to the count and
// none beyond it, each naming a file the driver can place, once; the container the list's entry
// 0 names must be there. A shipped bundle (the model's default) is held to what the model ships:
// the contents of every member are carried by the container (and the member's folder exists),
// are at the member's place or are shipped in the driver directory, every member has its display
// name, and the file ends with [ScenarioInstallData] saying DriverType=VPLX. (An exported bundle
// names its members in the system directory, where the installation skips those it does not
// find.) TRUE when whole; FALSE with the reason in words into reason (`capacity` characters).
BOOL BundleCheckFile(LPCWSTR bundle, LPCWSTR language, BOOL shipped, DriverContext* ctx, LPWSTR reason, DWORD capacity);
// Records a refused bundle in the printer's data (BUNDLE_REFUSED_VALUE) and as a line of debug
// output; TRUE when written.
BOOL BundleRecordRefusal(DriverContext* ctx, LPCWSTR bundle, LPCWSTR reason);
// Deletes the record; TRUE when none is left.
BOOL BundleClearRefusal(DriverContext* ctx);
VPLX_END_DECLS

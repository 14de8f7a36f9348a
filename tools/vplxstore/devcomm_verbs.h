// The printer-communication verbs of vplxstore: "bidi" asks the printer through the bidi module
// and shows what it changed, "server-sync" synchronises the queue from its print server.
#pragma once
#include "settings/context/context.h"
#include <map>
#include <string>
#include <utility>
#include <vector>

// The values of a printer-data key by name: type and bytes.
typedef std::map<std::u16string, std::pair<DWORD, std::vector<BYTE>>> PrinterData;
// The values of the printer's key "PrinterDriverData" (empty when it cannot be read).
PrinterData ReadPrinterData(HANDLE printer);
// One printer-data value as the verbs show it: a number, a quoted text, or its first 24 bytes in hex.
std::string ShowData(DWORD type, const std::vector<BYTE>& bytes);

// Each prints what changed and returns a tool exit code.
int StoreBidi(DriverContext* ctx);
int StoreServerSync(DriverContext* ctx);

// A setting of the driver's devmode by its item (see probe_devmode.h).
#include "probe_devmode.h"
#include <winspool.h>
#include <winddiui.h>
#include <compstui.h>
#include "probe_install.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/tables/item_catalogue.h"

bool ProbeSetDevmodeItem(std::vector<BYTE>* devmode, const std::string& set, std::string* why)
{
    size_t eq = set.find('=');
    if (eq == std::string::npos || eq == 0) return *why = "\"" + set + "\" is not KEY=VALUE", false;
    std::string key = set.substr(0, eq), digits = set.substr(eq + 1);
    UINT64 value = 0;
    bool number = !digits.empty() && digits.size() <= 10;
    for (char c : digits) number = number && c >= '0' && c <= '9', value = value * 10 + (UINT64)(c - '0');
    if (!number || value > 0xFFFFFFFFu) return *why = "\"" + digits + "\" is not a whole number", false;
    std::u16string name(key.begin(), key.end());
    const StaticItemRow* row = TblFindStaticItemByItemName((LPCWSTR)name.c_str());
    if (!row) return *why = "the driver has no item \"" + key + "\"", false;
    UINT64 item = row->id;
    UINT size = ITEM_SIZE(row->sizeType), type = ITEM_TYPE(row->sizeType);
    // Section 1 of the value block is the devmode itself, from its first byte.
    if (ITEM_SECTION(row->sizeType) != 1)
        return *why = "item " + std::to_string(item) + " is not held in the devmode", false;
    // A switch is one bit of the little-endian word of the item's size at its place.
    bool bit = type >= ITYPE_BIT0 && type <= ITYPE_BIT0 + 31;
    UINT bytes = type == ITYPE_U8 ? 1 : type == ITYPE_U16 ? 2 : type == ITYPE_U32 ? 4 : 0;
    if (bit && (size == 1 || size == 2 || size == 4) && type - ITYPE_BIT0 < 8 * size) bytes = size;
    if (!bytes || bytes != size) return *why = "item " + std::to_string(item) + " is not an unsigned whole number", false;
    if (bit && value > 1) return *why = "item " + std::to_string(item) + " is a switch: 0 or 1, not " + digits, false;
    if (bytes < 4 && value >> (8 * bytes)) return *why = "the value does not fit item " + std::to_string(item), false;
    if (devmode->size() < sizeof(DEVMODEW)) return *why = "the devmode is too short", false;
    const DEVMODEW* dm = (const DEVMODEW*)devmode->data();
    size_t whole = (size_t)dm->dmSize + dm->dmDriverExtra;
    if (whole > devmode->size() || VDM_SECTION1_BASE + row->offset + bytes > whole)
        return *why = "the devmode of " + std::to_string(whole) + " bytes does not reach item " + std::to_string(item),
               false;
    BYTE* at = devmode->data() + VDM_SECTION1_BASE + row->offset;
    if (bit) {
        UINT64 word = 0, mask = (UINT64)1 << (type - ITYPE_BIT0);
        for (UINT i = 0; i < bytes; i++) word |= (UINT64)at[i] << (8 * i);
        value = value ? word | mask : word & ~mask;
    }
    for (UINT i = 0; i < bytes; i++) at[i] = (BYTE)(value >> (8 * i));
    return true;
}

bool ProbeDocumentDevmode(HANDLE printer, const std::vector<BYTE>* in, std::vector<BYTE>* out, std::string* why)
{
    typedef LONG_PTR(WINAPI * SheetsFn)(PPROPSHEETUI_INFO, LPARAM);
    HMODULE m = ProbeLoadConfig(printer);
    if (!m) return *why = "the printer interface does not load", false;
    SheetsFn sheets = ProbeBind<SheetsFn>(m, "DrvDocumentPropertySheets");
    ProbeWString name = kProbePrinterName;
    DOCUMENTPROPERTYHEADER dph = {};
    dph.cbSize = sizeof dph;
    dph.hPrinter = printer;
    dph.pszPrinterName = &name[0];
    // Without a mode the driver answers the size of its devmode.
    LONG_PTR size = sheets ? sheets(NULL, (LPARAM)&dph) : 0;
    bool ok = size >= (LONG_PTR)sizeof(DEVMODEW) && size < (1 << 20);
    if (ok) {
        std::vector<BYTE> copy;
        if (in) copy = *in;
        out->assign((size_t)size, 0);
        dph.pdmIn = in ? (PDEVMODEW)copy.data() : NULL;
        dph.pdmOut = (PDEVMODEW)out->data();
        dph.cbOut = (DWORD)size;
        dph.fMode = DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0);
        ok = sheets(NULL, (LPARAM)&dph) > 0;
    }
    if (!ok) *why = "DrvDocumentPropertySheets failed: error " + std::to_string((unsigned)GetLastError());
    FreeLibrary(m);
    return ok;
}

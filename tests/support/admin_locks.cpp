// Test support: printer data an administrator writes, and the shipped model's locks.
#include "admin_locks.h"
#include "test_root.h"
#include <winspool.h>

::testing::AssertionResult AdminSetPrinterData(const char16_t* printer, std::initializer_list<AdminDataValue> values)
{
    HANDLE admin = NULL;
    // With NULL defaults the handle would carry only the right to use the printer, while
    // SetPrinterDataW needs the right to administer it.
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW((LPWSTR)printer, &admin, &all))
        return ::testing::AssertionFailure()
               << "the printer \"" << U8(printer) << "\" did not open with all access (error " << GetLastError() << ")";
    for (const AdminDataValue& v : values) {
        // Passing the address of the 32-bit value with a shorter length stores its low bytes:
        // value 4 with 2 bytes is written as 04 00. The length must therefore not exceed 4. The
        // error is the return value here, not GetLastError.
        DWORD error = SetPrinterDataW(admin, (LPWSTR)v.name, REG_BINARY, (BYTE*)&v.value, v.bytes);
        if (error != ERROR_SUCCESS) {
            // Values written before the failing one stay in the printer's data; nothing is rolled
            // back.
            ClosePrinter(admin);
            return ::testing::AssertionFailure()
                   << "the printer data \"" << U8(v.name) << "\" was not written (error " << error << ")";
        }
    }
    ClosePrinter(admin);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AdminLockMonoRightBound1200(const char16_t* printer)
{
    return AdminSetPrinterData(printer, {{u"vdmLock000InfoBit", 0xA0, 1},
                                         {u"vdmLock001InfoBit", 0x01, 1},
                                         {u"LockColorData", 1, 4},
                                         {u"LockDuplexTypeData", 2, 4},
                                         {u"LockResolutionBoth", 4, 2}});
}

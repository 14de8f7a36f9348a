// Test support: printer data an administrator writes, and the administrator's locks of the
// shipped model as its device sheet stores them.
#pragma once
#include <gtest/gtest.h>
#include <initializer_list>
#include <windows.h>

// One binary value of a printer's data: its name and its first `bytes` bytes of `value`
// (little-endian, as the device sheet stores a number).
struct AdminDataValue {
    const char16_t* name;
    UINT32 value;
    DWORD bytes;
};

// Opens the printer with all access and writes the values (REG_BINARY) into its data, in their
// order; fails naming the printer that did not open or the value that was not taken, with the
// spooler's error.
::testing::AssertionResult AdminSetPrinterData(const char16_t* printer, std::initializer_list<AdminDataValue> values);

// The administrator's locks of colour, 2-sided printing and the resolution on the printer, with
// the lock bytes as the device sheet stores them: "vdmLock000InfoBit" with the duplex bit 0x20
// and the resolution bit 0x80, "vdmLock001InfoBit" with the colour bit 0x01; the locked values
// "LockColorData" 1 (monochrome), "LockDuplexTypeData" 2 (bound on the right) and
// "LockResolutionBoth" the resolution id 4 in two bytes (1,200 x 1,200 dpi).
::testing::AssertionResult AdminLockMonoRightBound1200(const char16_t* printer);

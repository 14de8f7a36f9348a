// Decoding any devmode as bytes (a file, a spooler record, an application's buffer): whether
// it is a devmode at all, whether it is one of this driver, model and devmode version and why
// not, and a readable listing of its public fields and private items by key name with their
// value names. Nothing here needs a printer or a context: the static tables describe the items.
#pragma once
#include "settings/context/context.h"
#include "devmode_layout.h"
#include "settings/tables/name_tables.h"

typedef enum _DmDecodeVerdict {
    DMDEC_CURRENT = 0,         // a complete devmode of this driver in the current format
    DMDEC_TOO_SHORT,           // fewer bytes than the public header (through dmFields)
    DMDEC_NOT_PUBLICLY_VALID,  // a public size that no devmode has, with spec version 0
    DMDEC_TRUNCATED,           // dmSize + dmDriverExtra is more than the bytes given
    DMDEC_NO_PRIVATE_PART,     // dmDriverExtra 0: no driver's private data
    DMDEC_OTHER_PUBLIC_SIZE,   // publicly valid, but not the 220-byte public part of this driver
    DMDEC_OTHER_PRIVATE_SIZE,  // a private part that is not this driver's 1,016 bytes
    DMDEC_FORMAT,              // the private header fails a format check (see format)
} DmDecodeVerdict;

typedef struct _DmDecodeInfo {
    DmDecodeVerdict verdict;
    DmFormatResult format;  // the first failed comparison of the current-format check
    BOOL sameModel;         // the model checks alone hold (tag, machine id, sub-model)
    BOOL signature;         // "VPLX" at 220
    UINT publicSize, privateSize, specVersion;
    SIZE_T size;                                                         // bytes given
    UINT32 modelTag, headerPrivateSize, version, machineId, driverType;  // what the private header holds (0 when absent)
} DmDecodeInfo;

VPLX_BEGIN_DECLS
// Judges the bytes; fills info and returns TRUE for DMDEC_CURRENT.
BOOL DmDecodeDevmode(const BYTE* data, SIZE_T size, DmDecodeInfo* info);
// One sentence that says what the bytes are, or why they are not a devmode of this driver.
void DmDescribeVerdict(const DmDecodeInfo* info, char* out, UINT capacity);
// The listing, one call of fn per line: the verdict, then every item of the public part that
// the devmode holds and, for a devmode of this model with the full private part, every
// private item (35-722), each as "name value" with the value's name where it has one.
// Returns the number of items listed.
INT DmDumpDevmode(const BYTE* data, SIZE_T size, TblDumpLineFn fn, void* user);
// 1 for an item that holds a secret (a password or a network key, by its key name); the
// listing shows such an item only as "(set, N characters)" or "(not set)".
BOOL DmIsSecretItem(UINT16 itemId);
// The name of a stored value of an item (the first value-name row of the item with that
// stored value), or NULL.
const char* DmValueNameOf(UINT16 itemId, INT64 stored);
VPLX_END_DECLS

// What the devmode code reads of a context's bound model description: whether an item has a
// feature node, its type word, default and numeric range, the options of a list feature, the
// name of the language resource library, and the collate test. The answers come from the
// context's compiled description image, or from a table of lookups installed in its place
// (DmSetDescriptionLookups).
#pragma once
#include "settings/context/context.h"

// Feature kinds: the type word without its flags.
enum {
    DM_FEATURE_PICKONE = 0x1,
    DM_FEATURE_PICKMANY = 0x2,
    DM_FEATURE_BOOLEAN = 0x4,
    DM_FEATURE_NUMERIC = 0x8,
    DM_FEATURE_STRING = 0x10,
    DM_FEATURE_PICKPAGE = 0x101,
    DM_FEATURE_PICKSLOT = 0x201,
    DM_FEATURE_FONTTBL = 0x401,
};

// Facts of an item's feature node.
typedef struct _DmFeatureFacts {
    UINT16 type;            // type word without the flags 0x1000 and 0x2000
    UINT16 rawType;         // the whole type word
    LONG_PTR defaultValue;  // list kinds: the value of the default option; Boolean, Numeric,
                            // String: the record's default; other kinds 0
    BOOL hasRange;          // Numeric nodes: the range below is the record's
    INT32 minimum;
    INT32 maximum;
} DmFeatureFacts;

typedef struct _DmDescriptionLookups {
    // TRUE and the facts when the item has a feature node in the context's description.
    BOOL (*getFeature)(DriverContext* ctx, UINT16 itemId, DmFeatureFacts* facts);
    // Value of option `index` (0 = first) of a list feature; FALSE past the end or without node.
    BOOL (*getOption)(DriverContext* ctx, UINT16 itemId, INT32 index, UINT64* value);
    // Whether collating can be offered now (the selectable values of vdmSortType); NULL: the
    // answer is taken from the options the description gives item 119.
    BOOL (*canCollate)(DriverContext* ctx);
} DmDescriptionLookups;

VPLX_BEGIN_DECLS
// Installs the lookups (NULL: those of the compiled image) and returns the previous table.
const DmDescriptionLookups* DmSetDescriptionLookups(const DmDescriptionLookups* lookups);  // Test seam.

// FALSE (facts zeroed) when the item has no node or no description is bound.
BOOL DmGetFeatureFacts(DriverContext* ctx, UINT16 itemId, DmFeatureFacts* facts);
// The item's description default, 0 without node (the rules of DmFeatureFacts.defaultValue).
LONG_PTR DmGetFeatureDefault(DriverContext* ctx, UINT16 itemId);
// The collate test: collating is possible when the selectable values of item 119 vdmSortType
// are not empty and not the single value 0.
BOOL DmCanCollate(DriverContext* ctx);
VPLX_END_DECLS

// A driver context bound to the parse state of its queue's description file. Until the
// compiled image and its lookups are built, this is the description a context reads: the
// parse state's header has the layout of the image header (item slots, node list, library
// name), so the lookups here read it the way the image lookups will read the image.
#pragma once
#include "settings/context.h"
#include "settings/devmode_desc.h"

VPLX_BEGIN_DECLS
// Build hook of the context (CtxBuildHooks.loadImage): the parsed description of the queue's
// data file, parsed once per file and kept for the process (parsed again when the file's size
// or time changes); NULL when the file cannot be found, read or parsed.
DescriptionImage* DescBindParsedDescription(DriverContext* ctx);
// The lookups of devmode_desc.h over a bound parse state.
const DmDescriptionLookups* DescParsedLookups(void);
// Installs both: the build hook (keeping the context's other hooks) and the lookups.
void DescUseParsedDescriptions(void);
// Frees every kept parse state (no context may be bound to one any more).
void DescFreeParsedDescriptions(void);
VPLX_END_DECLS

// Copies between devmodes of different sizes, and whether a devmode in a buffer can be read.
#pragma once
#include "settings/context/context.h"
#include "devmode_layout.h"

VPLX_BEGIN_DECLS
// Both devmodes must hold the sizes their headers claim (dmSize + dmDriverExtra bytes).
// The general copy: what fits of the source (public size 220 or a 0x320 devmode) into the target,
// which keeps its own size fields; bytes copied (public + private), or -1.
INT32 DmCopyDevmode(const DEVMODEW* source, DEVMODEW* target);
// The copy of the merge: the public part of any size, and the private part only when it has
// the current size and the source's dmDriverVersion is the target's; bytes copied, or -1 when
// only the public part was taken (the target keeps its own private part).
INT32 DmCopyIfSameVersion(const DEVMODEW* source, DEVMODEW* target);
// 1 when a devmode of that many bytes can be read as the merge reads it: its header fits the
// buffer, its public part is long enough to name its fields, and its claimed sizes do not run
// past the buffer.
BOOL DmIsReadableDevmode(const void* devmode, SIZE_T size);
VPLX_END_DECLS

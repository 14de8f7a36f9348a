// Copies between devmodes of different public sizes and private parts: the general copy that
// keeps the target's sizes, and the copy the merge makes, which takes a private part only when
// it is of this driver version and of the current size. Every read stays inside the sizes the
// source claims and every write inside those of the target; and the test whether a devmode of
// a buffer's size can be read at all.
#include "devmode_copy.h"
#include "devmode.h"

enum { SPEC_VERSION_NT351 = 0x320 };

// The target's size fields, kept across the public copy.
typedef struct _KeptSizes {
    WORD driverVersion, size, driverExtra;
} KeptSizes;

// Copies min(target, source) public bytes and gives the target its own sizes back, with the
// spec version its size implies; the number of public bytes copied.
static INT32 CopyPublic(const DEVMODEW* s, DEVMODEW* t, KeptSizes* kept)
{
    kept->driverVersion = t->dmDriverVersion;
    kept->size = t->dmSize;
    kept->driverExtra = t->dmDriverExtra;
    WORD n = kept->size < s->dmSize ? kept->size : s->dmSize;
    memmove(t, s, n);
    t->dmSize = kept->size;
    t->dmSpecVersion = DmGetSpecVersion(t);
    t->dmDriverVersion = kept->driverVersion;
    t->dmDriverExtra = kept->driverExtra;
    return n;
}

// The section-base words of a whole private part, at their place in that private part: a
// devmode of an older public size carries its private part, and so the words, further up.
static void ResetPrivateSectionBases(DEVMODEW* t)
{
    BYTE* priv = (BYTE*)t + t->dmSize;
    const UINT words = (UINT)VDM_OFS_SECTION1_WORD - (UINT)VDM_PUBLIC_SIZE;
    DmWriteU16(priv, words, VDM_SECTION1_BASE);
    DmWriteU16(priv, words + 2, VDM_SECTION2_BASE);
    DmWriteU16(priv, words + 4, VDM_SECTION3_BASE);
}

// Copies min(target, source) private bytes, each private part taken at its own public size.
static INT32 CopyPrivate(const DEVMODEW* s, WORD sourceSize, WORD sourceExtra, DEVMODEW* t)
{
    WORD m = t->dmDriverExtra < sourceExtra ? t->dmDriverExtra : sourceExtra;
    memmove((BYTE*)t + t->dmSize, (const BYTE*)s + sourceSize, m);
    if (m == VDM_PRIVATE_SIZE) ResetPrivateSectionBases(t);
    return m;
}

INT32 DmCopyDevmode(const DEVMODEW* s, DEVMODEW* t)
{
    if (!s || !t || !DmGetSpecVersion(s) || !DmGetSpecVersion(t)) return -1;
    if (s->dmSize != VDM_PUBLIC_SIZE && DmGetSpecVersion(s) != SPEC_VERSION_NT351) return -1;
    // The source's sizes are read before the copy: source and target may be one devmode.
    WORD sourceSize = s->dmSize, sourceExtra = s->dmDriverExtra;
    KeptSizes kept;
    INT32 n = CopyPublic(s, t, &kept);
    return n + CopyPrivate(s, sourceSize, sourceExtra, t);
}

INT32 DmCopyIfSameVersion(const DEVMODEW* s, DEVMODEW* t)
{
    if (!s || !t) return -1;
    if (DmGetSpecVersion(s) == SPEC_VERSION_NT351) return DmCopyDevmode(s, t);
    WORD sourceSize = s->dmSize, sourceExtra = s->dmDriverExtra, sourceVersion = s->dmDriverVersion;
    KeptSizes kept;
    INT32 n = CopyPublic(s, t, &kept);
    if (sourceExtra != VDM_PRIVATE_SIZE || sourceVersion != kept.driverVersion) return -1;
    return n + CopyPrivate(s, sourceSize, sourceExtra, t);
}

BOOL DmIsReadableDevmode(const void* devmode, SIZE_T size)
{
    if (!devmode || size < VDM_PUBLIC_HEADER_BYTES) return FALSE;
    UINT publicSize = DmReadU16(devmode, VDM_OFS_DM_SIZE), extra = DmReadU16(devmode, VDM_OFS_DRIVER_EXTRA);
    return publicSize >= VDM_PUBLIC_HEADER_BYTES && (SIZE_T)publicSize + extra <= size;
}

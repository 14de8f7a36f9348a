// Colours of the drawing code: the dither answer (the engine halftones), the colour state of a
// drawing operation set up from its mix, the red/blue exchange between the brush's colour order
// and the colour record's, and the device's one colour transform.
#include "gr_brush.h"

ULONG APIENTRY DrvDitherColor(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul)
{
    // Every colour that needs dithering is left to the engine's halftoning.
    return DCR_HALFTONE;
}

BOOL ColorStateFromMix(PDEV* device, ULONG mix, ColorState* out, INT32 thirdColorFlag)
{
    out->rop2 = (BYTE)(mix & 0xFF);
    out->bkMode = ((mix >> 8) & 0xFF) == R2_NOP ? BKMODE_TRANSPARENT_VALUE : BKMODE_OPAQUE_VALUE;
    out->thirdColorFlag = thirdColorFlag == 1 ? 1 : 0;
    return TRUE;
}

void ColorSwapRB(DWORD* color)
{
    DWORD c = *color;
    *color = (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

void ColorSwapStateRB(ColorState* state)
{
    ColorSwapRB(&state->color);
    ColorSwapRB(&state->secondColor);
    if (state->thirdColor) ColorSwapRB(&state->thirdColor);
}

void ColorReleaseTransform(PDEV* device)
{
    if (device->colorTransform) DeleteColorTransform(device->colorTransform);
    if (device->colorProfile) CloseColorProfile(device->colorProfile);
    device->colorTransform = NULL;
    device->colorProfile = NULL;
}

HANDLE APIENTRY DrvIcmCreateColorTransform(DHPDEV dhpdev, LPLOGCOLORSPACEW pLogColorSpace, PVOID pvSourceProfile,
                                           ULONG cjSourceProfile, PVOID pvDestProfile, ULONG cjDestProfile,
                                           PVOID pvTargetProfile, ULONG cjTargetProfile, DWORD dwReserved)
{
    PDEV* device = (PDEV*)dhpdev;
    if (!PdevIsValid(device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // A device has one transform: the one it replaces is released first.
    ColorReleaseTransform(device);
    PROFILE profile;
    profile.dwType = PROFILE_MEMBUFFER;
    profile.pProfileData = pvDestProfile;
    profile.cbDataSize = cjDestProfile;
    HPROFILE destination = OpenColorProfileW(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HTRANSFORM transform = NULL;
    if (destination) transform = CreateColorTransformW(pLogColorSpace, destination, NULL, BEST_MODE);
    device->colorProfile = destination;
    device->colorTransform = transform;
    return (HANDLE)transform;
}

BOOL APIENTRY DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE hcmXform)
{
    PDEV* device = (PDEV*)dhpdev;
    if (!PdevIsValid(device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The handle is not consulted: the device's one transform is the one deleted.
    ColorReleaseTransform(device);
    return TRUE;
}

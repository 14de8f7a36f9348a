// Fuzz target: self-relative security descriptors as the stand-in reads them back from
// machine.db (printer and file security), then the access check and the merge of parts on
// whatever parses. The first byte picks the rights asked for and the identity.
#include "security_internal.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    uint8_t pick = data[0];
    std::string sd(reinterpret_cast<const char*>(data + 1), size - 1);
    PlatSdView v;
    if (!PlatParseRelativeSd(sd.data(), sd.size(), &v)) return 0;
    PlatIdentity id;
    id.userSid = PlatWellKnownSid(PLAT_SID_USERS);
    id.admin = (pick & 1) != 0;
    static const ACCESS_MASK asks[] = {1, 3, READ_CONTROL | WRITE_DAC, MAXIMUM_ALLOWED, GENERIC_ALL, 0};
    GENERIC_MAPPING map = {1, 2, 4, 7};
    ACCESS_MASK granted = 0;
    PlatCheckAccess(sd, id, asks[(pick >> 1) % 6], (pick & 0x10) ? &map : nullptr, &granted);
    // A parsed descriptor is safe for the API's own readers, which take no length.
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    PSID owner = nullptr;
    if (IsValidSecurityDescriptor(&sd[0]) && GetSecurityDescriptorDacl(&sd[0], &present, &dacl, &defaulted) && dacl) {
        for (DWORD i = 0; i < dacl->AceCount; i++) {
            void* ace = nullptr;
            if (GetAce(dacl, i, &ace)) (void)static_cast<ACE_HEADER*>(ace)->AceSize;
        }
    }
    GetSecurityDescriptorOwner(&sd[0], &owner, &defaulted);
    std::string merged = PlatMergeSd(sd, sd, pick & 0x0F);
    PlatSdView m;
    if (!PlatParseRelativeSd(merged.data(), merged.size(), &m)) __builtin_trap();
    return 0;
}

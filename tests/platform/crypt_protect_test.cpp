// Data protection: blobs that read back on the same machine in their scope, with their entropy,
// and fail when changed, cut, read by another user, on another machine or with other entropy.
#include "test_root.h"
#include <dpapi.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {
class CryptProtectTest : public RootTest {
protected:
    void SetUser(const char16_t* name)
    {
        PLAT_MACHINE_CONFIG c;
        PlatGetMachineConfig(&c);
        std::u16string n = name;
        memset(c.userName, 0, sizeof c.userName);
        memcpy(c.userName, n.c_str(), (n.size() + 1) * 2);
        ASSERT_TRUE(PlatSetMachineConfig(&c));
    }
    static std::vector<BYTE> Protect(const std::string& plain, DWORD flags, const char* entropy = nullptr,
                                     LPCWSTR description = nullptr)
    {
        DATA_BLOB in = {(DWORD)plain.size(), (BYTE*)plain.data()}, out = {}, ent = {};
        if (entropy) ent = {(DWORD)strlen(entropy), (BYTE*)entropy};
        if (!CryptProtectData(&in, description, entropy ? &ent : nullptr, nullptr, nullptr, flags, &out)) return {};
        std::vector<BYTE> blob(out.pbData, out.pbData + out.cbData);
        LocalFree(out.pbData);
        return blob;
    }
    // The plain text, or "<error N>".
    static std::string Unprotect(std::vector<BYTE> blob, const char* entropy = nullptr,
                                 std::u16string* description = nullptr)
    {
        DATA_BLOB in = {(DWORD)blob.size(), blob.data()}, out = {}, ent = {};
        if (entropy) ent = {(DWORD)strlen(entropy), (BYTE*)entropy};
        LPWSTR desc = nullptr;
        if (!CryptUnprotectData(&in, description ? &desc : nullptr, entropy ? &ent : nullptr, nullptr, nullptr, 0, &out))
            return "<error " + std::to_string(GetLastError()) + ">";
        std::string plain((char*)out.pbData, out.cbData);
        LocalFree(out.pbData);
        if (description) *description = desc ? desc : u"";
        if (desc) LocalFree(desc);
        return plain;
    }
};
}  // namespace

TEST_F(CryptProtectTest, ReadsBackInItsScope)
{
    struct Case {
        const char* name;
        DWORD flags;
        const char* entropy;
        const char16_t* reader;
        const char* readEntropy;
        bool ok;
    } cases[] = {
        {"machine, same user", CRYPTPROTECT_LOCAL_MACHINE, nullptr, u"alice", nullptr, true},
        {"machine, other user", CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN, nullptr, u"bob", nullptr, true},
        {"user, same user", 0, nullptr, u"alice", nullptr, true},
        {"user, same user other case", 0, nullptr, u"ALICE", nullptr, true},
        {"user, other user", 0, nullptr, u"bob", nullptr, false},
        {"entropy given", CRYPTPROTECT_LOCAL_MACHINE, "salt", u"alice", "salt", true},
        {"entropy missing", CRYPTPROTECT_LOCAL_MACHINE, "salt", u"alice", nullptr, false},
        {"other entropy", CRYPTPROTECT_LOCAL_MACHINE, "salt", u"alice", "pepper", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUser(u"alice");
        std::vector<BYTE> blob = Protect("secret 1234", c.flags, c.entropy);
        ASSERT_FALSE(blob.empty());
        // The plain text does not appear in the blob.
        EXPECT_EQ(std::string(blob.begin(), blob.end()).find("secret"), std::string::npos);
        SetUser(c.reader);
        EXPECT_EQ(Unprotect(blob, c.readEntropy), c.ok ? "secret 1234" : "<error 13>");
    }
}

TEST_F(CryptProtectTest, DescriptionEmptyDataAndFreshNonces)
{
    std::u16string desc;
    std::vector<BYTE> blob = Protect("", CRYPTPROTECT_LOCAL_MACHINE, nullptr, u"Password");
    ASSERT_FALSE(blob.empty());
    EXPECT_EQ(Unprotect(blob, nullptr, &desc), "");
    EXPECT_EQ(desc, u"Password");
    // The same text protected twice gives two different blobs.
    EXPECT_NE(Protect("abc", CRYPTPROTECT_LOCAL_MACHINE), Protect("abc", CRYPTPROTECT_LOCAL_MACHINE));
}

TEST_F(CryptProtectTest, ChangedCutOrForeignBlobsFail)
{
    std::vector<BYTE> blob = Protect("secret", CRYPTPROTECT_LOCAL_MACHINE, nullptr, u"d");
    ASSERT_FALSE(blob.empty());
    // Every single flipped byte and every cut is noticed.
    for (size_t i = 0; i < blob.size(); i++) {
        std::vector<BYTE> b = blob;
        b[i] ^= 0x20;
        EXPECT_EQ(Unprotect(b), "<error 13>") << i;
    }
    for (size_t n = 0; n < blob.size(); n++)
        EXPECT_EQ(Unprotect(std::vector<BYTE>(blob.begin(), blob.begin() + n)), "<error 13>") << n;
    // Another machine has another key.
    ASSERT_EQ(std::remove((root_ + "/machine.key").c_str()), 0);
    EXPECT_EQ(Unprotect(blob), "<error 13>");
    // Bad arguments.
    DATA_BLOB out = {};
    EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    DATA_BLOB bad = {4, nullptr};
    EXPECT_FALSE(CryptUnprotectData(&bad, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// The registry of the stand-in: value types byte for byte, size probes, names without regard
// to case, enumeration order, deletes, access by identity, per-user hives and the ANSI calls.
#include "test_root.h"
#include <filesystem>
#include <string>
#include <vector>

namespace {
// The length is explicit, so NUL bytes inside the data are kept and a comparison covers both
// length and content.
std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }
// The count is in UTF-16 units and includes a terminator only where the caller counts it:
// WBytes(u"abc", 3) gives 6 bytes and no NUL, while 4 would give 8 bytes with one.
std::string WBytes(const char16_t* s, size_t units) { return Bytes(s, units * 2); }

// Reads the whole machine configuration, changes the administrator flag and, if a name is given,
// the user, then writes it all back, so the other settings stay as they were. With no name the
// current user is kept. A failed assertion here returns from this helper but does not stop the
// calling test by itself.
void SetAdmin(bool admin, const char16_t* user = nullptr)
{
    PLAT_MACHINE_CONFIG c;
    PlatGetMachineConfig(&c);
    c.administrator = admin;
    if (user) {
        std::u16string u = user;
        // The copy below leaves out the terminator, so the array must be zeroed first. Without
        // that, "bob" written over "alice" would read as "bobce". The name has to be shorter than
        // the array.
        memset(c.userName, 0, sizeof c.userName);
        memcpy(c.userName, u.c_str(), u.size() * 2);
    }
    ASSERT_TRUE(PlatSetMachineConfig(&c));
}

// Each test starts with key_ open for full access on its own key under HKEY_LOCAL_MACHINE. A fatal
// failure in SetUp skips the test body but still runs TearDown, which is why key_ starts as null
// and is checked before it is closed.
class RegistryTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZANDO\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // The key is closed before the base class tears down, the reverse of the order in SetUp.
        // The result is ignored, so a test that has switched roots meanwhile does not fail here.
        if (key_) RegCloseKey(key_);
        RootTest::TearDown();
    }
    // Reads a value in the usual two steps: a call without a buffer to learn the size, then one
    // that fetches the bytes. The checks are EXPECT and not ASSERT because ASSERT can't be used in
    // a function that returns a value.
    std::string Query(HKEY k, const char16_t* name, DWORD* type)
    {
        DWORD cb = 0;
        EXPECT_EQ(RegQueryValueExW(k, name, nullptr, type, nullptr, &cb), ERROR_SUCCESS);
        // For an empty value cb is 0, yet &buf[0] still points at the string's own terminator, so
        // the second call gets a non-null buffer with size 0.
        std::string buf(cb, '\0');
        EXPECT_EQ(RegQueryValueExW(k, name, nullptr, type, reinterpret_cast<BYTE*>(&buf[0]), &cb), ERROR_SUCCESS);
        buf.resize(cb);
        return buf;
    }
    HKEY key_ = nullptr;
};
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndBytes)
{
    // The rows include data that does not fit its type: a REG_SZ without terminator, a REG_SZ of 3
    // bytes, which is not a whole number of UTF-16 units, and a type number with no name. All must
    // come back unchanged, so storing may neither add a terminator nor round a length.
    struct Case {
        const char16_t* name;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {u"sz", REG_SZ, WBytes(u"C:\\Windows", 11)},
        {u"szNoTerminator", REG_SZ, WBytes(u"abc", 3)},
        {u"expand", REG_EXPAND_SZ, WBytes(u"%SystemRoot%\\x", 15)},
        {u"multi", REG_MULTI_SZ, WBytes(u"one\0two\0\0", 9)},
        {u"dword", REG_DWORD, Bytes("\x01\x02\x03\x04", 4)},
        {u"binary", REG_BINARY, Bytes("\x00\xFF\x00\x7F\x80", 5)},
        {u"empty", REG_BINARY, std::string()},
        {u"qword", REG_QWORD, Bytes("\x01\x00\x00\x00\x00\x00\x00\x80", 8)},
        {u"oddSz", REG_SZ, Bytes("a\0b", 3)},
        {u"", REG_SZ, WBytes(u"default", 8)},
        {u"odd type", 0x12345, Bytes("xyz", 3)},
    };
    // All values are written before the first is read back, so a write that disturbed an earlier
    // value would show in the second loop.
    for (auto& c : cases) {
        ASSERT_EQ(RegSetValueExW(key_, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()),
                                 static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS)
            << U8(c.name);
    }
    for (auto& c : cases) {
        DWORD type = 0;
        EXPECT_EQ(Query(key_, c.name, &type), c.bytes) << U8(c.name);
        EXPECT_EQ(type, c.type) << U8(c.name);
    }
    // A null value name is the default value.
    DWORD type = 0;
    // This is the value the table stored under the name u"", so null and the empty name must reach
    // the same entry.
    EXPECT_EQ(Query(key_, nullptr, &type), WBytes(u"default", 8));
}

TEST_F(RegistryTest, SizeProbeAndShortBuffer)
{
    // Ten digits and the terminator make 11 units, so sizeof text is 22 bytes, and that is the
    // size expected below.
    const char16_t text[] = u"0123456789";
    ASSERT_EQ(RegSetValueExW(key_, u"v", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    DWORD cb = 0, type = 0;
    // A null buffer together with a size pointer is a question for the size and succeeds; it does
    // not count as a buffer that is too small.
    EXPECT_EQ(RegQueryValueExW(key_, u"v", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, sizeof text);
    BYTE small[4];
    // cb is both input and output: capacity going in, size of the data coming out. It has to be
    // set again before each call that passes a buffer.
    cb = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key_, u"v", nullptr, nullptr, small, &cb), ERROR_MORE_DATA);
    // After the failure cb has gone from 4 to 22, so a caller can allocate that much and try
    // again.
    EXPECT_EQ(cb, sizeof text);
    BYTE exact[sizeof text];
    cb = sizeof exact;
    EXPECT_EQ(RegQueryValueExW(key_, u"v", nullptr, nullptr, exact, &cb), ERROR_SUCCESS);
    EXPECT_EQ(memcmp(exact, text, sizeof text), 0);
    // A buffer without a size pointer is refused, since the call could not know how much fits.
    EXPECT_EQ(RegQueryValueExW(key_, u"v", nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
    cb = 0;
    EXPECT_EQ(RegQueryValueExW(key_, u"missing", nullptr, nullptr, nullptr, &cb), ERROR_FILE_NOT_FOUND);
    // Null data with a length of 4 is an error; the value is not stored as empty.
    EXPECT_EQ(RegSetValueExW(key_, u"v", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheFirstSpelling)
{
    DWORD one = 1, two = 2;
    ASSERT_EQ(RegSetValueExW(key_, u"MixedCase", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
    // This write finds the value made one line above: its data becomes 2, but its name stays as
    // first spelled.
    ASSERT_EQ(RegSetValueExW(key_, u"MIXEDCASE", 0, REG_DWORD, reinterpret_cast<BYTE*>(&two), 4), ERROR_SUCCESS);
    DWORD type;
    EXPECT_EQ(Query(key_, u"mixedcase", &type), Bytes(&two, 4));
    WCHAR name[32];
    DWORD cch = 32;
    ASSERT_EQ(RegEnumValueW(key_, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(U8(name), "MixedCase");
    // Nothing at index 1 shows that the second spelling did not create a second value.
    EXPECT_EQ(RegEnumValueW(key_, 1, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    HKEY k;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\zando\\TEST", 0, KEY_READ, &k), ERROR_SUCCESS);
    EXPECT_EQ(Query(k, u"MIXEDcase", &type), Bytes(&two, 4));
    RegCloseKey(k);
    // Non-ASCII names fold too.
    HKEY u1, u2;
    ASSERT_EQ(RegCreateKeyW(key_, u"Größe", &u1), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(key_, u"GRÖSSE", 0, KEY_READ, &u2), ERROR_FILE_NOT_FOUND);  // no ß folding
    // Here R and Ö differ in case from the stored name while ß is written as itself, so the key is
    // found.
    ASSERT_EQ(RegOpenKeyExW(key_, u"GRÖße", 0, KEY_READ, &u2), ERROR_SUCCESS);
    RegCloseKey(u1);
    RegCloseKey(u2);
}

TEST_F(RegistryTest, EnumerationOrder)
{
    // Subkeys come in the order of their case-folded names, values in creation order; a
    // value written again keeps its place, a deleted one leaves no gap.
    for (const char16_t* n : {u"beta", u"Alpha", u"gamma", u"ALPHA2"}) {
        HKEY k;
        ASSERT_EQ(RegCreateKeyW(key_, n, &k), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    DWORD v = 0;
    for (const char16_t* n : {u"zeta", u"eta", u"theta", u"iota"})
        ASSERT_EQ(RegSetValueExW(key_, n, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    v = 7;
    // Written through another spelling, eta takes the data 7 but keeps index 1. Deleting theta
    // then moves iota from index 3 to index 2.
    ASSERT_EQ(RegSetValueExW(key_, u"ETA", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key_, u"theta"), ERROR_SUCCESS);

    // Walks the indexes from 0 until the call reports that no items are left, and collects the
    // names in the order given.
    auto keys = [&] {
        std::vector<std::string> out;
        WCHAR name[64];
        for (DWORD i = 0;; i++) {
            // The call replaces the capacity with the length of the name, so it is set again on
            // each turn. Otherwise "Alpha" would leave 5, too little for "ALPHA2", which needs 7
            // with its terminator.
            DWORD cch = 64;
            LONG rc = RegEnumKeyExW(key_, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
            if (rc == ERROR_NO_MORE_ITEMS) break;
            EXPECT_EQ(rc, ERROR_SUCCESS);
            // The length that comes back does not count the terminator.
            EXPECT_EQ(cch, std::u16string(name).size());
            out.push_back(U8(name));
        }
        return out;
    };
    auto values = [&] {
        std::vector<std::string> out;
        WCHAR name[64];
        for (DWORD i = 0;; i++) {
            // The data size is overwritten by the call just like the name length, so both are
            // renewed for each value.
            DWORD cch = 64, type = 0, data = 0, cb = 4;
            LONG rc = RegEnumValueW(key_, i, name, &cch, nullptr, &type, reinterpret_cast<BYTE*>(&data), &cb);
            if (rc == ERROR_NO_MORE_ITEMS) break;
            EXPECT_EQ(rc, ERROR_SUCCESS);
            out.push_back(U8(name) + "=" + std::to_string(data));
        }
        return out;
    };
    EXPECT_EQ(keys(), (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "gamma"}));
    EXPECT_EQ(values(), (std::vector<std::string>{"zeta=0", "eta=7", "iota=0"}));

    // Buffers too small for the name.
    WCHAR name[4];
    DWORD cch = 4;
    // Index 1 is "ALPHA2", which needs 7 units, and the buffer has 4.
    EXPECT_EQ(RegEnumKeyExW(key_, 1, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    cch = 4;
    // Index 0 is "zeta": its four letters would fit into 4 units, but the terminator would not.
    // With the 5 units used next it succeeds, and the length comes back as 4.
    EXPECT_EQ(RegEnumValueW(key_, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    WCHAR name5[5];
    cch = 5;
    EXPECT_EQ(RegEnumValueW(key_, 0, name5, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(cch, 4u);
    // Data too small: the needed size comes back.
    WCHAR n2[16];
    DWORD cch2 = 16, cb = 2;
    BYTE data[2];
    // The name fits into 16 units here, so the error comes from the data alone: a 4-byte value and
    // room for 2.
    EXPECT_EQ(RegEnumValueW(key_, 0, n2, &cch2, nullptr, nullptr, data, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 4u);
}

TEST_F(RegistryTest, QueryInfoKeyReportsCountsAndLongestNames)
{
    WCHAR cls[] = u"VplxClass";
    HKEY k;
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyExW(key_, u"Info", 0, cls, 0, KEY_ALL_ACCESS, nullptr, &k, &disp), ERROR_SUCCESS);
    EXPECT_EQ(disp, (DWORD)REG_CREATED_NEW_KEY);
    HKEY k2;
    // Opening an existing key with a null class must not clear the class it was created with;
    // "VplxClass" is still expected further down.
    ASSERT_EQ(RegCreateKeyExW(key_, u"Info", 0, nullptr, 0, KEY_READ, nullptr, &k2, &disp), ERROR_SUCCESS);
    EXPECT_EQ(disp, (DWORD)REG_OPENED_EXISTING_KEY);
    RegCloseKey(k2);
    WCHAR sub1[] = u"SubClassName";
    ASSERT_EQ(RegCreateKeyExW(k, u"s", 0, sub1, 0, KEY_ALL_ACCESS, nullptr, &k2, nullptr), ERROR_SUCCESS);
    RegCloseKey(k2);
    // This call takes no class, so the longest subkey name and the longest class name belong to
    // different subkeys. Each maximum must therefore be worked out on its own.
    ASSERT_EQ(RegCreateKeyW(k, u"longer-subkey", &k2), ERROR_SUCCESS);
    RegCloseKey(k2);
    BYTE big[300] = {};
    // The same idea for values: the shorter name has the 300 bytes and the longer name has 10, so
    // the two maxima come from different values.
    ASSERT_EQ(RegSetValueExW(k, u"a", 0, REG_BINARY, big, sizeof big), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(k, u"value-name", 0, REG_BINARY, big, 10), ERROR_SUCCESS);

    WCHAR clsOut[32];
    DWORD cchClass = 32, subKeys, maxSub, maxClass, values, maxName, maxData, sd;
    FILETIME ft = {};
    ASSERT_EQ(RegQueryInfoKeyW(k, clsOut, &cchClass, nullptr, &subKeys, &maxSub, &maxClass, &values, &maxName, &maxData, &sd,
                               &ft),
              ERROR_SUCCESS);
    EXPECT_EQ(U8(clsOut), "VplxClass");
    // The capacity of 32 is replaced by the length, 9 without the terminator.
    EXPECT_EQ(cchClass, 9u);
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(maxSub, 13u);    // "longer-subkey", without the terminator
    EXPECT_EQ(maxClass, 12u);  // "SubClassName"
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxName, 10u);  // "value-name"
    EXPECT_EQ(maxData, 300u);
    // Only a lower bound is checked for the security descriptor, so its exact size is left open.
    EXPECT_GT(sd, 20u);
    // FILETIME counts steps of 100 nanoseconds from the year 1601, so any present-day time has a
    // non-zero high half. ft starts as zero, so zero here would mean that no time was filled in.
    EXPECT_NE(ft.dwHighDateTime, 0u);
    // The class name of a subkey through the enumeration.
    WCHAR name[32], c2[32];
    DWORD cch = 32, cchC = 32;
    // Index 1 is "s", because "longer-subkey" sorts before it although it was created later.
    ASSERT_EQ(RegEnumKeyExW(k, 1, name, &cch, nullptr, c2, &cchC, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(U8(name), "s");
    EXPECT_EQ(U8(c2), "SubClassName");
    RegCloseKey(k);
}

TEST_F(RegistryTest, Deletes)
{
    HKEY a, b;
    // One call creates all three levels, A, B and C.
    ASSERT_EQ(RegCreateKeyW(key_, u"A\\B\\C", &a), ERROR_SUCCESS);
    RegCloseKey(a);
    // This handle, and b below, stay open across the deletion of the tree so that their state can
    // be tested afterwards.
    ASSERT_EQ(RegOpenKeyExW(key_, u"A", 0, KEY_ALL_ACCESS, &a), ERROR_SUCCESS);
    // A key with subkeys is not deleted by RegDeleteKeyW.
    EXPECT_EQ(RegDeleteKeyW(key_, u"A"), ERROR_ACCESS_DENIED);
    // C has no subkeys, so it can go. A\B remains, and D is created in it next.
    EXPECT_EQ(RegDeleteKeyW(key_, u"A\\B\\C"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(key_, u"A\\B\\C"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegCreateKeyW(key_, u"A\\B\\D", &b), ERROR_SUCCESS);
    DWORD v = 1;
    ASSERT_EQ(RegSetValueExW(b, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    // Unlike RegDeleteKeyW above, this removes A with everything below it, even while a and b are
    // open on parts of the tree.
    EXPECT_EQ(RegDeleteTreeW(key_, u"A"), ERROR_SUCCESS);
    // Handles of deleted keys report it.
    EXPECT_EQ(RegSetValueExW(b, u"y", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_KEY_DELETED);
    DWORD cb = 4;
    // A has had no value x; that one was set on D. The deleted key is reported ahead of the
    // missing value.
    EXPECT_EQ(RegQueryValueExW(a, u"x", nullptr, nullptr, nullptr, &cb), ERROR_KEY_DELETED);
    RegCloseKey(a);
    RegCloseKey(b);
    // Looked up by path the key is simply not found; ERROR_KEY_DELETED is for handles opened
    // before the deletion.
    EXPECT_EQ(RegOpenKeyExW(key_, u"A", 0, KEY_READ, &a), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key_, u"nothing"), ERROR_FILE_NOT_FOUND);
    // RegDeleteTreeW without a subkey empties the key but keeps it.
    ASSERT_EQ(RegCreateKeyW(key_, u"E\\F", &a), ERROR_SUCCESS);
    RegCloseKey(a);
    ASSERT_EQ(RegSetValueExW(key_, u"z", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeW(key_, nullptr), ERROR_SUCCESS);
    // Both counts start at 9, so the zeros expected below must come from the call.
    DWORD subs = 9, vals = 9;
    EXPECT_EQ(RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, &subs, nullptr, nullptr, &vals, nullptr, nullptr, nullptr,
                               nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subs, 0u);
    EXPECT_EQ(vals, 0u);
    // The hive roots stay.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, BadPathsAndHandles)
{
    HKEY k;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"\\SOFTWARE", 0, KEY_READ, &k), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegCreateKeyExW(key_, u"a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_BAD_PATHNAME);
    // One backslash at the end is accepted, while one at the start or two in a row make a bad
    // path.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\", 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x7777))), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    // RegOpenKeyW and RegCreateKeyW with no subkey give back the same handle.
    EXPECT_EQ(RegOpenKeyW(key_, nullptr, &k), ERROR_SUCCESS);
    // As k is the same handle and not a second one, it is not closed here; TearDown closes key_.
    EXPECT_EQ(k, key_);
    // A handle of another root is not valid after a switch.
    std::string old = root_;
    // Creating a temporary root also makes it the current one, which is why key_ is refused a few
    // lines below without a further call to switch.
    const char* other = PlatCreateTempRoot();
    ASSERT_NE(other, nullptr);
    std::string otherRoot = other;
    DWORD cb = 0;
    EXPECT_EQ(RegQueryValueExW(key_, u"x", nullptr, nullptr, nullptr, &cb), ERROR_INVALID_HANDLE);
    // The first root is made current again before the other folder is removed, so the folder in
    // use is not deleted and TearDown runs against the root the test began with.
    ASSERT_TRUE(PlatSetRootDir(old.c_str()));
    std::error_code ec;
    // With an error code the removal does not throw, and a folder that can't be removed does not
    // fail the test.
    std::filesystem::remove_all(otherRoot, ec);
}

TEST_F(RegistryTest, ValuesSurviveReopening)
{
    DWORD v = 0xCAFE;
    ASSERT_EQ(RegSetValueExW(key_, u"kept", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    // Switching to the same root opens the database anew.
    ASSERT_TRUE(PlatSetRootDir(root_.c_str()));
    // The key is opened again by its path and not read through key_, so the value has to come from
    // the reopened database.
    HKEY k;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZANDO\\Test", 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD type;
    EXPECT_EQ(Query(k, u"kept", &type), Bytes(&v, 4));
    RegCloseKey(k);
}

TEST_F(RegistryTest, AccessFollowsTheConfiguredIdentity)
{
    // Each row sets an identity, opens or creates a key with the given rights, then tries a write
    // through the handle. Where the open is expected to fail there is no handle, and the 0 in the
    // last column is not looked at.
    struct Case {
        bool admin;
        HKEY root;
        REGSAM sam;
        bool create;
        LONG open;  // RegOpenKeyEx / RegCreateKeyEx result
        LONG set;   // RegSetValueEx through the handle, when it opened
    } cases[] = {
        {true, HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS, false, ERROR_SUCCESS, ERROR_SUCCESS},
        {true, HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS, true, ERROR_SUCCESS, ERROR_SUCCESS},
        {false, HKEY_LOCAL_MACHINE, KEY_READ, false, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
        {false, HKEY_LOCAL_MACHINE, KEY_WRITE, false, ERROR_ACCESS_DENIED, 0},
        {false, HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS, true, ERROR_ACCESS_DENIED, 0},
        {false, HKEY_LOCAL_MACHINE, MAXIMUM_ALLOWED, false, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
        {false, HKEY_LOCAL_MACHINE, GENERIC_READ, false, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
        {false, HKEY_CURRENT_USER, KEY_ALL_ACCESS, true, ERROR_SUCCESS, ERROR_SUCCESS},
        {false, HKEY_CURRENT_USER, KEY_WRITE, false, ERROR_SUCCESS, ERROR_SUCCESS},
    };
    // i names the row in failure messages and also makes the new key's name unique, so row 1
    // creates "New1". It is added to the character '0', which gives a digit for up to ten rows.
    int i = 0;
    for (auto& c : cases) {
        SetAdmin(c.admin);
        const char16_t* path = c.root == HKEY_CURRENT_USER ? u"Software\\ZANDO\\DRIVER\\SETTINGS" : u"SOFTWARE\\ZANDO\\Test";
        if (c.root == HKEY_CURRENT_USER && !c.create) {
            // The row that opens a per-user key without creating it needs the key to be there, so
            // it is made here and the row does not rely on an earlier one. The HKLM key comes from
            // SetUp.
            HKEY made;
            ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, path, &made), ERROR_SUCCESS);
            RegCloseKey(made);
        }
        std::u16string sub = std::u16string(path) + (c.create ? u"\\New" + std::u16string(1, u'0' + i) : u"");
        HKEY k = nullptr;
        LONG rc = c.create ? RegCreateKeyExW(c.root, sub.c_str(), 0, nullptr, 0, c.sam, nullptr, &k, nullptr)
                           : RegOpenKeyExW(c.root, sub.c_str(), 0, c.sam, &k);
        EXPECT_EQ(rc, c.open) << "case " << i;
        if (rc == ERROR_SUCCESS) {
            DWORD v = 1;
            // The rights fixed at opening decide this. A plain user asking for MAXIMUM_ALLOWED
            // under HKLM gets a handle, but one that can't write, so the open succeeds and the
            // write is denied.
            EXPECT_EQ(RegSetValueExW(k, u"Enabled", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), c.set) << "case " << i;
            RegCloseKey(k);
        }
        i++;
    }
    // RegCreateKeyW (maximum allowed) of a new HKLM key fails for a plain user; of an
    // existing one it opens for reading only.
    SetAdmin(false);
    HKEY k;
    EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZANDO\\PrintLog", &k), ERROR_ACCESS_DENIED);
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZANDO\\Test", &k), ERROR_SUCCESS);
    DWORD v = 1;
    EXPECT_EQ(RegSetValueExW(k, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZANDO\\Test"), ERROR_ACCESS_DENIED);
    RegCloseKey(k);
}

TEST_F(RegistryTest, EachUserHasItsOwnCurrentUserHive)
{
    auto write = [](DWORD v) {
        HKEY k;
        ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\ZANDO", &k), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(k, u"who", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
        RegCloseKey(k);
    };
    // Returns 0 when the key can't be opened or the value is missing, so the numbers written by
    // this test must not be 0.
    auto read = []() -> DWORD {
        HKEY k;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ZANDO", 0, KEY_READ, &k) != ERROR_SUCCESS) return 0;
        DWORD v = 0, cb = 4;
        RegQueryValueExW(k, u"who", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &cb);
        RegCloseKey(k);
        return v;
    };
    SetAdmin(true, u"alice");
    write(1);
    SetAdmin(true, u"bob");
    // HKEY_CURRENT_USER follows the configured user at each call: bob finds nothing of alice's
    // value, and after his own write of 2 alice still reads 1.
    EXPECT_EQ(read(), 0u);
    write(2);
    SetAdmin(true, u"alice");
    EXPECT_EQ(read(), 1u);
    // Both hives are under HKEY_USERS, one subkey per SID.
    DWORD subs = 0;
    ASSERT_EQ(RegQueryInfoKeyW(HKEY_USERS, nullptr, nullptr, nullptr, &subs, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // One hive for alice and one for bob; the fixture's own key is under HKEY_LOCAL_MACHINE and
    // adds none.
    EXPECT_EQ(subs, 2u);
    WCHAR sid[128];
    DWORD cch = 128;
    ASSERT_EQ(RegEnumKeyExW(HKEY_USERS, 0, sid, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // A search that may match at position 0 alone is a test for the prefix.
    EXPECT_EQ(U8(sid).rfind("S-1-5-21-", 0), 0u);
    // A plain user cannot open another user's hive.
    SetAdmin(false, u"bob");
    std::u16string other = std::u16string(sid) + u"\\Software\\ZANDO";
    HKEY k;
    // Which SID belongs to whom is not known here, so both hives are tried and the results are
    // compared afterwards.
    LONG a = RegOpenKeyExW(HKEY_USERS, other.c_str(), 0, KEY_READ, &k);
    // The first enumeration left the length of that SID in cch, so the capacity is restored before
    // the next one.
    cch = 128;
    ASSERT_EQ(RegEnumKeyExW(HKEY_USERS, 1, sid, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    std::u16string other2 = std::u16string(sid) + u"\\Software\\ZANDO";
    HKEY k2;
    LONG b = RegOpenKeyExW(HKEY_USERS, other2.c_str(), 0, KEY_READ, &k2);
    // Exactly one of the two is bob's own hive.
    EXPECT_TRUE((a == ERROR_SUCCESS) != (b == ERROR_SUCCESS)) << a << " " << b;
    // The refused hive must answer with access denied; a key that was merely not found would not
    // pass.
    EXPECT_TRUE(a == ERROR_ACCESS_DENIED || b == ERROR_ACCESS_DENIED);
    // Only a handle that was really opened is closed, as the other variable was not given a value
    // by this test.
    if (a == ERROR_SUCCESS) RegCloseKey(k);
    if (b == ERROR_SUCCESS) RegCloseKey(k2);
}

TEST_F(RegistryTest, AnsiCallsUseTheAnsiCodePage)
{
    // "Grüße" in code page 1252.
    const char ansi[] = "Gr\xFC\xDF"
                        "e";
    // The literal is in two parts because an e directly after \xDF would be read as another hex
    // digit. Its size is 6 bytes, five characters and the terminator.
    ASSERT_EQ(RegSetValueExA(key_, "Name\xE4", 0, REG_SZ, reinterpret_cast<const BYTE*>(ansi), sizeof ansi), ERROR_SUCCESS);
    DWORD type;
    // The text was converted on the way in: 6 ANSI bytes are stored as 6 UTF-16 units, 12 bytes,
    // and the name byte \xE4 has become ä.
    EXPECT_EQ(Query(key_, u"Nameä", &type), WBytes(u"Grüße", 6));
    char out[16];
    DWORD cb = sizeof out;
    // \xC4 is the capital Ä, so the name is converted first and then matched without regard to
    // case. The size comes back in ANSI bytes, 6 and not the 12 that are stored.
    ASSERT_EQ(RegQueryValueExA(key_, "NAME\xC4", nullptr, &type, reinterpret_cast<BYTE*>(out), &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, sizeof ansi);
    EXPECT_EQ(std::string(out, cb), std::string(ansi, sizeof ansi));
    // Binary values pass unchanged.
    ASSERT_EQ(RegSetValueExA(key_, "bin", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\xFC\x00"), 2), ERROR_SUCCESS);
    // As text, \xFC would have become a two-byte unit; as REG_BINARY the data stays at 2 bytes.
    EXPECT_EQ(Query(key_, u"bin", &type), Bytes("\xFC\x00", 2));
    HKEY k;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ZANDO", 0, KEY_READ, &k), ERROR_SUCCESS);
    char name[8];
    DWORD cch = 8;
    ASSERT_EQ(RegEnumKeyExA(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::string(name), "Test");
    // The ANSI enumeration counts the name in the same way as the wide one, without the
    // terminator.
    EXPECT_EQ(cch, 4u);
    RegCloseKey(k);
}

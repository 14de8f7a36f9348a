// The install-state INI's directives: each identity directive against the items, the
// job-credential marker and the INI it leaves; the folder directives against the registry and
// printer data; the model INI's time stamp; and a whole batch install run twice.
#include "storage_fixture.h"
#include <filesystem>
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/tables/item_ids.h"
#include "settings/base/storage_state.h"
#include "install/inst_directives.h"
#include "install/inst_identity.h"

namespace {
class InstDirectivesTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        ini_ = LocGetVplxIniPath(ctx_);
        section_ = LocGetPrinterName(ctx_);
        ASSERT_FALSE(ini_.empty());
        ASSERT_FALSE(section_.empty());
        userIni_ = LocGetUserIniPath(ctx_);
        ASSERT_FALSE(userIni_.empty());
        WriteHostFile(Host(userIni_.c_str()), "");
    }
    void TearDown() override
    {
        StorageTest::TearDown();
        EnvTermLocks();
    }
    void WriteSection(const std::string& body)
    {
        WriteHostFile(Host(ini_.c_str()), "[" + U8(section_.c_str()) + "]\r\n" + body);
    }
    // The section's keys as "k=v;" in file order.
    std::string Section(const std::u16string& file, const std::u16string& section)
    {
        std::u16string buf(32768, u'\0');
        DWORD n = GetPrivateProfileSectionW(section.c_str(), buf.data(), (DWORD)buf.size(), file.c_str());
        std::string out;
        for (DWORD i = 0; i < n;) {
            std::u16string line(buf.c_str() + i);
            out += U8(line.c_str()) + ";";
            i += (DWORD)line.size() + 1;
        }
        return out;
    }
    std::string Section() { return Section(ini_, section_); }
    // An item as text: texts as they are, numbers as option values.
    std::string Value(UINT16 id)
    {
        ItemDescriptor* d = ItemFindById(ctx_, id);
        if (!d) return "<no item>";
        UINT type = ITEM_TYPE(d->sizeType);
        if (type == ITYPE_TEXT || type == ITYPE_WTEXT) {
            std::u16string buf(ItemStringCapacity(d) + 1, u'\0');
            ItemGetString(ctx_, d, buf.data());
            return U8(buf.c_str());
        }
        return std::to_string(ItemGetOptionValue(ctx_, d));
    }
    void SetText(UINT16 id, const char16_t* text) { ItemSetString(ctx_, ItemFindById(ctx_, id), text); }
    std::string Text(const char16_t* name)
    {
        WCHAR buf[MAX_PATH];
        return PrnDataGetText(local_, name, buf, MAX_PATH) ? U8(buf) : std::string("<missing>");
    }
    std::u16string ini_, section_, userIni_;
};

struct IdentityCase {
    const char* name;
    const char* directives;  // the section's body
    std::vector<std::pair<UINT16, const char*>> items;
    const char* sectionAfter;
    INT32 userAndAuthResult;
};

TEST_F(InstDirectivesTest, IdentityDirectivesTable)
{
    const IdentityCase cases[] = {
        {"user code digits",
         "SetUserCode=1234\r\n",
         {{ITEM_vdmUserCode, "1234"}, {ITEM_vdmLogCode, "1234"}, {ITEM_vdmLogCodeUse, "1"}, {ITEM_vdmPrintLog, "1"}},
         "",
         0},
        {"user code with a letter",
         "SetUserCode=12a4\r\n",
         {{ITEM_vdmUserCode, "0000"}, {ITEM_vdmLogCodeUse, "0"}, {ITEM_vdmPrintLog, "0"}},
         "",
         0},
        {"user code of nine digits is not cut to eight", "SetUserCode=123456789\r\n", {{ITEM_vdmUserCode, "0000"}}, "", 0},
        {"empty user code clears it",
         "SetUserCode=\r\n",
         {{ITEM_vdmUserCode, ""}, {ITEM_vdmLogCode, ""}, {ITEM_vdmLogCodeUse, "0"}, {ITEM_vdmPrintLog, "0"}},
         "",
         0},
        {"star user code", "SetUserCode=*\r\n", {{ITEM_vdmUserCode, "0000"}}, "", 0},
        {"user id", "SetUserID=abc123\r\n", {{ITEM_vdmUserID, "abc123"}}, "DrvInstSet=1;", 1},
        {"user id of nine characters", "SetUserID=abcdefghi\r\n", {{ITEM_vdmUserID, "old"}}, "", 1},
        {"user id with a blank", "SetUserID=ab c\r\n", {{ITEM_vdmUserID, "old"}}, "", 1},
        {"owner", "SetOwnerID=Owner Name 16 ch\r\n", {{ITEM_vdmOwnerName, "Owner Name 16 ch"}}, "DrvInstSet=1;", 1},
        {"network key overrules the mode key",
         "SetAuthenticationNetworkKey=Key01\r\nSetAuthenticationMode=0\r\n",
         {{ITEM_wdmAuthenticationNetworkKey, "Key01"},
          {ITEM_vdmPrnFuncAuthenticationMode, "1"},
          {ITEM_vdmPrnFuncAuthenticationSecureMode, "1"}},
         "DrvInstSet=1;",
         1},
        // "any other value is ignored. Then, in all three cases, vdmPrnFuncAuthenticationSecureMode
        // := 1 and vdmPrnFuncAuthenticationMode := 1 (option values) and the keys
        // "SetAuthenticationSecureMode" and "SetAuthenticationMode" are deleted unread."
        {"invalid network key still forces both modes",
         "SetAuthenticationNetworkKey=a-b\r\nSetAuthenticationSecureMode=0\r\nSetAuthenticationMode=0\r\n",
         {{ITEM_wdmAuthenticationNetworkKey, "oldkey"},
          {ITEM_vdmPrnFuncAuthenticationMode, "1"},
          {ITEM_vdmPrnFuncAuthenticationSecureMode, "1"}},
         "",
         1},
        {"secure mode forces the authentication mode",
         "SetAuthenticationSecureMode=1\r\nSetAuthenticationMode=0\r\n",
         {{ITEM_vdmPrnFuncAuthenticationSecureMode, "1"}, {ITEM_vdmPrnFuncAuthenticationMode, "1"}},
         "DrvInstSet=1;",
         1},
        {"user name",
         "SetAuthenticationUserName=bob\r\n",
         {{ITEM_wdmAuthenticationUserName, "bob"}, {ITEM_vdmPrnFuncAuthenticationMode, "1"}},
         "DrvInstSet=1;",
         1},
        {"mode alone", "SetAuthenticationMode=1\r\n", {{ITEM_vdmPrnFuncAuthenticationMode, "1"}}, "DrvInstSet=1;", 1},
        {"mode of another value", "SetAuthenticationMode=2\r\n", {{ITEM_vdmPrnFuncAuthenticationMode, "0"}}, "", 1},
        {"stars change nothing",
         "SetAuthenticationMode=*\r\nSetAuthenticationUserName=*\r\nSetUserID=\r\n",
         {{ITEM_vdmPrnFuncAuthenticationMode, "0"}, {ITEM_wdmAuthenticationUserName, "olduser"}},
         "",
         0},
        {"keys of other names stay", "Other=1\r\nSetUserCode=1\r\n", {{ITEM_vdmUserCode, "1"}}, "Other=1;", 0},
        // "every applied directive is deleted": a key the administrator wrote twice goes with
        // both its lines, or the next run would apply the second one.
        {"user id given twice is applied once and goes whole",
         "SetUserID=abc\r\nSetUserID=xyz\r\n",
         {{ITEM_vdmUserID, "abc"}},
         "DrvInstSet=1;",
         1},
        // "Invalid directive values are ignored but still deleted".
        {"invalid user id given twice goes whole", "SetUserID=ab c\r\nSetUserID=abc\r\n", {{ITEM_vdmUserID, "old"}}, "", 1},
        {"mode given twice is applied once and goes whole",
         "SetAuthenticationMode=1\r\nOther=2\r\nSetAuthenticationMode=0\r\n",
         {{ITEM_vdmPrnFuncAuthenticationMode, "1"}},
         "Other=2;DrvInstSet=1;",
         1},
        {"user code given twice goes whole",
         "SetUserCode=1234\r\nSetUserCode=5678\r\n",
         {{ITEM_vdmUserCode, "1234"}},
         "",
         0},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(ITEM_vdmUserCode, u"0000");
        SetText(ITEM_vdmLogCode, u"0000");
        ItemSetOptionValueById(ctx_, ITEM_vdmLogCodeUse, 0, NULL);
        ItemSetStoredValueById(ctx_, ITEM_vdmPrintLog, 0, NULL);
        SetText(ITEM_vdmUserID, u"old");
        SetText(ITEM_wdmAuthenticationNetworkKey, u"oldkey");
        SetText(ITEM_wdmAuthenticationUserName, u"olduser");
        ItemSetOptionValueById(ctx_, ITEM_vdmPrnFuncAuthenticationMode, 0, NULL);
        ItemSetOptionValueById(ctx_, ITEM_vdmPrnFuncAuthenticationSecureMode, 0, NULL);
        WriteSection(c.directives);
        EXPECT_EQ(InstApplySetUserCode(ini_.c_str(), section_.c_str(), ctx_), 1);
        EXPECT_EQ(InstApplySetUserAndAuth(ini_.c_str(), section_.c_str(), ctx_), c.userAndAuthResult);
        for (const auto& [id, want] : c.items) EXPECT_EQ(Value(id), want) << "item " << id;
        EXPECT_EQ(Section(), c.sectionAfter);
    }
}

TEST_F(InstDirectivesTest, MaskAndUserCodeFlag)
{
    struct {
        const char* directives;
        UINT32 mask;
    } cases[] = {
        {"SetAuthenticationNetworkKey=abc\r\n", 0x07}, {"SetAuthenticationNetworkKey=\r\n", 0x0F},
        {"SetAuthenticationUserName=u\r\n", 0x11},     {"SetAuthenticationUserName=\r\n", 0x31},
        {"SetAuthenticationSecureMode=\r\n", 0x03},    {"SetAuthenticationMode=\r\n", 0x01},
        {"SetAuthenticationNetworkKey=!\r\n", 0x00},
    };
    for (const auto& c : cases) {
        WriteSection(c.directives);
        InstApplySetUserAndAuth(ini_.c_str(), section_.c_str(), ctx_);
        EXPECT_EQ(ctx_->work->storage->directiveMask, c.mask) << c.directives;
    }
    WriteSection("SetUserCode=42\r\n");
    InstApplySetUserCode(ini_.c_str(), section_.c_str(), ctx_);
    EXPECT_EQ(ctx_->work->storage->userCodeByDirective, 1);
    WriteSection("SetUserCode=*\r\n");
    InstApplySetUserCode(ini_.c_str(), section_.c_str(), ctx_);
    EXPECT_EQ(ctx_->work->storage->userCodeByDirective, 0);
}

TEST_F(InstDirectivesTest, SectionHoldsDirectives)
{
    const struct {
        const char* body;
        BOOL empty;
    } cases[] = {
        {"", TRUE},
        {"SpoolDirectory=C:\\spool\r\nSpoolDirectoryAll=ON\r\n", TRUE},
        {"SetUserCode=*\r\nSetAuthenticationMode=*\r\nVPLXDirectory=*\r\nDefaultVsu=\r\nSetUserID=\r\n", TRUE},
        {"BatchInstallDone=1\r\nDefaultVsuName=C:\\x.vsb\r\nDrvInstSet=1\r\n", TRUE},
        {"DefaultVsu=x.vsb\r\n", FALSE},
        {"SetUserCode=\r\n", FALSE},
        {"SetOwnerID=o\r\n", FALSE},
        {"SetAuthenticationSecureMode=\r\n", FALSE},
        {"VPLXDirectoryClient=C:\\d\r\n", FALSE},
    };
    for (const auto& c : cases) {
        WriteSection(c.body);
        EXPECT_EQ(InstBatchSectionIsEmpty(ini_.c_str(), section_.c_str()), c.empty) << c.body;
        EXPECT_EQ(InstBatchSettingsPresent(ctx_), !c.empty) << c.body;
        EXPECT_EQ(InstBatchSettingsPresentByName(section_.c_str()), !c.empty) << c.body;
    }
    EXPECT_FALSE(InstBatchSectionIsEmpty(ini_.c_str(), u""));
    std::filesystem::remove(Host(ini_.c_str()));
    EXPECT_FALSE(InstBatchSettingsPresent(ctx_));
    EXPECT_EQ(InstApplyBatchDirectives(ctx_), 0);
}

TEST_F(InstDirectivesTest, FolderDirectives)
{
    std::filesystem::create_directories(Host(u"C:\\Windows\\Temp"));
    std::filesystem::create_directories(Host(u"C:\\spool\\jobs"));
    std::string longName(240 - 3, 'a');
    std::u16string longFolder = u"C:\\" + U16(longName.c_str());
    std::filesystem::create_directories(Host(longFolder.c_str()));
    WCHAR buf[MAX_PATH];
    auto reg = [&](const char16_t* name) {
        buf[0] = 0;
        return RegReadDriverRegistry(name, buf, sizeof buf) ? U8(buf) : std::string("<missing>");
    };

    WriteSection("VPLXDirectory=%SYSTEMROOT%\\Temp\r\nVPLXDirectoryClient=%SYSTEMROOT%\\Shared\r\n");
    EXPECT_EQ(InstApplyVplxIniDirDirectives(local_, section_.c_str(), NULL), 1);
    EXPECT_EQ(reg(u"_VPLXDirectory"), "C:\\Windows\\Temp\\_vplx");
    EXPECT_EQ(Text(u"_VPLXDirectoryClient"), "%SYSTEMROOT%\\Shared");
    EXPECT_EQ(Section(), "");

    // A folder that does not exist is not applied; an empty value clears.
    WriteSection("VPLXDirectory=C:\\missing\r\n");
    InstApplyVplxIniDirDirectives(local_, section_.c_str(), NULL);
    EXPECT_EQ(reg(u"_VPLXDirectory"), "C:\\Windows\\Temp\\_vplx");
    WriteSection("VPLXDirectory=\r\n");
    InstApplyVplxIniDirDirectives(local_, section_.c_str(), NULL);
    EXPECT_EQ(reg(u"_VPLXDirectory"), "");

    // Spool folders: per printer, machine-wide, and one too long to leave the spooler room.
    WriteSection("SpoolDirectory=%SYSTEMDRIVE%\\spool\\jobs\r\n");
    InstApplySpoolDirectory(ini_.c_str(), section_.c_str(), ctx_, 0);
    EXPECT_EQ(Text(u"SpoolDirectory"), "C:\\spool\\jobs");
    EXPECT_EQ(Section(), "");
    WriteSection("SpoolDirectory=C:\\spool\r\nSpoolDirectoryAll=ON\r\n");
    InstApplySpoolDirectory(ini_.c_str(), section_.c_str(), ctx_, 0);
    EXPECT_EQ(reg(u"SpoolDirectory"), "C:\\spool");
    WriteSection("SpoolDirectory=" + U8(longFolder.c_str()) + "\r\nSpoolDirectoryAll=ON\r\n");
    InstApplySpoolDirectory(ini_.c_str(), section_.c_str(), ctx_, 0);
    EXPECT_EQ(reg(u"SpoolDirectory"), "C:\\spool");
    EXPECT_EQ(Section(), "");
    WriteSection("SpoolDirectory=\r\nSpoolDirectoryAll=on\r\n");
    InstApplySpoolDirectory(ini_.c_str(), section_.c_str(), ctx_, 0);
    EXPECT_EQ(reg(u"SpoolDirectory"), "");
}

// The folder directives are deleted once used ("Delete both keys", "Delete the key"); a value
// that is not applied (a folder that does not exist) is deleted all the same. A write of the
// folder that the machine or the printer refuses is no use of it: the graphics library never
// writes the machine's registry, nor does a user without administrator rights, and a printer
// opened for printing only takes no printer data. The directive then stays in the INI as it was
// (with the spool folder's "SpoolDirectoryAll", which says where it goes), changes nothing, and
// the next run that may write it applies it and deletes it.
TEST_F(InstDirectivesTest, FolderDirectiveWhoseWriteIsRefusedWaitsForARunThatMayWriteIt)
{
    std::filesystem::create_directories(Host(u"C:\\Windows\\Temp"));
    std::filesystem::create_directories(Host(u"C:\\spool"));
    HANDLE printing = NULL;
    PRINTER_DEFAULTSW use = {NULL, NULL, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW((LPWSTR)u"VPLX Local", &printing, &use));
    auto setAdmin = [](BOOL admin) {
        PLAT_MACHINE_CONFIG c;
        ASSERT_TRUE(PlatGetMachineConfig(&c));
        c.administrator = admin;
        ASSERT_TRUE(PlatSetMachineConfig(&c));
    };
    enum Refuser { MACHINE, PRINTER };
    enum Directive { SPOOL, DATA_DIR };
    struct Case {
        const char* name;
        const char* directives;
        Refuser refuser;  // who refuses the first run's write
        Directive directive;
        const char* kept;       // the section after the refused run
        const char16_t* value;  // where the folder goes: a registry value (MACHINE) or printer data
        const char* applied;    // that value after the run that may write it
    } cases[] = {
        {"machine-wide spool folder", "SpoolDirectory=%SYSTEMDRIVE%\\spool\r\nSpoolDirectoryAll=ON\r\n", MACHINE, SPOOL,
         "SpoolDirectory=%SYSTEMDRIVE%\\spool;SpoolDirectoryAll=ON;", u"SpoolDirectory", "C:\\spool"},
        {"machine-wide spool folder emptied", "SpoolDirectory=\r\nSpoolDirectoryAll=ON\r\n", MACHINE, SPOOL,
         "SpoolDirectory=;SpoolDirectoryAll=ON;", u"SpoolDirectory", ""},
        {"data directory", "VPLXDirectory=%SYSTEMROOT%\\Temp\r\n", MACHINE, DATA_DIR, "VPLXDirectory=%SYSTEMROOT%\\Temp;",
         u"_VPLXDirectory", "C:\\Windows\\Temp\\_vplx"},
        {"data directory emptied", "VPLXDirectory=\r\n", MACHINE, DATA_DIR, "VPLXDirectory=;", u"_VPLXDirectory", ""},
        {"the printer's spool folder", "SpoolDirectory=C:\\spool\r\n", PRINTER, SPOOL, "SpoolDirectory=C:\\spool;",
         u"SpoolDirectory", "C:\\spool"},
        {"the connections' data directory", "VPLXDirectoryClient=%SYSTEMROOT%\\Shared\r\n", PRINTER, DATA_DIR,
         "VPLXDirectoryClient=%SYSTEMROOT%\\Shared;", u"_VPLXDirectoryClient", "%SYSTEMROOT%\\Shared"},
        // Nothing is written for these, so nothing was refused: deleted at once, value unchanged.
        {"missing data directory", "VPLXDirectory=C:\\missing\r\n", MACHINE, DATA_DIR, "", u"_VPLXDirectory", "C:\\before"},
        {"missing spool folder", "SpoolDirectory=C:\\missing\r\nSpoolDirectoryAll=ON\r\n", MACHINE, SPOOL, "",
         u"SpoolDirectory", "C:\\before"},
        {"spool folder left as it is", "SpoolDirectory=*\r\nSpoolDirectoryAll=ON\r\n", MACHINE, SPOOL, "", u"SpoolDirectory",
         "C:\\before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto value = [&]() {
            WCHAR buf[MAX_PATH] = {0};
            if (c.refuser == MACHINE)
                return RegReadDriverRegistry(c.value, buf, sizeof buf) ? U8(buf) : std::string("<missing>");
            return PrnDataGetText(local_, c.value, buf, MAX_PATH) ? U8(buf) : std::string("<missing>");
        };
        auto run = [&](HANDLE printer) {
            HANDLE own = ctx_->printer;
            ctx_->printer = printer;
            if (c.directive == SPOOL) EXPECT_EQ(InstApplySpoolDirectory(ini_.c_str(), section_.c_str(), ctx_, 0), 1);
            else EXPECT_EQ(InstApplyVplxIniDirDirectives(printer, section_.c_str(), NULL), 1);
            ctx_->printer = own;
        };
        if (c.refuser == MACHINE) ASSERT_TRUE(RegWriteDriverValue(c.value, u"C:\\before", sizeof(u"C:\\before")));
        else ASSERT_TRUE(PrnDataSetText(local_, u"C:\\before", c.value));
        WriteSection(c.directives);

        if (c.refuser == MACHINE) setAdmin(FALSE);
        run(c.refuser == PRINTER ? printing : local_);
        setAdmin(TRUE);
        EXPECT_EQ(Section(), c.kept);
        EXPECT_EQ(value(), "C:\\before");

        run(local_);
        EXPECT_EQ(Section(), "");
        EXPECT_EQ(value(), c.applied);
    }
    // Each directive waits on its own: the data directory the machine refused stays, the
    // connections' folder beside it is published and goes.
    WriteSection("VPLXDirectory=%SYSTEMROOT%\\Temp\r\nVPLXDirectoryClient=D:\\shared\r\n");
    setAdmin(FALSE);
    InstApplyVplxIniDirDirectives(local_, section_.c_str(), NULL);
    setAdmin(TRUE);
    EXPECT_EQ(Section(), "VPLXDirectory=%SYSTEMROOT%\\Temp;");
    EXPECT_EQ(Text(u"_VPLXDirectoryClient"), "D:\\shared");
    ClosePrinter(printing);
}

TEST_F(InstDirectivesTest, ModelIniKeepsItsTime)
{
    std::u16string model = LocGetModelIniPath(ctx_);
    ASSERT_FALSE(model.empty());
    std::string host = Host(model.c_str());
    WriteHostFile(host, "[" + U8(section_.c_str()) + "]\r\nVPLXDirectory=*\r\nSpoolDirectory=*\r\nKeep=1\r\n");
    auto old = std::filesystem::last_write_time(host) - std::chrono::hours(30);
    std::filesystem::last_write_time(host, old);
    EXPECT_EQ(InstApplyModelDirDirectives(local_, section_.c_str(), ctx_, NULL), 1);
    InstApplySpoolDirectory(model.c_str(), section_.c_str(), ctx_, 1);
    EXPECT_EQ(Section(model, section_), "Keep=1;");
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    EXPECT_EQ(duration_cast<milliseconds>(std::filesystem::last_write_time(host).time_since_epoch()).count(),
              duration_cast<milliseconds>(old.time_since_epoch()).count());
}

TEST_F(InstDirectivesTest, DirectivesWithoutBundleMarkTheInstallDone)
{
    WriteSection("SetUserID=u1\r\nSetUserCode=77\r\n");
    EXPECT_EQ(InstApplyBatchDirectives(ctx_), 0);
    EXPECT_EQ(Section(), "BatchInstallDone=1;DrvInstSet=1;");
    EXPECT_TRUE(InstIsBatchInstallDone(local_));
    EXPECT_EQ(GetPrivateProfileIntW(section_.c_str(), u"BatchInstallDone", 0, userIni_.c_str()), 1u);
    EXPECT_EQ(Value(ITEM_vdmUserID), "u1");
    EXPECT_EQ(Value(ITEM_vdmUserCode), "77");
    // The bundle step has nothing to do for a section without directives.
    EXPECT_EQ(InstApplyBatchBundle(0, ctx_, FALSE), 0);
    // A second run finds no directive and changes nothing.
    std::string before = ReadHostFile(Host(ini_.c_str()));
    EXPECT_EQ(InstApplyBatchDirectives(ctx_), 1);
    EXPECT_EQ(ReadHostFile(Host(ini_.c_str())), before);
}
}  // namespace

// The model registry INI of the system directory in its two forms, its rewrite when it differs,
// and the unpacking programs of the model INI: which entries run, in which folder, and a program
// that does not end.
#include "install_fixture.h"
#include "settings/base/static_tables.h"
#include "session/ctx_open.h"
#include "install/inst_model_db.h"
#include <chrono>
#include <filesystem>

namespace {
const char16_t* const kModelDb = u"C:\\Windows\\System32\\zandb.ini";
const char* const kDriver = "ZANDO NOVRA TQ K736 VPLX";

class ModelDbTest : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        ctx_ = Open(printer_, 1);
        ASSERT_NE(ctx_, nullptr);
        statusLibrary_ = U8(MiGetText(ctx_, MI_STATUS_LIBRARY));
        ASSERT_FALSE(statusLibrary_.empty());
    }
    void TearDown() override
    {
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        InstSetExpandWaitLimit(0);
        InstallTest::TearDown();
    }
    std::string Db() { return HostExists(kModelDb) ? HostText(kModelDb) : "<none>"; }
    DriverContext* ctx_ = nullptr;
    std::string statusLibrary_;
};
}

TEST_F(ModelDbTest, EntriesOfTheSingleAndMultiModelForms)
{
    std::string d = kDriver;
    const std::string installer = "[Model A]\r\nLoadDll32=LA.DLL\r\nVersion32=1.0\r\n[Model B]\r\nLoadDll32=LB.DLL\r\n"
                                  "[Model S]\r\nLoadDll32=LS.DLL\r\nVersion32=2.5\r\n";
    struct Case {
        const char* name;
        std::string modelIni;
        std::string before;
        INT32 result;
        std::string after;
    } cases[] = {
        {"multi-model, each with its own status library",
         "[Models1]\r\n" + d + "= Model A\r\n[Models2]\r\n" + d + "=Model B\r\n[Models]\r\n" + d +
             "=Model S\r\n[Model A]\r\nResDll=RA.DLL\r\n[Model B]\r\nResDll=RB.DLL\r\n",
         "", 1,
         "[Model A]\r\nLoadDll=LA.DLL\r\nResDll=RA.DLL\r\nVersion=1.0\r\n[Model B]\r\nLoadDll=LB.DLL\r\nResDll=RB.DLL\r\n"},
        {"single model: the driver's status library; other keys stay", "[Models]\r\n" + d + "=Model S\r\n",
         "[Model S]\r\nOther=kept\r\nVersion=old\r\n", 1,
         "[Model S]\r\nOther=kept\r\nVersion=2.5\r\nLoadDll=LS.DLL\r\nResDll=" + statusLibrary_ + "\r\n"},
        {"a second numbered section without the first is ignored",
         "[Models2]\r\n" + d + "=Model B\r\n[Models]\r\n" + d + "=Model S\r\n", "", 1,
         "[Model S]\r\nLoadDll=LS.DLL\r\nResDll=" + statusLibrary_ + "\r\nVersion=2.5\r\n"},
        {"no model for the driver", "[Models]\r\nOther Driver=Model S\r\n", "", 0, "<none>"},
        {"a blank name is no name", "[Models]\r\n" + d + "=   \r\n", "", 0, "<none>"},
    };
    WriteInstallerIni(installer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Host(kModelDb));
        if (!c.before.empty()) WriteHostFile(Host(kModelDb), c.before);
        WriteModelIni(c.modelIni);
        EXPECT_EQ(InstWriteModelDbEntry(ctx_), c.result);
        EXPECT_EQ(Db(), c.after);
    }
}

TEST_F(ModelDbTest, SyncRewritesOnlyWhatDiffers)
{
    WriteInstallerIni("[Model S]\r\nLoadDll32=LS.DLL\r\nVersion32=2.5\r\n");
    WriteModelIni(std::string("[Models]\r\n") + kDriver + "=Model S\r\n");
    // The same values in another case: nothing is rewritten.
    std::string same = "[Model S]\r\nLoadDll=ls.dll\r\nResDll=" + statusLibrary_ + "\r\nVersion=2.5\r\n";
    WriteHostFile(Host(kModelDb), same);
    EXPECT_EQ(InstSyncModelDbEntry(ctx_), 1);
    EXPECT_EQ(Db(), same);
    // An old version brings the entry up to date.
    WriteHostFile(Host(kModelDb), "[Model S]\r\nLoadDll=LS.DLL\r\nResDll=" + statusLibrary_ + "\r\nVersion=1.0\r\n");
    EXPECT_EQ(InstSyncModelDbEntry(ctx_), 1);
    EXPECT_EQ(Db(), "[Model S]\r\nLoadDll=LS.DLL\r\nResDll=" + statusLibrary_ + "\r\nVersion=2.5\r\n");
    WriteModelIni("[Models]\r\n");
    EXPECT_EQ(InstSyncModelDbEntry(ctx_), 0);
}

TEST_F(ModelDbTest, ExpandEntriesThatMayRun)
{
    struct Case {
        const char16_t* entry;
        BOOL safe;
    } cases[] = {
        {u"UNPACK.EXE", TRUE},
        {u"bin\\UNPACK.EXE", TRUE},
        {u"bin/x.exe", TRUE},
        {u"a.b\\c..d.exe", TRUE},
        {u"", FALSE},
        {u"..\\UNPACK.EXE", FALSE},
        {u"bin\\..\\..\\x.exe", FALSE},
        {u"bin/../x.exe", FALSE},
        {u"..", FALSE},
        {u".\\x.exe", FALSE},
        {u"bin\\. .\\x.exe", FALSE},
        {u"bin\\...\\x.exe", FALSE},
        {u"bin\\ \\x.exe", FALSE},
        {u"bin\\  ", FALSE},
        {u"\\UNPACK.EXE", FALSE},
        {u"/x.exe", FALSE},
        {u"C:\\x.exe", FALSE},
        {u"C:x.exe", FALSE},
        {u"\\\\server\\share\\x.exe", FALSE},
        {u"bin\\\\x.exe", FALSE},
        {u"x.exe:stream", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(InstIsExpandEntrySafe(c.entry), c.safe) << U8(c.entry);
    EXPECT_FALSE(InstIsExpandEntrySafe(NULL));
}

TEST_F(ModelDbTest, ExpandProgramsRunInTheirFoldersAndOnlyInsideTheDriverDirectory)
{
    InstallProgram(u"bin\\UNPACKS.EXE");
    InstallProgram(u"UNPACKD.EXE");
    InstallProgram(u"..\\UNPACKX.EXE");  // beside the driver directory: never started
    WriteModelIni("[Expand File]\r\nSystemDirfiles=2\r\nSystemDir1=\r\nSystemDir2=bin\\UNPACKS.EXE\r\n"
                  "DriverDirfiles=4\r\nDriverDir1=..\\UNPACKX.EXE\r\nDriverDir2=" +
                  U8(DriverFile(u"UNPACKD.EXE").c_str()) + "\r\nDriverDir3=\\UNPACKD.EXE\r\nDriverDir4=UNPACKD.EXE\r\n");
    InstRunExpandPrograms(ctx_);
    EXPECT_TRUE(HostExists(u"C:\\Windows\\System32\\UNPACKS.EXE.out"));
    EXPECT_TRUE(HostExists(DriverFile(u"UNPACKD.EXE.out").c_str()));
    EXPECT_FALSE(HostExists(DriverFile(u"bin\\UNPACKS.EXE.out").c_str()));
    EXPECT_FALSE(HostExists(DriverFile(u"UNPACKX.EXE.out").c_str()));
    EXPECT_FALSE(HostExists(u"C:\\Windows\\System32\\UNPACKX.EXE.out"));
    EXPECT_EQ(HostText(DriverFile(u"UNPACKD.EXE.out").c_str()), "");  // started without arguments
}

TEST_F(ModelDbTest, AProgramThatDoesNotEndIsEndedAfterTheLimit)
{
    InstallProgram(u"HANG.EXE");
    InstallProgram(u"UNPACKD.EXE");
    WriteModelIni("[Expand File]\r\nDriverDirfiles=2\r\nDriverDir1=HANG.EXE\r\nDriverDir2=UNPACKD.EXE\r\n");
    InstSetExpandWaitLimit(3000);  // ends the hung one, and gives a loaded machine time to start the next
    auto start = std::chrono::steady_clock::now();
    InstRunExpandPrograms(ctx_);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_TRUE(HostExists(DriverFile(u"UNPACKD.EXE.out").c_str()));  // the next one still ran
    EXPECT_FALSE(HostExists(DriverFile(u"HANG.EXE.out").c_str()));
}

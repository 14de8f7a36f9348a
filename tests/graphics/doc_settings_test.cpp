// The settings of a document: collation, the two fits to the output paper with their save sets
// and the settings record that carries the user's own values, the credential texts kept across
// the refresh, and the job-credential step with the library stand-in present, absent and
// refusing, with the password encoded in secure and plain mode.
#include "device_fixture.h"
#include <string.h>
#include <filesystem>
#include <fstream>
#include "doc_settings.h"
#include "jobcred_encoder.h"
#include "out_channel.h"
#include "devcomm/jobcred_iface.h"
#include "settings/base/static_tables.h"
#include "stream_decode.h"
#include "stream_records.h"
#include "settings/items/item_tables.h"

namespace {

enum {
    OUT_PAPER = 46,
    SCALE_FUNC = 55,
    NUP = 56,
    DUPLEX = 58,
    SORT = 61,
    SCALE_TYPE = 87,
    DUPLEX_TYPE = 94,
    FRONT_FUNC = 348,
    FIT_2A4 = 383,
    BIDIRECT = 710,
    AUTH_MODE = 10354,
};

class DocSettings : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        std::vector<BYTE> info(4096);
        DWORD needed = 0;
        ASSERT_TRUE(GetPrinterDriverW(printer_, NULL, 2, info.data(), (DWORD)info.size(), &needed));
        libDir_ = ((DRIVER_INFO_2W*)info.data())->pDriverPath;
        libDir_.resize(libDir_.rfind(u'\\') + 1);
        // With the application's devmode, which the refresh merges again at every document.
        std::vector<BYTE> dm = DefaultDevmode();
        device_ = Enable((const DEVMODEW*)dm.data());
        ASSERT_NE(device_, nullptr);
        ctx_ = device_->context;
    }
    std::string HostFile(const char16_t* name) { return Host((libDir_ + name).c_str()); }
    void InstallLibrary(bool install)
    {
        std::filesystem::remove(HostFile(u"ZANJC64.DLL"));
        if (install) std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/ZANJC64.DLL", HostFile(u"ZANJC64.DLL"));
    }
    void Configure(const char16_t* key, const char16_t* value)
    {
        ASSERT_TRUE(WritePrivateProfileStringW(u"Library", key, value, (libDir_ + u"ZANJC64.ini").c_str()));
    }
    std::vector<std::string> Journal(const std::string& prefix)
    {
        std::vector<std::string> lines;
        std::ifstream in(HostFile(u"ZANJC64.log"), std::ios::binary);
        for (std::string l; std::getline(in, l);)
            if (l.compare(0, prefix.size(), prefix) == 0) lines.push_back(l);
        return lines;
    }
    // A field the library keeps for the printer, put through the library's own interface.
    void LibrarySet(UINT32 code, const std::u16string& value)
    {
        HMODULE m = LoadLibraryW((libDir_ + u"ZANJC64.DLL").c_str());
        ASSERT_NE(m, nullptr);
        auto get = (JobCredGetInterfaceFn)(void*)GetProcAddress(m, JOBCRED_EXPORT_GET_INTERFACE);
        auto dispose = (JobCredDisposeInterfaceFn)(void*)GetProcAddress(m, JOBCRED_EXPORT_DISPOSE_INTERFACE);
        const JobCredentialOps* ops = NULL;
        UINT64 session = 0;
        ASSERT_EQ(get(JOBCRED_VERSION_517, &ops), 0u);
        ASSERT_EQ(ops->open(u"VPLX Sample", &session), 0u);
        EXPECT_EQ(ops->putField(session, code, JOBCRED_TYPE_TEXT, value.c_str(), (UINT32)(value.size() + 1) * 2), 0u);
        ops->close(session);
        dispose(ops);
        FreeLibrary(m);
        std::filesystem::remove(HostFile(u"ZANJC64.log"));
    }
    std::u16string Text(UINT16 id)
    {
        ItemDescriptor* d = ItemFindById(ctx_, id);
        if (!d) return u"<no item>";
        std::u16string buf(ItemStringCapacity(d) + 1, u'\0');
        ItemGetString(ctx_, d, (LPWSTR)buf.data());
        buf.resize(std::char_traits<char16_t>::length(buf.c_str()));
        return buf;
    }
    void SetText(UINT16 id, const char16_t* text)
    {
        ItemDescriptor* d = ItemFindById(ctx_, id);
        ASSERT_NE(d, nullptr);
        ItemSetString(ctx_, d, text);
    }
    // The context as the application's devmode: the copy the refresh merges again.
    void CopyContextToDevmode()
    {
        ASSERT_NE(device_->devmodeCopy, nullptr);
        const DEVMODEW* dm = (const DEVMODEW*)device_->devmodeCopy;
        memcpy(device_->devmodeCopy, ctx_->values, dm->dmSize + dm->dmDriverExtra);
    }
    // A paper of the automatic paper's fit group other than the automatic paper, and one outside.
    UINT32 GroupPaper(bool inside)
    {
        const UINT32 candidates[] = {8, 12, 3, 267, 268, 66, 270, 271, 269, 9, 1, 11, 5};
        INT32 automatic = ItemGetAutoOutputPaper(ctx_);
        for (UINT32 p : candidates)
            if ((INT32)p != automatic && (TblIsPaperInAutoGroup(ctx_, p) != 0) == inside) return p;
        ADD_FAILURE() << "no paper";
        return 0;
    }
    std::u16string libDir_;
    PDEV* device_ = nullptr;
    DriverContext* ctx_ = nullptr;
};

TEST_F(DocSettings, CollationFollowsTheDevmode)
{
    struct Case {
        bool hasCollate;
        short collate;
        LONG_PTR before, after;
    } cases[] = {
        {false, 1, 1, 0}, {false, 0, 1, 0}, {true, 1, 0, 1}, {true, 0, 1, 1}, {true, 0, 0, 0}, {true, 2, 1, 1},
    };
    DEVMODEW* dm = (DEVMODEW*)ctx_->values;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasCollate << " " << c.collate << " " << c.before);
        Set(device_, FRONT_FUNC, 0);
        Set(device_, SORT, c.before);
        if (c.hasCollate) dm->dmFields |= DM_COLLATE;
        else dm->dmFields &= ~DM_COLLATE;
        dm->dmCollate = c.collate;
        DocAdjustSettings(ctx_);
        EXPECT_EQ(Get(device_, SORT), c.after);
    }
    DocAdjustSettings(NULL);
}

TEST_F(DocSettings, OutputPaperFits)
{
    INT32 automatic = ItemGetAutoOutputPaper(ctx_);
    UINT32 inGroup = GroupPaper(true), outside = GroupPaper(false);
    struct Case {
        const char* name;
        LONG_PTR front, fit2a4, outPaper;
        UINT32 paper;
        LONG_PTR nup, duplex, duplexType, scale, scaleType;
        INT32 set1, set2;  // saved flags afterwards
        bool adjusted;     // item 46 became the automatic paper
        LONG_PTR wantScale, wantType;
    } cases[] = {
        {"fit 1 applies", 0x8, 1, 1024, inGroup, 0, 0, 0, 0, 0, 1, 0, true, 1, 2},
        {"fit 1 with N-up keeps the scaling", 0x8, 1, 1024, inGroup, 1, 0, 0, 0, 0, 1, 0, true, 0, 0},
        {"fit 1 duplex type 4 keeps the scaling", 0x8, 1, 1025, inGroup, 0, 1, 4, 0, 0, 1, 0, true, 0, 0},
        {"fit 1 duplex type 2 scales", 0x8, 1, 1024, inGroup, 0, 1, 2, 0, 0, 1, 0, true, 1, 2},
        {"fit 1 rule off", 0x8, 0, 1024, inGroup, 0, 0, 0, 0, 0, 0, 0, false, 0, 0},
        {"fit 1 fixed output paper", 0x8, 1, 9, inGroup, 0, 0, 0, 0, 0, 0, 0, false, 0, 0},
        {"fit 2 in group", 0x20, 0, 1024, inGroup, 0, 0, 0, 0, 0, 0, 1, true, 1, 1},
        {"fit 2 outside the group", 0x20, 0, 1024, outside, 0, 0, 0, 0, 0, 0, 1, false, 0, 0},
        {"fit 2 fixed scaling kept", 0x20, 0, 1024, inGroup, 0, 0, 0, 1, 3, 0, 1, true, 1, 3},
        {"fit 2 while the rule applies", 0x28, 1, 1024, inGroup, 0, 0, 0, 0, 0, 1, 0, true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocSetSet1Saved(ctx_, 0);
        DocSetSet2Saved(ctx_, 0);
        Set(device_, FRONT_FUNC, c.front);
        Set(device_, FIT_2A4, c.fit2a4);
        Set(device_, ITEM_dmPaperSize, c.paper);
        Set(device_, OUT_PAPER, c.outPaper);
        Set(device_, NUP, c.nup);
        Set(device_, DUPLEX, c.duplex);
        Set(device_, DUPLEX_TYPE, c.duplexType);
        Set(device_, SCALE_FUNC, c.scale);
        Set(device_, SCALE_TYPE, c.scaleType);
        DocAdjustSettings(ctx_);
        EXPECT_EQ(DocSet1Saved(ctx_), c.set1);
        EXPECT_EQ(DocSet2Saved(ctx_), c.set2);
        EXPECT_EQ(Get(device_, OUT_PAPER), c.adjusted ? automatic : c.outPaper);
        EXPECT_EQ(Get(device_, SCALE_FUNC), c.wantScale);
        EXPECT_EQ(Get(device_, SCALE_TYPE), c.wantType);
        // Restoring gives the user's values back exactly when a set was saved.
        DocRestoreSet1(ctx_);
        DocRestoreSet2(ctx_);
        bool saved = c.set1 || c.set2;
        EXPECT_EQ(Get(device_, OUT_PAPER), saved ? c.outPaper : c.adjusted ? automatic : c.outPaper);
        if (saved) {
            EXPECT_EQ(Get(device_, SCALE_FUNC), c.scale);
            EXPECT_EQ(Get(device_, SCALE_TYPE), c.scaleType);
        }
    }
}

// The first page's settings record carries the user's output paper and scaling; the pages are
// drawn with the adjusted ones.
TEST_F(DocSettings, SettingsRecordCarriesTheUsersValues)
{
    WriteHostFile(Host(u"C:\\Windows\\System32\\VX95C124.ini"), "[Output]\n");
    GiveA4Page(device_);
    INT32 automatic = ItemGetAutoOutputPaper(ctx_);
    // Preview printing asked for and the preview companion installed: the settings record is
    // sent.
    HKEY key = NULL;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO\\Calverant\\Preview", 0, NULL, 0, KEY_WRITE, NULL, &key,
                              NULL),
              ERROR_SUCCESS);
    DWORD version = 1;
    ASSERT_EQ(RegSetValueExW(key, u"VERSION", 0, REG_DWORD, (const BYTE*)&version, 4), ERROR_SUCCESS);
    RegCloseKey(key);
    Set(device_, FRONT_FUNC, 0x100);
    Set(device_, 243, 0);
    Set(device_, 601, 1);
    CopyContextToDevmode();
    SURFOBJ so = {};
    so.dhpdev = (DHPDEV)device_;
    ASSERT_TRUE(DrvStartDoc(&so, (LPWSTR)u"Fit", 71));
    ASSERT_EQ(device_->sendSettingsBlob, 1u);
    // The document's adjustment, on a paper of the automatic paper's fit group (the model's
    // papers of the group are not the merge's to keep, so the items are set after it).
    Set(device_, FRONT_FUNC, 0x8 | 0x100);
    Set(device_, FIT_2A4, 1);
    Set(device_, ITEM_dmPaperSize, GroupPaper(true));
    Set(device_, OUT_PAPER, 1024);
    Set(device_, NUP, 0);
    Set(device_, DUPLEX, 0);
    Set(device_, SCALE_FUNC, 0);
    Set(device_, SCALE_TYPE, 0);
    DocAdjustSettings(ctx_);
    ASSERT_EQ(DocSet1Saved(ctx_), 1);
    ASSERT_EQ(Get(device_, OUT_PAPER), automatic);
    ASSERT_TRUE(DrvStartPage(&so));
    // After the record the document's adjustment holds again.
    EXPECT_EQ(Get(device_, OUT_PAPER), automatic);
    EXPECT_EQ(Get(device_, SCALE_FUNC), 1);
    EXPECT_EQ(Get(device_, SCALE_TYPE), 2);
    EXPECT_EQ(DocSet1Saved(ctx_), 0);
    ASSERT_TRUE(DrvSendPage(&so));
    ASSERT_TRUE(DrvEndDoc(&so, 0));

    StreamDecoded d;
    std::string bytes = ReadHostFile(Host(u"C:\\Windows\\System32\\spool\\PRINTERS\\00071.PRN"));
    ASSERT_TRUE(StreamDecode((const uint8_t*)bytes.data(), bytes.size(), &d));
    const StreamOuterRecord* settings = nullptr;
    for (auto& r : d.outer)
        if (r.type == STREAM_REC_SETTINGS) settings = &r;
    ASSERT_NE(settings, nullptr);
    // Read the record's items through a context holding it.
    std::vector<BYTE> saved((BYTE*)ctx_->values, (BYTE*)ctx_->values + settings->payload.size());
    memcpy(ctx_->values, settings->payload.data(), settings->payload.size());
    EXPECT_EQ(Get(device_, OUT_PAPER), 1024);
    EXPECT_EQ(Get(device_, SCALE_FUNC), 0);
    EXPECT_EQ(Get(device_, SCALE_TYPE), 0);
    memcpy(ctx_->values, saved.data(), saved.size());
}

// Around the settings record "the per-document adjustments of the output paper are undone ...
// (with item 348 bit 0x8 the first saved set, with bit 0x20 the second saved set is put back) ...
// then the adjustments are made again": a document that asked for neither fit keeps its output
// paper, also where the second fit would change it (a paper of the automatic paper's group and
// output paper 1024).
TEST_F(DocSettings, SettingsRecordMakesOnlyTheFitsTheDocumentAskedFor)
{
    WriteHostFile(Host(u"C:\\Windows\\System32\\VX95C124.ini"), "[Output]\n");
    GiveA4Page(device_);
    HKEY key = NULL;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO\\Calverant\\Preview", 0, NULL, 0, KEY_WRITE, NULL, &key,
                              NULL),
              ERROR_SUCCESS);
    DWORD version = 1;
    ASSERT_EQ(RegSetValueExW(key, u"VERSION", 0, REG_DWORD, (const BYTE*)&version, 4), ERROR_SUCCESS);
    RegCloseKey(key);
    Set(device_, FRONT_FUNC, 0x100);
    Set(device_, 243, 0);
    Set(device_, 601, 1);
    CopyContextToDevmode();
    SURFOBJ so = {};
    so.dhpdev = (DHPDEV)device_;
    ASSERT_TRUE(DrvStartDoc(&so, (LPWSTR)u"NoFit", 72));
    ASSERT_EQ(device_->sendSettingsBlob, 1u);
    Set(device_, FIT_2A4, 0);
    Set(device_, ITEM_dmPaperSize, GroupPaper(true));
    Set(device_, OUT_PAPER, 1024);
    Set(device_, NUP, 0);
    Set(device_, DUPLEX, 0);
    Set(device_, SCALE_FUNC, 0);
    Set(device_, SCALE_TYPE, 0);
    DocAdjustSettings(ctx_);
    ASSERT_EQ(Get(device_, OUT_PAPER), 1024);
    ASSERT_TRUE(DrvStartPage(&so));
    EXPECT_EQ(Get(device_, OUT_PAPER), 1024);
    EXPECT_EQ(Get(device_, SCALE_FUNC), 0);
    EXPECT_EQ(Get(device_, SCALE_TYPE), 0);
    EXPECT_EQ(DocSet1Saved(ctx_), 0);
    EXPECT_EQ(DocSet2Saved(ctx_), 0);
    ASSERT_TRUE(DrvSendPage(&so));
    ASSERT_TRUE(DrvEndDoc(&so, 0));
}

// Credential texts survive the refresh up to their lengths, whatever the devmode copy holds.
TEST_F(DocSettings, CredentialTextsKeptAcrossTheRefresh)
{
    struct Case {
        UINT16 id;
        const char16_t* value;
        size_t limit;
    } cases[] = {
        {203, u"12345678", 8},  {203, u"123456789", 8}, {202, u"uid", 8},  {204, u"Owner Name 16chr", 16},
        {206, u"Document", 16}, {207, u"9999", 8},      {208, u"0000", 8}, {231, u"0123456789", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.id << " "
                     << (const char*)std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)).c_str());
        SetText(c.id, u"");
        CopyContextToDevmode();
        SetText(c.id, c.value);
        std::u16string stored = Text(c.id);
        ASSERT_TRUE(DocRefreshSettings(ctx_, device_->devmodeCopy, 0x20008, device_->printer, 0));
        EXPECT_EQ(Text(c.id), stored.size() <= c.limit ? stored : u"");
    }
    // The telephone line is put back in any case.
    Set(device_, 232, 0);
    CopyContextToDevmode();
    Set(device_, 232, 3);
    DocRefreshSettings(ctx_, device_->devmodeCopy, 0x20008, device_->printer, 0);
    EXPECT_EQ(Get(device_, 232), 3);
    EXPECT_EQ(Get(device_, 561), 1);
}

TEST_F(DocSettings, BiDirectFromPrinterData)
{
    struct Case {
        bool hasValue;
        DWORD value;
        LONG_PTR want;
    } cases[] = {{false, 0, 0}, {true, 1, 1}, {true, 2, 0}, {true, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.hasValue)
            ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"BidiFlag", REG_DWORD, (LPBYTE)&c.value, 4), (DWORD)ERROR_SUCCESS);
        else DeletePrinterDataW(printer_, (LPWSTR)u"BidiFlag");
        Set(device_, BIDIRECT, 1 - c.want);
        DocRefreshBiDirect(ctx_);
        EXPECT_EQ(Get(device_, BIDIRECT), c.want);
    }
}

TEST_F(DocSettings, JobCredentialStep)
{
    struct Case {
        const char* name;
        bool install;
        const char16_t* key;
        const char16_t* value;
        INT32 fetched;
        bool stored;
        size_t disposed;  // tables given back over both runs
    } cases[] = {
        {"absent", false, nullptr, nullptr, 0, false, 0},       {"present", true, nullptr, nullptr, 1, true, 4},
        {"no version", true, u"Versions", u"516", 0, false, 0}, {"no table", true, u"NoTable", u"1", 0, false, 0},
        {"no encoder", true, u"NoEncoder", u"1", 0, false, 2},  {"refused connection", true, u"FailOpen", u"5", 0, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallLibrary(true);
        std::filesystem::remove(HostFile(u"ZANJC64.ini"));
        LibrarySet(1, u"4711");
        LibrarySet(2, u"Owner");
        LibrarySet(4, u"user7");
        LibrarySet(5, u"Report");
        InstallLibrary(c.install);
        if (c.key) Configure(c.key, c.value);
        SetText(203, u"1");
        SetText(204, u"");
        SetText(202, u"");
        EXPECT_EQ(JobCredFetch(ctx_, device_->printer, 0, DOC_JOBCRED_MASK), c.fetched);
        EXPECT_EQ(JobCredStep(ctx_, device_->printer, 0), 1);
        EXPECT_EQ(Text(203), c.stored ? u"4711" : u"1");
        EXPECT_EQ(Text(204), c.stored ? u"Owner" : u"");
        EXPECT_EQ(Text(202), c.stored ? u"user7" : u"");
        if (c.install) {
            // Every table handed out is given back, every connection opened closed.
            EXPECT_EQ(Journal("dispose").size(), c.disposed);
            EXPECT_EQ(Journal("close").size(), c.stored ? 2u : 0u);
            EXPECT_EQ(Journal("open").size(), c.stored || c.disposed == 4 ? 2u : 0u);
        }
    }
}

TEST_F(DocSettings, PasswordEncodedBySecureMode)
{
    struct Case {
        const char* name;
        bool hasValue;
        DWORD value;
        const char* firstMode;
        size_t params;
    } cases[] = {
        {"secure", true, 1, "enc-open mode=2", 1},
        {"plain", true, 0, "enc-open mode=4", 0},
        {"no value", false, 0, "enc-open mode=4", 0},
    };
    std::u16string encoded[3];
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallLibrary(true);
        std::filesystem::remove(HostFile(u"ZANJC64.ini"));
        LibrarySet(9, u"alice");
        LibrarySet(10, u"secret");
        LibrarySet(11, u"net");
        Configure(u"CardAuth", u"1");
        if (c.hasValue)
            ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"AuthenticationSecureMode", REG_DWORD, (LPBYTE)&c.value, 4),
                      (DWORD)ERROR_SUCCESS);
        else DeletePrinterDataW(printer_, (LPWSTR)u"AuthenticationSecureMode");
        Set(device_, AUTH_MODE, 1);
        SetText(1113, u"");
        ASSERT_EQ(JobCredFetch(ctx_, device_->printer, 0, DOC_JOBCRED_MASK), 1);
        EXPECT_EQ(Text(1112), u"alice");
        EXPECT_EQ(Text(1114), u"net");
        std::vector<std::string> opens = Journal("enc-open");
        ASSERT_EQ(opens.size(), 2u);
        EXPECT_EQ(opens[0].substr(0, 15), c.firstMode);
        EXPECT_EQ(opens[1].substr(0, 15), "enc-open mode=1");
        std::vector<std::string> params = Journal("enc-param");
        ASSERT_EQ(params.size(), c.params);
        if (c.params) { EXPECT_EQ(params[0], "enc-param 256 user=5 key=3 -> 0x0"); }
        EXPECT_EQ(Journal("enc-close").size(), 2u);
        EXPECT_EQ(Journal("dispose encoder").size(), 1u);
        encoded[i] = Text(1113);
        EXPECT_EQ(encoded[i].size(), 6u);
        EXPECT_NE(encoded[i], u"secret");
        i++;
    }
    // The parameters change the result; both plain runs agree.
    EXPECT_NE(encoded[0], encoded[1]);
    EXPECT_EQ(encoded[1], encoded[2]);
}

// A user name or password with characters the filter refuses is not taken; a refused password
// clears the user name again.
TEST_F(DocSettings, AuthenticationTextFilter)
{
    EXPECT_TRUE(JobCredCheckText(u"alice", 9));
    EXPECT_TRUE(JobCredCheckText(u"", 10));
    InstallLibrary(true);
    LibrarySet(9, u"alice");
    LibrarySet(10, std::u16string(130, u'x'));
    LibrarySet(11, u"net");
    Configure(u"CardAuth", u"1");
    Set(device_, AUTH_MODE, 1);
    SetText(1112, u"old");
    SetText(1113, u"old");
    ASSERT_EQ(JobCredFetch(ctx_, device_->printer, 0, DOC_JOBCRED_MASK), 1);
    EXPECT_EQ(Text(1112), u"");
    EXPECT_EQ(Text(1113), u"");
    EXPECT_TRUE(Journal("enc-open").empty());
}

}  // namespace

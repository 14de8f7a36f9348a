// Fixture of the job-credential and user-code tests.
#include "jobcred_fixture.h"
#include "session/ctx_open.h"
#include <filesystem>
#include <fstream>
#include <sstream>

// The host path of a file of the folder.
static std::string HostPath(const std::u16string& dir, const char16_t* name)
{
    char buf[4096];
    DWORD n = PlatMapPathToHost((dir + name).c_str(), buf, sizeof buf);
    return n ? std::string(buf, n) : std::string();
}

std::u16string JobCredLibraryDir(HANDLE printer)
{
    std::vector<BYTE> info(4096);
    DWORD needed = 0;
    if (!GetPrinterDriverW(printer, NULL, 2, info.data(), (DWORD)info.size(), &needed)) return u"";
    std::u16string dir = ((DRIVER_INFO_2W*)info.data())->pDriverPath;
    dir.resize(dir.rfind(u'\\') + 1);
    return dir;
}

void JobCredInstallLibrary(const std::u16string& dir, bool install)
{
    std::string target = HostPath(dir, u"ZANJC64.DLL");
    ASSERT_FALSE(target.empty());
    std::filesystem::remove(target);
    if (install) std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/ZANJC64.DLL", target);
}

std::vector<std::string> JobCredJournal(const std::u16string& dir)
{
    std::vector<std::string> lines;
    std::ifstream in(HostPath(dir, u"ZANJC64.log"), std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void JobCredClearJournal(const std::u16string& dir) { std::filesystem::remove(HostPath(dir, u"ZANJC64.log")); }

void JobCredTest::SetUp()
{
    DevmodeTest::SetUp();
    libDir_ = JobCredLibraryDir(printer_);
    ASSERT_FALSE(libDir_.empty());
    InstallLibrary(true);
    ctx_ = Open(0);
    ASSERT_NE(ctx_, nullptr);
}

void JobCredTest::TearDown()
{
    if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
    ctx_ = nullptr;
    DevmodeTest::TearDown();
}

void JobCredTest::InstallLibrary(bool install) { JobCredInstallLibrary(libDir_, install); }

void JobCredTest::Configure(const char16_t* key, const char16_t* value)
{
    ASSERT_TRUE(WritePrivateProfileStringW(u"Library", key, value, File(u"ZANJC64.ini").c_str()));
}

// The test's own client of the library: loaded for one call, as the driver does.
struct LibraryClient {
    HMODULE module = NULL;
    const JobCredentialOps* ops = NULL;
    JobCredDisposeInterfaceFn dispose = NULL;
    UINT64 session = 0;
    explicit LibraryClient(const std::u16string& path, const char16_t* printer)
    {
        module = LoadLibraryW(path.c_str());
        if (!module) return;
        auto get = (JobCredGetInterfaceFn)(void*)GetProcAddress(module, JOBCRED_EXPORT_GET_INTERFACE);
        dispose = (JobCredDisposeInterfaceFn)(void*)GetProcAddress(module, JOBCRED_EXPORT_DISPOSE_INTERFACE);
        if (get && get(JOBCRED_VERSION_517, &ops) == 0 && ops) ops->open(printer, &session);
    }
    ~LibraryClient()
    {
        if (session) ops->close(session);
        if (ops && dispose) dispose(ops);
        if (module) FreeLibrary(module);
    }
};

void JobCredTest::LibrarySet(UINT32 code, const std::u16string& value)
{
    // The client's own calls do not belong in the journal of the driver's calls.
    std::string journal = ReadHostFile(Host(File(u"ZANJC64.log").c_str()));
    {
        LibraryClient c(File(u"ZANJC64.DLL"), u"VPLX Test");
        ASSERT_NE(c.session, 0u);
        ASSERT_EQ(c.ops->putField(c.session, code, JOBCRED_TYPE_TEXT, value.c_str(), (UINT32)(value.size() + 1) * 2), 0u);
    }
    WriteHostFile(Host(File(u"ZANJC64.log").c_str()), journal);
}

void JobCredTest::LibraryDrop(UINT32 code)
{
    std::string journal = ReadHostFile(Host(File(u"ZANJC64.log").c_str()));
    {
        LibraryClient c(File(u"ZANJC64.DLL"), u"VPLX Test");
        ASSERT_NE(c.session, 0u);
        c.ops->dropField(c.session, code);
    }
    WriteHostFile(Host(File(u"ZANJC64.log").c_str()), journal);
}

std::u16string JobCredTest::LibraryGet(UINT32 code)
{
    std::string journal = ReadHostFile(Host(File(u"ZANJC64.log").c_str()));
    std::u16string out = u"<none>";
    {
        // Read with the library's normal behaviour, whatever the test configured.
        std::string ini = ReadHostFile(Host(File(u"ZANJC64.ini").c_str()));
        std::filesystem::remove(Host(File(u"ZANJC64.ini").c_str()));
        LibraryClient c(File(u"ZANJC64.DLL"), u"VPLX Test");
        UINT32 state = 0, needed = 0;
        if (c.session && c.ops->getFieldState(c.session, code, &state) == 0 && (state & 1)) {
            std::vector<char16_t> buf(2048);
            if (c.ops->getField(c.session, code, JOBCRED_TYPE_TEXT, buf.data(), 4096, &needed) == 0) out = buf.data();
        } else if (c.session) {
            out = u"<none>";
        }
        if (!ini.empty()) WriteHostFile(Host(File(u"ZANJC64.ini").c_str()), ini);
    }
    WriteHostFile(Host(File(u"ZANJC64.log").c_str()), journal);
    return out;
}

std::vector<std::string> JobCredTest::Journal() { return JobCredJournal(libDir_); }

void JobCredTest::ClearJournal() { JobCredClearJournal(libDir_); }

std::vector<std::string> JobCredTest::JournalLines(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& l : Journal())
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

std::string JobCredTest::Text(UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx_, id);
    if (!d) return "<no item>";
    std::vector<WCHAR> buf(ItemStringCapacity(d) + 1);
    ItemGetString(ctx_, d, buf.data());
    return U8(buf.data());
}

void JobCredTest::SetText(UINT16 id, const char16_t* text)
{
    ItemDescriptor* d = ItemFindById(ctx_, id);
    ASSERT_NE(d, nullptr) << id;
    ASSERT_NE(ItemSetString(ctx_, d, text), nullptr) << id;
}

bool JobCredTest::BindingEmpty()
{
    JobCredentialBinding& b = *JobCredGetBinding(ctx_);
    return !b.module && !b.session && !b.getInterface && !b.disposeInterface && !b.ops;
}

// Fuzz target of the copies into a user's own settings file: the move out of the LocalLow folder
// (whose files a low-integrity process may write) and the copy of a new connection's common
// lists. The input has four parts (fuzz/model_printer.h): the LocalLow copy of the user settings
// file, the common user settings file, a list entry file (written as "p.vsd" in the LocalLow
// "_vplx" folder and as "C:\fuzz\a.vsp") and a bundle (as "b.vsb" there and "C:\fuzz\b.vsb").
// In every part "%LOW%" stands for the LocalLow "_vplx" folder, "%USER%" for the per-user
// directory, "%P%" for the printer's section and "%L%" for the language section, so that inputs
// do not depend on the root. Each run starts without the per-user file. The answers stay in
// range, a completed move is marked and done once (a second run changes no byte), and the named
// mutex is free afterwards.
#include "model_printer.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/language.h"
#include "settings/base/util.h"
#include "install/inst_connection_copy.h"
#include "install/inst_locallow.h"
#include "install/inst_csr.h"
#include "install/inst_stamps.h"

namespace {
using fuzzprinter::Check;

struct Paths {
    PRINTER_INFO_2W* info;
    std::u16string user, common, low;
    std::string lowText, userText, section, language;
};

std::string Narrow(const std::u16string& s)
{
    char buf[1024];
    UtilWideToAnsi(buf, s.c_str(), sizeof buf);
    return buf;
}

std::string Substitute(std::string text, const Paths& p)
{
    const std::pair<const char*, const std::string*> marks[] = {{"%LOW%", &p.lowText},
                                                                {"%USER%", &p.userText},
                                                                {"%P%", &p.section},
                                                                {"%L%", &p.language}};
    for (const auto& m : marks)
        for (size_t at = 0; (at = text.find(m.first, at)) != std::string::npos; at += m.second->size())
            text.replace(at, strlen(m.first), *m.second);
    return text;
}

const Paths& Setup()
{
    static Paths p = [] {
        Paths r;
        HANDLE printer = fuzzprinter::Printer();
        r.info = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
        Check(r.info != NULL);
        WCHAR path[MAX_PATH];
        Check(InstUserIniPath(printer, r.info, INST_FILE_PER_USER, path) != FALSE);
        r.user = path;
        Check(InstUserIniPath(printer, r.info, INST_FILE_COMMON, path) != FALSE);
        r.common = path;
        Check(LocGetLocalLowDir(path, MAX_PATH) == 1);
        r.low = std::u16string(path) + u"\\_vplx\\";
        r.lowText = Narrow(r.low.substr(0, r.low.size() - 1));
        r.userText = Narrow(r.user.substr(0, r.user.rfind(u'\\')));
        WCHAR section[261];
        Check(InstPrinterSection(printer, r.info, section) != FALSE);
        r.section = Narrow(section);
        LPCWSTR language = TblHelpLanguageCodeOfFile(printer);
        r.language = language ? Narrow(language) : "";
        return r;
    }();
    return p;
}

std::string Bytes(const std::u16string& file)
{
    std::string host = fuzzprinter::HostPath(file.c_str());
    FILE* f = fopen(host.c_str(), "rb");
    if (!f) return "<no file>";
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Paths& p = Setup();
    HANDLE printer = fuzzprinter::Printer();
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 4);
    for (std::string& part : parts) part = Substitute(part, p);
    std::u16string lowIni = p.low + p.user.substr(p.user.rfind(u'\\') + 1);
    fuzzprinter::RemoveFile(p.user.c_str());
    fuzzprinter::WriteFileBytes(lowIni.c_str(), parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(p.common.c_str(), parts[1].data(), parts[1].size());
    fuzzprinter::WriteFileBytes((p.low + u"p.vsd").c_str(), parts[2].data(), parts[2].size());
    fuzzprinter::WriteFileBytes(u"C:\\fuzz\\a.vsp", parts[2].data(), parts[2].size());
    fuzzprinter::WriteFileBytes((p.low + u"b.vsb").c_str(), parts[3].data(), parts[3].size());
    fuzzprinter::WriteFileBytes(u"C:\\fuzz\\b.vsb", parts[3].data(), parts[3].size());

    INT32 moved = InstCorrectLocalLow(printer, p.info);
    Check(moved == 0 || moved == 1);
    if (moved == 1) {
        WCHAR section[261];
        UtilAnsiToWide(section, p.section.c_str(), 261);
        Check(GetPrivateProfileIntW(section, u"LocalLowCorrectDone", 0, p.user.c_str()) == 1);
        std::string once = Bytes(p.user);
        Check(InstCorrectLocalLow(printer, p.info) == 1);
        Check(Bytes(p.user) == once);
    }
    INT32 copied = InstCorrectConnectionIni(printer, p.info, NULL);
    Check(copied == 0 || copied == 1);
    Check(InstTakeMutex() != FALSE);
    InstReleaseMutexAfterReading();
    return 0;
}

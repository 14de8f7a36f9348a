// Fixture of the application-interface tests that read the shipped model (models/) as a new
// printer has it: the shipped description and model INI in the driver directory with the
// default settings bundle and the extra file the INI lists, the printer's initialisation as the
// spooler's printer event runs it for a new queue (the model's watermarks, presets and quality
// set reach the printer's user settings file), then handles of the interface at version 16;
// helpers that install an option in the printer's data (as the installed-options page keeps it)
// and read a setting of a handle.
#pragma once
#include "exc_fixture.h"
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string.h>
#include <string>
#include <vector>
#include "api_caps.h"
#include "api_entry.h"
#include "api_status.h"
#include "api_status_int.h"
#include "install/inst_worker.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"

class ShippedApiTest : public ExcTest {
public:
    typedef std::vector<BYTE> Bytes;
    // The text of a file of the shipped model.
    static std::string ModelFile(const char* name)
    {
        std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The shipped model INI, its default settings bundle and the extra file it lists beside the
    // driver's files, as a driver install puts them (the fixture installs the driver without
    // them); then the printer's initialisation, once.
    void Initialise()
    {
        if (initialised_) return;
        WriteModelIni(ModelFile("VX95D172.ini"));
        InstallNotificationModule("Capability=3\r\n");
        for (const char* f : {"VX95D173.vsb", "VX95D174.vsc", "VX95D175.txt"}) {
            std::u16string path = DriverDir() + std::u16string(f, f + strlen(f));
            WriteHostFile(Host(path.c_str()), ModelFile(f));
        }
        EXPECT_EQ(InstInitializePrinter(printer_, NULL, INST_TYPE_INITIALIZE, NULL, NULL), 1);
        initialised_ = true;
    }
    // The print-notification module this model's driver carries, in the system directory, with
    // its answers (the stand-in's "[Notification]" keys); NULL takes it off the machine.
    void InstallNotificationModule(const char* answers)
    {
        const std::string sys = Host(u"C:\\Windows\\System32");
        if (!answers) {
            std::remove((sys + "/ZIRADev.dll").c_str());
            std::remove((sys + "/ZIRADev.ini").c_str());
            return;
        }
        WriteHostFile(sys + "/ZIRADev.dll", ReadHostFile(std::string(VPLX_BIN_DIR) + "/ZIRADev.dll"));
        WriteHostFile(sys + "/ZIRADev.ini", std::string("[Notification]\r\n") + answers);
    }
    // A new handle at version 16 of the initialised printer (the caller disables it); 0 when a
    // step fails.
    ApiHandle Enable()
    {
        Initialise();
        ApiCheckVersion("VPLX Sample");
        INT32 rec[6] = {24, 16, 0, 0, 0, 0};
        ApiInit(1, rec);
        ApiHandle h = ApiEnable("VPLX Sample");
        EXPECT_NE(h, 0u);
        return h;
    }
    // The fixture's own handle, disabled at the end of the test.
    ApiHandle EnableShipped()
    {
        handle_ = Enable();
        return handle_;
    }
    // An installed option as the printer's data holds it (a bit item: 4 bytes, 0 or 1).
    void InstallOption(const char16_t* name, BYTE on = 1)
    {
        Initialise();
        const BYTE v[4] = {on, 0, 0, 0};
        ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)name, REG_BINARY, (BYTE*)v, sizeof v), (DWORD)ERROR_SUCCESS);
    }
    static LONG_PTR Stored(ApiHandle h, UINT16 item) { return ItemGetStoredValueById(ApiContextOf(h), item, NULL); }
    // A list answer of a capability, asked twice as an application does.
    static std::vector<UINT32> List(ApiHandle h, UINT32 id)
    {
        INT32 n = ApiGetCaps(h, id, NULL);
        std::vector<UINT32> v(n > 0 ? (size_t)n : 0);
        if (n > 0) { EXPECT_EQ(ApiGetCaps(h, id, v.data()), n) << "capability " << id; }
        return v;
    }
    // A 32-byte value record (version 1): value, second, third value and switch.
    static Bytes Value(UINT32 value, UINT32 second = 0, UINT32 third = 0, UINT32 sw = 0)
    {
        Bytes r(32, 0);
        RecPutU32(r.data(), 0, 1);
        RecPutU32(r.data(), 4, value);
        RecPutU32(r.data(), 8, second);
        RecPutU32(r.data(), 12, third);
        RecPutU32(r.data(), API_REC_OFF_SWITCH, sw);
        return r;
    }
    void TearDown() override
    {
        if (handle_) ApiDisable(handle_);
        handle_ = 0;
        ExcTest::TearDown();
    }
    ApiHandle handle_ = 0;

private:
    bool initialised_ = false;
};

// Fixture of the application-interface tests on the shipped model as a new printer has it: the
// model INI installed beside the driver, the printer initialised as the spooler's printer event
// does it, and a handle of the interface at version 16; helpers that install an option in the
// printer's data (as the installed-options page keeps it) and read a setting of a handle.
#pragma once
#include "exc_fixture.h"
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "api_caps.h"
#include "api_status.h"
#include "api_status_int.h"
#include "install/inst_worker.h"
#include "settings/items.h"
#include "settings/tables/item_ids.h"

class ShippedApiTest : public ExcTest {
public:
    typedef std::vector<BYTE> Bytes;
    // The printer's initialisation, once (it stores the model's defaults into the printer's data).
    void Initialise()
    {
        if (initialised_) return;
        std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D172.ini", std::ios::binary);
        WriteModelIni(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        EXPECT_EQ(InstInitializePrinter(printer_, NULL, INST_TYPE_INITIALIZE, NULL, NULL), 1);
        initialised_ = true;
    }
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
        if (n > 0) EXPECT_EQ(ApiGetCaps(h, id, v.data()), n) << "capability " << id;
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

private:
    bool initialised_ = false;
};

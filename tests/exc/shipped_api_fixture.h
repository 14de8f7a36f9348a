// Fixture of the application-interface tests on the shipped model (models/): the model INI
// beside the driver's files, the printer's initialisation as the spooler's printer event runs it
// for a new queue, then a handle of the interface at version 16.
#pragma once
#include "exc_fixture.h"
#include <fstream>
#include <iterator>
#include <string>
#include "api_entry.h"
#include "install/inst_worker.h"
#include "settings/items.h"

class ShippedApiTest : public ExcTest {
public:
    ApiHandle Enable()
    {
        // The fixture installs the driver's files without the model INI; the shipped one goes
        // beside them, as a driver install puts it.
        std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D172.ini", std::ios::binary);
        WriteModelIni(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        EXPECT_EQ(InstInitializePrinter(printer_, NULL, INST_TYPE_INITIALIZE, NULL, NULL), 1);
        ApiCheckVersion("VPLX Sample");
        INT32 rec[6] = {24, 16, 0, 0, 0, 0};
        ApiInit(1, rec);
        ApiHandle h = ApiEnable("VPLX Sample");
        EXPECT_NE(h, 0u);
        return h;
    }
    static LONG_PTR Stored(ApiHandle h, UINT16 item) { return ItemGetStoredValueById(ApiContextOf(h), item, NULL); }
};

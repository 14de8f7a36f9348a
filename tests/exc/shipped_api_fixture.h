// Fixture of the application-interface tests that read the shipped model (models/) as a new
// printer has it: the shipped description and model INI in the driver directory, the printer's
// initialisation as the spooler's printer event runs it for a new queue (the model's
// watermarks, presets and quality set reach the printer's user settings file), then one handle
// of the interface at version 16.
#pragma once
#include "exc_fixture.h"
#include <fstream>
#include <iterator>
#include <string.h>
#include <string>
#include "api_entry.h"
#include "install/inst_worker.h"

class ShippedApiTest : public ExcTest {
public:
    // The text of a file of the shipped model.
    static std::string ModelFile(const char* name)
    {
        std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The shipped model INI, its default settings bundle and the extra file it lists beside the
    // driver's files, as a driver install puts them (the fixture installs the driver without
    // them); the printer's initialisation; then a handle at version 16. 0 when a step fails.
    ApiHandle EnableShipped()
    {
        WriteModelIni(ModelFile("VX95D172.ini"));
        for (const char* f : {"VX95D173.vsb", "VX95D174.vsc", "VX95D175.txt"}) {
            std::u16string path = DriverDir() + std::u16string(f, f + strlen(f));
            WriteHostFile(Host(path.c_str()), ModelFile(f));
        }
        EXPECT_EQ(InstInitializePrinter(printer_, NULL, INST_TYPE_INITIALIZE, NULL, NULL), 1);
        ApiCheckVersion("VPLX Sample");
        INT32 rec[6] = {24, 16, 0, 0, 0, 0};
        ApiInit(1, rec);
        handle_ = ApiEnable("VPLX Sample");
        EXPECT_NE(handle_, 0u);
        return handle_;
    }
    void TearDown() override
    {
        if (handle_) ApiDisable(handle_);
        handle_ = 0;
        ExcTest::TearDown();
    }
    ApiHandle handle_ = 0;
};

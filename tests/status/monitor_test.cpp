// The library as the status monitor uses it: loaded with LoadLibraryW, every export bound with
// GetProcAddress, one round of query, answer, status text and picture.
#include "status_fixture.h"

namespace {
// The pointers lead into the module that SetUp() loads and are valid only until TearDown() frees
// it.
struct Exports {
    PFN_PatPMInfoToPrnInfoEx pmInfoToPrnInfoEx;
    PFN_PatPrnInfoExToPrnInfo prnInfoExToPrnInfo;
    PFN_PatCreateQueryInfo createQueryInfo;
    PFN_PatCreateEmulUniqQueryInfo createEmulUniqQueryInfo;
    PFN_PatSetCentroDataTo setCentroDataTo;
    PFN_PatGetDllVersion getDllVersion;
    PFN_PatSetLocale setLocale;
    PFN_PatGetDeviceName getDeviceName;
    PFN_PatGetPeripheralProfile getPeripheralProfile;
    PFN_PatGetStatusString getStatusString;
    PFN_PatGetStatusHelpFileName getStatusHelpFileName;
    PFN_PatLoadBitmap loadBitmap;
    PFN_PatLoadDIBitmap loadDIBitmap;
    PFN_PatCreateBitmapInfo createBitmapInfo;
    PFN_PatDisposeBitmapInfo disposeBitmapInfo;
    PFN_PatGetPalette getPalette;
};

class MonitorTest : public StatusTest {
protected:
    // A failed ASSERT_ leaves SetUp() at once. GoogleTest then skips the test body but still runs
    // TearDown(), which is why that checks module for null.
    void SetUp() override
    {
        StatusTest::SetUp();
        module = LoadLibraryW(u"kolstat64.dll");
        ASSERT_NE(module, nullptr) << GetLastError();
// Looks up one export and casts it to the type of its field. The compiler can't check that name
// and field belong together: a wrong pairing would bind without complaint and call a function
// through the wrong signature. The macro expands to two statements and brings its own semicolon,
// so it can't serve as the body of an if without braces.
#define BIND(field, name)                                                                                 \
    x.field = reinterpret_cast<decltype(x.field)>(reinterpret_cast<void*>(GetProcAddress(module, name))); \
    ASSERT_NE(x.field, nullptr) << name;
        BIND(pmInfoToPrnInfoEx, "PatPMInfoToPrnInfoEx")
        BIND(prnInfoExToPrnInfo, "PatPrnInfoExToPrnInfo")
        BIND(createQueryInfo, "PatCreateQueryInfo")
        BIND(createEmulUniqQueryInfo, "PatCreateEmulUniqQueryInfo")
        BIND(setCentroDataTo, "PatSetCentroDataTo")
        BIND(getDllVersion, "PatGetDllVersion")
        BIND(setLocale, "PatSetLocale")
        BIND(getDeviceName, "PatGetDeviceName")
        BIND(getPeripheralProfile, "PatGetPeripheralProfile")
        BIND(getStatusString, "PatGetStatusString")
        BIND(getStatusHelpFileName, "PatGetStatusHelpFileName")
        BIND(loadBitmap, "PatLoadBitmap")
        BIND(loadDIBitmap, "PatLoadDIBitmap")
        BIND(createBitmapInfo, "PatCreateBitmapInfo")
        BIND(disposeBitmapInfo, "PatDisposeBitmapInfo")
        BIND(getPalette, "PatGetPalette")
#undef BIND
    }
    // Undoes SetUp() in reverse: the module goes first, then the base fixture.
    void TearDown() override
    {
        if (module) { EXPECT_TRUE(FreeLibrary(module)); }
        StatusTest::TearDown();
    }
    HMODULE module = nullptr;
    Exports x{};
};

TEST_F(MonitorTest, OneRoundOfQueryAnswerTextAndPicture)
{
    // The locale stays in force for later calls, so it is set before any text is compared. "en"
    // here and "DE" below show that either case is accepted.
    ASSERT_TRUE(x.setLocale("en"));
    // The port monitor reports the machine and its state.
    CHAR model[] = "Brisel TQ C930DN", sys[] = "V1.02", maker[] = "ZANDO";
    // The record holds pointers to these local arrays, which therefore have to outlive the
    // conversion call.
    PMDeviceRecord device{model, sys, 128u * 1024 * 1024, 0, maker};
    PMInfoH h{};
    h.device = &device;
    Record printer, status;
    // Two records are filled from the port monitor's data: printer from the 'h' structure, which
    // describes the machine, and status from the 'd' structure, which carries the status bits.
    ASSERT_TRUE(x.pmInfoToPrnInfoEx(0x8000, &h, 'h', 1, printer.get()));
    DWORD bits = 1;
    PMInfoD d{};
    d.statusBits = &bits;
    ASSERT_TRUE(x.pmInfoToPrnInfoEx(1, &d, 'd', 1 | 2, status.get()));

    // The query goes to the printer; the answer comes back with the query as child 1.
    QueryInfo* query = x.createQueryInfo(printer.get(), 2, 2 | 4 | 8 | 0x10);
    ASSERT_NE(query, nullptr);
    const std::string sent = NodeText(Child(query, PAT_ID_PJL_TEXT));
    // The 15 characters are ESC, the 8 of "%-12345X", the 4 of "@PJL" and the line end.
    EXPECT_EQ(sent.substr(0, 15), "\x1b%-12345X@PJL\r\n");
    EXPECT_NE(sent.find("@PJL INFO CONFIG\r\n"), std::string::npos);
    // Each section repeats the command it answers and ends with a form feed. The last string is
    // the device ID, whose STS field carries the state and VIJ the counter checked below.
    PatNode* answer = NewAnswer(query,
                                "@PJL INFO CONFIG\r\nIN TRAYS [2 ENUMERATED]\r\n\tINTRAY1\r\n\tINTRAY2\r\nDUPLEX\r\n"
                                "MEMORY=262144\r\n\f@PJL INQUIRE FRONTCOVERPRINTTRAY\r\nTRAY1\r\n\f"
                                "@PJL INQUIRE INTRAY1SIZE\r\nA4SRT\r\n\f@PJL INQUIRE INTRAY1QUANT\r\nEND\r\n\f"
                                "@PJL INQUIRE INTRAY1MEDIA\r\nPLAIN\r\n\f@PJL INQUIRE INTRAY1\r\nUNLOCKED\r\n\f"
                                "@PJL INQUIRE INTRAYMSIZE\r\nA4SRT\r\n\f@PJL INQUIRE INTRAYMMEDIA\r\nPLAIN\r\n\f"
                                "@PJL INQUIRE INTRAYMULTI\r\nUNLOCKED\r\n\f@PJL INFO OUTBINSTATUS\r\nUPPER=READY\r\n\f",
                                "MFG:ZANDO;MDL:Brisel TQ C930DN;STS:40992,1,Load paper;VIJ:1200/;");
    // Merges the answer into the printer record that the port monitor's data filled above.
    ASSERT_TRUE(x.setCentroDataTo(answer, 0, printer.get(), 2)) << GetLastError();
    FreeTree(answer);
    // The answer is already freed, so everything read from printer from here on must be the
    // record's own. The reported MEMORY=262144 is divided by 1024, giving 256.
    EXPECT_EQ(printer->memoryKB, 256u);
    ASSERT_NE(printer->engineStates, nullptr);
    EXPECT_EQ(printer->engineStates->code, 40992u);
    ASSERT_NE(printer->counters, nullptr);
    EXPECT_EQ(printer->counters->value, 1200u);

    // The text and picture of the state, from both records.
    PatNode* input = NewStatusInput({{1, status.get()}, {2, printer.get()}});
    char text[512];
    // Passed by address with the size of the buffer, and set again before each later call because
    // the previous one may have changed it.
    DWORD length = sizeof text;
    // With 2 as the fourth argument the text includes what to do about the state; with 1, further
    // down, it is just the short form.
    ASSERT_TRUE(x.getStatusString(1, input, 3, 2, text, &length));
    EXPECT_STREQ(text, "Paper has run out. Load paper in Tray 1");
    ASSERT_TRUE(x.setLocale("DE"));
    length = sizeof text;
    ASSERT_TRUE(x.getStatusString(1, input, 3, 1, text, &length));
    EXPECT_STREQ(text, "Kein Papier");
    // The tray 2 unit in this picture comes from INTRAY2 in the configuration answer, the pointer
    // from code 40992.
    BitmapInfo* picture = x.createBitmapInfo(1, input, 3);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->entries[0].count, 5u);  // base, tray 2 unit (mask and picture), pointer at tray 1
    for (DWORD i = 0; i < picture->entries[0].count; i++) {
        // The name is read from the picture record, so the bitmaps are loaded before it is
        // disposed of. Each handle belongs to the caller and is deleted here.
        HBITMAP b = x.loadBitmap(picture->entries[0].layers[i].name);
        EXPECT_NE(b, nullptr) << picture->entries[0].layers[i].name;
        if (b) DeleteObject(b);
    }
    EXPECT_TRUE(x.disposeBitmapInfo(picture));
    FreeTree(input);

    PrnInfo old;
    ASSERT_TRUE(x.prnInfoExToPrnInfo(printer.get(), &old, 0x400 | 8 | 0x20000));
    EXPECT_STREQ(old.modelName, "Brisel TQ C930DN");
    EXPECT_EQ(old.trayCount, 3u);  // tray 1 and tray 2 of the configuration, the bypass tray of its inquiry
    EXPECT_EQ(old.duplex, 1u);
    char name[64];
    length = sizeof name;
    // The German name shows that the locale set above applies to device names too.
    ASSERT_TRUE(x.getDeviceName(1, "Tray 2", 0x97, name, &length));
    EXPECT_STREQ(name, "Magazin 2");
    PatDllVersion v{};
    // The size is filled in before the call, with the other fields zero, so the version checked
    // below has to come from the library.
    v.size = sizeof v;
    EXPECT_TRUE(x.getDllVersion(&v));
    EXPECT_EQ(v.fileVersion, 0x01000300u);
}

TEST_F(MonitorTest, LoadedAsDataItsResourcesAreReadable)
{
    // A module file read as data (as a resource editor or the version functions read it).
    HMODULE data = LoadLibraryExW(u"kolstat64.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(FindResourceA(data, "BM_TRAY2", (LPCSTR)RT_BITMAP), nullptr);
    // String resources are stored in blocks of 16, numbered from 1: string 1000 is in block 1000 /
    // 16 + 1 = 63. Language 0x411 is Japanese. Note the argument order: FindResourceExA takes the
    // type before the name, FindResourceA above the name before the type.
    EXPECT_NE(FindResourceExA(data, (LPCSTR)RT_STRING, MAKEINTRESOURCEA(1000 / 16 + 1), 0x411), nullptr);
    FreeLibrary(data);
}
}

// A host that both links the library and loads it as the monitor does: once the loaded copy is
// freed, the library's own calls still find its pictures.
TEST_F(StatusTest, AfterTheLoadedLibraryIsFreedItsLinkedCallsStillFindTheirResources)
{
    HMODULE module = LoadLibraryW(u"kolstat64.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    EXPECT_TRUE(FreeLibrary(module));
    // This is the linked function, not a pointer from GetProcAddress. It would fail if the library
    // still searched for resources through the handle of a copy that has been unloaded.
    EXPECT_NE(PatLoadDIBitmap("BM_BASE"), nullptr) << GetLastError();
}

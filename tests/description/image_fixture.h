// Test support of the description image tests: the driver's name tables, descriptions written
// into the machine root, images built from a text, the unrelocated block of a text, cache-file
// times and contents.
#pragma once
#include <memory>
#include <string>
#include "rules_fixture.h"
#include "description/desc_image.h"
#include "description/desc_image_kinds.h"
#include "rules/rule_lookup.h"

struct ImageDeleter {
    void operator()(DescriptionImage* image) const { DescFreeImage(image); }
};
using ImagePtr = std::unique_ptr<DescriptionImage, ImageDeleter>;

extern const char* const kModelPath;  // the default model's description (host path)
std::string ModelText();

class ImageTest : public RulesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A relocated image of a description text (no cache file), or null.
    static ImagePtr Build(const std::string& text);
    // The unrelocated block of a description text ("" when it cannot be built); its seal holds
    // an empty stamp.
    static std::string Block(const std::string& text);
    // The block stamped as the cache file of a data file of the root (its present size and
    // last-write time) built for a driver version: what the loader writes and accepts.
    static std::string Stamped(std::string block, LPCWSTR dataPath, LPCWSTR driverVersion);
    // Renews the checksum of a changed block, as a hostile writer would.
    static void Reseal(std::string& block);
    static std::string DumpOf(const DescriptionImage* image);
    // Writes a file of the root by its Windows path.
    void PutFile(LPCWSTR winPath, const std::string& bytes);
    bool FileExists(LPCWSTR winPath);
    std::string FileBytes(LPCWSTR winPath);
    // The cache path of a data file.
    static std::u16string CachePath(LPCWSTR dataPath);
    // Last-write time of a file of the root, in 100 ns units (0 when it cannot be read or set).
    static UINT64 WriteTime(LPCWSTR winPath);
    static bool SetWriteTime(LPCWSTR winPath, UINT64 time);
};

// Offset of an address inside an image.
inline UINT64 OffsetIn(const DescriptionImage* image, const void* p)
{
    return p ? (UINT64)((const BYTE*)p - (const BYTE*)image) : 0;
}

// A machine root with the default model's driver installed (its description as the data file)
// and one printer; contexts made for the printer bind the real compiled description.
class ModelPrinterTest : public ImageTest {
protected:
    void SetUp() override;
    void TearDown() override;
    HANDLE AddPrinter(const char16_t* name);
    // A full context (mode 0) of the printer; the caller destroys it.
    DriverContext* Open(HANDLE printer);
    static constexpr const char16_t* kDriver = u"ZANDO NOVRA TQ K736 VPLX";
    HANDLE printer_ = nullptr;
    std::u16string dataPath_;  // the queue's data file
};

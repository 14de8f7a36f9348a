// The administrator's locks on the roads outside the sheets, on a demo root of the shipped model:
// a setting file made before the lock is imported, and the driver's default devmode is asked for
// on a queue without a stored devmode. Neither changes what the administrator locked.
#include "tool_root.h"
#include <gtest/gtest.h>
#include <string>

namespace {

class LocksToolTest : public ToolRootTest {
protected:
    LocksToolTest() : ToolRootTest("locks-tool-test") {}
    void Data(const std::string& nameTypeValue)
    {
        ToolRun r = Run("vplxctl", "--root ./r data set 'VPLX Sample' " + nameTypeValue);
        ASSERT_EQ(r.rc, 0) << r.err;
    }
    // The printer data value as vplxctl shows it.
    std::string Shown(const char* name)
    {
        ToolRun r = Run("vplxctl", std::string("--root ./r data get 'VPLX Sample' ") + name);
        EXPECT_EQ(r.rc, 0) << r.err;
        return r.out;
    }
};

// "for each one whose lock is on, the file's value ... must be present and equal the current
// value ... The first failing item ... sets status 3 and refuses the whole file before any item
// is read": a file exported while colour and duplex were free, imported after the lock.
TEST_F(LocksToolTest, ImportOfAFileMadeBeforeTheLockChangesNothing)
{
    ToolRun out = Run("vplxstore", "export --printer 'VPLX Sample' before.vsu");
    ASSERT_EQ(out.rc, 0) << out.err;
    // Edited by hand (without its seal), the file also asks for three copies: a refused file
    // changes none of its settings.
    std::string file = ToolWithoutSeal(ToolSlurp(dir_ / "before.vsu"));
    size_t at = file.find("\ndmCopies=");
    ASSERT_NE(at, std::string::npos);
    file.replace(at, file.find('\r', at) - at, "\ndmCopies=3");
    ToolWrite(dir_ / "before.vsu", file);
    Data("vdmLock000InfoBit binary 20");
    Data("vdmLock001InfoBit binary 01");
    Data("LockColorData binary 01000000");
    Data("LockDuplexTypeData binary 01000000");
    ToolRun in = Run("vplxstore", "import --printer 'VPLX Sample' before.vsu --diff");
    EXPECT_EQ(in.rc, 1) << in.out;
    EXPECT_EQ(in.err, "vplxstore: before.vsu was not loaded: it holds settings that differ from the administrator's "
                      "locked settings\n");
    EXPECT_EQ(in.out, "");
    ToolRun shown = Run("vplxctx", "--printer 'VPLX Sample' dmCopies");
    EXPECT_TRUE(Has(shown.out, " 1\n")) << shown.out;
    ToolRun dm = Run("vplxctl", "devmode default --printer 'VPLX Sample'");
    EXPECT_TRUE(Has(dm.out, "devmode")) << dm.out;
    EXPECT_FALSE(Has(Run("vplxctl", "printer show 'VPLX Sample'").out, "devmode         stored"))
        << "the import stored a devmode";
    // The locks themselves stay as the administrator set them.
    EXPECT_TRUE(Has(Shown("vdmLock000InfoBit"), "20")) << Shown("vdmLock000InfoBit");
    EXPECT_TRUE(Has(Shown("vdmLock001InfoBit"), "01")) << Shown("vdmLock001InfoBit");

    // A file that agrees with the locks is taken.
    at = file.find("\ndmColor=");
    ASSERT_NE(at, std::string::npos);
    file.replace(at, file.find('\r', at) - at, "\ndmColor=1");
    at = file.find("\nvdmFuncSelectDuplex=");
    ASSERT_NE(at, std::string::npos);
    file.replace(at, file.find('\r', at) - at, "\nvdmFuncSelectDuplex=1");
    ToolWrite(dir_ / "agrees.vsu", file);
    in = Run("vplxstore", "import --printer 'VPLX Sample' agrees.vsu --diff");
    EXPECT_EQ(in.rc, 0) << in.err;
    EXPECT_TRUE(Has(in.out, "1 -> 3")) << in.out;
}

// The driver's default devmode asked for on a queue that has none stored runs the printer's
// initialisation, which stores the queue's items again: the lock words are among them, and the
// administrator's stay ("vdmLock000InfoBit" 0x60: duplex and print type).
TEST_F(LocksToolTest, DefaultDevmodeRequestKeepsTheLockWords)
{
    Data("vdmLock000InfoBit binary 60");
    Data("vdmLock001InfoBit binary 01");
    ToolRun r = Run("vplxprops", "convert --printer 'VPLX Sample' --default --out default.dm");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(Shown("vdmLock000InfoBit"), "60")) << Shown("vdmLock000InfoBit");
    EXPECT_TRUE(Has(Shown("vdmLock001InfoBit"), "01")) << Shown("vdmLock001InfoBit");
    ToolRun locks = Run("vplxstore", "locks --printer 'VPLX Sample'");
    ASSERT_EQ(locks.rc, 0) << locks.err;
    EXPECT_TRUE(Has(locks.out, "colour             on")) << locks.out;
    EXPECT_TRUE(Has(locks.out, "duplex type        on")) << locks.out;
}

}  // namespace

// vplxctl: sets up and inspects a machine root of the Windows stand-in, the way an installer
// and an administrator would: through the Win32 functions of the stand-in only.
#include <windows.h>
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <string>

static std::string Narrow(LPCWSTR s)
{
    std::string out;
    for (; s && *s; s++) out += (*s < 0x80) ? static_cast<char>(*s) : '?';
    return out;
}

static int CmdConfigShow()
{
    PLAT_MACHINE_CONFIG c;
    PlatGetMachineConfig(&c);
    printf("root            %s\n", PlatGetRootDir());
    printf("user            %s%s\n", Narrow(c.userName).c_str(), c.administrator ? " (administrator)" : "");
    printf("computer        %s\n", Narrow(c.computerName).c_str());
    printf("windows         %u.%u.%u, product type %u, suites 0x%04X%s\n", c.osMajor, c.osMinor, c.osBuild,
           c.productType, c.suiteMask, (c.suiteMask & VER_SUITE_TERMINAL) ? ", Terminal Server" : "");
    printf("locale          LCID 0x%04X, ANSI code page %u, OEM code page %u\n", c.userLcid, c.acp, c.oemcp);
    return 0;
}

static int CmdInit()
{
    if (!PlatSetRootDir(PlatGetRootDir())) {
        fprintf(stderr, "vplxctl: cannot create the machine root %s\n", PlatGetRootDir());
        return 1;
    }
    printf("machine root %s ready\n", PlatGetRootDir());
    return 0;
}

static void Usage()
{
    puts("usage: vplxctl COMMAND\n"
         "  init            create the machine root ($VPLX_ROOT, default ./.vplx-root)\n"
         "  config show     show the machine configuration\n"
         "  demo            set up the root and show what it holds");
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        Usage();
        return 2;
    }
    std::string cmd = argv[1];
    if (cmd == "init") return CmdInit();
    if (cmd == "config" && argc >= 3 && !strcmp(argv[2], "show")) return CmdConfigShow();
    if (cmd == "demo") {
        int rc = CmdInit();
        return rc ? rc : CmdConfigShow();
    }
    Usage();
    return 2;
}

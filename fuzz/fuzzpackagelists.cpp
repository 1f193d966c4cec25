// install.ini of any content in a distribution: the installer object made
// from it (version, language, target flag) and its package lists read and
// checked against the files that the distribution holds.
#include <cstdio>
#include <memory>

#include "cclib.h"
#include "cmdline.h"
#include "fuzzentry.h"
#include "fuzzinput.h"
#include "fuzzsetupargs.h"
#include "installation.h"
#include "platfile.h"
#include "platsysdirs.h"

namespace kvqfuzz {

namespace {

constexpr const char* kDist = "C:\\dist";

// The string file the installer needs and the package files that the
// sample and the test fixtures name, so that the lists find some of theirs.
void StageDistribution()
{
    plat::FileInfo info;
    if (plat::Stat("C:\\dist\\setup_en.loc", info) == 0)
        return;
    static const char kStrings[] = "[install]\n";
    PutMachineFile(kDist, "setup_en.loc", kStrings, sizeof kStrings - 1);
    for (const char* name : {"core.pkg", "web.pkg", "docs.pkg", "reports.pkg"})
        PutMachineFile(kDist, name, "package", 7);
    for (const char* name : {"qvxruntime.fpm", "qvxsystem.fpm", "qvxplugin.fpm", "qvxreports.fpm"})
        PutMachineFile("C:\\dist\\packages", name, "package", 7);
}

} // namespace

void PackageLists(const uint8_t* data, size_t size)
{
    plat::SetModuleDirOverride("C:\\dist\\");
    StageDistribution();
    PutMachineFile(kDist, "install.ini", data, size);
    if (CcLibInit() != 1)
        Broken("CcLibInit");
    {
        std::unique_ptr<::CmdLine> cmdLine = MakeSetupCmdLine({"setup.exe", "-s"});
        Installation installation(cmdLine.get());
        installation.ReadPackageLists();
        installation.ReadProgramGroupName();
        if (installation.GetLogFile() != nullptr)
            std::fclose(installation.GetLogFile());
    }
    CcLibTerm();
    plat::SetModuleDirOverride(std::string());
}

} // namespace kvqfuzz

// FPManager::RunStep: the step commands of a package header. A command is
// split into its arguments first and each argument is expanded on its own,
// so a value with blanks (the target directory) stays one argument and no
// value ever becomes more arguments or shell text.
#include <cstring>
#include <string>
#include <vector>

#include "ccstring.h"
#include "ccstringcollection.h"
#include "fpmanager.h"
#include "fpmanagerrows.h"
#include "fpmcodes.h"
#include "fpmcommandline.h"
#include "fpmconfig.h"
#include "fpmpackage.h"
#include "fpmregistry.h"
#include "platprocess.h"

namespace {

using StepGetter = int (FPMPackage::*)(CcStringCollection&) const;

struct StepKind {
    const char* name;
    StepGetter getter;
};

const StepKind kSteps[] = {
    {"PreStart", &FPMPackage::GetPreStart},
    {"PostInstall", &FPMPackage::GetPostInstall},
    {"PreRemove", &FPMPackage::GetPreRemove},
    {"PostVerify", &FPMPackage::GetPostVerify},
};

StepGetter FindStep(const char* step)
{
    if (step == nullptr)
        return nullptr;
    for (const StepKind& kind : kSteps)
        if (std::strcmp(kind.name, step) == 0)
            return kind.getter;
    return nullptr;
}

// The exit code, or -1 when the program could not be started or did not end
// by itself. The child starts in the program token's directory.
int RunCommand(const std::vector<std::string>& argv)
{
    const std::string dir = FPMProgramDirectory(argv[0]);
    plat::RunOptions options;
    options.workDir = dir.empty() ? nullptr : dir.c_str();
    plat::RunResult result;
    if (plat::RunProcess(argv, options, &result) != 0)
        return -1;
    return result.exited ? result.exitCode : -1;
}

} // namespace

int FPManager::RunStep(const FPMPackage& package, const char* step, FPMResultList* results)
{
    const StepGetter getter = FindStep(step);
    if (getter == nullptr)
        return FPM_ERR_ARGUMENT;
    CcStringCollection commands;
    const int rc = (package.*getter)(commands);
    if (rc == FPM_ERR_NOTFOUND)
        return FPM_ERR_OK;
    if (rc != FPM_ERR_OK)
        return rc;
    for (int32_t i = 0; i < commands.Count(); ++i) {
        const char* command = commands.GetAt(i);
        if (command == nullptr || *command == '\0')
            continue;
        std::vector<std::string> argv = plat::SplitCommandLine(command);
        for (std::string& arg : argv) {
            CcString text(arg.c_str());
            const int expanded = m_registry->Expand(&text);
            if (expanded != FPM_ERR_OK) {
                FPMAppendPackageRow(results, expanded, package, command);
                return expanded;
            }
            text.ReplaceChars("/", '\\');
            arg = text.GetBuffer();
        }
        if (argv.empty())
            continue;
        const std::string shown = FPMJoinCommandLine(argv);
        FPM_LOG("Execute Command: %s,%s,%s): %s\n", FPMNameText(package),
                FPMVersionText(package), step, shown.c_str());
        if (RunCommand(argv) != 0) {
            FPMAppendPackageRow(results, FPM_ERR_SCRIPTFAILED, package, shown.c_str());
            return FPM_ERR_SCRIPTFAILED;
        }
    }
    return FPM_ERR_OK;
}

/*
 * Builds result rows in two fixed shapes, one from a package and one from a bare name, and
 * supplies package texts for log lines.
 */
#include "fpmanagerrows.h"

#include "fpmpackage.h"
#include "fpmresult.h"

void FPMAppendPackageRow(FPMResultList* results, int code, const FPMPackage& package,
                         const char* file)
{
    if (results == nullptr)
        return;
    const FPMResult row = FPM_RESULT(code, package.GetName(), package.GetVersion(), file,
                                     package.GetDescription(nullptr), 0);
    results->Append(&row);
}

void FPMAppendNameRow(FPMResultList* results, int code, const char* name)
{
    if (results == nullptr)
        return;
    const FPMResult row = FPM_RESULT(code, name, "", "", "", 0);
    results->Append(&row);
}

// The name can be null, and a null must not reach a %s in the log format, so callers print through
// this.
const char* FPMNameText(const FPMPackage& package)
{
    return package.GetName() != nullptr ? package.GetName() : "";
}

const char* FPMVersionText(const FPMPackage& package)
{
    return package.GetVersion() != nullptr ? package.GetVersion() : "";
}

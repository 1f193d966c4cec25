#include "resultheaders.h"

#include "installresults.h"

namespace {

// The results the user chose: a cancel, a declined licence, conflicting
// packages the user would not have removed.
bool ChosenByTheUser(int status)
{
    return status == kInstallUserCancel || status == kInstallFailAgreement || status == kUninstallUserCancel
        || status == kInstallErrFpmConflictUserCancel;
}

} // namespace

const char* InstallResultHeader(int status)
{
    if (status == kInstallSuccess)
        return "SID_GUI_INSTALL_COMPLETE";
    return ChosenByTheUser(status) ? "SID_GUI_INSTALL_CANCELLED_HEADER" : "SID_GUI_INSTALL_FAILED_HEADER";
}

const char* UninstallResultHeader(int status)
{
    if (status == kUninstallSuccess)
        return "SID_GUI_UNINSTALL_COMPLETE_HEADER";
    return ChosenByTheUser(status) ? "SID_GUI_UNINSTALL_CANCELLED_HEADER" : "SID_GUI_UNINSTALL_FAILED_HEADER";
}

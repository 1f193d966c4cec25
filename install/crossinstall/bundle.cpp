/*
 * Installs a list of package files with one package manager call, repeated for as long as the
 * conflicts it reports can be resolved. RunInstall drives this through m_lastFpmCode and m_result,
 * which together decide whether the loop goes on. The other overrides return fixed answers without
 * asking anything, and the uninstall calls report failure.
 */
#include "bundle.h"

#include "fpmcodes.h"
#include "installassert.h"
#include "platdir.h"

namespace {

// Every piece of the ";"-joined entries, in order: the package manager takes
// one file per item.
void SplitEntries(CcDynStringList* entries, CcDynStringList& files)
{
    // Entries "a.pkg;b.pkg" and "c.pkg" become three items; a null entry is split as an empty
    // string.
    for (int32_t i = 0; i < entries->Count(); ++i) {
        CcDynStringList pieces;
        pieces.Split(entries->GetAt(i) != nullptr ? entries->GetAt(i) : "", ";");
        for (int32_t p = 0; p < pieces.Count(); ++p)
            files.Append(pieces.GetAt(p));
    }
}

} // namespace

// The code starts as an error because RunInstall's loop runs only while it is not FPM_ERR_OK.
BundleInstallation::BundleInstallation(CmdLine* cmdLine)
    : Installation(cmdLine), m_lastFpmCode(FPM_ERR_INTERNAL), m_result(kInstallSuccess)
{
}

BundleInstallation::~BundleInstallation() = default;

void BundleInstallation::OfferReboot(CmdLine* /*cmdLine*/) {}

int BundleInstallation::QueryUpgrade(CmdLine* /*cmdLine*/)
{
    return 1;
}

int BundleInstallation::ConfirmDependencyRemoval(CcDynStringList* /*packages*/, CmdLine* /*cmdLine*/)
{
    return 1;
}

int BundleInstallation::EnterSettings(CmdLine* /*cmdLine*/)
{
    return kInstallSuccess;
}

int BundleInstallation::ShowSummary()
{
    return kInstallSuccess;
}

// Removes nothing, leaves results untouched and still reports success; ForcedSmartRemove forwards
// here and so does the same.
int BundleInstallation::SmartRemove(const char* /*name*/, FPMResultList* /*results*/, CcProgress* /*progress*/,
                                    const char* /*displayName*/)
{
    return FPM_ERR_OK;
}

int BundleInstallation::ForcedSmartRemove(const char* name, FPMResultList* results, CcProgress* progress,
                                          const char* displayName)
{
    return SmartRemove(name, results, progress, displayName);
}

int BundleInstallation::RunUninstall(CmdLine* /*cmdLine*/)
{
    m_result = kUninstallFailure;
    return m_result;
}

int BundleInstallation::CompleteUninstallWarning()
{
    return kUninstallFailure;
}

int BundleInstallation::RunInstall(CmdLine* cmdLine)
{
    // If the start check then fails, no install call replaces this code, and the message set at
    // the end is the one for busy.
    if (!HoldsRunLock())
        m_lastFpmCode = FPM_ERR_BUSY;
    m_result = CheckInstallStart(StartScope::PackagesOnly);
    if (m_result == kInstallSuccess) {
        plat::SetCurrentDir(GetSourceDirectory());
        CcDynStringList files;
        SplitEntries(GetFilesList(), files);
        // A dependency error leads to another attempt only if ResolveConflicts returns
        // kInstallSuccess; any other result ends the loop.
        while (m_lastFpmCode != FPM_ERR_OK && m_result == kInstallSuccess) {
            // Without files no call could succeed, and the loop would never end.
            if (!INSTALL_ASSERT(GetFilesList()->Count() != 0, "Installation::GetFilesList()->Length() != 0")) {
                m_result = kInstallNoFilesErr;
                break;
            }
            // m_results keeps the rows of earlier attempts. If three are there already, firstRow
            // is 3, which tells PackageManagerFailure where the rows of this call begin.
            const int32_t firstRow = m_results.Count();
            m_lastFpmCode = InstallPackage(&files, 0, &m_results, nullptr, nullptr);
            if (m_lastFpmCode == FPM_ERR_DEPENDENCY) {
                Log("Errors encoutered during install;Analyzing...\n");
                // The packages offered are never removed to make way.
                NoteOfferedPackages(&files);
                m_result = ResolveConflicts(&m_results, cmdLine);
            } else if (m_lastFpmCode != FPM_ERR_OK) {
                Log("Errors encoutered during install;Analyzing...\n");
                m_result = PackageManagerFailure(m_lastFpmCode, m_results, firstRow, nullptr);
            } else {
                Log("Install Successful\n");
                m_result = kInstallSuccess;
            }
        }
    }
    // A failure of the package manager has logged its message already.
    if (m_result != kInstallErrFpm)
        SetFPMErrorMessage(m_lastFpmCode);
    SetResultMessage(m_result);
    return m_result;
}

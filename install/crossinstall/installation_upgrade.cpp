// The upgrade of a previous installation, keeping its settings or
// discarding them, with the backup that a rollback restores.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <cerrno>

#include "ccprofile.h"
#include "ccprogress.h"
#include "fpmapi.h"
#include "installassert.h"
#include "installini.h"
#include "platbelow.h"
#include "platfile.h"
#include "productfiles.h"
#include "treepath.h"

using namespace installini;

namespace {

// Used twice: as the default when the ini file is read and as the replacement for a port outside 1
// to 65535.
constexpr int kDefaultPort = 8000;
const char* const kSafetyDir = "safety";
const char* const kHttpdVersions = "6.0;6.1;6.2;6.5";
const char* const kServiceIniVersions = "3.0;4.0;4.1;5.0;5.1;5.6";
const char* const kServiceIni = "kvquorvexd.ini";

// Compares whole entries, ignoring case, so "6.1" is found in "6.0;6.1;6.2;6.5" but "6" and "6.10"
// are not.
bool InList(const char* list, const char* version)
{
    CcDynStringList versions;
    versions.Split(list, ";");
    for (int32_t i = 0; i < versions.Count(); ++i) {
        if (qstricmp(versions.GetAt(i), version) == 0)
            return true;
    }
    return false;
}

} // namespace

// Both branches stop at the first step that does not return kInstallSuccess, and packages are
// installed only when every checked step before them succeeded. The rollback flag is raised before
// a branch makes its own changes.
int Installation::Upgrade(CcDynStringList* requiredEntries, CmdLine* cmdLine)
{
    int result = kInstallSuccess;
    if (m_runSettings.keepSettings) {
        // Nothing is moved or removed without a copy to go back to.
        if (!m_runSettings.bFPMUpgrade)
            result = BackUpPreviousInstall();
        if (result != kInstallSuccess)
            return result;
        SetMachineName("");
        CheckTargetDrive(m_previous.targetDirectory.FullPath());
        SetProgramGroupName("KV Quorvane");
        ReadPreviousPort();
        m_runSettings.port = m_previous.port;
        if (!m_runSettings.bFPMUpgrade)
            result = EnterSettings(cmdLine);
        if (result == kInstallSuccess)
            result = ShowSummary();
        if (result == kInstallSuccess) {
            Print("SID_GUI_INSTALL_PREPARING_FOR_INSTALL_DETAIL", 3);
            // Raised here as well as in BackUpPreviousInstall, which leaves it alone when no
            // backup is wanted and is not called at all for bFPMUpgrade.
            m_rollback.changed = 1;
            WritePortNumber();
            // Both registry values must be set before the rules move or remove old files; if
            // either fails, the previous directory keeps them and the upgrade ends.
            if (KeepsOlderFilesAside()) {
                CcString target(GetTargetDirectory());
                if (SetCommonFilesValue() != FPM_ERR_OK
                    || FPM::SetRegistryValue("QVXROOT", &target) != FPM_ERR_OK)
                    result = kInstallErrFpmSetreg;
                else
                    ApplyKeptSettingsRules();
            }
        }
    } else {
        Print("SID_SETTINGS_WARNING", 1);
        // Asked before the backup and the removal, so a refusal returns with the previous files
        // still in place.
        result = QueryContinue(kInstallSuccess);
        if (result != kInstallSuccess)
            return result;
        result = BackUpPreviousInstall();
        if (result != kInstallSuccess)
            return result;
        // The run stopped and unregistered the service before it asked.
        Print("SID_REMOVING_PREVIOUS_INSTALL", 5);
        m_rollback.changed = 1;
        if (m_runSettings.bFPMUpgrade) {
            // Makes RemovePackages take the SmartRemove path instead of the forced one.
            m_runSettings.standardUninstall = 1;
            RemovePackages(ListedUninstallPackages().GetBuffer(), cmdLine);
        }
        // The port has to be read before the rules below run, because they may delete the ini file
        // that holds it.
        ReadPreviousPort();
        m_runSettings.port = m_previous.port;
        ApplySettingsRules(&m_previous.targetDirectory);
        ApplyRemoveRules(&m_previous.targetDirectory);
        result = EnterSettings(cmdLine);
        // A declined summary leaves the previous root and port alone.
        if (result == kInstallSuccess)
            result = ShowSummary();
        if (result == kInstallSuccess) {
            WritePortNumber();
            // The shared libraries' package finds its root only here; a
            // version before the package manager never set it.
            CcString target(GetTargetDirectory());
            // QVXROOT is written only after the common files value, and code keeps the first
            // failure for the error message.
            int code = SetCommonFilesValue();
            if (code == FPM_ERR_OK)
                code = FPM::SetRegistryValue("QVXROOT", &target);
            if (code != FPM_ERR_OK) {
                SetFPMErrorMessage(code);
                result = kInstallFailTargetdir;
            }
        }
    }
    if (result == kInstallSuccess)
        result = InstallPackages(cmdLine, requiredEntries);
    return result;
}

// True means that nothing is left at dir, which includes a directory that was never there.
bool Installation::RemoveBackup(const CcPath& dir)
{
    ProductFiles files(*this);
    const CcPath entry = JoinEntry(dir.FullPath(), "");
    plat::FileInfo info;
    // Only ENOENT proves that there is no old backup; after any other error one may still exist,
    // so the answer is false.
    if (files.Kind(entry.FullPath(), info) != 0)
        return errno == ENOENT;
    // A link is neither followed nor deleted. The false result makes BackUpPreviousInstall return
    // before it copies anything through it.
    if (info.isLink) {
        errno = plat::kErrThroughLink;
        Log("Refused %s: it or a directory on its way is a link.\n", entry.FullPath());
        return false;
    }
    if (info.isDir) {
        DeleteTree(entry.FullPath(), nullptr);
        files.RemoveDir(entry.FullPath());
    }
    // The results of the deletion are not used; a second lookup decides. A plain file at this path
    // is not deleted above, so it also gives false.
    return files.Kind(entry.FullPath(), info) != 0 && errno == ENOENT;
}

// Success does not prove that a copy exists: it is also returned when QueryBackup says no. The
// copy goes into "safety" inside the very directory that is being copied.
int Installation::BackUpPreviousInstall()
{
    if (!QueryBackup())
        return kInstallSuccess;
    CcPath dest(m_previous.targetDirectory);
    dest.Append(kSafetyDir);
    dest.Append("");
    // An earlier backup goes first, otherwise its files would mix with the new copy and a rollback
    // could bring them back.
    if (!RemoveBackup(dest)) {
        PrintCheckResult(false, 8);
        return kInstallMakeDir;
    }
    INSTALL_ASSERT(!dest.Exists(), "!ccpDest.Exists()");
    if (m_progress != nullptr)
        m_progress->Reset();
    // Set before the copy starts, so that a copy failing halfway already counts as a change.
    m_rollback.changed = 1;
    const int result = CopyTree(m_previous.targetDirectory.FullPath(), dest.FullPath(), m_progress);
    if (result != kInstallSuccess) {
        PrintCheckResult(false, 8);
    }
    return result;
}

// The version picks the file: "6.2" reads httpd.ini, "5.1" reads kvquorvexd.ini, and "7.0" reads
// none and ends with port 8000. The section and key are the same for both files, and the result is
// kInstallSuccess in every case.
int Installation::ReadPreviousPort()
{
    Log("Retrieving previous port number;");
    const char* version = m_previous.version.GetBuffer();
    const char* file = nullptr;
    if (InList(kHttpdVersions, version))
        file = kHttpdFile;
    else if (InList(kServiceIniVersions, version))
        file = kServiceIni;
    // Lies outside the valid range on purpose: when no file is read, the check below turns it into
    // the default, just as it does with 0 or 70000.
    int port = -1;
    if (file != nullptr && m_previous.targetDirectory.Length() > 0) {
        CcPath path(m_previous.targetDirectory);
        path.Append(file);
        port = CcIniReadInt(kHttpdSection, kPortNumber, kDefaultPort, path.FullPath());
    }
    if (port < 1 || port > 65535) {
        Log("Could not get port defaulting to: %d;Success\n", kDefaultPort);
        port = kDefaultPort;
    }
    m_previous.port = port;
    return kInstallSuccess;
}

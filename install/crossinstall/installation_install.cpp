// The install run: the checks, the detection of a previous installation,
// then the upgrade or the new install, and the finish or the rollback.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include "ccprofile.h"
#include "ccstringcollection.h"
#include "cmdline.h"
#include "fpmapi.h"
#include "installassert.h"
#include "installini.h"
#include "platdir.h"
#include "productfiles.h"
#include "treepath.h"

using namespace installini;

namespace {

// DeterminePreviousInstall searches the registry for one of these two lists, never both: this one
// when the package manager lists the product, kOlderVersions otherwise.
const char* const kFPMVersions = "6.0;6.1;6.2";
const char* const kOlderVersions = "2.0;3.0;4.0;4.1;5.0;5.1;5.5;5.6";
const char* const kProductPackage = "qvxplugin";

// The leading decimal digits of text (0 without any), capped so that no
// long run of digits overflows.
int LeadingNumber(const char* text)
{
    int value = 0;
    for (; text != nullptr && *text >= '0' && *text <= '9'; ++text) {
        // Below the cap the value is at most 99999999, so one more digit gives at most 999999999,
        // which fits an int. Later digits are read but dropped: "12345678901" yields 123456789.
        if (value < 100000000)
            value = value * 10 + (*text - '0');
    }
    return value;
}

} // namespace

// Every stage runs only while result is still kInstallSuccess, so the first failing code skips the
// remaining stages and reaches the rollback test and the message at the end.
int Installation::RunInstall(CmdLine* cmdLine)
{
    int result = CheckInstallStart();
    int previous = 0;
    if (result == kInstallSuccess) {
        plat::SetCurrentDir(m_paths.sourceDirectory.FullPath());
        Print("SID_GUI_INSTALL_PREPARING_FOR_INSTALL_DETAIL", 3);
        result = CheckPreviousInstall(cmdLine, previous);
    }
    if (result == kInstallSuccess) {
        if (previous) {
            INSTALL_ASSERT(m_previous.version.Length() > 0 && m_previous.targetDirectory.Length() > 0,
                           "ccsPreviousVersion.Length() > 0 AND ccpOldTargetDir.Length() > 0");
            // The service is stopped and removed while its old directory is still known and before
            // Upgrade starts. StopService also notes the directory in m_rollback, which RollBack
            // may need if a later stage fails.
            StopService(&m_previous.targetDirectory);
            ServiceCommand("-remove", &m_previous.targetDirectory);
            m_runSettings.keepSettings = QueryUpgrade(cmdLine);
            result = Upgrade(&m_packageLists.required, cmdLine);
        } else {
            // Set by CheckFPMInstall when the package manager names a root that holds the service
            // executable but does not list the product. The settings are then not asked for
            // through EnterSettings.
            if (m_runSettings.mustUseFPMRoot) {
                // The product's web address names this machine, as after
                // any other install.
                SetMachineName("");
                result = SetTargetDirectory(cmdLine);
            } else {
                result = EnterSettings(cmdLine);
            }
            if (result == kInstallSuccess)
                result = ShowSummary();
            if (result == kInstallSuccess)
                result = NewInstall(&m_packageLists.required, cmdLine);
        }
    }
    if (result == kInstallSuccess)
        result = FinishInstall();
    // This also covers a failure of FinishInstall. kUpgradeInstallNotPossible is the one failure
    // that ends without a rollback, though it still gets its message below.
    if (result != kInstallSuccess && result != kUpgradeInstallNotPossible)
        RollBack(result);
    SetResultMessage(result);
    return result;
}

// The bracketed word is printed in three pieces; the caller's layout goes with the last piece
// only, so it applies once the whole word is out.
void Installation::PrintCheckResult(bool passed, int layout)
{
    Print("SID_OBRACKET", 0);
    Print(passed ? "SID_PASS" : "SID_FAIL", 0);
    Print("SID_CBRACKET", layout);
}

int Installation::CheckSystemRequirements()
{
    Print("SID_SYSTEM_REQS", 1);
    if (CheckWindowsVersion()) {
        PrintCheckResult(true, 7);
        return kInstallSuccess;
    }
    Print("SID_SYS_FAIL", 7);
    Print("SID_NOT_CONTINUE", 8);
    return kInstallFailSysreqs;
}

int Installation::CheckPermissions()
{
    Print("SID_PERMISSION", 1);
    if (HasAdminRights()) {
        PrintCheckResult(true, 8);
        return kInstallSuccess;
    }
    PrintCheckResult(false, 7);
    Print("SID_NOT_CONTINUE", 8);
    // The failed check prints the same texts in both cases; only the code differs, and with it the
    // message that SetResultMessage picks.
    return m_rightsProbeFailed ? kInstallMakeDir : kInstallFailPermissions;
}

// Returns -1 when the package manager is busy, 0 for a new install and nonzero otherwise. Besides
// the return value it leaves the findings in m_previous and m_runSettings for the later stages.
int Installation::DeterminePreviousInstall(CmdLine* /*cmdLine*/)
{
    m_runSettings.bFPMUpgrade = CheckFPMInstall();
    // A package manager that cannot answer says nothing about the product.
    if (m_runSettings.bFPMUpgrade < 0) {
        // The field is tested as a plain flag elsewhere, where -1 would count as true, so it is
        // cleared before the busy state is returned.
        m_runSettings.bFPMUpgrade = 0;
        return -1;
    }
    Log("DeterminePreviousInstall: bFPMUpgrade = %d\n", m_runSettings.bFPMUpgrade);
    CcStringCollection versions;
    CcDynStringList list;
    list.Split(m_runSettings.bFPMUpgrade ? kFPMVersions : kOlderVersions, ";");
    for (int32_t i = 0; i < list.Count(); ++i)
        versions.Add(list.GetAt(i));
    int found = FindPreviousVersionInRegistry(&versions);
    if (found && m_previous.version.Length() > 0)
        m_previous.is20 = m_previous.major == 2 && m_previous.minor == 0 ? 1 : 0;
    int present = 0;
    // Version 2.0 counts as present on its registry entry alone. Any other version must still have
    // its directory and the service executable in it.
    if (found)
        present = m_previous.is20 || (m_previous.targetDirectory.IsDirectory()
                                   && ServiceExecutableExists(m_previous.targetDirectory.FullPath()));
    // When the registry has no version although the package manager lists the product, the version
    // file in the target directory is the second source.
    if (m_runSettings.bFPMUpgrade && !found)
        found = ReadPreviousVersionFile();
    // The package manager's word replaces the check for the executable, so such an upgrade goes
    // ahead even with present at 0.
    if (found && (present || m_runSettings.bFPMUpgrade)) {
        m_runSettings.upgrade = 1;
        Log("Previous installation found;%s;Upgrade install\n", m_previous.version.GetBuffer());
    } else if (!found) {
        Log("No previous installation found;New install.\n");
    } else {
        Log("Previous version information exists, but the previous executable could not be found.\n"
            "Performing a new install.");
        // A registry entry whose executable is gone, say 5.6 with an emptied directory, must not
        // send the caller into the upgrade branch.
        found = 0;
    }
    return found;
}

// Returns -1 when the package manager is busy, 1 when it lists the product and 0 otherwise. Any
// other error from it counts as 0, not as a failure.
int Installation::CheckFPMInstall()
{
    CcString root;
    const int value = FPM::GetRegistryValue("QVXROOT", &root);
    if (value == FPM_ERR_BUSY)
        return -1;
    if (value != FPM_ERR_OK)
        return 0;
    // Stored before the query, so the directory stays set in m_previous even when this method then
    // returns 0.
    m_previous.targetDirectory = root;
    FPMResultList rows;
    const int query = FPM::Query(kProductPackage, &rows, nullptr);
    if (query == FPM_ERR_BUSY)
        return -1;
    if (query == FPM_ERR_OK && rows.Count() > 0)
        return 1;
    // The root is in use although the package is not listed. The executable is tested first, so a
    // root without one is not searched for settings files.
    if (ServiceExecutableExists(root.GetBuffer()) && SettingsFilesReachable(m_previous.targetDirectory)) {
        m_runSettings.mustUseFPMRoot = 1;
        StopService(&m_previous.targetDirectory);
        // The product there keeps running on its own port; the links follow it.
        const int port = InstalledPort();
        if (port > 0)
            m_runSettings.port = port;
    }
    return 0;
}

// Gives the port only if it lies in 1 to 65535; a missing file, a missing entry or a value such as
// 70000 all give -1. Callers therefore test for a positive number.
int Installation::InstalledPort()
{
    CcPath httpd(m_previous.targetDirectory);
    httpd.Append(kHttpdFile);
    const int port = httpd.IsFile() ? CcIniReadInt(kHttpdSection, kPortNumber, -1, httpd.FullPath()) : -1;
    return port >= 1 && port <= 65535 ? port : -1;
}

// An empty directory passes at once, even after an earlier refusal. Otherwise a refusal is final
// for this object: m_settingsRefused is not cleared here, so a later call with another directory
// is refused too.
bool Installation::SettingsFilesReachable(const CcPath& dir)
{
    if (dir.Length() == 0)
        return true;
    // Asked at detection and again before the first change: once refused,
    // the files are not walked and logged again.
    if (m_settingsRefused)
        return false;
    // The loop does not stop at the first refusal, so one pass can log every unusable file.
    for (const char* name : {kVersionFile, kHttpdFile, kFileName}) {
        if (!SettingsFileUsable(JoinEntry(dir.FullPath(), name)))
            m_settingsRefused = true;
    }
    return !m_settingsRefused;
}

bool Installation::SettingsFileUsable(const CcPath& path)
{
    ProductFiles files(*this);
    if (!files.Writable(path.FullPath()))
        return false;
    plat::FileInfo info;
    // A path whose kind cannot be determined passes here; only an entry that was found and proves
    // unsuitable is refused.
    if (files.Kind(path.FullPath(), info) != 0)
        return true;
    if (info.isRegular)
        return WithinSettingsLimit(path.FullPath(), path.FullPath());
    // A directory, FIFO, device or socket holds no settings, and reading
    // one could wait for ever.
    Log("Refused %s: it is not a regular file.\n", path.FullPath());
    return false;
}

// The path is what gets measured, while shown appears only in the log line. A file of exactly
// CC_INI_SIZE_LIMIT bytes still passes, and so does one that cannot be examined or is not regular.
bool Installation::WithinSettingsLimit(const char* path, const char* shown)
{
    plat::FileInfo info;
    if (ProductFiles(*this).Kind(path, info) != 0 || !info.isRegular || info.size <= CC_INI_SIZE_LIMIT)
        return true;
    Log("Refused %s: it is larger than the %u MiB a settings file may have.\n", shown,
        static_cast<unsigned>(CC_INI_SIZE_LIMIT >> 20));
    return false;
}

int Installation::ReadPreviousVersionFile()
{
    if (m_previous.targetDirectory.Length() == 0)
        return 0;
    CcPath file(m_previous.targetDirectory);
    file.Append(kVersionFile);
    // This has to come before the version file is read, since reading something other than a
    // regular file could block the run.
    if (!SettingsFilesReachable(m_previous.targetDirectory))
        return 0;
    CcString current;
    const char* unused = nullptr;
    if (!file.IsFile()) {
        unused = "it does not exist";
    } else {
        // kNoValue serves as the default, so a missing entry comes back as that text and is
        // treated below like an empty one.
        ReadString(kVersionSection, kVersionCurrent, kNoValue, current, file.FullPath());
        if (current.Length() == 0 || qstricmp(current.GetBuffer(), kNoValue) == 0)
            unused = "it names no version";
    }
    if (unused != nullptr) {
        // The package manager has the product installed there: the run
        // installs over it as a new install, on the port it answers on.
        Log("%s was not used: %s.\n", file.FullPath(), unused);
        m_previous.installedPort = InstalledPort();
        return 0;
    }
    m_previous.version = current;
    ParsePreviousVersion();
    return 1;
}

// Parts that are absent stay -1, which tells them from a real 0: "5.6" gives 5, 6 and -1. Only the
// first three parts count and trailing letters are dropped, so "5.6.12b.3" gives 5, 6 and 12.
void Installation::ParsePreviousVersion()
{
    m_previous.major = m_previous.minor = m_previous.build = -1;
    if (m_previous.version.Length() == 0)
        return;
    CcDynStringList parts;
    parts.Split(m_previous.version.GetBuffer(), ".");
    int* const fields[] = {&m_previous.major, &m_previous.minor, &m_previous.build};
    for (int32_t i = 0; i < parts.Count() && i < 3; ++i)
        *fields[i] = LeadingNumber(parts.GetAt(i));
}

// Does nothing for a null or empty directory or one without the service executable, and then
// leaves no rollback record either.
void Installation::StopService(CcPath* dir)
{
    if (dir == nullptr || dir->Length() == 0 || !ServiceExecutableExists(dir->FullPath()))
        return;
    ServiceCommand("-stop", dir);
    // Noted whatever the stop command achieved. The path is kept in m_rollback so that the
    // rollback does not depend on the caller's dir.
    m_rollback.stoppedServiceDirectory = *dir;
    m_rollback.changed = 1;
}

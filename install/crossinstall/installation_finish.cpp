// The end of an install run: the finishing work after success, and the
// rollback of what the run changed after a failure.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <cstdio>

#include "cccopy.h"
#include "ccfilestate.h"
#include "ccprofile.h"
#include "ccprogress.h"
#include "finishcopy.h"
#include "installini.h"
#include "platfile.h"
#include "productfiles.h"
#include "runmode.h"
#include "samedirectory.h"
#include "treepath.h"

using namespace installini;

namespace {

const char* const kEnglishStrings = "setup_en.loc";
const char* const kSetupProgram = "setup.exe";
const char* const kIcon = "qvx_16x16.ico";
const char* const kSafetyDir = "safety";
// The product's version is the build's: project() VERSION in CMakeLists.txt.
constexpr int kProductMajor = KVQ_VERSION_MAJOR;
constexpr int kProductMinor = KVQ_VERSION_MINOR;

bool SameFile(const char* a, const char* b)
{
    plat::FileInfo first;
    plat::FileInfo second;
    return plat::Stat(a, first) == 0 && plat::Stat(b, second) == 0 && first.device == second.device
        && first.inode == second.inode;
}

// Clears the way for a copy or move to to: an existing destination that is
// not the source itself (a link as itself) is deleted. False when to is the
// source.
bool ClearDestination(ProductFiles& files, const char* from, const char* to)
{
    if (SameFile(from, to))
        return false;
    plat::FileInfo info;
    if (files.Kind(to, info) == 0 && !info.isDir)
        files.Remove(to);
    return true;
}

CcPath InDirectory(const CcPath& dir, const char* name)
{
    CcPath path(dir);
    path.Append(name);
    return path;
}

} // namespace

bool CopyInto(Installation& run, const char* from, const char* to)
{
    if (SameFile(from, to))
        return true;
    // The copy goes beside the destination first: a copy that fails leaves
    // the file that was there (an upgrade's setup.exe) as it was.
    ProductFiles files(run);
    CcString part(to);
    part.Append(".new");
    ClearDestination(files, from, part.GetBuffer());
    plat::FileInfo info;
    if (!files.CopyFile(from, part.GetBuffer())
        || (plat::Stat(from, info) == 0 && info.executable && !files.SetExecutable(part.GetBuffer()))) {
        run.Log("Unable to copy %s to %s.\n", from, to);
        files.Remove(part.GetBuffer());
        return false;
    }
    // The rename replaces the file that is there: a failed one leaves it.
    plat::FileInfo there;
    if (files.Kind(to, there) == 0 && !there.isDir && !there.isLink)
        files.MakeWritable(to);
    if (!files.Rename(part.GetBuffer(), to, true)) {
        run.Log("Unable to copy %s to %s.\n", from, to);
        files.Remove(part.GetBuffer());
        return false;
    }
    return true;
}

int Installation::FinishInstall()
{
    // What the product cannot work without comes first, so that its failure
    // leaves nothing else of the finish to undo: the uninstall program and
    // the string files it reads.
    bool essential = true;
    if (qstricmp(m_paths.locFilePath.Name(), kEnglishStrings) != 0)
        essential = CopyInto(*this, InDirectory(m_paths.sourceDirectory, kEnglishStrings).FullPath(),
                             InDirectory(m_paths.targetDirectory, kEnglishStrings).FullPath());
    essential = essential
        && CopyInto(*this, m_paths.locFilePath.FullPath(),
                    InDirectory(m_paths.targetDirectory, m_paths.locFilePath.Name()).FullPath())
        && CopyInto(*this, InDirectory(m_paths.sourceDirectory, kSetupProgram).FullPath(),
                    InDirectory(m_paths.targetDirectory, kSetupProgram).FullPath());
    // The uninstall entry's wizard needs its library beside that setup.exe.
    // A distribution for the other interfaces alone may come without one.
    const CcPath wizard = InDirectory(m_paths.sourceDirectory, kWizardLibrary);
    if (essential && wizard.Exists())
        essential = CopyInto(*this, wizard.FullPath(), InDirectory(m_paths.targetDirectory, kWizardLibrary).FullPath());
    if (!essential) {
        Log("The uninstall program could not be copied into %s;Install failed\n", m_paths.targetDirectory.FullPath());
        if (!m_runSettings.upgrade)
            RemoveSetupFiles();
        return kInstallMakeDir;
    }

    ProductFiles files(*this);
    const CcPath versionFile = InDirectory(m_paths.targetDirectory, kVersionFile);
    const char* version = versionFile.FullPath();
    // Its values go to the file in one rewrite, when it is unfrozen.
    m_version.Format("%d.%d", kProductMajor, kProductMinor);
    if (!files.Writable(version)) {
        Log("The version file could not be written;Install failed\n");
        if (!m_runSettings.upgrade)
            RemoveSetupFiles();
        return kInstallMakeDir;
    }
    {
        CcIniSetAutoReload(version, false);
        if (versionFile.Exists()) {
            files.WriteIni(kVersionSection, kVersionCurrent, nullptr, version);
            files.WriteIni(kVersionSection, kVersionMajor, nullptr, version);
            files.WriteIni(kVersionSection, kVersionMinor, nullptr, version);
        }
        files.WriteIni(kVersionSection, kVersionCurrent, m_version.GetBuffer(), version);
        files.WriteIni(kVersionSection, kVersionMajor, kProductMajor, version);
        files.WriteIni(kVersionSection, kVersionMinor, kProductMinor, version);
        CcIniSetAutoReload(version, true);
    }

    // The old group is found through the product key, which the removal of
    // the registry entries takes away; it goes once the new entry is
    // written, so that a failed write leaves the entry and the group of the
    // installed product together.
    bool wholeGroup = false;
    const CcPath oldGroup = OldProgramGroup(&wholeGroup);
    CcString command(m_paths.targetDirectory.FullPath());
    command.Append("\\setup.exe -r");
    const CcPath icon = InDirectory(m_paths.targetDirectory, kIcon);
    CopyInto(*this, InDirectory(m_paths.sourceDirectory, kIcon).FullPath(), icon.FullPath());
    if (!ReplaceRegistryEntries("KV Quorvane", command.GetBuffer(), icon.FullPath())) {
        Log("The uninstall entry could not be written;Install failed\n");
        if (!m_runSettings.upgrade) {
            RemoveVersionFile();
            RemoveSetupFiles();
        }
        return kInstallMakeDir;
    }
    RemoveProgramGroup(oldGroup, wholeGroup);
    CreateShortcuts();

    if (m_runSettings.upgrade && m_previous.targetDirectory.Length() > 0
        && !SameDirectory(m_previous.targetDirectory.FullPath(), m_paths.targetDirectory.FullPath())) {
        CcPath oldVersion = JoinEntry(m_previous.targetDirectory.FullPath(), kVersionFile);
        plat::FileInfo info;
        if (files.Kind(oldVersion.FullPath(), info) == 0 && !info.isDir)
            files.Remove(oldVersion.FullPath());
        if (IsDirectoryEmpty(&m_previous.targetDirectory))
            files.RemoveDir(m_previous.targetDirectory.FullPath());
    }

    MoveLogInto(m_paths.targetDirectory);
    const CcPath installIni = InDirectory(m_paths.targetDirectory, kFileName);
    // Without its copy in the target the working copy is the only one left.
    if (CopyInto(*this, m_paths.installIniPath.FullPath(), installIni.FullPath())
        && !SameFile(m_paths.installIniPath.FullPath(), installIni.FullPath()))
        files.Remove(m_paths.installIniPath.FullPath());
    RestoreService(&m_paths.targetDirectory);
    return kInstallSuccess;
}

void Installation::RemoveSetupFiles()
{
    ProductFiles files(*this);
    for (const char* name : {kEnglishStrings, m_paths.locFilePath.Name(), kSetupProgram, kWizardLibrary}) {
        CcPath path;
        plat::FileInfo info;
        if (m_paths.targetDirectory.Length() > 0 && name != nullptr && *name != '\0'
            && LStatInside(m_paths.targetDirectory.FullPath(), name, path, info) == 0 && !info.isDir
            && !SameFile(path.FullPath(), InDirectory(m_paths.sourceDirectory, name).FullPath()))
            files.Remove(path.FullPath());
    }
}

void Installation::MoveLogInto(const CcPath& dir)
{
    if (m_logFile == nullptr || dir.Length() == 0)
        return;
    const CcPath moved = InDirectory(dir, m_paths.logPath.Name());
    if (SameFile(m_paths.logPath.FullPath(), moved.FullPath()))
        return;
    if (std::fclose(m_logFile) != 0) {
        m_logFile = nullptr;
        if (m_logError == 0)
            m_logError = errno != 0 ? errno : EIO;
        return;
    }
    m_logFile = nullptr;
    ProductFiles files(*this);
    ClearDestination(files, m_paths.logPath.FullPath(), moved.FullPath());
    // Across file systems the layer copies the log and deletes the old one.
    const bool movedIn = files.Rename(m_paths.logPath.FullPath(), moved.FullPath(), true);
    if (movedIn)
        m_paths.logPath = moved;
    m_logFile = files.Open(m_paths.logPath.FullPath(), "ab");
    if (m_logFile == nullptr && m_logError == 0)
        m_logError = errno != 0 ? errno : EIO;
}

void Installation::RollBack(int code)
{
    // A run that changed nothing leaves everything as it found it.
    if (!m_rollback.changed)
        return;
    const bool hasTarget = m_paths.targetDirectory.Length() > 0;
    const bool preFPM = m_runSettings.upgrade && m_preFPMVersions.FindNoCase(m_previous.version.GetBuffer()) >= 0;
    // Without packages of its own before the run, the product goes back to
    // having none: what this run installed is removed before any file of
    // the previous installation comes back.
    if (!m_runSettings.upgrade || preFPM) {
        UndoPackagesOfThisRun();
        RestorePackageManagerValues();
        RemoveWhatThisRunMade();
    } else {
        m_rollback.keptPackages = m_rollback.packagesCalled != 0;
        LogInstalledVersions();
    }
    ProductFiles files(*this);
    if (!m_runSettings.upgrade) {
        RemoveInstalledFiles();
        if (hasTarget && IsDirectoryEmpty(&m_paths.targetDirectory) && !m_runSettings.targetDirFlagged
            && IsNotDriveRoot(&m_paths.targetDirectory))
            files.RemoveDir(m_paths.targetDirectory.FullPath());
    } else if (!preFPM) {
        if (hasTarget)
            EmptyUpgradeDirectory();
    } else {
        if (m_progress != nullptr)
            m_progress->Reset();
        const CcPath safety = InDirectory(m_previous.targetDirectory, kSafetyDir);
        if (CopyTree(safety.FullPath(), m_previous.targetDirectory.FullPath(), m_progress) == kInstallSuccess) {
            if (hasTarget)
                EmptyUpgradeDirectory();
            if (safety.Exists())
                DeleteTree(safety.FullPath(), nullptr);
            if (hasTarget)
                files.Remove(InDirectory(m_paths.targetDirectory, kHttpdFile).FullPath());
        }
    }
    static const int kEarlyCodes[] = {kInstallFailCmdline,     kInstallNoFilesErr,
                                      kInstallFailAgreement,   kInstallFailSysreqs,
                                      kInstallFailPermissions, kInstallFailRetievePreviousInstallDir,
                                      kInstallFailReadLicenseFile, kInstallAbortNoUpgradeversion};
    bool early = false;
    for (int earlyCode : kEarlyCodes)
        early = early || code == earlyCode;
    // Only a service this run stopped is started again.
    if (m_rollback.stoppedServiceDirectory.Length() > 0 && !early) {
        if (m_runSettings.upgrade)
            ServiceCommand("-install", &m_rollback.stoppedServiceDirectory);
        ServiceCommand("-start", &m_rollback.stoppedServiceDirectory);
    }
}

void Installation::EmptyUpgradeDirectory()
{
    ProductFiles files(*this);
    CcPath upgrade = InDirectory(m_paths.targetDirectory, kUpgradeDir);
    if (!upgrade.Exists() || !files.IsDir(upgrade.FullPath()))
        return;
    // The files the rules moved away go back first: without a backup they
    // exist nowhere else.
    const CcPath ini = InDirectory(upgrade, kUpgradeFile);
    CcDynStringList keys;
    if (ini.IsFile() && m_previous.targetDirectory.Length() > 0)
        CcIniReadList(kMovedFiles, nullptr, "", keys, ini.FullPath());
    CcString prefix(upgrade.FullPath());
    prefix.Append("\\");
    for (int32_t i = 0; i < keys.Count(); ++i) {
        CcString moved;
        ReadString(kMovedFiles, keys.GetAt(i), "", moved, ini.FullPath());
        if (moved.Length() <= prefix.Length() || qstrnicmp(moved.GetBuffer(), prefix.GetBuffer(), prefix.Length()) != 0)
            continue;
        const char* entry = moved.GetBuffer() + prefix.Length();
        CcPath back = JoinEntry(m_previous.targetDirectory.FullPath(), entry);
        // What the backup restored stays; the moved copy is the same file.
        if (files.Rename(moved.GetBuffer(), back.FullPath(), false))
            Log("The file %s was moved back to %s.\n", moved.GetBuffer(), back.FullPath());
    }
    DeleteTree(upgrade.FullPath(), nullptr);
    // One this run made goes as well: the failed run leaves none behind.
    if (m_rollback.upgradeDirectoryMade)
        files.RemoveDir(upgrade.FullPath());
}

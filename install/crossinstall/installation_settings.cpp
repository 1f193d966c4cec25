// The working copy of install.ini, the values read from it, and the plain
// setters of the run's settings.
#include "installation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cccopy.h"
#include "ccfilestate.h"
#include "ccprofile.h"
#include "cctempname.h"
#include "installassert.h"
#include "installini.h"
#include "platfile.h"
#include "productfiles.h"

using namespace installini;

void Installation::CopyInstallIniToTemp()
{
    INSTALL_ASSERT(m_paths.sourceDirectory.Length() > 0, "FALSE");
    // One name, guarded by the run lock: a copy that a killed run left there
    // is this run's to replace.
    char dir[2048];
    if (CcGetTempDir(dir, sizeof dir) == 0 || std::strlen(dir) + std::strlen(kWorkingCopyName) >= sizeof dir) {
        m_paths.installIniPath = "";
        return;
    }
    std::strcat(dir, kWorkingCopyName);
    const char* name = dir;
    m_paths.installIniPath = name;
    m_paths.workingIniPath = name;
    ProductFiles files(*this);
    plat::FileInfo info;
    if (files.Kind(name, info) == 0 && !info.isDir)
        files.Remove(name);

    // The temporary directory is shared: the name is taken only by a file we
    // create ourselves, and a link planted under it is never followed.
    FILE* copy = files.Open(name, "wb", 0600);
    if (copy == nullptr) {
        NoteInstallIniCopyFailure(name);
        return;
    }
    CcPath source(m_paths.sourceDirectory);
    source.Append(kFileName);
    // Without a description to copy the copy stays empty, and the lists
    // read from it are too.
    const int32_t copied = CcCopyFileToStream(source.FullPath(), copy, CC_COPY_BINARY);
    const bool closed = std::fclose(copy) == 0;
    if ((copied != CC_OK && copied != CC_ERR_SOURCE) || !closed)
        NoteInstallIniCopyFailure(name);
}

void Installation::NoteInstallIniCopyFailure(const char* path)
{
    Log("Unable to write %s: %s\n", path, std::strerror(errno));
    m_installIniCopyFailed = 1;
}

void Installation::RemoveWorkingCopy()
{
    if (m_paths.workingIniPath.Length() == 0)
        return;
    ProductFiles files(*this);
    plat::FileInfo info;
    if (files.Kind(m_paths.workingIniPath.FullPath(), info) == 0 && !info.isDir)
        files.Remove(m_paths.workingIniPath.FullPath());
}

void Installation::SetPreviousVersion(const char* version, int major, int minor, int build)
{
    m_previous.version = version;
    m_previous.major = major;
    m_previous.minor = minor;
    m_previous.build = build;
}

void Installation::SetInstallIniPath(const char* path)
{
    m_paths.installIniPath = path;
}

void Installation::ReadVersion()
{
    ReadString(kProduct, kVersion, kNoValue, m_version, m_paths.installIniPath.FullPath());
}

void Installation::ReadProgramGroupName()
{
    // The first package in install order names the program group.
    const char* firstPackage = m_packageLists.keys.GetAt(0);
    ReadString(firstPackage, kName, kNoValue, m_programGroupName, m_paths.installIniPath.FullPath());
}

void Installation::ReadTargetDirFlag()
{
    CcString flag;
    ReadString(kProduct, kTargetDir, "", flag, m_paths.installIniPath.FullPath());
    m_runSettings.targetDirFlagged = flag.Length() > 0 ? 1 : 0;
}

Installation& Installation::SetTargetDirFlag(int flag)
{
    ProductFiles(*this).WriteIni(kProduct, kTargetDir, flag ? kTargetDirFlagged : nullptr,
                                 m_paths.installIniPath.FullPath());
    m_runSettings.targetDirFlagged = flag ? 1 : 0;
    return *this;
}

void Installation::SetPreviousTargetDirectory(const char* path)
{
    m_previous.targetDirectory = path;
}

Installation& Installation::SetStandardUninstall(int flag)
{
    m_runSettings.standardUninstall = flag;
    return *this;
}

void Installation::SetProgress(CcProgress* progress)
{
    m_progress = progress;
}

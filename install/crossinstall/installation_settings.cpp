// The working copy of install.ini, the values read from it, and the plain
// setters of the run's settings.
#include "installation.h"

#include <cstdio>

#include "cccopy.h"
#include "ccprofile.h"
#include "cctempname.h"
#include "installassert.h"
#include "installini.h"
#include "platfile.h"

using namespace installini;

void Installation::CopyInstallIniToTemp()
{
    INSTALL_ASSERT(m_sourceDirectory.Length() > 0, "FALSE");
    char name[2048];
    if (CcTempFileName(name, nullptr, nullptr, sizeof name) == nullptr) {
        m_installIniPath = "";
        return;
    }
    m_installIniPath = name;

    // The temporary directory is shared: the name is taken only by a file we
    // create ourselves, and a link planted under it is never followed.
    int fd = plat::Open(name, plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive | plat::kOpenNoFollow,
                        plat::Share::None, 0600);
    if (fd < 0)
        return;
    FILE* copy = plat::StreamFromFd(fd, "wb");
    if (copy == nullptr) {
        plat::Close(fd);
        return;
    }
    CcPath source(m_sourceDirectory);
    source.Append(kFileName);
    CcCopyFileToStream(source.FullPath(), copy, CC_COPY_BINARY);
    std::fclose(copy);
}

void Installation::SetInstallIniPath(const char* path)
{
    m_installIniPath = path;
}

void Installation::ReadVersion()
{
    ReadString(kProduct, kVersion, kNoValue, m_version, m_installIniPath.FullPath());
}

void Installation::ReadProgramGroupName()
{
    // The first package in install order names the program group.
    const char* firstPackage = m_packages.GetAt(0);
    ReadString(firstPackage, kName, kNoValue, m_programGroupName, m_installIniPath.FullPath());
}

void Installation::ReadTargetDirFlag()
{
    CcString flag;
    ReadString(kProduct, kTargetDir, "", flag, m_installIniPath.FullPath());
    m_targetDirFlagged = flag.Length() > 0 ? 1 : 0;
}

Installation& Installation::SetTargetDirFlag(int flag)
{
    CcIniWriteString(kProduct, kTargetDir, flag ? kTargetDirFlagged : nullptr, m_installIniPath.FullPath());
    m_targetDirFlagged = flag ? 1 : 0;
    return *this;
}

void Installation::SetPreviousTargetDirectory(const char* path)
{
    m_previousTargetDirectory = path;
}

Installation& Installation::SetStandardUninstall(int flag)
{
    m_standardUninstall = flag;
    return *this;
}

void Installation::SetProgress(CcProgress* progress)
{
    m_progress = progress;
}

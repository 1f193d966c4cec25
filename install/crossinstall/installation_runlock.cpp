// The run lock: one setup run at a time on a machine. Every run that builds
// an installer object holds it from before its log is opened to the end of
// the process, so that a second run neither overwrites the first one's log
// and working copy nor looks for the installation while the first one is
// changing it. The package manager's own lock guards one call, not a run of
// many. It also guards the files in a target that only setup writes.
#include "installation.h"

#include <cstring>
#include <string>

#include "cclockfile.h"
#include "ccreplacefile.h"
#include "fpmcodes.h"
#include "installini.h"
#include "platfile.h"
#include "platsysdirs.h"
#include "productfiles.h"

namespace {

const char* const kRunLockName = "kvqsetup.lck";

} // namespace

int Installation::TakeRunLock()
{
    std::string path = plat::WindowsDir();
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    path += kRunLockName;
    m_runLock.path = path.c_str();
    m_runLock.error = 0;
    m_runLock.held = LockFileAcquire(m_runLock.path.GetBuffer(), kRunLockWaitMs, &m_runLock.error) == 1 ? 1 : 0;
    return m_runLock.held;
}

void Installation::ReleaseRunLock()
{
    if (m_runLock.held)
        LockFileRelease(m_runLock.path.GetBuffer());
    m_runLock.held = 0;
}

void Installation::RemoveKilledRunsLeftovers(const CcPath& dir)
{
    if (!m_runLock.held || dir.Length() == 0)
        return;
    for (const char* name : {installini::kVersionFile, installini::kHttpdFile}) {
        CcPath file(dir);
        file.Append(name);
        CcRemoveReplaceLeftovers(file.FullPath());
    }
}

int Installation::RefuseBusyRun(int code)
{
    // A lock file that cannot be made at all is no other run's: the run
    // still does not go on unguarded.
    if (m_runLock.error != 0)
        Log("The run lock %s cannot be created: %s;Not continuing\n", m_runLock.path.GetBuffer(),
            std::strerror(m_runLock.error));
    else
        Log("Another setup is running (%s held for %u s);Not continuing\n", m_runLock.path.GetBuffer(),
            kRunLockWaitMs / 1000);
    SetFPMErrorMessage(FPM_ERR_BUSY);
    return code;
}

int Installation::RefuseBusyPackageManager(int code)
{
    // A lock file that is no file cannot be taken by anybody: no wait ends.
    const std::string lock = PackageManagerFile("kvqfpm.lck");
    plat::FileInfo info;
    if (ProductFiles(*this).Kind(lock.c_str(), info) == 0 && !info.isRegular) {
        Log("The package manager's lock file %s is %s, not a file: no program can take the lock until it is "
            "removed;Not continuing\n",
            lock.c_str(), info.isDir ? "a directory" : info.isLink ? "a link" : "no regular file");
        SetFPMErrorMessage(FPM_ERR_WRONGTYPE);
        return code;
    }
    Log("The package manager is busy (another program holds its lock);Not continuing\n");
    SetFPMErrorMessage(FPM_ERR_BUSY);
    return code;
}

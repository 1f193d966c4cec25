// The install log: a new file in the machine's temporary directory for
// every run, opened for appending and kept open to the end of the process.
#include "installation.h"

#include <cerrno>
#include <ctime>

#include "cctempname.h"
#include "cctime.h"
#include "installassert.h"
#include "installlogstamp.h"
#include "platfile.h"
#include "platpath.h"
#include "productfiles.h"

void FormatLogStamp(const struct tm& local, CcString& out)
{
    if (local.tm_min > 9)
        out.Format("%d/%d/%d %d:%d\n", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                   local.tm_hour, local.tm_min);
    else
        out.Format("%d/%d/%d %d:0%d\n", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                   local.tm_hour, local.tm_min);
}

int Installation::OpenLog(const char* name)
{
    char temp[2048] = {};
    CcTempFileName(temp, nullptr, nullptr, sizeof temp);
    CcPath tempName(temp);

    // The drive, then the directory without its leading separator: a drive
    // path stays where it was ("C:WINDOWS\TEMP\"). Without a drive the
    // separator is kept, so the log never becomes relative to the current
    // directory.
    CcString logPath(tempName.Drive());
    const char* dir = tempName.Directory();
    if (logPath.Length() > 0 && plat::IsSeparator(*dir))
        ++dir;
    logPath.Append(dir);
    logPath.Append(name);
    m_paths.logPath = logPath;

    // The log name sits in a shared directory: whatever lies under it is
    // removed first, a link or any other non-regular entry as it is.
    ProductFiles files(*this);
    plat::FileInfo info;
    if (files.Kind(GetLogPath(), info) == 0)
        files.Remove(GetLogPath());
    INSTALL_ASSERT(m_paths.logPath.Length() > 0, "ccpLogFile.Length() > 0");

    // Created anew, never through a link planted after the removal.
    m_logFile = files.Open(GetLogPath(), "wb");
    if (!m_logFile) {
        m_logError = errno != 0 ? errno : EIO;
        return -1;
    }

    time_t now = std::time(nullptr);
    struct tm local = {};
    CcLocalTime(&now, &local);
    CcString stamp;
    FormatLogStamp(local, stamp);
    Log("%s", stamp.GetBuffer());
    return 0;
}

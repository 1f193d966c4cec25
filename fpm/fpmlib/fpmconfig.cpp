#include "fpmconfig.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "ccformat.h"
#include "ccpathtext.h"
#include "ccrotated.h"
#include "ccstring.h"
#include "fpmcodes.h"
#include "platfile.h"
#include "platsysdirs.h"

namespace {

constexpr int32_t kMessageLimit = 65536;
constexpr size_t kTimeLength = 19;  // weekday, month, day and time

// The Windows call's convention: the length without the terminator when the
// directory fits, else the size it needs (the buffer then holds "").
size_t ReadWindowsDirectory(char* buffer, size_t size)
{
    const std::string dir = plat::WindowsDir();
    if (dir.size() >= size) {
        buffer[0] = '\0';
        return dir.size() + 1;
    }
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return dir.size();
}

// The bare file name: the log prefix needs no build directory.
const char* BaseName(const char* path)
{
    if (path == nullptr)
        return "";
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Set while this thread forms the log's path: a failure that it reports
// through the log must not try again.
thread_local bool t_formingLogPath = false;

} // namespace

int FPMHomePath(const char* name, CcString* path)
{
    char buffer[CC_MAX_PATH];
    const size_t reported = ReadWindowsDirectory(buffer, sizeof buffer);
    if (reported != std::strlen(buffer) || name == nullptr || path == nullptr ||
        CcJoinPath(buffer, name, sizeof buffer) == nullptr) {
        FPM_LOG("FPM_ERR_INTERNAL\n");
        return FPM_ERR_INTERNAL;
    }
    CcToBackSlashes(buffer);
    if (path->Assign(buffer) != 0)
        return FPM_ERR_MEMORY;
    return FPM_ERR_OK;
}

void FPMLog(const char* srcFile, int srcLine, const char* format, ...)
{
    if (format == nullptr || t_formingLogPath)
        return;

    const time_t now = std::time(nullptr);
    struct tm local;
    char stamp[32];
    if (localtime_r(&now, &local) == nullptr || asctime_r(&local, stamp) == nullptr)
        std::memset(stamp, ' ', kTimeLength);
    CcString line;
    if (line.Format("%.19s (%s:%d) ", stamp, BaseName(srcFile), srcLine) < 0)
        return;

    // A message cut at the limit keeps the text produced so far.
    CcString message;
    va_list args;
    va_start(args, format);
    CcFormatV(&message, kMessageLimit, format, args);
    va_end(args);
    if (line.Append(message.GetBuffer()) != 0)
        return;

    CcString path;
    t_formingLogPath = true;
    const int rc = FPMHomePath(FPM_LOG_FILE, &path);
    t_formingLogPath = false;
    if (rc != FPM_ERR_OK)
        return;

    // Open for the whole run (never destroyed: a line logged while the
    // process ends still finds it; the descriptor goes with the process).
    static CcRotatedLog* const log = new CcRotatedLog(FPM_LOG_LIMIT, true);
    log->Append(path.GetBuffer(), line.GetBuffer(), static_cast<size_t>(line.Length()));
}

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

// CcOpenRotated, but the open does not follow a symbolic link put in the
// log's place: the log is written with the installer's rights.
FILE* OpenLog(const char* path)
{
    plat::FileInfo info;
    if (plat::LStat(path, info) == 0 && info.size > FPM_LOG_LIMIT) {
        const std::string old = std::string(path) + CC_ROTATED_SUFFIX;
        plat::Remove(old.c_str());
        if (plat::Rename(path, old.c_str()) != 0)
            return nullptr;
    }
    return plat::FOpen(path, "a", plat::Share::None, plat::kOpenNoFollow);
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

    FILE* log = OpenLog(path.GetBuffer());
    if (log == nullptr)
        return;
    std::fwrite(line.GetBuffer(), 1, line.Length(), log);
    std::fclose(log);
}

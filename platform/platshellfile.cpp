/*
 * Writes and reads small whole files for the shell link objects, reporting failure as -1 with
 * errno. Saving turns the UTF-16 name into UTF-8 before anything is opened, so a bad name touches
 * nothing on disk. Both directions set errno aside before closing, since the close may overwrite
 * it.
 */
#include "platshellfile.h"

#include <cerrno>

#include "platfile.h"
#include "platmachine.h"
#include "platshelllink.h"
#include "platutf16.h"

namespace plat {

namespace {

constexpr size_t kMaxShellFile = 1u << 20;

} // namespace

int ShellObjectsReady()
{
    std::string root;
    return MachineRoot(root);
}

int SaveShellFile(const char16_t* fileName, const std::string& bytes)
{
    std::u16string wide;
    for (const char16_t* c = fileName; c != nullptr && *c != u'\0'; ++c) {
        // Refuses the 260th unit, which also bounds the scan of a name that lacks its terminator.
        if (wide.size() == kShellMaxPath) {
            errno = EINVAL;
            return -1;
        }
        wide.push_back(*c);
    }
    std::string name;
    if (wide.empty() || !Utf16ToUtf8(wide, name)) {
        errno = EINVAL;
        return -1;
    }
    const int fd = Open(name.c_str(), kOpenWrite | kOpenCreate | kOpenTruncate | kOpenNoFollow);
    if (fd < 0)
        return -1;
    const bool written = Write(fd, bytes.data(), bytes.size()) >= 0;
    const int e = errno;
    // The descriptor is closed even after a failed write, and a failed close also counts as a
    // failed save.
    if (Close(fd) != 0 || !written) {
        // No cut file is left behind under the name.
        const int failure = written ? errno : e;
        Remove(name.c_str());
        errno = failure;
        return -1;
    }
    return 0;
}

int LoadShellFile(const char* path, std::string& bytes)
{
    bytes.clear();
    const int fd = Open(path, kOpenRead | kOpenNoFollow);
    if (fd < 0)
        return -1;
    char buf[65536];
    for (;;) {
        const IoSize n = Read(fd, buf, sizeof buf);
        // Checked before appending: exactly 1 MiB loads, one byte more gives EFBIG. A failure can
        // leave the part already read in bytes.
        if (n < 0 || bytes.size() + static_cast<size_t>(n) > kMaxShellFile) {
            const int e = n < 0 ? errno : EFBIG;
            Close(fd);
            errno = e;
            return -1;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    return Close(fd);
}

} // namespace plat

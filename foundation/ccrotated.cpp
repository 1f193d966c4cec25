/*
 * Appends log lines through one descriptor kept between calls. Under the mutex, Append checks by
 * device and inode that the path still names the open file, moves an oversized file aside, opens
 * the path if no descriptor is left, and then writes. A failed step leaves the descriptor either
 * closed or matching m_path, so the next call can start over.
 */
#include "ccrotated.h"

#include <cerrno>

#include "platfile.h"

CcRotatedLog::CcRotatedLog(uint64_t limit, bool noFollow) : m_limit(limit), m_noFollow(noFollow) {}

CcRotatedLog::~CcRotatedLog()
{
    CloseLocked();
}

void CcRotatedLog::CloseLocked()
{
    if (m_fd >= 0)
        plat::Close(m_fd);
    m_fd = -1;
    m_path.clear();
}

int CcRotatedLog::Append(const char* path, const char* text, size_t n)
{
    if (path == nullptr || *path == '\0' || (text == nullptr && n != 0)) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // One look at the path per line: is the file open still the one it names?
    plat::FileInfo info;
    const int found = m_noFollow ? plat::LStat(path, info) : plat::Stat(path, info);
    if (m_fd >= 0
        && (m_path != path || found != 0 || info.device != m_device || info.inode != m_inode || info.isLink))
        CloseLocked();
    // The size is checked before the write, so a file of exactly m_limit bytes still takes one
    // more line.
    if (found == 0 && info.size > m_limit) {
        CloseLocked();
        std::string old = std::string(path) + CC_ROTATED_SUFFIX;
        plat::Remove(old.c_str());
        if (plat::Rename(path, old.c_str()) != 0)
            return -1;
    }
    if (m_fd < 0) {
        const unsigned flags = plat::kOpenWrite | plat::kOpenCreate | plat::kOpenAppend
                               | (m_noFollow ? plat::kOpenNoFollow : 0u);
        const int fd = plat::Open(path, flags);
        if (fd < 0)
            return -1;
        // Taken from the descriptor, since the path may name another file by now.
        plat::FileInfo opened;
        if (plat::FStat(fd, opened) != 0) {
            const int e = errno;
            plat::Close(fd);
            errno = e;
            return -1;
        }
        m_fd = fd;
        m_path = path;
        m_device = opened.device;
        m_inode = opened.inode;
    }
    return plat::Write(m_fd, text, n) == static_cast<plat::IoSize>(n) ? 0 : -1;
}

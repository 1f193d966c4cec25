// A log that is moved aside once it grows past a size, kept open between
// its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// Suffix of the one older generation kept.
constexpr const char* CC_ROTATED_SUFFIX = ".old";

// Appends lines to a log file. Each line is one write, at once (a process
// killed after it leaves the line in the file); the file stays open for the
// next line as long as the path still names it, so a log moved aside or
// removed by another process is opened again. When the file is larger than
// limit bytes before a line it becomes path + ".old" (an older one is
// replaced) and a new file starts. With noFollow a symbolic link in the
// file's place is neither measured nor opened (logs in shared directories
// must not write through one). A line that cannot be written is lost, and
// the next one tries afresh. Safe for several threads.
class CcRotatedLog {
public:
    CcRotatedLog(uint64_t limit, bool noFollow);
    ~CcRotatedLog();
    CcRotatedLog(const CcRotatedLog&) = delete;
    CcRotatedLog& operator=(const CcRotatedLog&) = delete;

    // Appends n bytes of text to the log at path. 0, or -1 with errno.
    int Append(const char* path, const char* text, size_t n);

private:
    void CloseLocked();

    const uint64_t m_limit;
    const bool m_noFollow;
    std::mutex m_mutex;
    std::string m_path;       // the path m_fd was opened at
    int m_fd = -1;
    uint64_t m_device = 0;    // the identity of the file open
    uint64_t m_inode = 0;
};

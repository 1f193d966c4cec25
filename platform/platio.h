// platio.h - host-path helpers inside the platform layer (not for callers
// above it): whole-file reads, atomic replacement and no-overwrite creation
// of small files, directory chains, and EINTR-safe descriptor loops.
#pragma once

#include <cstdint>
#include <string>

#include "platfile.h"

namespace plat {

// What tells one version of a settings file from another without reading
// it: identity, size and modification time. A rewrite by rename gives a new
// inode, one in place a new mtime; a file kept by stamp is read again only
// when its stamp changes.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;   // -1: no file
    int64_t mtimeSec = 0;
    int64_t mtimeNsec = 0;
    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && mtimeSec == o.mtimeSec
               && mtimeNsec == o.mtimeNsec;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// The stamp of the file at hostPath (links followed). 0, or -1 with errno.
int StampOf(const std::string& hostPath, FileStamp& out);

// 0, or -1 with errno. With stamp, that of the file the text was read from.
int ReadWholeFile(const std::string& hostPath, std::string& out, FileStamp* stamp = nullptr);
// Writes a temporary file beside hostPath, then renames it over hostPath;
// with sync the file's data reaches the disk before the rename, so even a
// power loss leaves the old or the new content whole. With written, the
// stamp of the new file (taken before the rename, which keeps it).
int ReplaceFile(const std::string& hostPath, const std::string& content, bool sync = false,
                FileStamp* written = nullptr);
// Writes a temporary file and links it to hostPath only when nothing is
// there; an existing file is left alone and counts as success.
int CreateFileOnce(const std::string& hostPath, const std::string& content);
// mkdir -p; an existing directory counts as success.
int MakeHostDirs(const std::string& hostPath);

// Loops over short writes and EINTR: n, or -1 with errno. No drive check.
IoSize WriteAllRaw(int fd, const void* data, size_t n);
IoSize ReadRetry(int fd, void* data, size_t n);

// A unique name beside hostPath for a temporary file:
// "<name>.kvqtmp.<pid>.<n>".
std::string TempSibling(const std::string& hostPath);
// Removes the temporary files beside hostPath that processes no longer
// alive left (killed between the write and the rename). For a caller that
// holds the lock the file's writers take; a temporary file of a live
// process is never removed.
void RemoveDeadTempSiblings(const std::string& hostPath);

} // namespace plat

// platfile.h - file operations on Windows-form paths, POSIX-like: 0 or a
// descriptor/stream on success, -1 (or null) with errno on failure.
// Every descriptor is close-on-exec. Share modes are emulated with flock on
// the open file description: DenyWrite takes a shared lock, DenyAll an
// exclusive one, so opens conflict across processes and inside one process
// alike. A conflict fails at once with errno kErrSharingViolation; callers
// retry. Writes through Write() and through the streams of FOpen() fail with
// ENOSPC when they would take a drive past the size machine.ini gives it.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

constexpr int kErrSharingViolation = EWOULDBLOCK;
inline bool IsSharingViolation(int err) { return err == kErrSharingViolation; }
// An open of something that is neither a file nor a directory (a FIFO, a
// socket, a device): a Windows machine has none in its file system, and
// opening one could wait for ever.
constexpr int kErrNotAFile = EINVAL;

// A count of bytes moved, or -1: the result of the reads and writes.
using IoSize = std::ptrdiff_t;

struct FileTime {
    int64_t sec = 0;
    int32_t nsec = 0;
};

struct FileInfo {
    bool isDir = false;
    bool isRegular = false;
    bool isLink = false;      // only from LStat
    bool writable = false;    // the owner-write bit (the read-only attribute cleared)
    bool executable = false;  // the owner-execute bit
    uint32_t permissions = 0; // the 0777 bits, for copying a file's access as it is
    uint64_t size = 0;
    FileTime accessTime;
    FileTime modifyTime;
    FileTime changeTime;
    uint64_t device = 0;      // with inode: the identity of the file
    uint64_t inode = 0;
    uint64_t links = 0;
};

int Stat(const char* path, FileInfo& out);
int LStat(const char* path, FileInfo& out);
int FStat(int fd, FileInfo& out);

enum class Share { None, DenyWrite, DenyAll };

enum OpenFlag : unsigned {
    kOpenRead = 1u << 0,
    kOpenWrite = 1u << 1,
    kOpenReadWrite = kOpenRead | kOpenWrite,
    kOpenCreate = 1u << 2,
    kOpenTruncate = 1u << 3,   // applied after the share lock is taken
    kOpenAppend = 1u << 4,
    kOpenExclusive = 1u << 5,  // with kOpenCreate: fail when the file exists
    kOpenNoFollow = 1u << 6,   // a symbolic link as the last component fails (ELOOP)
};

// A descriptor, or -1 with errno (kErrNotAFile for what is neither a file
// nor a directory: the open never waits for a peer).
int Open(const char* path, unsigned flags, Share share = Share::None, unsigned perm = 0666);
// Open(path, kOpenRead) with the status of the file it opened, as FStat
// would give it (the open looks at it anyway, so this costs no call).
int OpenRead(const char* path, FileInfo& status);
// fopen modes "r", "w", "a", with "+", "b", "t" and "x"; extraFlags may hold
// kOpenNoFollow. The stream is the layer's own (fileno() gives -1 on it: use
// FileNo()); fclose closes it.
FILE* FOpen(const char* path, const char* mode, Share share = Share::None,
            unsigned extraFlags = 0);
// Host tools only (the service stand-in, the fuzz seeds, test support): a
// descriptor or a stream on a host path, which no mapping touches. Nothing
// of the program itself calls them.
int OpenHost(const std::string& hostPath, unsigned flags, Share share = Share::None, unsigned perm = 0666);
FILE* FOpenHost(const std::string& hostPath, const char* mode);
// A layer stream over an open descriptor, which the stream then owns (on
// failure, null, and the descriptor stays the caller's).
FILE* StreamFromFd(int fd, const char* mode);
// The descriptor under a stream of the layer or an ordinary one; -1 if none.
int FileNo(FILE* stream);

// Writes all n bytes (or fails): n, or -1 with errno (ENOSPC at a drive's size).
IoSize Write(int fd, const void* data, size_t n);
IoSize Read(int fd, void* data, size_t n);
int Close(int fd);
enum class SeekFrom { Start, Current, End };
// Moves the descriptor's position: the new position from the file's start,
// or -1 with errno.
int64_t Seek(int fd, int64_t offset, SeekFrom from);
// Cuts or extends the file to size bytes (zeros added); growth fails with
// ENOSPC as a write would. The position stays. 0, or -1 with errno.
int SetFileSize(int fd, uint64_t size);

int MakeDir(const char* path);
int RemoveDir(const char* path);
// Removes a file or a symbolic link, never a directory.
int Remove(const char* path);
// Renames a file or directory; across file systems a file or symbolic link is
// copied (mode and times kept) and the source deleted. Without replace an
// existing target fails with EEXIST.
int Rename(const char* from, const char* to, bool replace = true);

int SetWritable(const char* path, bool writable);
int SetExecutable(const char* path, bool executable);
// Sets the 0777 bits exactly (a replacement file takes over the old one's access).
int SetPermissions(const char* path, uint32_t permissions);
// The same on an open descriptor: no path to look up again.
int SetPermissionsFd(int fd, uint32_t permissions);
// Null means now.
int SetTimes(const char* path, const FileTime* access, const FileTime* modify);
// The same two on an open file.
int FSetPermissions(int fd, uint32_t permissions);
int FSetTimes(int fd, const FileTime* access, const FileTime* modify);

// Link targets go through the same mapping as paths, both ways.
int ReadLink(const char* path, std::string& target);
int Symlink(const char* target, const char* linkPath);

int Sync(int fd);
int SyncStream(FILE* stream);   // fflush, then fsync of the descriptor
int SyncDir(const char* path);

} // namespace plat

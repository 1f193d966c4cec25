// The layer's FILE* streams are fopencookie streams over a descriptor, so
// that every write they make passes the drive-size check of Write(). glibc
// buffers them like ordinary streams; fileno() does not work on them, hence
// FileNo() and its table.
#include "platfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace plat {

namespace {

struct Cookie {
    int fd = -1;
    FILE* stream = nullptr;
};

std::mutex& TableMutex()
{
    static std::mutex m;
    return m;
}

std::map<FILE*, int>& Table()
{
    static std::map<FILE*, int> table;
    return table;
}

ssize_t CookieRead(void* c, char* buf, size_t size)
{
    return Read(static_cast<Cookie*>(c)->fd, buf, size);
}

ssize_t CookieWrite(void* c, const char* buf, size_t size)
{
    // The stream treats a short count as an error; errno tells which.
    ssize_t n = Write(static_cast<Cookie*>(c)->fd, buf, size);
    return n < 0 ? 0 : n;
}

int CookieSeek(void* c, off64_t* offset, int whence)
{
    off_t r = ::lseek(static_cast<Cookie*>(c)->fd, static_cast<off_t>(*offset), whence);
    if (r < 0)
        return -1;
    *offset = r;
    return 0;
}

int CookieClose(void* c)
{
    Cookie* cookie = static_cast<Cookie*>(c);
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        Table().erase(cookie->stream);
    }
    int rc = ::close(cookie->fd);
    delete cookie;
    return rc;
}

// Parses an fopen mode into open flags and the plain mode for the stream.
bool ParseMode(const char* mode, unsigned& flags, std::string& plain)
{
    if (!mode || !*mode)
        return false;
    bool plus = false;
    bool excl = false;
    for (const char* p = mode + 1; *p; ++p) {
        if (*p == '+')
            plus = true;
        else if (*p == 'x')
            excl = true;
        else if (*p != 'b' && *p != 't')
            return false;
    }
    switch (mode[0]) {
    case 'r':
        flags = plus ? kOpenReadWrite : kOpenRead;
        break;
    case 'w':
        flags = (plus ? kOpenReadWrite : kOpenWrite) | kOpenCreate | kOpenTruncate;
        break;
    case 'a':
        flags = (plus ? kOpenReadWrite : kOpenWrite) | kOpenCreate | kOpenAppend;
        break;
    default:
        return false;
    }
    if (excl) {
        if (mode[0] == 'r')
            return false;
        flags |= kOpenExclusive;
    }
    plain = std::string(1, mode[0]) + (plus ? "+" : "");
    return true;
}

} // namespace

FILE* StreamFromFd(int fd, const char* mode)
{
    unsigned flags = 0;
    std::string plain;
    if (fd < 0 || !ParseMode(mode, flags, plain)) {
        errno = EINVAL;
        return nullptr;
    }
    Cookie* cookie = new Cookie;
    cookie->fd = fd;
    cookie_io_functions_t io;
    io.read = CookieRead;
    io.write = CookieWrite;
    io.seek = CookieSeek;
    io.close = CookieClose;
    FILE* f = fopencookie(cookie, plain.c_str(), io);
    if (!f) {
        delete cookie;
        return nullptr;
    }
    cookie->stream = f;
    std::lock_guard<std::mutex> lock(TableMutex());
    Table()[f] = fd;
    return f;
}

namespace {

// A stream over fd, or null with fd closed and errno kept.
FILE* StreamOrClose(int fd, const char* mode)
{
    FILE* f = StreamFromFd(fd, mode);
    if (!f) {
        int e = errno;
        ::close(fd);
        errno = e;
    }
    return f;
}

} // namespace

FILE* FOpen(const char* path, const char* mode, Share share, unsigned extraFlags)
{
    unsigned flags = 0;
    std::string plain;
    if (!ParseMode(mode, flags, plain)) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = Open(path, flags | (extraFlags & kOpenNoFollow), share);
    if (fd < 0)
        return nullptr;
    // fopen of a directory fails on Windows; reading one here would only
    // fail later, at the first read.
    FileInfo info;
    if (FStat(fd, info) == 0 && info.isDir) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    return StreamOrClose(fd, mode);
}

FILE* FOpenHost(const std::string& hostPath, const char* mode)
{
    unsigned flags = 0;
    std::string plain;
    if (!ParseMode(mode, flags, plain)) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = OpenHost(hostPath, flags);
    if (fd < 0)
        return nullptr;
    return StreamOrClose(fd, mode);
}

int FileNo(FILE* stream)
{
    if (!stream)
        return -1;
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        auto it = Table().find(stream);
        if (it != Table().end())
            return it->second;
    }
    return ::fileno(stream);
}

int SyncStream(FILE* stream)
{
    int fd = FileNo(stream);
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    if (std::fflush(stream) != 0)
        return -1;
    return ::fsync(fd);
}

} // namespace plat

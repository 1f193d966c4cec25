/*
 * Reads and writes whole files through raw descriptors and leaves errno telling why a call failed.
 * New content goes to a temporary sibling first and takes its final name in one step, by rename or
 * link, so whoever opens that name never meets a half-written file. The sibling lies in the same
 * directory because neither call crosses file systems. Its name carries the writer's pid, by which
 * leftovers of ended processes are later found and removed.
 */
#include "platio.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

// The pid keeps processes apart and the counter keeps calls within one process apart, whatever
// thread they come from. In process 41 the first two names for "a.ini" are "a.ini.kvqtmp.41.0" and
// "a.ini.kvqtmp.41.1". TempOwner parses this spelling, so both must change together.
std::string TempSibling(const std::string& hostPath)
{
    static std::atomic<unsigned> counter{0};
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".kvqtmp.%ld.%u", static_cast<long>(getpid()),
                  counter.fetch_add(1));
    return hostPath + suffix;
}

namespace {

constexpr const char* kTempMark = ".kvqtmp.";

// The pid of "<base>.kvqtmp.<pid>.<n>", or 0 when name is none of base's.
long TempOwner(const std::string& name, const std::string& base)
{
    const std::string prefix = base + kTempMark;
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const char* at = name.c_str() + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(at, &end, 10);
    // With base "a.ini", the name "a.ini.kvqtmp.41.7" stops here at the dot after 41; a name that
    // ends after the pid has no dot and gives 0.
    if (end == at || *end != '.' || pid <= 0)
        return 0;
    const char* count = end + 1;
    std::strtoul(count, &end, 10);
    // The count must have a digit and run to the end of the name, so "a.ini.kvqtmp.41.7x" is left
    // alone.
    return end != count && *end == '\0' ? pid : 0;
}

bool Alive(long pid)
{
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs
    // to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

void RemoveDeadTempSiblings(const std::string& hostPath)
{
    const size_t slash = hostPath.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : hostPath.substr(0, slash);
    const std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    DIR* listing = ::opendir(dir.c_str());
    if (listing == nullptr)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        const long owner = TempOwner(name, base);
        struct stat st;
        const std::string path = dir + "/" + name;
        // The siblings of this very process stay, since its own pid is alive. lstat keeps a
        // symbolic link from passing as the regular file it points to.
        if (owner != 0 && !Alive(owner) && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(listing);
}

IoSize WriteAllRaw(int fd, const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    // write may take fewer bytes than asked, so each round goes on from what is done. An error
    // gives -1 even when part of the data is already out.
    while (done < n) {
        ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += static_cast<size_t>(w);
    }
    return static_cast<IoSize>(n);
}

// A single read, repeated only when a signal interrupts it: the result may be shorter than n, and
// 0 means the end of the file.
IoSize ReadRetry(int fd, void* data, size_t n)
{
    for (;;) {
        ssize_t r = ::read(fd, data, n);
        if (r >= 0 || errno != EINTR)
            return r;
    }
}

namespace {

void StampFrom(const struct stat& st, FileStamp& out)
{
    out.device = static_cast<uint64_t>(st.st_dev);
    out.inode = static_cast<uint64_t>(st.st_ino);
    out.size = static_cast<int64_t>(st.st_size);
    out.mtimeSec = static_cast<int64_t>(st.st_mtim.tv_sec);
    out.mtimeNsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
}

int StampOfFd(int fd, FileStamp& out)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    StampFrom(st, out);
    return 0;
}

} // namespace

int StampOf(const std::string& hostPath, FileStamp& out)
{
    struct stat st;
    if (::stat(hostPath.c_str(), &st) != 0)
        return -1;
    StampFrom(st, out);
    return 0;
}

int ReadWholeFile(const std::string& hostPath, std::string& out, FileStamp* stamp)
{
    out.clear();
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Taken from the open descriptor, so the stamp belongs to the file being read even if the name
    // is replaced meanwhile. Taken before the reading, so a later write shows up as a different
    // stamp.
    if (stamp != nullptr && StampOfFd(fd, *stamp) != 0) {
        // close may change errno, so the cause of the failure is kept across it.
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    char buf[4096];
    for (;;) {
        ssize_t r = ReadRetry(fd, buf, sizeof buf);
        if (r < 0) {
            int e = errno;
            ::close(fd);
            errno = e;
            return -1;
        }
        if (r == 0)
            break;
        out.append(buf, static_cast<size_t>(r));
    }
    ::close(fd);
    return 0;
}

namespace {

// Writes content to a fresh temporary file; its name in tmp.
int WriteTemp(const std::string& hostPath, const std::string& content, std::string& tmp,
              bool sync = false, FileStamp* written = nullptr)
{
    tmp = TempSibling(hostPath);
    // O_EXCL makes an existing file or link of that name an error instead of writing into it.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    // The stamp comes after the last write, so it has the final size and time. Renaming keeps the
    // inode and the modification time, so it still matches StampOf on the final name.
    if (WriteAllRaw(fd, content.data(), content.size()) < 0 || (sync && ::fsync(fd) != 0)
        || (written != nullptr && StampOfFd(fd, *written) != 0)) {
        int e = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = e;
        return -1;
    }
    // Some file systems report a failed write only at close, so the content counts as written only
    // after this succeeds.
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return -1;
    }
    return 0;
}

} // namespace

int ReplaceFile(const std::string& hostPath, const std::string& content, bool sync, FileStamp* written)
{
    std::string tmp;
    if (WriteTemp(hostPath, content, tmp, sync, written) != 0)
        return -1;
    if (::rename(tmp.c_str(), hostPath.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return -1;
    }
    return 0;
}

int CreateFileOnce(const std::string& hostPath, const std::string& content)
{
    struct stat st;
    // lstat also counts a link that leads nowhere as present.
    if (::lstat(hostPath.c_str(), &st) == 0)
        return 0;
    std::string tmp;
    if (WriteTemp(hostPath, content, tmp) != 0)
        return -1;
    // link refuses an existing name, so when two callers race the first file stands and the other
    // gets EEXIST, which counts as success below.
    int rc = ::link(tmp.c_str(), hostPath.c_str());
    int e = errno;
    if (rc != 0 && e != EEXIST) {
        // File systems without hard links: rename, but never over a file.
        rc = ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, hostPath.c_str(), RENAME_NOREPLACE);
        e = errno;
    }
    ::unlink(tmp.c_str());
    if (rc != 0 && e != EEXIST) {
        errno = e;
        return -1;
    }
    return 0;
}

int MakeHostDirs(const std::string& hostPath)
{
    if (hostPath.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Nearly always the directory is there: one look instead of a mkdir
    // of every component.
    struct stat st;
    if (::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return 0;
    // Starts at 1 so that a leading slash is not taken for a component: "/a/b" makes "/a" at pos 2
    // and "/a/b" at pos 4.
    for (size_t pos = 1; pos <= hostPath.size(); ++pos) {
        if (pos != hostPath.size() && hostPath[pos] != '/')
            continue;
        std::string part = hostPath.substr(0, pos);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return -1;
    }
    // EEXIST above is also what a plain file of that name gives, so the end result is looked at
    // once more.
    if (::stat(hostPath.c_str(), &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}

} // namespace plat

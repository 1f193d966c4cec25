/*
 * Moves bytes between the host's file system and memory: directory trees and single files become
 * payload entries, and a finished byte string becomes a file. The tree walk lists one directory at
 * a time, makes an entry for each name and goes down into a subdirectory before it takes the next
 * name, with file contents read whole on the way. The first failure ends the walk, and entries
 * appended before it stay in the caller's vector.
 */
#include "payloadfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fpmpack {

namespace {

// Reads errno, so it has to run before any other call that may change it; the read and write loops
// below call it ahead of close for that reason.
std::string Failure(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

int ListDir(const std::string& dir, std::vector<std::string>& names, std::string& error)
{
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        error = Failure("cannot read directory", dir);
        return -1;
    }
    while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    closedir(d);
    // readdir gives names in no fixed order. The sort compares bytes, so "B" comes before "a"
    // whatever the locale.
    std::sort(names.begin(), names.end());
    return 0;
}

int Walk(const std::string& hostDir, const std::string& prefix, bool withDirectories,
         std::vector<PayloadFile>& out, std::string& error)
{
    std::vector<std::string> names;
    if (ListDir(hostDir, names, error) != 0)
        return -1;
    for (const std::string& n : names) {
        const std::string host = hostDir + "/" + n;
        struct stat st;
        // lstat looks at the link itself: a link to a directory becomes a link entry and is not
        // walked, so a link to a parent cannot make the recursion endless.
        if (lstat(host.c_str(), &st) != 0) {
            error = Failure("cannot stat", host);
            return -1;
        }
        PayloadFile f;
        f.name = prefix + n;
        // Keeps the file type bits along with the permissions: a regular file with mode 0644 gives
        // 0100644.
        f.statMode = static_cast<uint32_t>(st.st_mode) & 0xFFFF;
        if (S_ISDIR(st.st_mode)) {
            if (withDirectories) {
                // The directory's entry goes in ahead of its contents: with prefix "a/" and name
                // "b", "a/b/" comes first, then "a/b/c".
                f.name += '/';
                f.type = '5';
                out.push_back(f);
            }
            if (Walk(host, prefix + n + "/", withDirectories, out, error) != 0)
                return -1;
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t len = readlink(host.c_str(), target, sizeof target);
            // readlink cuts a long target without an error and adds no NUL. A completely filled
            // buffer may therefore be a cut target and is refused, which makes 4095 bytes the
            // longest accepted.
            if (len < 0 || static_cast<size_t>(len) >= sizeof target) {
                error = Failure("cannot read link", host);
                return -1;
            }
            f.type = '2';
            f.linkName.assign(target, static_cast<size_t>(len));
        } else if (S_ISREG(st.st_mode)) {
            if (ReadHostFile(host, f.data, error) != 0)
                return -1;
        } else {
            error = "not a file, directory or link: " + host;
            return -1;
        }
        out.push_back(f);
    }
    return 0;
}

} // namespace

int CollectTree(const std::string& dir, bool withDirectories, std::vector<PayloadFile>& out,
                std::string& error)
{
    return Walk(dir, "", withDirectories, out, error);
}

int ReadPayloadFile(const std::string& hostPath, const std::string& name, PayloadFile& out,
                    std::string& error)
{
    struct stat st;
    // Follows symbolic links, unlike the tree walk, so a link to a regular file is taken as that
    // file.
    if (stat(hostPath.c_str(), &st) != 0) {
        error = Failure("cannot stat", hostPath);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a file: " + hostPath;
        return -1;
    }
    out = PayloadFile();
    out.name = name;
    out.statMode = static_cast<uint32_t>(st.st_mode) & 0xFFFF;
    return ReadHostFile(hostPath, out.data, error);
}

int ReadHostFile(const std::string& path, std::string& data, std::string& error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Failure("cannot open", path);
        return -1;
    }
    // Cleared only once the file is open: a failed open leaves the caller's data as it was, a
    // failed read leaves the part read so far.
    data.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Failure("cannot read", path);
            close(fd);
            return -1;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return 0;
}

int WriteHostFile(const std::string& path, const std::string& data, std::string& error)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Failure("cannot create", path);
        return -1;
    }
    size_t at = 0;
    while (at < data.size()) {
        // A write may take fewer bytes than offered, so the loop goes on from the first unwritten
        // one. After an error the partly written file stays on disk.
        const ssize_t n = write(fd, data.data() + at, data.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = Failure("cannot write", path);
            close(fd);
            return -1;
        }
        at += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result decides success too.
    if (close(fd) != 0) {
        error = Failure("cannot write", path);
        return -1;
    }
    return 0;
}

} // namespace fpmpack

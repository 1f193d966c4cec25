/*
 * Changes files and directories for the installer through plat calls that walk a path below a root
 * directory and refuse links on the way. The methods ask Root for the deepest of the run's
 * directories that holds the path and hand both to the call; most failures then pass through
 * Failed, which logs a refused link and yields false. Root asks the run for its directories anew,
 * so a changed target directory takes effect at the next call. CopyFile and the two removals are
 * built from the smaller steps: Kind looks at what is there, then the change follows.
 */
#include "productfiles.h"

#include <QtCore/QByteArrayAlgorithms>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "cccopy.h"
#include "ccprofile.h"
#include "installation.h"
#include "platbelow.h"
#include "platpath.h"

namespace {

// The length of dir when path is dir or lies below it (without regard to
// case), else 0.
size_t Within(const char* path, const char* dir)
{
    size_t length = dir != nullptr ? std::strlen(dir) : 0;
    while (length > 0 && plat::IsSeparator(dir[length - 1]))
        --length;
    if (length == 0 || qstrnicmp(path, dir, static_cast<unsigned>(length)) != 0)
        return 0;
    // The prefix must end at a component boundary: for dir "C:\app\" the length is 6, so
    // "C:\app\conf" gives 6, while "C:\application" has 'l' at index 6 and gives 0.
    return path[length] == '\0' || plat::IsSeparator(path[length]) ? length : 0;
}

} // namespace

const char* ProductFiles::Root(const char* path) const
{
    const char* best = nullptr;
    size_t bestLength = 0;
    for (const char* dir :
         {m_run.GetTargetDirectory(), m_run.GetPreviousTargetDirectory(), m_run.GetCommonFilesDirectory()}) {
        const size_t length = Within(path, dir);
        // The longest match wins, so a directory nested in another one becomes the root for what
        // lies in it; on a tie the earlier of the list stays.
        if (length > bestLength) {
            best = dir;
            bestLength = length;
        }
    }
    return best;
}

// Reads errno, so it must run straight after the failed call, before anything else can change it.
// The constant false lets callers write "succeeded || Failed(path)" as their result.
bool ProductFiles::Failed(const char* path)
{
    if (errno == plat::kErrThroughLink)
        m_run.Log("Refused %s: it or a directory on its way is a link.\n", path);
    return false;
}

int ProductFiles::Kind(const char* path, plat::FileInfo& info)
{
    if (path == nullptr || *path == '\0')
        return -1;
    if (plat::LStatBelow(Root(path), path, info) == 0)
        return 0;
    Failed(path);
    return -1;
}

bool ProductFiles::IsDir(const char* path)
{
    return path != nullptr && *path != '\0' && (plat::IsDirBelow(Root(path), path) == 0 || Failed(path));
}

bool ProductFiles::Writable(const char* path)
{
    plat::FileInfo info;
    if (plat::LStatBelow(Root(path), path, info) != 0)
        return errno == ENOENT || Failed(path);
    if (!info.isLink)
        return true;
    // The lookup succeeded and left no error, so the link's is set here for Failed to log the
    // refusal.
    errno = plat::kErrThroughLink;
    return Failed(path);
}

bool ProductFiles::Remove(const char* path)
{
    return RemoveEntry(path, false);
}

bool ProductFiles::RemoveDir(const char* path)
{
    return RemoveEntry(path, true);
}

bool ProductFiles::RemoveEntry(const char* path, bool directory)
{
    plat::FileInfo info;
    if (Kind(path, info) != 0)
        return false;
    // A link is neither kind, so its permissions are not touched. The result is ignored because
    // the removal below decides: a file of 0444 becomes 0644 first.
    if ((directory ? info.isDir : info.isRegular) && !info.writable)
        plat::SetPermissionsBelow(Root(path), path, info.permissions | 0200);
    const int removed = directory ? plat::RemoveDirBelow(Root(path), path) : plat::RemoveBelow(Root(path), path);
    return removed == 0 || Failed(path);
}

bool ProductFiles::MakeDirs(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    std::string text(path);
    while (text.size() > 1 && plat::IsSeparator(text.back()))
        text.pop_back();
    const char* root = Root(text.c_str());
    // Every level from the drive down; those the walk exempts were the
    // user's to make (or are made here as the system resolves them).
    for (size_t at = text.find_first_of("\\/", 3);; at = text.find_first_of("\\/", at + 1)) {
        // The search starts at index 3, past "C:\", so "C:\a\b" gives the levels "C:\a" and then,
        // when no separator is left, the whole "C:\a\b".
        const std::string level = text.substr(0, at);
        if (plat::IsDirBelow(root, level.c_str()) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                return Failed(level.c_str());
            // Making the level can fail because another process has just made it, so a second look
            // accepts a directory that is there by now.
            if (plat::MakeDirBelow(root, level.c_str()) != 0 && plat::IsDirBelow(root, level.c_str()) != 0)
                return Failed(level.c_str());
        }
        if (at == std::string::npos)
            return true;
    }
}

bool ProductFiles::MakeParentDirs(const char* path)
{
    std::string text(path != nullptr ? path : "");
    const size_t at = text.find_last_of("\\/");
    // A separator before index 3 means that the parent is the drive root, as in "C:\setup.log",
    // and nothing has to be made.
    return at == std::string::npos || at < 3 || MakeDirs(text.substr(0, at).c_str());
}

bool ProductFiles::Rename(const char* from, const char* to, bool replace)
{
    // One walk takes both ends below one directory: the destination's, or
    // the source's when the destination lies in none of the product's.
    const char* root = Root(to) != nullptr ? Root(to) : Root(from);
    if (plat::RenameBelow(root, from, to, replace) == 0)
        return true;
    // Logging may change errno, so it is saved and put back for callers that look at why the move
    // failed.
    const int error = errno;
    if (error == plat::kErrThroughLink)
        m_run.Log("Refused the move of %s to %s: a directory on the way of either is a link.\n", from, to);
    errno = error;
    return false;
}

bool ProductFiles::MakeWritable(const char* path)
{
    plat::FileInfo info;
    if (Kind(path, info) != 0 || info.isLink)
        return false;
    return plat::SetPermissionsBelow(Root(path), path, info.permissions | 0200) == 0 || Failed(path);
}

bool ProductFiles::SetExecutable(const char* path)
{
    plat::FileInfo info;
    if (Kind(path, info) != 0 || info.isLink)
        return false;
    return plat::SetPermissionsBelow(Root(path), path, info.permissions | 0111) == 0 || Failed(path);
}

bool ProductFiles::Symlink(const char* target, const char* linkPath)
{
    return plat::SymlinkBelow(Root(linkPath), target, linkPath) == 0 || Failed(linkPath);
}

FILE* ProductFiles::Open(const char* path, const char* mode, unsigned perm)
{
    const bool append = mode != nullptr && mode[0] == 'a';
    unsigned flags = plat::kOpenWrite | plat::kOpenCreate | plat::kOpenNoFollow;
    // Without append an existing file makes the open fail, so a caller that wants to replace one
    // must remove it first, as CopyFile does.
    flags |= append ? plat::kOpenAppend : plat::kOpenExclusive;
    const int fd = plat::OpenBelow(Root(path), path, flags, plat::Share::None, perm);
    if (fd < 0) {
        Failed(path);
        return nullptr;
    }
    // Once the stream exists, closing it closes the descriptor too; only when none could be made
    // is the descriptor closed here.
    FILE* stream = plat::StreamFromFd(fd, append ? "ab" : "wb");
    if (stream == nullptr)
        plat::Close(fd);
    return stream;
}

bool ProductFiles::CopyFile(const char* from, const char* to, const CcCopyGoOn& goOn)
{
    plat::FileInfo info;
    // Open creates exclusively, so an old file or link has to go first. A directory is left in
    // place, and Open then fails on it.
    if (Kind(to, info) == 0 && !info.isDir)
        Remove(to);
    FILE* copy = Open(to, "wb");
    if (copy == nullptr)
        return false;
    const bool copied = CcCopyFileToStream(from, copy, CC_COPY_BINARY, goOn) == 0;
    // The close comes first in the condition so that it happens after a failed copy as well, and a
    // write error that shows only at the final flush still makes the result false.
    return std::fclose(copy) == 0 && copied;
}

bool ProductFiles::WriteIni(const char* section, const char* key, const char* value, const char* file)
{
    if (!Writable(file))
        return false;
    // The save itself walks below the file's directory again: a link
    // planted after this check is refused there.
    // Outside the product's directories only the file's drive is exempt.
    const char* root = Root(file);
    // The first three characters, such as "C:\", or the whole path when it is shorter.
    const std::string drive = std::string(file, std::min<size_t>(std::strlen(file), 3));
    CcIniSetBelow(file, root != nullptr ? root : drive.c_str());
    return CcIniWriteString(section, key, value, file) == 0 || Failed(file);
}

bool ProductFiles::WriteIni(const char* section, const char* key, int32_t value, const char* file)
{
    // The longest value, "-2147483648", takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return WriteIni(section, key, text, file);
}

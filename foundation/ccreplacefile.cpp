/*
 * Replaces a file by writing a new one beside it and renaming that over the target, so the old
 * content stays until the new one is complete. CcReplaceFile follows links to the real target
 * first, while CcReplaceFileBelow refuses a link and works below a root. Both end in Replace,
 * which uses FileCalls for the file operations and removes the temporary file when a step fails.
 * CcRemoveReplaceLeftovers deletes temporary files that an interrupted run left, known by the name
 * pattern of TempName.
 */
#include "ccreplacefile.h"

#include <atomic>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "ccpath.h"
#include "ccstring.h"
#include "platbelow.h"
#include "platdir.h"
#include "platfile.h"
#include "platpath.h"

namespace {

constexpr int kMaxLinks = 40;
constexpr int kNameTries = 100;
constexpr int32_t kFailed = CC_ERR_ARGUMENT;

bool IsAbsolute(const char* path)
{
    // A drive prefix such as "C:" counts as absolute too. The second character is read only when
    // the first is not the terminator.
    return plat::IsSeparator(path[0]) || (path[0] != '\0' && path[1] == ':');
}

// A name beside the target that nobody is likely to use.
int32_t TempName(const char* target, CcString& name)
{
    static std::atomic<uint32_t> counter{0};
    static const uint32_t seed = std::random_device{}();
    // The counter gives each call in the process its own number, and the odd multiplier maps
    // different numbers to different results in 32 bits. The seed makes separate processes start
    // at different names.
    uint32_t n = seed ^ (counter.fetch_add(1) * 2654435761u);
    return name.Format("%s.%08x~", target, n) == 0 ? CC_OK : CC_ERR_MEMORY;
}

constexpr unsigned kNewFile = plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive | plat::kOpenNoFollow;

// This has to match the %08x in TempName, or leftovers are no longer recognised.
constexpr size_t kTempDigits = 8;

// name is "<base>.<8 hex digits>~", as TempName makes them.
bool IsTempOf(const std::string& name, const std::string& base)
{
    // The length test comes first and makes the indexing after it valid. For the base "a.ini" a
    // match has 5 + 1 + 8 + 1 = 15 characters, as in "a.ini.0012ab3f~".
    if (name.size() != base.size() + 1 + kTempDigits + 1 || name.compare(0, base.size(), base) != 0
        || name[base.size()] != '.' || name.back() != '~')
        return false;
    for (size_t i = base.size() + 1; i < name.size() - 1; ++i) {
        const char c = name[i];
        // Capital letters are refused because %x prints lower case.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Creates the new file exclusively, without following a link (make(name)
// is the call): its descriptor, or -1.
template <typename Open>
int CreateTemp(const char* target, CcString& name, Open make)
{
    for (int i = 0; i < kNameTries; ++i) {
        if (TempName(target, name) != CC_OK)
            return -1;
        int fd = make(name.GetBuffer());
        // A taken name is the one failure worth another try; other errors, such as a missing
        // directory, would come back for each name.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes, flushes (to disk when durable) and closes the stream over fd; the
// stamp is taken before the close. 0, or the writer's code, or kFailed.
int32_t WriteAndClose(int fd, CcStreamWriter write, void* context, plat::FileInfo& info, bool durable)
{
    FILE* stream = plat::StreamFromFd(fd, "w");
    if (stream == nullptr) {
        // No stream has taken over the descriptor yet, so it is closed here; later fclose does
        // that.
        plat::Close(fd);
        return kFailed;
    }
    int32_t rc = write(stream, context);
    // ferror catches a failed write that the writer did not report. FStat comes after the flush,
    // so that the size and time it reads include the buffered data.
    if (rc == CC_OK && (ferror(stream) || (durable ? plat::SyncStream(stream) : fflush(stream)) != 0 ||
                        plat::FStat(fd, info) != 0))
        rc = kFailed;
    // The stream is closed whatever happened before, but a close error counts only when nothing
    // failed earlier, so the writer's own code reaches the caller.
    if (fclose(stream) != 0 && rc == CC_OK)
        rc = kFailed;
    return rc;
}

// What a replace does to its files: plat's calls, or those walked below a root.
struct FileCalls {
    const char* root;   // null: plat's own calls

    int Open(const char* path) const
    {
        return root == nullptr ? plat::Open(path, kNewFile, plat::Share::DenyAll, 0666)
                               : plat::OpenBelow(root, path, kNewFile, plat::Share::DenyAll, 0666);
    }
    int SetPermissions(const char* path, uint32_t permissions) const
    {
        return root == nullptr ? plat::SetPermissions(path, permissions)
                               : plat::SetPermissionsBelow(root, path, permissions);
    }
    int Rename(const char* from, const char* to) const
    {
        return root == nullptr ? plat::Rename(from, to, true) : plat::RenameBelow(root, from, to, true);
    }
    int Remove(const char* path) const
    {
        return root == nullptr ? plat::Remove(path) : plat::RemoveBelow(root, path);
    }
};

int32_t Replace(const FileCalls& calls, const char* target, bool hadOld, const plat::FileInfo& old,
                CcStreamWriter write, void* context, CcFileStamp* written, bool durable)
{
    CcString temp;
    int fd = CreateTemp(target, temp, [&calls](const char* name) { return calls.Open(name); });
    if (fd < 0)
        return kFailed;
    plat::FileInfo info;
    int32_t rc = WriteAndClose(fd, write, context, info, durable);
    // The old permissions are set while the file still has its temporary name, so the target never
    // appears with the wrong ones.
    if (rc == CC_OK && hadOld && old.permissions != info.permissions
        && calls.SetPermissions(temp.GetBuffer(), old.permissions) != 0)
        rc = kFailed;
    if (rc == CC_OK && calls.Rename(temp.GetBuffer(), target) != 0)
        rc = kFailed;
    if (rc != CC_OK) {
        // Remove may change errno, and the caller should see the error that stopped the replace.
        const int saved = errno;
        calls.Remove(temp.GetBuffer());
        errno = saved;
        return rc;
    }
    // The stamp is handed out only after the rename, so a failed replace leaves written alone.
    if (written != nullptr)
        *written = CcFileStamp::FromInfo(info);
    return CC_OK;
}

} // namespace

int32_t CcResolveLinks(const char* path, CcString& target)
{
    if (path == nullptr || target.Assign(path) != 0)
        return path == nullptr ? kFailed : CC_ERR_MEMORY;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        plat::FileInfo info;
        // A path that cannot be examined counts as resolved, which lets a file that does not exist
        // yet be created, also through a link whose target is missing.
        if (plat::LStat(target.GetBuffer(), info) != 0 || !info.isLink)
            return CC_OK;
        std::string link;
        // Up to 40 links are followed; the last round only checks that the end is not one more
        // link. Links that point at each other stop here.
        if (hops == kMaxLinks || plat::ReadLink(target.GetBuffer(), link) != 0)
            return kFailed;
        if (IsAbsolute(link.c_str())) {
            if (target.Assign(link.c_str()) != 0)
                return CC_ERR_MEMORY;
        } else {
            CcPath at(target.GetBuffer());
            // A relative link counts from the directory that holds it: "/etc/app.ini" linking to
            // "conf/x.ini" becomes "/etc/conf/x.ini".
            if (target.Format("%s%s", at.Parent(), link.c_str()) != 0)
                return CC_ERR_MEMORY;
        }
    }
    return kFailed;
}

int32_t CcReplaceFile(const char* path, CcStreamWriter write, void* context, CcFileStamp* written, bool durable)
{
    if (path == nullptr || *path == '\0' || write == nullptr)
        return CC_ERR_ARGUMENT;
    CcString target;
    int32_t rc = CcResolveLinks(path, target);
    if (rc != CC_OK)
        return rc;
    plat::FileInfo old;
    // When there is no old file to examine, the new one keeps the permissions it was created with.
    bool hadOld = plat::Stat(target.GetBuffer(), old) == 0;
    return Replace(FileCalls{nullptr}, target.GetBuffer(), hadOld, old, write, context, written, durable);
}

int32_t CcReplaceFileBelow(const char* root, const char* path, CcStreamWriter write, void* context,
                           CcFileStamp* written, bool durable)
{
    if (root == nullptr || *root == '\0' || path == nullptr || *path == '\0' || write == nullptr)
        return CC_ERR_ARGUMENT;
    plat::FileInfo old;
    const int found = plat::LStatBelow(root, path, old);
    // ENOENT alone means a new file. After another error it is unknown what stands at the path, so
    // nothing is replaced.
    if (found != 0 && errno != ENOENT)
        return kFailed;
    if (found == 0 && (old.isLink || old.isDir)) {
        // LStatBelow succeeded, so errno is set by hand to tell the caller why the path was
        // refused.
        errno = old.isLink ? plat::kErrThroughLink : EISDIR;
        return kFailed;
    }
    return Replace(FileCalls{root}, path, found == 0, old, write, context, written, durable);
}

int32_t CcRemoveReplaceLeftovers(const char* path)
{
    if (path == nullptr || *path == '\0')
        return 0;
    CcPath file(path);
    std::vector<plat::DirEntry> entries;
    // A directory that cannot be listed gives 0, the same as one without leftovers.
    if (plat::ListDir(file.Parent(), entries) != 0)
        return 0;
    int32_t removed = 0;
    for (const plat::DirEntry& entry : entries) {
        // The temporary file of a replace still in progress matches as well, so this must not run
        // beside a replace of the same path.
        if (!entry.isRegular || entry.isLink || !IsTempOf(entry.name, file.Name()))
            continue;
        CcString leftover;
        // A leftover that cannot be removed is not counted, and the scan goes on with the next.
        if (leftover.Format("%s%s", file.Parent(), entry.name.c_str()) == 0 && plat::Remove(leftover.GetBuffer()) == 0)
            ++removed;
    }
    return removed;
}

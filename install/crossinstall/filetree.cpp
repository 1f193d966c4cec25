// Directory walks of the installer: listing, the emptiness test, and the
// deletion and copy of a tree. Entries are tested without following symbolic
// links, so a link inside a tree is listed, deleted and copied as a link and
// never walked; the changes go through ProductFiles, which refuses a link on
// their way (a tree that is itself a link is neither emptied nor filled).
#include "installation.h"

#include <string>
#include <vector>

#include "cccopy.h"
#include "ccprogress.h"
#include "installassert.h"
#include "platdir.h"
#include "productfiles.h"
#include "treepath.h"

namespace {

bool IsKept(CcDynStringList* keep, const char* entry)
{
    return keep != nullptr && keep->Find(entry) >= 0;
}

// Reproduces one source entry of the given kind at to; true when it is
// there. A link at the destination is replaced, never written through.
// Between two pieces of a file the progress is asked whether to go on: a
// cancel stops the copy there (stopped).
bool CopyEntry(ProductFiles& files, const CcPath& from, const plat::FileInfo& info, const CcPath& to,
               CcProgress* progress, bool& stopped)
{
    plat::FileInfo existing;
    if (files.Kind(to.FullPath(), existing) == 0 && (existing.isLink || (!info.isDir && !existing.isDir)))
        files.Remove(to.FullPath());
    if (info.isDir)
        return files.MakeDirs(to.FullPath());
    if (info.isLink) {
        std::string target;
        return plat::ReadLink(from.FullPath(), target) == 0 && files.Symlink(target.c_str(), to.FullPath());
    }
    CcCopyGoOn goOn;
    if (progress != nullptr)
        goOn = [progress, &stopped] {
            stopped = !progress->Step(0);
            return !stopped;
        };
    if (!files.CopyFile(from.FullPath(), to.FullPath(), goOn))
        return false;
    // A program must still run from the copy (the service executable of a
    // backup that is restored).
    return !info.executable || files.SetExecutable(to.FullPath());
}

} // namespace

void Installation::ListDirectory(CcPath* dir, CcDynStringList* list, const char* prefix)
{
    if (!INSTALL_ASSERT(dir != nullptr && dir->Length() > 0, "!EQI(ccsTmpPath.GetPointer(), \"\")")
        || list == nullptr)
        return;
    std::vector<plat::DirEntry> entries;
    if (plat::ListDir(dir->FullPath(), entries) != 0)
        return;
    for (const plat::DirEntry& entry : entries) {
        CcString text(prefix != nullptr ? prefix : "");
        text.Append(entry.name.c_str());
        if (entry.isDir)
            text.Append("/");
        list->Add(text.GetBuffer());
    }
}

int Installation::IsDirectoryEmpty(CcPath* dir)
{
    std::vector<plat::DirEntry> entries;
    if (dir == nullptr || dir->Length() == 0 || plat::ListDir(dir->FullPath(), entries) != 0)
        return 1;
    return entries.empty() ? 1 : 0;
}

void Installation::DeleteTree(const char* dir, CcDynStringList* keep)
{
    CcPath start(dir);
    if (!INSTALL_ASSERT(start.Length() > 0, "!EQI(ccpDeleteStartPath.FullPath(), \"\")")
        || !INSTALL_ASSERT(start.Exists(), "ccpDeleteStartPath.Exists()"))
        return;

    ProductFiles files(*this);
    CcPath startEntry = JoinEntry(start.FullPath(), "");
    if (!files.IsDir(startEntry.FullPath()))
        return;
    files.MakeWritable(startEntry.FullPath());
    // The list grows while it is walked: each directory adds its entries.
    CcDynStringList entries;
    ListDirectory(&start, &entries, nullptr);
    for (int32_t i = 0; i < entries.Count(); ++i) {
        CcString entry(entries.GetAt(i));
        if (IsKept(keep, entry.GetBuffer()))
            continue;
        CcPath path = JoinEntry(start.FullPath(), entry.GetBuffer());
        plat::FileInfo info;
        if (LStatEntry(path, info) == 0 && info.isDir) {
            // A read-only directory keeps its entries on this system (not on
            // the original one): it is made writable before they go.
            files.MakeWritable(path.FullPath());
            ListDirectory(&path, &entries, entry.GetBuffer());
        }
    }

    // Backwards, so children go before their parents. Failures are skipped.
    for (int32_t i = entries.Count() - 1; i >= 0; --i) {
        const char* entry = entries.GetAt(i);
        if (IsKept(keep, entry))
            continue;
        CcPath path = JoinEntry(start.FullPath(), entry);
        plat::FileInfo info;
        if (files.Kind(path.FullPath(), info) != 0)
            continue;
        if (info.isDir)
            files.RemoveDir(path.FullPath());
        else
            files.Remove(path.FullPath());
    }
}

int Installation::CopyTree(const char* src, const char* dst, CcProgress* progress)
{
    CcPath start(src);
    if (!INSTALL_ASSERT(start.Length() > 0, "!EQI(ccpCopyStartPath.FullPath(), \"\")")
        || !INSTALL_ASSERT(start.Exists(), "ccpCopyStartPath.Exists()"))
        return kInstallSuccess;

    CcDynStringList entries;
    ListDirectory(&start, &entries, nullptr);
    ProductFiles files(*this);
    CcPath destination(dst);
    if (destination.Length() == 0 || !files.MakeDirs(destination.FullPath())) {
        Log("Unable to create destination directory.\n");
        return kInstallMakeDir;
    }
    if (progress != nullptr) {
        const int32_t weights[] = {100};
        progress->SetStages(weights, 1);
        progress->SetCurrentStageLength(entries.Count());
    }

    // The list grows while it is walked: each directory adds its entries
    // once it exists at the destination. A cancel ends the copy with
    // kInstallUserCancel, what was copied left for the caller to remove.
    int result = kInstallSuccess;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        CcString entry(entries.GetAt(i));
        CcPath from = JoinEntry(start.FullPath(), entry.GetBuffer());
        CcPath to = JoinEntry(destination.FullPath(), entry.GetBuffer());
        plat::FileInfo info;
        bool stopped = false;
        const bool copied = LStatEntry(from, info) == 0 && CopyEntry(files, from, info, to, progress, stopped);
        if (stopped) {
            Log("The copy of %s was cancelled.\n", start.FullPath());
            return kInstallUserCancel;
        }
        if (!copied) {
            // A copy that misses a file is no copy: the caller learns of it.
            Log("Unable to copy %s to %s.\n", from.FullPath(), to.FullPath());
            result = kInstallMakeDir;
        } else if (info.isDir) {
            ListDirectory(&from, &entries, entry.GetBuffer());
            if (progress != nullptr)
                progress->SetCurrentStageLength(entries.Count());
        }
        // A cancel answered at the step ends the copy.
        if (progress != nullptr && !progress->Step(1)) {
            Log("The copy of %s was cancelled.\n", start.FullPath());
            return kInstallUserCancel;
        }
    }
    return result;
}

// Directory walks of the installer: listing, the emptiness test and the
// deletion of a tree. Entries are tested without following symbolic links,
// so a link inside a tree is listed and deleted as a link and never walked.
#include "installation.h"

#include <vector>

#include "installassert.h"
#include "platdir.h"
#include "treepath.h"

namespace {

bool IsKept(CcDynStringList* keep, const char* entry)
{
    return keep != nullptr && keep->Find(entry) >= 0;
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

    CcPath startEntry = JoinEntry(start.FullPath(), "");
    plat::FileInfo startInfo;
    if (LStatEntry(startEntry, startInfo) == 0)
        MakeEntryWritable(startEntry, startInfo);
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
            MakeEntryWritable(path, info);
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
        if (LStatEntry(path, info) != 0)
            continue;
        MakeEntryWritable(path, info);
        if (info.isDir)
            plat::RemoveDir(path.FullPath());
        else
            plat::Remove(path.FullPath());
    }
}

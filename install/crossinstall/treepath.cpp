#include "treepath.h"

#include "ccfilestate.h"

CcPath JoinEntry(const char* dir, const char* entry)
{
    CcPath joined(dir);
    joined.Append(entry);
    CcString text(joined.FullPath());
    while (text.Length() > 1 && text.GetBuffer()[text.Length() - 1] == '\\')
        CcPath::RemoveTrailingSeparator(text);
    return CcPath(text);
}

int LStatEntry(const CcPath& path, plat::FileInfo& info)
{
    return path.Length() > 0 ? plat::LStat(path.FullPath(), info) : -1;
}

void MakeEntryWritable(const CcPath& path, const plat::FileInfo& info)
{
    if (!info.isLink)
        CcMakeWritable(path.FullPath());
}

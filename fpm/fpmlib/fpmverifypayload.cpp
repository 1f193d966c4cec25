// FPMPackageFile::VerifyPayload: the payload's files against the digests
// that the header lists for them.
#include <cstring>

#include "ccstring.h"
#include "ccstringhashtable.h"
#include "fpmcodes.h"
#include "fpmentrydigest.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpmpackagefile.h"
#include "markupnode.h"

namespace {


// The listed name -> digest pairs; entries lacking either are left out.
int ListDigests(const MarkupNode* root, CcStringHashTable& table)
{
    const MarkupNode* files = fpmtree::Element(root, fpmhdr::kFiles);
    for (const MarkupNode* f = MarkupNode::GetFirstChild(files); f != nullptr; f = f->GetNextSibling()) {
        const char* name = fpmtree::ChildText(f, fpmhdr::kName);
        const char* sum = fpmtree::ChildText(f, fpmhdr::kSHASum);
        if (name != nullptr && sum != nullptr && table.Set(name, sum) != 0)
            return FPM_ERR_MEMORY;
    }
    return 0;
}

int CheckFile(TarEntry& entry, CcStringHashTable& table)
{
    const char* expected = table.Find(entry.GetName());
    if (expected == nullptr)
        return FPM_ERR_CORRUPT;
    CcString digest;
    const int rc = FPMDigestEntry(entry, digest);
    if (rc != 0)
        return rc;
    const bool same = std::strcmp(digest.GetBuffer(), expected) == 0;
    table.Remove(entry.GetName());
    return same ? 0 : FPM_ERR_CORRUPT;
}

} // namespace

int FPMPackageFile::VerifyPayload()
{
    if (!IsOk())
        return Get();
    CcStringHashTable table(97, 0.75f);
    int rc = ListDigests(GetNode(), table);
    if (rc != 0)
        return Set(rc);
    rc = Rewind();
    if (rc != 0)
        return Set(rc);
    TarEntry entry;
    while ((rc = NextEntry(entry)) == 0) {
        if (entry.IsDirectory() || entry.IsSymlink())
            continue;
        rc = entry.IsFile() ? CheckFile(entry, table) : FPM_ERR_UNSUPPORTED;
        if (rc != 0)
            return Set(rc);
    }
    if (rc != FPM_ERR_EOF)
        return Set(rc);
    return table.Count() == 0 ? 0 : Set(FPM_ERR_CORRUPT);
}

// FPMPackageFile::VerifyPayload: the payload's files against the digests
// that the header lists for them.
#include <cstring>

#include "ccstringhashtable.h"
#include "fpmcodes.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpmpackagefile.h"
#include "markupnode.h"
#include "sha1digest.h"

namespace {

constexpr unsigned kDigestPiece = 256;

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

// Hashes the entry piece by piece and takes its name off the table, so a second payload file of
// the same name is no longer found and counts as corrupt.
int CheckFile(TarEntry& entry, CcStringHashTable& table)
{
    const char* expected = table.Find(entry.GetName());
    if (expected == nullptr)
        return FPM_ERR_CORRUPT;
    SHA1Digest sha1;
    char piece[kDigestPiece];
    int n;
    while ((n = entry.Read(piece, sizeof piece)) > 0)
        sha1.Update(reinterpret_cast<const unsigned char*>(piece), n);
    if (n < 0)
        return FPM_ERR_IO;
    // expected came out of the table, so it is compared before the entry is removed.
    const bool same = std::strcmp(sha1.Final().GetBuffer(), expected) == 0;
    table.Remove(entry.GetName());
    return same ? 0 : FPM_ERR_CORRUPT;
}

} // namespace

// Checks both directions: a payload file must be listed, and a listed name must turn up. With a
// and b listed and only a in the payload, one name is left in the table and the result is
// FPM_ERR_CORRUPT. The first failure ends the check and is recorded in the status.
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
        // Directories and links were skipped above without a digest; other entries that are not
        // plain files are refused.
        rc = entry.IsFile() ? CheckFile(entry, table) : FPM_ERR_UNSUPPORTED;
        if (rc != 0)
            return Set(rc);
    }
    // End of archive is the normal way out of the loop; other codes are read failures.
    if (rc != FPM_ERR_EOF)
        return Set(rc);
    return table.Count() == 0 ? 0 : Set(FPM_ERR_CORRUPT);
}

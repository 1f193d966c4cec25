// FPMPackage: the file list, and filling it from a payload archive.
#include "fpmcodes.h"
#include "fpmentrydigest.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpmpackage.h"
#include "markupnode.h"
#include "tarentry.h"
#include "tarreader.h"

using fpmtree::AddTextElement;
using fpmtree::ChildText;
using fpmtree::Element;

namespace {


int AppendFile(FPMFileList& list, const char* name, const char* shasum, int mode)
{
    FPMFile record;
    if (record.name.Assign(name) != 0 || record.shasum.Assign(shasum) != 0)
        return FPM_ERR_MEMORY;
    record.mode = mode;
    return list.Append(&record) == 0 ? 0 : FPM_ERR_MEMORY;
}

} // namespace

int FPMPackage::GetFiles(FPMFileList& list, int withBackups) const
{
    // A nameless entry sets this to FPM_ERR_CORRUPT and later good entries do not clear it, so the
    // caller can get a usable list together with an error code.
    int rc = 0;
    for (const MarkupNode* c = MarkupNode::GetFirstChild(Element(Root(), fpmhdr::kFiles)); c != nullptr;
         c = c->GetNextSibling()) {
        const char* name = ChildText(c, fpmhdr::kName);
        if (name == nullptr) {
            rc = FPM_ERR_CORRUPT;
            continue;
        }
        const char* shasum = ChildText(c, fpmhdr::kSHASum);
        const char* mode = ChildText(c, fpmhdr::kMode);
        // The mode is octal text: "755" gives 7*64 + 5*8 + 5 = 493. A missing mode gives 0.
        const int bits = mode != nullptr ? static_cast<int>(CcString(mode).ToLong(8)) : 0;
        if (AppendFile(list, name, shasum != nullptr ? shasum : "", bits) != 0)
            return FPM_ERR_MEMORY;
        if (withBackups == 0)
            continue;
        const char* backup = ChildText(Element(c, fpmhdr::kBackup), fpmhdr::kName);
        if (backup != nullptr && AppendFile(list, backup, "", 0) != 0)
            return FPM_ERR_MEMORY;
    }
    return rc;
}

// Adds to whatever "Files" already lists and does not look for duplicates, so a second call on the
// same header lists each entry twice. A failure midway leaves the entries added so far in the
// tree.
int FPMPackage::FillFilesFromPayload(TarReader& reader)
{
    MarkupNode* files = Element(Root(), fpmhdr::kFiles);
    if (files == nullptr)
        files = MarkupNode::AddChild(Root(), MARKUP_ELEMENT, fpmhdr::kFiles);
    if (files == nullptr)
        return FPM_ERR_MEMORY;
    int rc = reader.Rewind();
    if (rc != 0)
        return Set(rc);
    TarEntry entry;
    while ((rc = reader.Next(entry)) == 0) {
        if (!entry.IsFile() && !entry.IsDirectory() && !entry.IsSymlink())
            return Set(FPM_ERR_UNSUPPORTED);
        MarkupNode* file = files->AddChild(MARKUP_ELEMENT, fpmhdr::kFile);
        if (file == nullptr || AddTextElement(file, fpmhdr::kName, entry.GetName()) == nullptr) {
            // Takes the half-built entry out again, since GetFiles would report a "File" without a
            // "Name" as FPM_ERR_CORRUPT.
            delete MarkupNode::Detach(file);
            return FPM_ERR_MEMORY;
        }
        // Directories and symbolic links keep only their name; GetFiles later delivers them with
        // an empty digest.
        if (!entry.IsFile())
            continue;
        CcString digest;
        if (FPMDigestEntry(entry, digest) != 0)
            return Set(FPM_ERR_IO);
        if (AddTextElement(file, fpmhdr::kSHASum, digest.GetBuffer()) == nullptr)
            return FPM_ERR_MEMORY;
    }
    // The loop ends on the first non-zero code, and FPM_ERR_EOF is the normal one: the archive was
    // walked to its end.
    return rc == FPM_ERR_EOF ? 0 : Set(rc);
}

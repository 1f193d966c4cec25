// FPMBundleManager: bundle expansion into temporary package files.
#include "bundles.h"

#include <cerrno>
#include <cstring>

#include "ccpathtext.h"
#include "ccstringlist.h"
#include "cctempname.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmheadernames.h"
#include "fpmpackagefile.h"
#include "fpmreadheader.h"
#include "markupnode.h"
#include "platfile.h"
#include "tarentry.h"

#define BUNDLES_LOG(...) FPMLog("bundles", __LINE__, __VA_ARGS__)

namespace {

constexpr unsigned kCopyBlock = 1024;

int AppendName(CcDynStringList* list, const char* name)
{
    return list->Append(name) == 0 ? 0 : FPM_ERR_MEMORY;
}

// Whether the file's header is that of a bundle: with whole, whether it
// loads with root "FPMBundle" (read and checked to its end, no tree built);
// without, whether its first element is "FPMBundle", from its first lines,
// for a caller that loads the header when it says yes. Most files are
// packages, whose header the install parses once, later.
bool IsBundleFile(const char* path, bool whole)
{
    const int fd = plat::Open(path, plat::kOpenRead);
    if (fd < 0)
        return false;
    const bool bundle = (whole ? ReadHeaderRootName(fd) : ReadHeaderFirstName(fd)) == fpmhdr::kBundle;
    plat::Close(fd);
    return bundle;
}

} // namespace

FPMBundleManager::FPMBundleManager()
{
    BUNDLES_LOG("FPMBundleManager: Create %p\n", static_cast<void*>(this));
}

FPMBundleManager::~FPMBundleManager()
{
    BUNDLES_LOG("FPMBundleManager: Delete %p\n", static_cast<void*>(this));
    m_transfs.Rollback();
}

int FPMBundleManager::Expand(CcDynStringList* files)
{
    if (files == nullptr)
        return FPM_ERR_ARGUMENT;
    CcDynStringList expanded;
    int result = 0;
    for (int32_t i = 0; i < files->Count(); ++i) {
        const int rc = ExpandFile(files->GetAt(i), &expanded);
        if (rc != 0) {
            result = rc;
            m_failedFile.Assign(files->GetAt(i));
        }
    }
    *files = expanded;
    if (files->GetStatus() != 0)
        return FPM_ERR_MEMORY;
    return result;
}

int FPMBundleManager::ExpandFile(const char* file, CcDynStringList* out)
{
    if (file == nullptr || out == nullptr)
        return FPM_ERR_ARGUMENT;
    // A header that does not load is no bundle: IsBundle tells, below.
    if (!IsBundleFile(file, false))
        return AppendName(out, file);
    FPMPackageFile bundle(file);
    if (!IsBundle(bundle))
        return AppendName(out, file);
    int failure = 0;
    TarEntry entry;
    int rc;
    while ((rc = bundle.NextEntry(entry)) == 0) {
        CcString temp;
        int fd = -1;
        rc = MakeTempFile(temp, fd);
        if (rc != 0)
            return rc;
        const int copied = FillMember(entry, fd, temp.GetBuffer());
        if (copied != 0) {
            failure = copied;
            continue;
        }
        if (AppendName(out, temp.GetBuffer()) != 0)
            return FPM_ERR_MEMORY;
        BUNDLES_LOG("Bundle Expand(%p): %s -> %s\n", static_cast<void*>(this), entry.GetName(),
                    temp.GetBuffer());
    }
    // Only the end of the archive ends a bundle: a payload that breaks
    // part-way must not pass for a smaller bundle.
    if (rc != FPM_ERR_EOF)
        return rc;
    return failure;
}

int FPMBundleManager::FillMember(TarEntry& entry, int fd, const char* path)
{
    int rc = CopyEntry(entry, fd);
    if (plat::Close(fd) != 0 && rc == 0)
        rc = FPM_ERR_IO;
    if (rc != 0)
        return rc;
    // A bundle inside a bundle would expand without end; members are
    // package files only.
    return IsBundleFile(path, true) ? FPM_ERR_UNSUPPORTED : 0;
}

bool FPMBundleManager::IsBundle(const FPMPackage& package) const
{
    return package.IsOk() && package.GetNode() != nullptr
        && std::strcmp(MarkupNode::GetName(package.GetNode()), fpmhdr::kBundle) == 0;
}

int FPMBundleManager::MakeTempFile(CcString& path)
{
    int fd = -1;
    const int rc = MakeTempFile(path, fd);
    if (rc == 0)
        plat::Close(fd);
    return rc;
}

int FPMBundleManager::MakeTempFile(CcString& path, int& fd)
{
    fd = -1;
    char name[CC_MAX_PATH];
    if (CcTempFileName(name, nullptr, nullptr, sizeof name) == nullptr) {
        BUNDLES_LOG("FPM_ERR_INTERNAL\n");
        return FPM_ERR_INTERNAL;
    }
    fd = m_transfs.OpenNewFile(name, 0600);
    if (fd < 0) {
        const int error = m_transfs.GetError();
        if (error == TRANSFS_NOSPACE)
            return FPM_ERR_NOSPACE;
        BUNDLES_LOG("Error creating %s: %d\n", name, error);
        BUNDLES_LOG("FPM_ERR_INTERNAL\n");
        return FPM_ERR_INTERNAL;
    }
    if (path.Assign(name) != 0) {
        plat::Close(fd);
        fd = -1;
        return FPM_ERR_MEMORY;
    }
    return 0;
}

int FPMBundleManager::CopyEntry(TarEntry& entry, int fd)
{
    char block[kCopyBlock];
    int copied = 0;
    int n;
    while ((n = entry.Read(block, sizeof block)) > 0) {
        if (plat::Write(fd, block, static_cast<size_t>(n)) != n)
            return errno == ENOSPC ? FPM_ERR_NOSPACE : FPM_ERR_IO;
        copied += n;
    }
    // A stream cut inside the entry reads as its end: a short member is a
    // damaged one.
    return n < 0 || copied != entry.GetSize() ? FPM_ERR_IO : 0;
}

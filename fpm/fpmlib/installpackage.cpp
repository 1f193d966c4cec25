// FPMInstallPackage: the payload installed entry by entry, then the modes.
#include "installpackage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpmprogress.h"
#include "fpmresult.h"
#include "markupnode.h"
#include "platfile.h"
#include "platpath.h"
#include "tarentry.h"
#include "transfs.h"

using fpmtree::ChildText;
using fpmtree::Element;

#define INSTALLER_LOG(...) FPMLog("installer", __LINE__, __VA_ARGS__)

namespace {

// Large pieces: each write through the layer costs a drive-room check.
constexpr unsigned kCopyBlock = 64 * 1024;
constexpr int kRootMode = 0755;
// Modes from the payload set permissions only.
constexpr int kPermissionBits = 0777;

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

bool IsBareDrive(const char* path)
{
    return plat::HasDrivePrefix(path) && path[2] == '\0';
}

bool IsDirectory(const char* path)
{
    plat::FileInfo info;
    return plat::Stat(path, info) == 0 && info.isDir;
}

// The status mode word as the C run time gives it: type and permissions.
unsigned ModeWord(const plat::FileInfo& info)
{
    const unsigned type = info.isDir ? 040000u : info.isRegular ? 0100000u : 0u;
    return (type | info.permissions) & 0xFFFFu;
}

} // namespace

FPMInstallPackage::FPMInstallPackage(const char* path) : FPMInstallMap(path) {}

FPMInstallPackage::~FPMInstallPackage() = default;

int FPMInstallPackage::PackageRow(FPMResultList& results, int code, const char* file)
{
    const FPMResult row = FPM_RESULT(code, GetName(), GetVersion(), file, GetDescription(nullptr), 0);
    results.Append(&row);
    return code;
}

int32_t FPMInstallPackage::ProgressUnits() const
{
    plat::FileInfo info;
    const char* path = GetPath();
    return FPMProgressUnits(path != nullptr && plat::Stat(path, info) == 0 ? static_cast<int64_t>(info.size) : 0);
}

void FPMInstallPackage::ReportRead(bool all)
{
    if (m_progress == nullptr)
        return;
    // Whole units only until the end: a package's steps never exceed its share.
    const int64_t read = ReadOffset() / kFPMProgressUnit;
    const int32_t now = all ? m_unitsTotal : static_cast<int32_t>(std::min<int64_t>(m_unitsTotal, read));
    if (now > m_unitsReported) {
        FPMStepBy(m_progress, now - m_unitsReported);
        m_unitsReported = now;
    }
}

int FPMInstallPackage::Install(Transfs& transfs, FPMResultList& results, CcProgress* progress)
{
    m_progress = progress;
    m_unitsReported = 0;
    m_unitsTotal = progress != nullptr ? ProgressUnits() : 0;
    INSTALLER_LOG("Install files for package %s %s\n", OrEmpty(GetName()), OrEmpty(GetVersion()));
    // The mapping checks the root and every name before anything is
    // written, so the root is made only for a package that can go there.
    GetRoot();
    if (!IsOk())
        return PackageRow(results, Get(), GetRefusedName());
    // Nothing is written through a link below the root.
    TransfsRootScope below(transfs, GetRoot());
    TransfsUpcomingScope ahead(transfs, this);
    int rc = MakeRoot(transfs, results);
    if (rc != 0) {
        INSTALLER_LOG("Can't create directory: %s\n", GetRoot());
        return Set(rc);
    }
    m_block.reset(new (std::nothrow) char[kCopyBlock]);
    if (m_block == nullptr)
        return FPM_ERR_MEMORY;
    m_written.clear();
    // One entry a listed file: never grown and rehashed along the payload.
    m_written.reserve(static_cast<size_t>(IndexedFiles()));
    rc = Rewind();
    TarEntry entry;
    while (rc == 0 && (rc = NextEntry(entry)) == 0) {
        rc = InstallEntry(entry, transfs, results);
        if (rc == FPM_ERR_EOF)
            rc = PayloadFailure();   // the payload ended inside the entry
        else if (rc != 0)
            return rc;
    }
    if (rc == FPM_ERR_EOF) {
        ReportRead(true);
        return RecordModes(results);
    }
    // The row of the code returned names the package and its file.
    PackageRow(results, rc, GetPath());
    return rc;
}

int FPMInstallPackage::MakeRoot(Transfs& transfs, FPMResultList& results)
{
    const char* root = GetRoot();
    if (IsBareDrive(root) || IsDirectory(root))
        return 0;
    const int code = transfs.MakeDir(root, kRootMode);
    if (code != TRANSFS_OK) {
        const int mapped = TransfsToFPMError(code);
        PackageRow(results, mapped, root);
        return mapped;
    }
    if (!IsDirectory(root)) {
        PackageRow(results, FPM_ERR_IO, root);
        return FPM_ERR_IO;
    }
    return 0;
}

int FPMInstallPackage::InstallEntry(TarEntry& entry, Transfs& transfs, FPMResultList& results)
{
    if (entry.IsFile())
        return InstallFile(entry, transfs, results);
    if (entry.IsSymlink())
        return FPM_ERR_UNSUPPORTED;
    if (!entry.IsDirectory()) {
        PackageRow(results, FPM_ERR_UNSUPPORTED, entry.GetName());
        return FPM_ERR_UNSUPPORTED;
    }
    const int code = transfs.MakeDir(entry.GetName(), entry.GetMode() & kPermissionBits);
    if (code == TRANSFS_OK || code == TRANSFS_EXISTS)
        return 0;
    if (code == TRANSFS_LINK)
        return PackageRow(results, FPM_ERR_CORRUPT, entry.GetName());
    const int mapped = TransfsToFPMError(code);
    PackageRow(results, mapped, entry.GetName());
    return mapped;
}

// FPM_ERR_EOF when the payload fails or ends before the file's data does:
// that is the payload's fault, reported as a damaged payload.
int FPMInstallPackage::InstallFile(TarEntry& entry, Transfs& transfs, FPMResultList& results)
{
    const int fd = transfs.OpenNewFile(entry.GetName(), entry.GetMode() & kPermissionBits);
    if (fd < 0 && transfs.GetError() == TRANSFS_LINK)
        return PackageRow(results, FPM_ERR_CORRUPT, entry.GetName());
    if (fd < 0) {
        const int mapped = TransfsToFPMError(transfs.GetError());
        PackageRow(results, mapped, entry.GetName());
        return mapped;
    }
    const bool modeSet = transfs.GetError() == TRANSFS_OK;
    // A program whose mode could not be set stays without its execute bits:
    // no step could run it, so the package fails rather than stand without
    // its program. Other files keep the mode they have.
    if (!modeSet && (entry.GetMode() & 0111) != 0) {
        const int code = TransfsToFPMError(transfs.GetError());
        plat::Close(fd);
        PackageRow(results, code, entry.GetName());
        return code;
    }
    char* block = m_block.get();
    const char* data = block;
    int copied = 0;
    int n;
    // Written from where the inflated bytes lie when they lie whole.
    while ((n = entry.Read(block, kCopyBlock, data)) > 0) {
        if (plat::Write(fd, data, static_cast<size_t>(n)) != n) {
            const int code = errno == ENOSPC ? FPM_ERR_NOSPACE : FPM_ERR_IO;
            plat::Close(fd);
            PackageRow(results, code, entry.GetName());
            return code;
        }
        copied += n;
        ReportRead();
    }
    // The mode the transaction set on the new file, or what it has.
    plat::FileInfo info;
    const MarkupNode* listed = EntryFile();
    if (modeSet)
        m_written[listed] = 0100000u | static_cast<unsigned>(entry.GetMode() & kPermissionBits);
    else if (plat::FStat(fd, info) == 0)
        m_written[listed] = ModeWord(info);
    else
        m_written.erase(listed);
    if (plat::Close(fd) != 0) {
        PackageRow(results, FPM_ERR_IO, entry.GetName());
        return FPM_ERR_IO;
    }
    return n < 0 || copied != entry.GetSize() ? FPM_ERR_EOF : 0;
}

void FPMInstallPackage::Upcoming(const char* path, size_t most, std::vector<const char*>& out)
{
    const MarkupNode* file = EntryFile();
    const char* listed = file != nullptr ? ChildText(file, fpmhdr::kName) : nullptr;
    if (listed == nullptr || std::strcmp(listed, path) != 0)
        return;
    for (const MarkupNode* next = file->GetNextSibling(); next != nullptr && out.size() < most;
         next = next->GetNextSibling()) {
        const char* name = ChildText(next, fpmhdr::kName);
        if (name == nullptr)
            return;
        out.push_back(name);
    }
}

int FPMInstallPackage::RecordModes(FPMResultList& results)
{
    MarkupNode* files = Element(GetNode(), fpmhdr::kFiles);
    if (files == nullptr)
        return FPM_ERR_CORRUPT;
    for (MarkupNode* f = files->GetFirstChild(); f != nullptr; f = f->GetNextSibling()) {
        const char* path = ChildText(f, fpmhdr::kName);
        if (path == nullptr)
            return FPM_ERR_CORRUPT;
        const auto written = m_written.find(f);
        unsigned word = 0;
        if (written != m_written.end()) {
            word = written->second;
        } else {
            plat::FileInfo info;
            if (plat::Stat(path, info) != 0)
                return PackageRow(results, FPM_ERR_IO, path);
            word = ModeWord(info);
        }
        char mode[16];
        std::snprintf(mode, sizeof mode, "%o", word);
        if (fpmtree::SetChildText(f, fpmhdr::kMode, mode) != 0)
            return FPM_ERR_MEMORY;
    }
    return 0;
}

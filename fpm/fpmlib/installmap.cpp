// FPMInstallMap: registry keys, the install root and the names under it.
#include "installmap.h"

#include <cstring>

#include "ccpathtext.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "markupnode.h"
#include "platpath.h"
#include "tarentry.h"

using fpmtree::ChildText;
using fpmtree::Element;

#define INSTALLMAP_LOG(...) FPMLog("installmap", __LINE__, __VA_ARGS__)

namespace {

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

// The character after the root must be a '\', so "C:\app2\x" does not lie under "C:\app". Trimming
// the root lets "C:\" match "C:\x" as "C:" does.
bool FPMInstallMap::LiesUnder(const char* root, const char* path)
{
    size_t n = std::strlen(root);
    while (n > 0 && root[n - 1] == '\\')
        --n;
    return std::strncmp(path, root, n) == 0 && path[n] == '\\' && path[n + 1] != '\0';
}

FPMInstallMap::FPMInstallMap(const char* path)
    : FPMPackageFile(path), m_index(97, 0.75f), m_mapped(false)
{
    // The base class is constructed first, so the header can be read here. A failure stays in the
    // status, where Prepare finds it.
    ApplyRegistryKeys();
}

FPMInstallMap::~FPMInstallMap() = default;

// Walks the name one component at a time, the terminator closing the last one. "bin\a.exe",
// "docs\" and "..a" pass; "a\\b", "a\..\b" and "C:a" do not.
bool FPMInstallMap::IsPlainName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || plat::IsSeparator(name[0]))
        return false;
    if (plat::HasDrivePrefix(name))
        return false;
    const char* start = name;
    for (const char* p = name;; ++p) {
        if (*p != '\0' && !plat::IsSeparator(*p))
            continue;
        const size_t len = static_cast<size_t>(p - start);
        if (len == 0)
            return *p == '\0' && p > name;   // one trailing separator
        if ((len == 1 && start[0] == '.') || (len == 2 && start[0] == '.' && start[1] == '.'))
            return false;
        if (*p == '\0')
            return true;
        start = p + 1;
    }
}

// Works on a local buffer and assigns the result at the end, so a path that turns out too long
// leaves the caller's text as it was, for the log line too.
int FPMInstallMap::JoinUnderRoot(CcString& path, const char* name)
{
    char buffer[CC_MAX_PATH];
    const char* tail = name != nullptr ? name : "";
    // The copy below takes the terminator along, so the text must be at least one character
    // shorter than the buffer.
    if (path.Length() >= sizeof buffer) {
        INSTALLMAP_LOG("The path %s is longer than %d characters, the most a path may have\n", path.GetBuffer(),
                       static_cast<int>(CC_MAX_PATH - 1));
        return FPM_ERR_UNSUPPORTED;
    }
    std::memcpy(buffer, path.GetBuffer(), path.Length() + 1);
    if (CcJoinPath(buffer, tail, sizeof buffer) == nullptr) {
        INSTALLMAP_LOG("The path %s\\%s is longer than %d characters, the most a path may have\n",
                       path.GetBuffer(), tail, static_cast<int>(CC_MAX_PATH - 1));
        return FPM_ERR_UNSUPPORTED;
    }
    CcToBackSlashes(buffer);
    const size_t len = std::strlen(buffer);
    if (len > 0 && buffer[len - 1] == '\\')
        buffer[len - 1] = '\0';
    return path.Assign(buffer) == 0 ? 0 : FPM_ERR_MEMORY;
}

// Stops at the first failure; the values set before it stay in the registry.
int FPMInstallMap::ApplyRegistryKeys()
{
    if (!IsOk())
        return Get();
    const MarkupNode* keys = Element(GetNode(), fpmhdr::kRegistryKeys);
    for (const MarkupNode* k = MarkupNode::GetFirstChild(keys); k != nullptr; k = k->GetNextSibling()) {
        const char* name = ChildText(k, fpmhdr::kName);
        const char* value = ChildText(k, fpmhdr::kValue);
        if (name == nullptr || value == nullptr)
            return Set(FPM_ERR_CORRUPT);
        CcString present;
        int rc = m_registry.Get(name, &present);
        // Any other answer than "not found" falls through: 0 keeps the present value, and a failed
        // lookup ends the loop rather than passing for a missing value.
        if (rc == FPM_ERR_NOTFOUND) {
            // Values already present are the installer's or an earlier
            // package's, and stay.
            CcString text;
            rc = text.Assign(value) == 0 ? m_registry.Set(name, &text) : FPM_ERR_MEMORY;
        }
        if (rc != 0)
            return Set(rc);
    }
    return 0;
}

int FPMInstallMap::ExpandRoot(const MarkupNode* header, FPMRegistry& registry, CcString& root)
{
    const char* text = ChildText(header, fpmhdr::kInstallRoot);
    if (text == nullptr)
        return FPM_ERR_CORRUPT;
    if (root.Assign(text) != 0)
        return FPM_ERR_MEMORY;
    // Expansion comes before the network path check, because the two leading separators may come
    // from an expanded value and not from the header's own text.
    const int rc = registry.Expand(&root);
    if (rc != 0)
        return rc;
    // The join would make "\\server\share" the current drive's
    // "\server\share"; the machine has no network shares.
    const char* full = root.GetBuffer();
    if (full != nullptr && plat::IsSeparator(full[0]) && plat::IsSeparator(full[1])) {
        INSTALLMAP_LOG("Refused the install root %s of package %s: a network path; packages install on the "
                       "machine's drives\n",
                       full, OrEmpty(ChildText(header, fpmhdr::kName)));
        return FPM_ERR_UNSUPPORTED;
    }
    return JoinUnderRoot(root, nullptr);
}

int FPMInstallMap::ResolveRoot()
{
    const int rc = ExpandRoot(GetNode(), m_registry, m_root);
    return rc == 0 ? 0 : Set(rc);
}

// The order matters: the root is needed to map the names, and the index must hold the old ones.
// m_mapped is set only after all of it worked. After a failure the status keeps later calls from
// starting again, which would join names already rewritten to the root a second time.
int FPMInstallMap::Prepare()
{
    if (m_mapped)
        return 0;
    if (!IsOk())
        return Get();
    if (ResolveRoot() != 0)
        return Get();
    // Keyed by the names as read, before MapFiles rewrites them.
    const MarkupNode* files = Element(GetNode(), fpmhdr::kFiles);
    if (files != nullptr) {
        const int rc = files->IndexChildren(&m_index, "Name/*", nullptr);
        if (rc != MARKUP_OK)
            return Set(rc == MARKUP_ERR_MEMORY ? FPM_ERR_MEMORY : FPM_ERR_CORRUPT);
    }
    if (MapFiles() != 0)
        return Get();
    m_mapped = true;
    return 0;
}

int FPMInstallMap::MapFiles()
{
    MarkupNode* files = Element(GetNode(), fpmhdr::kFiles);
    // Prepare passes over a missing "Files" when it builds the index, so this is where such a
    // header fails.
    if (files == nullptr)
        return Set(FPM_ERR_NOTFOUND);
    for (MarkupNode* f = files->GetFirstChild(); f != nullptr; f = f->GetNextSibling()) {
        const int rc = MapFile(f);
        if (rc != 0)
            return Set(rc);
    }
    return 0;
}

// Checks the name twice: as the package wrote it, and again as the joined path. A name refused by
// either check, or too long once joined, is kept in m_refused so that the caller can report it.
int FPMInstallMap::MapFile(MarkupNode* file)
{
    const char* name = ChildText(file, fpmhdr::kName);
    if (name == nullptr)
        return FPM_ERR_NOTFOUND;
    if (!IsPlainName(name)) {
        m_refused.Assign(name);
        return FPM_ERR_CORRUPT;
    }
    CcString path;
    if (path.Assign(m_root.GetBuffer()) != 0)
        return FPM_ERR_MEMORY;
    const int rc = JoinUnderRoot(path, name);
    if (rc != 0) {
        m_refused.Assign(name);
        return rc;
    }
    if (!LiesUnder(m_root.GetBuffer(), path.GetBuffer())) {
        m_refused.Assign(name);
        return FPM_ERR_CORRUPT;
    }
    // The full path replaces the name in the header tree itself, so whatever reads "Files" from
    // now on, GetMappedFiles and NextEntry included, gets full paths.
    return fpmtree::SetChildText(file, fpmhdr::kName, path.GetBuffer()) == 0 ? 0 : FPM_ERR_MEMORY;
}

const char* FPMInstallMap::GetRoot()
{
    // No code is returned from here, so a caller has to look at the status before it relies on the
    // root.
    if (!m_mapped)
        Prepare();
    return m_root.GetBuffer();
}

int FPMInstallMap::GetMappedFiles(FPMFileList& list)
{
    if (!m_mapped) {
        const int rc = Prepare();
        if (rc != 0)
            return rc;
    }
    return FPMPackage::GetFiles(list, 0);
}

int FPMInstallMap::NextEntry(TarEntry& entry)
{
    if (!m_mapped) {
        const int rc = Prepare();
        if (rc != 0)
            return rc;
    }
    // The reader's answer is passed on as it is, FPM_ERR_EOF among them, which is how a loop over
    // the entries ends.
    const int rc = FPMPackageFile::NextEntry(entry);
    if (rc != 0)
        return rc;
    // The index still goes by the package's own names while its elements hold the mapped ones.
    // With the root "C:\app", the entry "bin\a.exe" finds its element by that name and reads
    // "C:\app\bin\a.exe" from it.
    m_entryFile = m_index.Find(entry.GetName());
    const char* path = ChildText(m_entryFile, fpmhdr::kName);
    if (path == nullptr) {
        // The header is the package's list of what it installs: an entry
        // beyond it is a package at odds with itself.
        INSTALLMAP_LOG("Payload entry %s of %s is not listed in the package's header\n", entry.GetName(),
                       OrEmpty(GetPath()));
        m_refused.Assign(entry.GetName());
        return Set(FPM_ERR_CORRUPT);
    }
    // The entry carries the full path from here on, so the installing code can open
    // entry.GetName() directly.
    return entry.SetName(path) == 0 ? 0 : Set(FPM_ERR_MEMORY);
}

// Merging a patch into an installed entry and undoing it.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "ccstring.h"
#include "fpmcodes.h"
#include "fpmdatabase.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpmpackage.h"
#include "markupnode.h"
#include "platfile.h"

using fpmtree::ChildText;
using fpmtree::Element;

namespace {

constexpr const char* kSteps[] = {fpmhdr::kPreStart, fpmhdr::kPostInstall, fpmhdr::kPreRemove,
                                  fpmhdr::kPostVerify};

bool SameName(const MarkupNode* element, const char* name)
{
    const char* own = ChildText(element, fpmhdr::kName);
    return own != nullptr && name != nullptr && strcasecmp(own, name) == 0;
}

// The first child of group whose "Name" equals name ignoring case.
MarkupNode* ChildNamed(const MarkupNode* group, const char* name)
{
    for (MarkupNode* c = MarkupNode::GetFirstChild(group); c != nullptr; c = c->GetNextSibling())
        if (SameName(c, name))
            return c;
    return nullptr;
}

// Appends a copy of the child element name of from to to (nothing when from
// has none): false when no memory.
bool CopyElement(MarkupNode* to, const MarkupNode* from, const char* name)
{
    const MarkupNode* element = Element(from, name);
    if (element == nullptr)
        return true;
    MarkupNode* copy = element->Clone();
    return copy != nullptr && to->AppendChild(copy) != nullptr;
}

// The backup of a file that a patch replaces. A file that already carries
// one (an earlier patch replaced or added it) keeps it, so that undoing
// restores the base's bytes; otherwise its name gets ".bak" and its name,
// digest and mode become the new backup. Null when no memory.
MarkupNode* TakeBackup(MarkupNode* found)
{
    MarkupNode* kept = Element(found, fpmhdr::kBackup);
    if (kept != nullptr)
        return kept->Detach();
    CcString renamed;
    if (renamed.Format("%s.bak", ChildText(found, fpmhdr::kName)) != 0
        || fpmtree::SetChildText(found, fpmhdr::kName, renamed.GetBuffer()) != 0)
        return nullptr;
    MarkupNode* backup = new (std::nothrow) MarkupNode(MARKUP_ELEMENT, fpmhdr::kBackup);
    if (backup == nullptr)
        return nullptr;
    if (!CopyElement(backup, found, fpmhdr::kName) || !CopyElement(backup, found, fpmhdr::kSHASum)
        || !CopyElement(backup, found, fpmhdr::kMode)) {
        delete backup;
        return nullptr;
    }
    return backup;
}

// Sets or removes the file's element name as the backup holds it.
int RestoreText(MarkupNode* file, const MarkupNode* backup, const char* name)
{
    const char* text = ChildText(backup, name);
    if (text == nullptr) {
        fpmtree::RemoveElement(file, name);
        return 0;
    }
    return fpmtree::SetChildText(file, name, text) == 0 ? 0 : FPM_ERR_MEMORY;
}

// The installed file gets the backup's mode back; a file whose backup
// records none, or a symbolic link, is left alone.
void RestoreMode(const MarkupNode* file, const char* mode)
{
    const char* path = ChildText(file, fpmhdr::kName);
    plat::FileInfo info;
    if (mode == nullptr || path == nullptr || plat::LStat(path, info) != 0 || info.isLink)
        return;
    plat::SetPermissions(path, static_cast<uint32_t>(strtoul(mode, nullptr, 8)) & 0777);
}

} // namespace

int FPMDatabase::MergeFiles(MarkupNode* entry, const MarkupNode* patch)
{
    MarkupNode* files = Element(entry, fpmhdr::kFiles);
    if (files == nullptr)
        return 0;
    for (const MarkupNode* pf = MarkupNode::GetFirstChild(Element(patch, fpmhdr::kFiles)); pf != nullptr;
         pf = pf->GetNextSibling()) {
        if (!pf->IsElement() || strcmp(pf->GetName(), fpmhdr::kFile) != 0)
            continue;
        MarkupNode* merged = pf->Clone();
        if (merged == nullptr)
            return FPM_ERR_MEMORY;
        MarkupNode* found = ChildNamed(files, ChildText(pf, fpmhdr::kName));
        MarkupNode* backup = found != nullptr ? TakeBackup(found)
                                              : new (std::nothrow) MarkupNode(MARKUP_ELEMENT, fpmhdr::kBackup);
        if (backup == nullptr) {
            delete merged;
            return FPM_ERR_MEMORY;
        }
        merged->AppendChild(backup);
        files->AppendChild(merged);
        if (found != nullptr)
            delete found->Detach();
    }
    return 0;
}

int FPMDatabase::MergeDependencies(MarkupNode* entry, const MarkupNode* patch, const char* name)
{
    const MarkupNode* given = Element(patch, fpmhdr::kDependencies);
    if (MarkupNode::GetFirstChild(given) == nullptr)
        return 0;
    MarkupNode* own = entry->FindOrAddChild(fpmhdr::kDependencies);
    if (own == nullptr)
        return FPM_ERR_MEMORY;
    for (const MarkupNode* d = given->GetFirstChild(); d != nullptr; d = d->GetNextSibling()) {
        const char* dependency = ChildText(d, fpmhdr::kName);
        if (dependency == nullptr || strcasecmp(dependency, name) == 0)
            continue;
        while (MarkupNode* old = ChildNamed(own, dependency))
            delete old->Detach();
        MarkupNode* copy = d->Clone();
        if (copy == nullptr)
            return FPM_ERR_MEMORY;
        own->AppendChild(copy);
    }
    return 0;
}

int FPMDatabase::MergeSteps(MarkupNode* entry, const MarkupNode* patch)
{
    for (const char* step : kSteps) {
        const MarkupNode* given = Element(patch, step);
        if (given == nullptr)
            continue;
        MarkupNode* copy = given->Clone();
        if (copy == nullptr)
            return FPM_ERR_MEMORY;
        fpmtree::RemoveElement(entry, step);
        entry->AppendChild(copy);
    }
    return 0;
}

int FPMDatabase::PatchMerge(const FPMPackage& patch)
{
    Changed();
    const char* name = patch.GetName();
    if (name == nullptr)
        return FPM_ERR_CORRUPT;
    MarkupNode* entry = nullptr;
    int rc = LookUp(m_names, name, &entry);
    if (rc != 0)
        return rc;
    if (m_platformCheck && !patch.MatchesPlatform())
        return FPM_ERR_PLATFORM;
    m_filesStale = 1;

    // Every merge leaves "Patch", empty when the patch has no description,
    // so that Unpatch always finds what it has to undo.
    const char* description = patch.GetDescription(nullptr);
    MarkupNode* mark = Element(entry, fpmhdr::kPatch);
    if (mark == nullptr)
        rc = fpmtree::AddTextElement(entry, fpmhdr::kPatch, description) != nullptr ? 0 : FPM_ERR_MEMORY;
    else if (description != nullptr)
        rc = fpmtree::SetText(mark, description) == 0 ? 0 : FPM_ERR_MEMORY;
    if (rc == 0 && fpmtree::SetChildText(entry, fpmhdr::kVersion, patch.GetVersion()) != 0)
        rc = FPM_ERR_MEMORY;
    const MarkupNode* given = patch.GetNode();
    if (rc == 0)
        rc = MergeFiles(entry, given);
    if (rc == 0)
        rc = MergeDependencies(entry, given, name);
    if (rc == 0)
        rc = MergeSteps(entry, given);
    return rc;
}

int FPMDatabase::Unpatch(const char* name)
{
    Changed();
    MarkupNode* entry = nullptr;
    const int rc = LookUp(m_names, name, &entry);
    if (rc != 0 || Element(entry, fpmhdr::kPatch) == nullptr)
        return rc;
    m_filesStale = 1;
    fpmtree::RemoveElement(entry, fpmhdr::kPatch);
    MarkupNode* next = nullptr;
    for (MarkupNode* file = MarkupNode::GetFirstChild(Element(entry, fpmhdr::kFiles)); file != nullptr;
         file = next) {
        next = file->GetNextSibling();
        MarkupNode* backup = Element(file, fpmhdr::kBackup);
        if (backup == nullptr)
            continue;
        if (backup->GetFirstChild() == nullptr) {
            delete file->Detach();
            continue;
        }
        if (RestoreText(file, backup, fpmhdr::kSHASum) != 0 || RestoreText(file, backup, fpmhdr::kMode) != 0)
            return FPM_ERR_MEMORY;
        RestoreMode(file, ChildText(backup, fpmhdr::kMode));
        delete backup->Detach();
    }
    MarkupNode* version = Element(entry, fpmhdr::kVersion);
    const char* text = fpmtree::Text(version);
    const char* cut = text != nullptr ? strrchr(text, '.') : nullptr;
    if (cut != nullptr) {
        CcString shorter;
        if (shorter.AssignN(text, static_cast<uint32_t>(cut - text)) != 0
            || fpmtree::SetText(version, shorter.GetBuffer()) != 0)
            return FPM_ERR_MEMORY;
    }
    return 0;
}

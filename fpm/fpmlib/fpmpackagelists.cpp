// FPMPackage: dependencies, languages, devices, predecessors and platforms.
#include "fpmcodes.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpmpackage.h"
#include "fpmplatform.h"
#include "markupnode.h"

using fpmtree::AddTextElement;
using fpmtree::ChildText;
using fpmtree::Element;
using fpmtree::Text;

namespace {

// Only the empty string counts as blank; a single space passes as a name.
bool IsBlank(const CcString& text) { return text.GetBuffer()[0] == '\0'; }

// The texts of the children of the element named group: each child's own
// text (name null) or the text of its child element name. An empty one
// makes the result FPM_ERR_CORRUPT.
int CollectTexts(const MarkupNode* root, const char* group, const char* name,
                 CcStringCollection& list)
{
    // FPM_ERR_CORRUPT is remembered while the walk goes on, whereas a refused append ends it at
    // once. Of three children whose second has no text, the first and third are delivered and the
    // result is FPM_ERR_CORRUPT.
    int rc = 0;
    for (const MarkupNode* c = MarkupNode::GetFirstChild(Element(root, group)); c != nullptr;
         c = c->GetNextSibling()) {
        const char* text = name != nullptr ? ChildText(c, name) : Text(c);
        if (text == nullptr)
            rc = FPM_ERR_CORRUPT;
        else if (list.Append(text) != 0)
            return FPM_ERR_MEMORY;
    }
    return rc;
}

// "group", found or added, emptied of its children; null when it cannot be had.
MarkupNode* EmptyGroup(MarkupNode* root, const char* group)
{
    // Reusing the element that is there keeps the header from getting a second group of the same
    // name, of which a lookup by name would serve only one. ClearChildren is also reached with
    // null when no element could be added, so it has to accept that.
    MarkupNode* element = Element(root, group);
    if (element == nullptr)
        element = MarkupNode::AddChild(root, MARKUP_ELEMENT, group);
    fpmtree::ClearChildren(element);
    return element;
}

int AddLanguageElement(MarkupNode* languages, const FPMLanguage& record)
{
    MarkupNode* entry = MarkupNode::AddChild(languages, MARKUP_ELEMENT, fpmhdr::kLanguage);
    if (entry == nullptr || AddTextElement(entry, fpmhdr::kLangtag, record.langtag.GetBuffer()) == nullptr
        || AddTextElement(entry, fpmhdr::kName, record.name.GetBuffer()) == nullptr
        || AddTextElement(entry, fpmhdr::kVersion, record.version.GetBuffer()) == nullptr) {
        // Detached before it is deleted, so that the parent keeps no link to a freed node. The
        // group thus gains either a complete entry or none.
        delete MarkupNode::Detach(entry);
        return FPM_ERR_MEMORY;
    }
    return 0;
}

} // namespace

int FPMPackage::GetDependencies(FPMDependencyList& list) const
{
    int rc = 0;
    for (const MarkupNode* c = MarkupNode::GetFirstChild(Element(Root(), fpmhdr::kDependencies));
         c != nullptr; c = c->GetNextSibling()) {
        const char* name = ChildText(c, fpmhdr::kName);
        if (name == nullptr) {
            rc = FPM_ERR_CORRUPT;
            continue;
        }
        FPMDependency record;
        const char* version = ChildText(c, fpmhdr::kVersion);
        if (record.name.Assign(name) != 0 || record.version.Assign(version != nullptr ? version : "") != 0)
            return FPM_ERR_MEMORY;
        // The element's presence is the flag and its text is not looked at: a "Slave" with the
        // text 0 still gives 1.
        record.slave = Element(c, fpmhdr::kSlave) != nullptr ? 1 : 0;
        if (list.Append(&record) != 0)
            return FPM_ERR_MEMORY;
    }
    return rc;
}

// The old entries are gone before the first new record is checked, so an error does not bring them
// back. If the second of three records has no name, the header ends up with the first record only.
int FPMPackage::SetDependencies(const FPMDependencyList& list)
{
    MarkupNode* group = EmptyGroup(Root(), fpmhdr::kDependencies);
    if (group == nullptr)
        return FPM_ERR_MEMORY;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const FPMDependency* record = list.GetAt(i);
        if (record == nullptr || IsBlank(record->name))
            return FPM_ERR_CORRUPT;
        MarkupNode* entry = group->AddChild(MARKUP_ELEMENT, fpmhdr::kDependency);
        // "Version" is written even when it is empty, but "Slave" only for a non-zero flag,
        // because GetDependencies tests for the element and not for a value.
        if (entry == nullptr || AddTextElement(entry, fpmhdr::kName, record->name.GetBuffer()) == nullptr
            || AddTextElement(entry, fpmhdr::kVersion, record->version.GetBuffer()) == nullptr
            || (record->slave != 0 && entry->AddChild(MARKUP_ELEMENT, fpmhdr::kSlave) == nullptr)) {
            delete MarkupNode::Detach(entry);
            return FPM_ERR_MEMORY;
        }
    }
    return 0;
}

int FPMPackage::GetLanguages(FPMLanguageList& list) const
{
    int rc = 0;
    for (const MarkupNode* c = MarkupNode::GetFirstChild(Element(Root(), fpmhdr::kLanguages));
         c != nullptr; c = c->GetNextSibling()) {
        const char* langtag = ChildText(c, fpmhdr::kLangtag);
        const char* name = ChildText(c, fpmhdr::kName);
        // The tag and the package name are both required; a missing version becomes an empty
        // string below.
        if (langtag == nullptr || name == nullptr) {
            rc = FPM_ERR_CORRUPT;
            continue;
        }
        const char* version = ChildText(c, fpmhdr::kVersion);
        FPMLanguage record;
        if (record.langtag.Assign(langtag) != 0 || record.name.Assign(name) != 0
            || record.version.Assign(version != nullptr ? version : "") != 0
            || list.Append(&record) != 0)
            return FPM_ERR_MEMORY;
    }
    return rc;
}

int FPMPackage::SetLanguages(const FPMLanguageList& list)
{
    MarkupNode* group = EmptyGroup(Root(), fpmhdr::kLanguages);
    if (group == nullptr)
        return FPM_ERR_MEMORY;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const FPMLanguage* record = list.GetAt(i);
        // Checked one record at a time, after EmptyGroup has cleared the old list, so the records
        // before a bad one stay written and the old ones are lost.
        if (record == nullptr || IsBlank(record->langtag) || IsBlank(record->name))
            return FPM_ERR_CORRUPT;
        const int rc = AddLanguageElement(group, *record);
        if (rc != 0)
            return rc;
    }
    return 0;
}

// Makes the "Languages" group when the header has none, for instance after RemoveLanguages. A
// langtag that is already listed is not looked for, so adding it twice gives two entries.
int FPMPackage::AddLanguage(const FPMLanguage& language)
{
    MarkupNode* group = Element(Root(), fpmhdr::kLanguages);
    if (group == nullptr)
        group = MarkupNode::AddChild(Root(), MARKUP_ELEMENT, fpmhdr::kLanguages);
    if (group == nullptr)
        return FPM_ERR_INTERNAL;
    return AddLanguageElement(group, language);
}

void FPMPackage::RemoveLanguages()
{
    // Takes out the group itself, while SetLanguages with an empty list leaves an empty group
    // behind.
    fpmtree::RemoveElement(Root(), fpmhdr::kLanguages);
}

int FPMPackage::GetLanguageDependencies(FPMDependencyList& list) const
{
    // The languages go into a local list first, so that an incomplete entry is found before the
    // caller's list is touched. Only running out of memory in the loop below can leave some of the
    // dependencies appended.
    FPMLanguageList languages;
    const int rc = GetLanguages(languages);
    if (rc != 0)
        return rc;
    for (int32_t i = 0; i < languages.Count(); ++i) {
        const FPMLanguage* language = languages.GetAt(i);
        FPMDependency record;
        if (record.name.Assign(language->name.GetBuffer()) != 0
            || record.version.Assign(language->version.GetBuffer()) != 0)
            return FPM_ERR_MEMORY;
        record.slave = 1;
        if (list.Append(&record) != 0)
            return FPM_ERR_MEMORY;
    }
    return 0;
}

int FPMPackage::GetDevices(CcStringCollection& list) const
{
    // With a null name, CollectTexts takes each child's own text; GetPredecessors instead reads
    // the "Name" inside each child.
    return CollectTexts(Root(), fpmhdr::kDevices, nullptr, list);
}

int FPMPackage::GetPredecessors(CcStringCollection& list) const
{
    return CollectTexts(Root(), fpmhdr::kPredecessors, fpmhdr::kName, list);
}

int FPMPackage::GetPlatforms(CcStringCollection& list) const
{
    return CollectTexts(Root(), fpmhdr::kPlatforms, nullptr, list);
}

// An empty list still leaves an empty "Platforms" element, and MatchesPlatform then finds no match
// on any machine. That differs from a header without the element, which matches everywhere.
int FPMPackage::SetPlatforms(const CcStringCollection& list)
{
    MarkupNode* group = EmptyGroup(Root(), fpmhdr::kPlatforms);
    if (group == nullptr)
        return FPM_ERR_MEMORY;
    for (int32_t i = 0; i < list.Count(); ++i) {
        // A failure stops here with the platforms before it written and the old ones already
        // cleared.
        if (AddTextElement(group, fpmhdr::kPlatform, list.GetAt(i)) == nullptr)
            return FPM_ERR_MEMORY;
    }
    return 0;
}

bool FPMPackage::MatchesPlatform() const
{
    const MarkupNode* platforms = Element(Root(), fpmhdr::kPlatforms);
    // A missing element means no restriction, but one that is present has to yield a match: with
    // no children the loop does not run and the result is false.
    if (platforms == nullptr)
        return true;
    const FPMPlatform& platform = FPMCurrentPlatform();
    for (const MarkupNode* c = platforms->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        const char* pattern = Text(c);
        // One matching pattern is enough, and the order of the entries does not matter. An entry
        // without text is passed over, so it neither matches nor rules the machine out.
        if (pattern != nullptr && platform.Matches(pattern))
            return true;
    }
    return false;
}

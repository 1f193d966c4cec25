// FPMPackage: single texts, descriptions by language, step commands, the
// file size and the flags.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fpmcodes.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpmpackage.h"
#include "markupnode.h"

using fpmtree::ChildText;
using fpmtree::Element;
using fpmtree::SetChildText;
using fpmtree::Text;

namespace {

// The description rule over d ("Description", or "Patch" in a database entry).
const char* TextByLanguage(const MarkupNode* d, const CcStringCollection* languages)
{
    if (d == nullptr)
        return nullptr;
    const MarkupNode* first = d->GetFirstChild();
    // Text directly under the element is one description for all languages, so the list is
    // ignored.
    if (MarkupNode::IsText(first))
        return Text(d);
    // A null list accepts the default language alone, with no fallback to another element. An
    // empty list is different: it passes through the loop below and reaches the fallbacks.
    if (languages == nullptr)
        return ChildText(d, fpmhdr::kDefaultLanguage);
    // The order of the list is the order of preference: for de, fr and a header with en and fr, de
    // misses and fr is taken before the default is tried. The first element found ends the search,
    // whatever text it holds.
    for (int32_t i = 0; i < languages->Count(); ++i) {
        const char* code = languages->GetAt(i);
        const MarkupNode* chosen = code != nullptr ? Element(d, code) : nullptr;
        if (chosen != nullptr)
            return Text(chosen);
    }
    const MarkupNode* chosen = Element(d, fpmhdr::kDefaultLanguage);
    // Last resort when the default language is missing too: the first child element in document
    // order. The loop does not run if the default was found.
    for (const MarkupNode* c = first; chosen == nullptr && c != nullptr; c = c->GetNextSibling()) {
        if (c->IsElement())
            chosen = c;
    }
    return Text(chosen);
}

} // namespace

const char* FPMPackage::GetName() const { return ChildText(Root(), fpmhdr::kName); }
const char* FPMPackage::GetVersion() const { return ChildText(Root(), fpmhdr::kVersion); }
const char* FPMPackage::GetFilename() const { return ChildText(Root(), fpmhdr::kFilename); }

int FPMPackage::SetName(const char* name) { return SetChildText(Root(), fpmhdr::kName, name); }

int FPMPackage::SetVersion(const char* version)
{
    return SetChildText(Root(), fpmhdr::kVersion, version);
}

int FPMPackage::SetDescription(const char* description)
{
    return SetChildText(Root(), fpmhdr::kDescription, description);
}

int FPMPackage::SetFilename(const char* filename)
{
    return SetChildText(Root(), fpmhdr::kFilename, filename);
}

const char* FPMPackage::GetDescription(const CcStringCollection* languages) const
{
    return TextByLanguage(Element(Root(), fpmhdr::kDescription), languages);
}

// This is the element whose mere presence IsPatch tests, so a header with a patch description also
// counts as a patch.
const char* FPMPackage::GetPatchDescription(const CcStringCollection* languages) const
{
    return TextByLanguage(Element(Root(), fpmhdr::kPatch), languages);
}

// Gathers a step's commands from either of two shapes: text directly under the element is one
// command, otherwise each child element can give one. The list is emptied only after the step is
// found, so FPM_ERR_NOTFOUND leaves its old contents, while FPM_ERR_MEMORY can leave part of the
// commands in it.
int FPMPackage::GetSteps(const char* step, CcStringCollection& list) const
{
    const MarkupNode* element = Element(Root(), step);
    if (element == nullptr)
        return FPM_ERR_NOTFOUND;
    list.RemoveAll();
    const MarkupNode* first = element->GetFirstChild();
    if (MarkupNode::IsText(first)) {
        const char* command = Text(element);
        // A step that is present but has null text succeeds with an empty list.
        return command == nullptr || list.Append(command) == 0 ? 0 : FPM_ERR_MEMORY;
    }
    for (const MarkupNode* c = first; c != nullptr; c = c->GetNextSibling()) {
        const char* command = c->IsElement() ? Text(c) : nullptr;
        if (command != nullptr && list.Append(command) != 0)
            return FPM_ERR_MEMORY;
    }
    return 0;
}

int FPMPackage::GetPreStart(CcStringCollection& list) const { return GetSteps(fpmhdr::kPreStart, list); }
int FPMPackage::GetPostInstall(CcStringCollection& list) const { return GetSteps(fpmhdr::kPostInstall, list); }
int FPMPackage::GetPreRemove(CcStringCollection& list) const { return GetSteps(fpmhdr::kPreRemove, list); }
int FPMPackage::GetPostVerify(CcStringCollection& list) const { return GetSteps(fpmhdr::kPostVerify, list); }

// The setters take a single command, whereas the getters above can return several.
int FPMPackage::SetPreStart(const char* command) { return SetChildText(Root(), fpmhdr::kPreStart, command); }
int FPMPackage::SetPostInstall(const char* command) { return SetChildText(Root(), fpmhdr::kPostInstall, command); }
int FPMPackage::SetPreRemove(const char* command) { return SetChildText(Root(), fpmhdr::kPreRemove, command); }
int FPMPackage::SetPostVerify(const char* command) { return SetChildText(Root(), fpmhdr::kPostVerify, command); }

int FPMPackage::GetFileSize() const
{
    const char* text = ChildText(Root(), fpmhdr::kFileSize);
    // A missing size reads as 0, so callers cannot tell it from a stored 0.
    return text != nullptr ? static_cast<int>(CcString(text).ToLong(10)) : 0;
}

int FPMPackage::SetFileSize(int size)
{
    // Enough for a 32-bit int: the longest text, -2147483648, takes 11 characters plus the
    // terminator.
    char text[16];
    snprintf(text, sizeof text, "%d", size);
    return SetChildText(Root(), fpmhdr::kFileSize, text);
}

bool FPMPackage::HasFlag(const char* flag) const { return Element(Root(), flag) != nullptr; }

int FPMPackage::SetFlag(const char* flag, int on)
{
    // Off means the element is absent, so clearing a flag that was not set also gives 0. Any value
    // other than 0 means on.
    if (on == 0) {
        fpmtree::RemoveElement(Root(), flag);
        return 0;
    }
    if (Root() == nullptr)
        return FPM_ERR_MEMORY;
    // Avoids a second element for the same flag and leaves the present one as it is: setting the
    // patch flag again keeps a description stored there.
    if (HasFlag(flag))
        return 0;
    return Root()->AddChild(MARKUP_ELEMENT, flag) != nullptr ? 0 : FPM_ERR_MEMORY;
}

bool FPMPackage::IsSelectable() const { return HasFlag(fpmhdr::kSelectable); }
bool FPMPackage::IsLocalizable() const { return HasFlag(fpmhdr::kLocalizable); }
bool FPMPackage::IsBundle() const { return HasFlag(fpmhdr::kBundle); }
bool FPMPackage::IsPatch() const { return HasFlag(fpmhdr::kPatch); }
// The header stores the negative, so one that says nothing about restarting counts as restartable.
bool FPMPackage::IsRestartable() const { return !HasFlag(fpmhdr::kUnRestartable); }

int FPMPackage::SetSelectable(int on) { return SetFlag(fpmhdr::kSelectable, on); }
int FPMPackage::SetLocalizable(int on) { return SetFlag(fpmhdr::kLocalizable, on); }
int FPMPackage::SetBundle(int on) { return SetFlag(fpmhdr::kBundle, on); }
// Turning this off removes the element that GetPatchDescription reads.
int FPMPackage::SetPatch(int on) { return SetFlag(fpmhdr::kPatch, on); }

bool FPMPackage::IsEmpty() const
{
    // A root without children counts as empty too, and the null test must come first.
    return Root() == nullptr || Root()->GetFirstChild() == nullptr;
}

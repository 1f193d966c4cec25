// FPMPackage::ReplaceText: one substitution over every name and text.
#include <cstring>

#include "ccstring.h"
#include "fpmcodes.h"
#include "fpmpackage.h"
#include "markupnode.h"

namespace {

// The node's name with each occurrence of from replaced, scanning on after
// each replacement, so a to that holds from cannot make it loop.
int ReplaceIn(MarkupNode* node, const char* from, size_t fromLength, const char* to)
{
    const char* name = node->GetName();
    const char* hit = strstr(name, from);
    if (hit == nullptr)
        return 0;
    CcString out;
    const char* at = name;
    for (; hit != nullptr; at = hit + fromLength, hit = strstr(at, from)) {
        if (out.AppendN(at, static_cast<uint32_t>(hit - at)) != 0 || out.Append(to) != 0)
            return FPM_ERR_MEMORY;
    }
    if (out.Append(at) != 0)
        return FPM_ERR_MEMORY;
    node->SetName(out.GetBuffer());
    return 0;
}

} // namespace

int FPMPackage::ReplaceText(const char* from, const char* to)
{
    if (from == nullptr || from[0] == '\0' || to == nullptr)
        return FPM_ERR_ARGUMENT;
    const size_t fromLength = strlen(from);
    // Pre-order along the links, without recursion: trees may be long and deep.
    MarkupNode* root = Root();
    MarkupNode* node = root;
    while (node != nullptr) {
        if (ReplaceIn(node, from, fromLength, to) != 0)
            return FPM_ERR_MEMORY;
        if (node->GetFirstChild() != nullptr) {
            node = node->GetFirstChild();
            continue;
        }
        while (node != root && node->GetNextSibling() == nullptr)
            node = node->GetParent();
        node = node != root ? node->GetNextSibling() : nullptr;
    }
    return 0;
}

/*
 * Reads and edits header trees through two primitives: a search among a node's direct children by
 * element name, and access to the first child as the element's text. The setters build on both,
 * and keep the text as first child because that is the only place the reader looks. Removed nodes
 * are detached from their parent before they are deleted.
 */
#include "fpmheadertree.h"

#include <cstring>

#include "markupnode.h"

namespace fpmtree {

MarkupNode* Element(const MarkupNode* node, const char* name)
{
    for (MarkupNode* child = MarkupNode::GetFirstChild(node); child != nullptr;
         child = child->GetNextSibling()) {
        if (child->IsElement() && strcmp(child->GetName(), name) == 0)
            return child;
    }
    return nullptr;
}

const char* Text(const MarkupNode* element)
{
    const MarkupNode* first = MarkupNode::GetFirstChild(element);
    if (!MarkupNode::IsText(first) || first->GetName()[0] == '\0')
        return nullptr;
    return first->GetName();
}

const char* ChildText(const MarkupNode* node, const char* name)
{
    return Text(Element(node, name));
}

void ClearChildren(MarkupNode* element)
{
    MarkupNode* child;
    // The first child is fetched anew each round, since the node just deleted can no longer lead
    // to its sibling.
    while ((child = MarkupNode::GetFirstChild(element)) != nullptr)
        delete child->Detach();
}

int SetText(MarkupNode* element, const char* text)
{
    if (element == nullptr)
        return 1;
    if (text == nullptr || text[0] == '\0') {
        ClearChildren(element);
        return 0;
    }
    MarkupNode* first = element->GetFirstChild();
    if (MarkupNode::IsText(first)) {
        first->SetName(text);
        return 0;
    }
    // The first child is no text node here, so text added behind it would not be found by Text;
    // the old children go first.
    ClearChildren(element);
    return element->AddChild(MARKUP_TEXT, text) != nullptr ? 0 : 1;
}

int SetChildText(MarkupNode* node, const char* name, const char* text)
{
    if (node == nullptr)
        return 1;
    MarkupNode* element = Element(node, name);
    if (element == nullptr)
        element = node->AddChild(MARKUP_ELEMENT, name);
    // When the element could not be added it is null, which SetText turns into 1.
    return SetText(element, text);
}

MarkupNode* AddTextElement(MarkupNode* node, const char* name, const char* text)
{
    MarkupNode* element = MarkupNode::AddChild(node, MARKUP_ELEMENT, name);
    if (element == nullptr)
        return nullptr;
    // If the text node cannot be made, the new element is taken out again, so the caller never
    // finds a half-built one.
    if (text != nullptr && text[0] != '\0' && element->AddChild(MARKUP_TEXT, text) == nullptr) {
        delete element->Detach();
        return nullptr;
    }
    return element;
}

void RemoveElement(MarkupNode* node, const char* name)
{
    MarkupNode* element = Element(node, name);
    if (element != nullptr)
        delete element->Detach();
}

} // namespace fpmtree

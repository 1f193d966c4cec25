// Small operations on header trees shared by the header model: elements by
// name, the text inside an element, and replacing an element's content.
// Lookups take elements only, so a stray text node whose text happens to be
// an element name never stands in for that element.
#pragma once

class MarkupNode;

namespace fpmtree {

// The first child element named name; null when none (or node is null).
MarkupNode* Element(const MarkupNode* node, const char* name);
// The text of the element's first child when that child is a text node and
// not empty; null otherwise.
const char* Text(const MarkupNode* element);
// Text(Element(node, name)): what the path "name/*" reads.
const char* ChildText(const MarkupNode* node, const char* name);
// Deletes every child of the element.
void ClearChildren(MarkupNode* element);
// Makes text the element's content: the first child's text is replaced when
// it is a text node; otherwise the children are replaced by one text node.
// An empty or null text leaves the element without children. 0, or 1 when a
// node could not be created.
int SetText(MarkupNode* element, const char* text);
// Finds or adds the element name under node and sets its text (as SetText);
// 1 also for a null node.
int SetChildText(MarkupNode* node, const char* name, const char* text);
// Adds a new child element name with the text (none when empty): the
// element, or null.
MarkupNode* AddTextElement(MarkupNode* node, const char* name, const char* text);
// Detaches and deletes the first child element named name.
void RemoveElement(MarkupNode* node, const char* name);

} // namespace fpmtree

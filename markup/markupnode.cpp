#include "markupnode.h"

#include <new>

MarkupNode::MarkupNode(int type, const char* name)
    : m_type(type),
      m_parent(nullptr),
      m_firstChild(nullptr),
      m_nextSibling(nullptr),
      m_lastChild(nullptr),
      m_name(name != nullptr ? name : "")
{
}

MarkupNode::~MarkupNode()
{
    MarkupNode* children = m_firstChild;
    MarkupNode* siblings = m_nextSibling;
    m_firstChild = nullptr;
    m_nextSibling = nullptr;
    m_lastChild = nullptr;
    DestroyChain(children);
    DestroyChain(siblings);
}

void MarkupNode::DestroyChain(MarkupNode* node)
{
    // Seen as a binary tree (left the first child, right the next sibling),
    // each left subtree is rotated up until the node at hand has none; then
    // it is unlinked and deleted, and its right link is next. Linear time,
    // no recursion and no memory, however long or deep the tree.
    while (node != nullptr) {
        MarkupNode* child = node->m_firstChild;
        if (child != nullptr) {
            node->m_firstChild = child->m_nextSibling;
            child->m_nextSibling = node;
            node = child;
            continue;
        }
        MarkupNode* next = node->m_nextSibling;
        node->m_nextSibling = nullptr;
        node->m_lastChild = nullptr;
        delete node;
        node = next;
    }
}

int MarkupNode::GetType(const MarkupNode* node)
{
    return node != nullptr ? node->m_type : MARKUP_NONE;
}

int MarkupNode::IsElement(const MarkupNode* node)
{
    return node != nullptr && node->m_type == MARKUP_ELEMENT ? 1 : 0;
}

int MarkupNode::IsText(const MarkupNode* node)
{
    return node != nullptr && node->m_type == MARKUP_TEXT ? 1 : 0;
}

const char* MarkupNode::GetName(const MarkupNode* node)
{
    return node != nullptr ? node->m_name.GetBuffer() : nullptr;
}

void MarkupNode::SetName(MarkupNode* node, const char* name)
{
    if (node != nullptr)
        node->m_name.Assign(name != nullptr ? name : "");
}

MarkupNode* MarkupNode::GetParent(const MarkupNode* node)
{
    return node != nullptr ? node->m_parent : nullptr;
}

MarkupNode* MarkupNode::GetFirstChild(const MarkupNode* node)
{
    return node != nullptr ? node->m_firstChild : nullptr;
}

MarkupNode* MarkupNode::GetNextSibling(const MarkupNode* node)
{
    return node != nullptr ? node->m_nextSibling : nullptr;
}

MarkupNode* MarkupNode::AddChild(MarkupNode* node, int type, const char* name)
{
    if (node == nullptr)
        return nullptr;
    MarkupNode* child = new (std::nothrow) MarkupNode(type, name);
    return child != nullptr ? AppendChild(node, child) : nullptr;
}

MarkupNode* MarkupNode::AddChild(MarkupNode* node, int type, const char* name, size_t length)
{
    if (node == nullptr || name == nullptr || length >= UINT32_MAX - 1)
        return nullptr;
    MarkupNode* child = new (std::nothrow) MarkupNode(type, "");
    if (child == nullptr)
        return nullptr;
    if (child->m_name.AssignN(name, static_cast<uint32_t>(length)) != 0) {
        delete child;
        return nullptr;
    }
    return AppendChild(node, child);
}

MarkupNode* MarkupNode::AppendChild(MarkupNode* node, MarkupNode* child)
{
    if (node == nullptr || child == nullptr)
        return nullptr;
    if (node->m_lastChild != nullptr)
        return InsertAfter(node->m_lastChild, child);
    node->m_firstChild = child;
    // A child that brings siblings of its own brings them into the list.
    MarkupNode* last = child;
    for (;;) {
        last->m_parent = node;
        if (last->m_nextSibling == nullptr)
            break;
        last = last->m_nextSibling;
    }
    node->m_lastChild = last;
    return child;
}

MarkupNode* MarkupNode::AddSibling(MarkupNode* node, int type, const char* name)
{
    if (node == nullptr)
        return nullptr;
    MarkupNode* sibling = new (std::nothrow) MarkupNode(type, name);
    return sibling != nullptr ? InsertAfter(node, sibling) : nullptr;
}

MarkupNode* MarkupNode::InsertAfter(MarkupNode* node, MarkupNode* next)
{
    if (node == nullptr || next == nullptr)
        return nullptr;
    next->m_parent = node->m_parent;
    next->m_nextSibling = node->m_nextSibling;
    node->m_nextSibling = next;
    if (node->m_parent != nullptr && node->m_parent->m_lastChild == node)
        node->m_parent->m_lastChild = next;
    return next;
}

MarkupNode* MarkupNode::Detach(MarkupNode* node)
{
    if (node == nullptr)
        return nullptr;
    MarkupNode* parent = node->m_parent;
    if (parent == nullptr)
        return node;
    MarkupNode* previous = nullptr;
    MarkupNode* at = parent->m_firstChild;
    while (at != nullptr && at != node) {
        previous = at;
        at = at->m_nextSibling;
    }
    if (at == nullptr)
        return nullptr;
    if (previous == nullptr)
        parent->m_firstChild = node->m_nextSibling;
    else
        previous->m_nextSibling = node->m_nextSibling;
    if (parent->m_lastChild == node)
        parent->m_lastChild = previous;
    node->m_parent = nullptr;
    node->m_nextSibling = nullptr;
    return node;
}

MarkupNode* MarkupNode::Clone(const MarkupNode* node)
{
    if (node == nullptr)
        return nullptr;
    MarkupNode* root = new (std::nothrow) MarkupNode(node->m_type, node->m_name.GetBuffer());
    if (root == nullptr)
        return nullptr;
    // Preorder walk along the links; target is always the copy of the
    // source's parent.
    const MarkupNode* source = node->m_firstChild;
    MarkupNode* target = root;
    while (source != nullptr) {
        MarkupNode* copy = AddChild(target, source->m_type, source->m_name.GetBuffer());
        if (copy == nullptr) {
            delete root;
            return nullptr;
        }
        if (source->m_firstChild != nullptr) {
            source = source->m_firstChild;
            target = copy;
            continue;
        }
        while (source->m_nextSibling == nullptr) {
            source = source->m_parent;
            target = target->m_parent;
            if (source == node || source == nullptr)
                return root;
        }
        source = source->m_nextSibling;
    }
    return root;
}

void MarkupNode::TrimLeft(MarkupNode* node)
{
    if (node != nullptr)
        node->m_name.TrimLeft();
}

void MarkupNode::TrimRight(MarkupNode* node)
{
    if (node != nullptr)
        node->m_name.TrimRight();
}

int MarkupNode::AppendText(MarkupNode* node, const char* text)
{
    if (node == nullptr)
        return MARKUP_ERR_NULL;
    if (!node->IsValid())
        return MARKUP_ERR_MEMORY;
    if (text == nullptr)
        return MARKUP_ERR_NULLTEXT;
    return node->m_name.Append(text) == 0 ? MARKUP_OK : MARKUP_ERR_MEMORY;
}

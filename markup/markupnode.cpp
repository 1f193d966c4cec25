/*
 * Builds, edits, copies and destroys trees of nodes joined by raw pointers. AddChild, AddSibling
 * and Clone get their nodes from Make, which puts node and name in one block; AppendChild and
 * InsertAfter link them. These two, MoveChildren and Detach keep m_lastChild at the tail of the
 * child list, which is what makes appending constant time. A name is rewritten by AssignName or
 * AppendText, in place while Room allows it, otherwise in a separate block from MoveName. Copying
 * and destroying walk the links themselves, so a deep tree costs no stack.
 */
#include "markupnode.h"

#include <cctype>
#include <cstring>
#include <new>

namespace {

// The name of a node with none: never written, as it has no room.
char g_noName[1] = {'\0'};

// Names longer than this are refused (the loader then fails), so that a
// block's power-of-two size always fits.
constexpr size_t kMaxName = size_t(1) << 30;

static_assert(sizeof(void*) != 8 || sizeof(MarkupNode) == 64, "a node's fields grew: see Room()");

// Sizes start at 16: a need of 5 gives 16, a need of 17 gives 32. Callers keep n at or below
// kMaxName, itself a power of two, so the doubling cannot overflow.
size_t PowerOfTwoAtLeast(size_t n)
{
    size_t p = 16;
    while (p < n)
        p *= 2;
    return p;
}

}  // namespace

MarkupNode::MarkupNode(int type, const char* name)
    : m_type(static_cast<uint8_t>(type)),
      m_nameBlock(false),
      m_length(0),
      m_parent(nullptr),
      m_firstChild(nullptr),
      m_nextSibling(nullptr),
      m_lastChild(nullptr),
      m_name(g_noName)
{
    // A name that finds no memory leaves the node unnamed, as before.
    if (name != nullptr && *name != '\0')
        AssignName(name, strlen(name));
}

// The name's address is computed, not allocated: it lies straight after the object. This
// constructor may therefore run only on a block from the WithName operator new with length + 1
// bytes of room.
MarkupNode::MarkupNode(int type, const char* name, size_t length, WithName)
    : m_type(static_cast<uint8_t>(type)),
      m_nameBlock(false),
      m_length(static_cast<uint32_t>(length)),
      m_parent(nullptr),
      m_firstChild(nullptr),
      m_nextSibling(nullptr),
      m_lastChild(nullptr),
      m_name(reinterpret_cast<char*>(this) + sizeof(MarkupNode))
{
    memcpy(m_name, name, length);
    m_name[length] = '\0';
}

MarkupNode* MarkupNode::Make(int type, const char* name, size_t length)
{
    if (name == nullptr)
        name = "";
    // A zero byte within the given length ends the name, so m_length agrees with strlen(m_name).
    length = strnlen(name, length);
    if (length >= kMaxName)
        return nullptr;
    return new (WithName(), length + 1, std::nothrow) MarkupNode(type, name, length, WithName());
}

// Follows the current length, so it may understate the real bytes but not overstate them. A node
// made with "abcde" has room 6; renamed "ab" it reports 3, and a later "abc" (4 bytes) moves to a
// block of 16 although the tail could hold it. The shared empty name has room 0, so even assigning
// "" to it takes a new block.
size_t MarkupNode::Room() const
{
    if (m_name == g_noName)
        return 0;
    return m_nameBlock ? PowerOfTwoAtLeast(m_length + 1) : m_length + 1;
}

bool MarkupNode::MoveName(const char* text, size_t length, size_t room)
{
    // The text may lie in the name: copied before the old room goes.
    char* block = new (std::nothrow) char[room];
    if (block == nullptr)
        return false;
    memcpy(block, text, length);
    block[length] = '\0';
    // Only a separate block is freed here: a name in the tail is part of the node's own
    // allocation. m_length is left to the caller.
    if (m_nameBlock)
        delete[] m_name;
    m_name = block;
    m_nameBlock = true;
    return true;
}

bool MarkupNode::ReserveName(size_t need)
{
    if (need <= Room())
        return true;
    // Texts grow by pieces (a reader's character runs): doubling keeps that
    // linear.
    return need <= kMaxName && MoveName(m_name, m_length, PowerOfTwoAtLeast(need));
}

bool MarkupNode::AssignName(const char* text, size_t length)
{
    if (length + 1 > Room()) {
        if (length >= kMaxName || !MoveName(text, length, PowerOfTwoAtLeast(length + 1)))
            return false;
    } else {
        // The text may overlap the name, as it does when TrimLeft shifts it down, hence memmove.
        memmove(m_name, text, length);
        m_name[length] = '\0';
    }
    // Set last, because Room works out the present capacity from the old length.
    m_length = static_cast<uint32_t>(length);
    return true;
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
    if (m_nameBlock)
        delete[] m_name;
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
            // For A with childless children B and C: A's first child becomes C, B's next sibling
            // becomes A, and B is deleted. Back at A, C is rotated and deleted the same way, and A
            // goes last.
            node->m_firstChild = child->m_nextSibling;
            child->m_nextSibling = node;
            node = child;
            continue;
        }
        MarkupNode* next = node->m_nextSibling;
        // Cleared so that the destructor run by delete finds no chain: it would otherwise destroy
        // the siblings still to be visited here.
        node->m_nextSibling = nullptr;
        node->m_lastChild = nullptr;
        delete node;
        node = next;
    }
}

void MarkupNode::SetName(MarkupNode* node, const char* name)
{
    if (node == nullptr)
        return;
    if (name == nullptr)
        name = "";
    // When memory runs out the old name stays, and the caller is not told.
    node->AssignName(name, strlen(name));
}

MarkupNode* MarkupNode::AddChild(MarkupNode* node, int type, const char* name)
{
    if (node == nullptr)
        return nullptr;
    MarkupNode* child = Make(type, name, name != nullptr ? strlen(name) : 0);
    return child != nullptr ? AppendChild(node, child) : nullptr;
}

MarkupNode* MarkupNode::AddChild(MarkupNode* node, int type, const char* name, size_t length)
{
    if (node == nullptr || name == nullptr)
        return nullptr;
    MarkupNode* child = Make(type, name, length);
    return child != nullptr ? AppendChild(node, child) : nullptr;
}

// The child is linked as it stands and not taken out of a list that already holds it; Detach it
// there first, or two lists would own it.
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
    MarkupNode* sibling = Make(type, name, name != nullptr ? strlen(name) : 0);
    return sibling != nullptr ? InsertAfter(node, sibling) : nullptr;
}

MarkupNode* MarkupNode::InsertAfter(MarkupNode* node, MarkupNode* next)
{
    if (node == nullptr || next == nullptr)
        return nullptr;
    next->m_parent = node->m_parent;
    // The rest of the list is handed to next before node's link is overwritten, or it would be
    // lost.
    next->m_nextSibling = node->m_nextSibling;
    node->m_nextSibling = next;
    if (node->m_parent != nullptr && node->m_parent->m_lastChild == node)
        node->m_parent->m_lastChild = next;
    return next;
}

void MarkupNode::MoveChildren(MarkupNode* node, MarkupNode* from)
{
    if (node == nullptr || from == nullptr || from == node || from->m_firstChild == nullptr)
        return;
    MarkupNode* first = from->m_firstChild;
    MarkupNode* last = from->m_lastChild;
    from->m_firstChild = nullptr;
    from->m_lastChild = nullptr;
    // Joining the lists is constant time, but every moved child needs its parent link rewritten,
    // so the cost grows with from's children.
    for (MarkupNode* at = first; at != nullptr; at = at->m_nextSibling)
        at->m_parent = node;
    if (node->m_lastChild != nullptr)
        node->m_lastChild->m_nextSibling = first;
    else
        node->m_firstChild = first;
    node->m_lastChild = last;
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
    // For an only child previous is null, which leaves the null tail that AppendChild reads as an
    // empty list.
    if (parent->m_lastChild == node)
        parent->m_lastChild = previous;
    node->m_parent = nullptr;
    // Without this, deleting the returned node would destroy its former siblings too.
    node->m_nextSibling = nullptr;
    return node;
}

MarkupNode* MarkupNode::Clone(const MarkupNode* node)
{
    if (node == nullptr)
        return nullptr;
    MarkupNode* root = Make(node->m_type, node->m_name, node->m_length);
    if (root == nullptr)
        return nullptr;
    // Preorder walk along the links; target is always the copy of the
    // source's parent.
    const MarkupNode* source = node->m_firstChild;
    MarkupNode* target = root;
    while (source != nullptr) {
        MarkupNode* copy = AddChild(target, source->m_type, source->m_name, source->m_length);
        if (copy == nullptr) {
            delete root;
            return nullptr;
        }
        if (source->m_firstChild != nullptr) {
            source = source->m_firstChild;
            target = copy;
            continue;
        }
        // Source and target climb together, so target stays the copy of source's parent. With a
        // root holding a and c, and b inside a: after b both step up, source to a and target to
        // the new root, then c is copied there. Reaching node ends the walk before its own
        // siblings are looked at.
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

// White space as the string class's trims take it (the C library's).
void MarkupNode::TrimLeft(MarkupNode* node)
{
    if (node == nullptr || node->m_length == 0)
        return;
    uint32_t skip = 0;
    while (skip < node->m_length && isspace(static_cast<unsigned char>(node->m_name[skip])))
        ++skip;
    // The result is shorter than the name and so fits in place: this cannot fail for lack of
    // memory.
    node->AssignName(node->m_name + skip, node->m_length - skip);
}

void MarkupNode::TrimRight(MarkupNode* node)
{
    if (node == nullptr || node->m_length == 0)
        return;
    while (node->m_length > 0 && isspace(static_cast<unsigned char>(node->m_name[node->m_length - 1])))
        --node->m_length;
    node->m_name[node->m_length] = '\0';
}

int MarkupNode::AppendText(MarkupNode* node, const char* text)
{
    if (node == nullptr)
        return MARKUP_ERR_NULL;
    if (!node->IsValid())
        return MARKUP_ERR_MEMORY;
    if (text == nullptr)
        return MARKUP_ERR_NULLTEXT;
    const size_t length = strlen(text);
    if (length == 0)
        return MARKUP_OK;
    // Written as a subtraction so that the sum cannot overflow; m_length stays below kMaxName.
    if (length >= kMaxName - node->m_length)
        return MARKUP_ERR_MEMORY;
    // The text may lie in the name: its place is taken before the room moves.
    const uintptr_t at = reinterpret_cast<uintptr_t>(text);
    const uintptr_t name = reinterpret_cast<uintptr_t>(node->m_name);
    // Appending a name "ab" to itself gives offset 0 and length 2. Should the name move, text is
    // found again at offset 0 of the new block, and the result is "abab". The length was measured
    // beforehand, so overwriting the old closing zero does no harm.
    const size_t offset = at >= name && at < name + node->Room() ? static_cast<size_t>(at - name) : SIZE_MAX;
    if (!node->ReserveName(node->m_length + length + 1))
        return MARKUP_ERR_MEMORY;
    if (offset != SIZE_MAX)
        text = node->m_name + offset;
    memmove(node->m_name + node->m_length, text, length);
    node->m_length += static_cast<uint32_t>(length);
    node->m_name[node->m_length] = '\0';
    return MARKUP_OK;
}

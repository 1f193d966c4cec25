// Nodes of a markup tree: elements with a name and children, text nodes and
// the document node. Children form a singly linked list in document order;
// a node owns its first child and its next sibling, so destroying a root
// destroys the tree and destroying a node still in a list destroys every
// sibling after it (Detach first to take out a single node).
//
// A tree holds a node per element and per text, hundreds of thousands in a
// large database: a node made by the tree's own operations carries its name
// in the same allocation, so that it costs one block instead of two. A name
// that outgrows that room moves to a block of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "ccobject.h"

class MarkupNodeMap;
class MarkupSink;

enum : int {
    MARKUP_ELEMENT = 0,
    MARKUP_TEXT = 1,
    MARKUP_DOCUMENT = 2,
    MARKUP_NONE = 3,  // the type of a null node
};

// Results of Write, AppendText and IndexChildren.
enum : int {
    MARKUP_OK = 0,
    MARKUP_ERR_WRITE = 2,      // the default sink's write failure; an unwritable name or text
    MARKUP_ERR_MEMORY = 3,     // no memory, or a node that is not valid
    MARKUP_ERR_NULL = 4,       // null node; for IndexChildren a child without a key
    MARKUP_ERR_DUPLICATE = 5,  // IndexChildren: a key already present
    MARKUP_ERR_NULLTEXT = 6,
};

// Every operation has a static form that takes the node first and accepts a
// null node: it then does nothing and returns null, 0, MARKUP_NONE
// (GetType) or MARKUP_ERR_NULL (Write, AppendText). The member forms call
// the static ones with this, which must not be null.
class MarkupNode : public CcObject {
public:
    MarkupNode(int type, const char* name);
    ~MarkupNode() override;
    MarkupNode(const MarkupNode&) = delete;
    MarkupNode& operator=(const MarkupNode&) = delete;

    // Declaring the placement form below hides the global ones: these keep
    // plain and nothrow new working for nodes and derived classes.
    static void* operator new(size_t size) { return ::operator new(size); }
    static void* operator new(size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
    static void operator delete(void* block) noexcept { ::operator delete(block); }
    static void operator delete(void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }

    static int GetType(const MarkupNode* node);
    static int IsElement(const MarkupNode* node);
    static int IsText(const MarkupNode* node);
    // The element's name or the text node's text; never null for a node.
    static const char* GetName(const MarkupNode* node);
    static void SetName(MarkupNode* node, const char* name);
    static MarkupNode* GetParent(const MarkupNode* node);
    static MarkupNode* GetFirstChild(const MarkupNode* node);
    static MarkupNode* GetNextSibling(const MarkupNode* node);

    // "" gives the node itself, a path with "/" goes to FindPath, "*" gives
    // the first child of any type, any other path the first child whose name
    // (or text) equals it byte for byte.
    static MarkupNode* Find(const MarkupNode* node, const char* path);
    // Find applied piece by piece along the path's "/"-separated pieces;
    // empty pieces are skipped. "Name/*" is the text inside the first
    // element Name.
    static MarkupNode* FindPath(const MarkupNode* node, const char* path);
    static MarkupNode* FindOrAddChild(MarkupNode* node, const char* name);

    // Appending costs O(1): a node keeps its last child.
    static MarkupNode* AddChild(MarkupNode* node, int type, const char* name);
    // The same with the name's first length bytes.
    static MarkupNode* AddChild(MarkupNode* node, int type, const char* name, size_t length);
    static MarkupNode* AppendChild(MarkupNode* node, MarkupNode* child);
    static MarkupNode* AddSibling(MarkupNode* node, int type, const char* name);
    static MarkupNode* InsertAfter(MarkupNode* node, MarkupNode* next);
    // Moves every child of from, in order, to the end of node's children.
    static void MoveChildren(MarkupNode* node, MarkupNode* from);
    // Unlinks the node from its parent's list and returns it; a node without
    // a parent comes back unchanged, one its parent's list does not hold
    // gives null.
    static MarkupNode* Detach(MarkupNode* node);
    // Deep copy of the node and its subtree (not its siblings), unlinked;
    // null when memory runs out.
    static MarkupNode* Clone(const MarkupNode* node);

    // Indexes the children by GetName of their Find(keyPath) with value (or
    // the child itself when value is null): MARKUP_OK, MARKUP_ERR_MEMORY
    // (stops at once), or MARKUP_ERR_NULL / MARKUP_ERR_DUPLICATE as set by
    // the last child without a key or with a key already present.
    static int IndexChildren(const MarkupNode* node, MarkupNodeMap* map, const char* keyPath,
                             MarkupNode* value);

    static void TrimLeft(MarkupNode* node);
    static void TrimRight(MarkupNode* node);
    // MARKUP_OK, MARKUP_ERR_NULL, MARKUP_ERR_MEMORY (not valid or no
    // memory) or MARKUP_ERR_NULLTEXT.
    static int AppendText(MarkupNode* node, const char* text);

    // Writes the subtree as indented markup, one sink call per line, at
    // depth tabs: MARKUP_OK, MARKUP_ERR_NULL, MARKUP_ERR_WRITE for an element
    // name the loader would not read back or a text with a control byte
    // other than TAB, LF and CR, or the sink's first failure.
    static int Write(const MarkupNode* node, MarkupSink* sink, int depth);

    int GetType() const { return GetType(this); }
    int IsElement() const { return IsElement(this); }
    int IsText() const { return IsText(this); }
    const char* GetName() const { return GetName(this); }
    void SetName(const char* name) { SetName(this, name); }
    MarkupNode* GetParent() const { return m_parent; }
    MarkupNode* GetFirstChild() const { return m_firstChild; }
    MarkupNode* GetNextSibling() const { return m_nextSibling; }
    MarkupNode* Find(const char* path) const { return Find(this, path); }
    MarkupNode* FindPath(const char* path) const { return FindPath(this, path); }
    MarkupNode* FindOrAddChild(const char* name) { return FindOrAddChild(this, name); }
    MarkupNode* AddChild(int type, const char* name) { return AddChild(this, type, name); }
    MarkupNode* AppendChild(MarkupNode* child) { return AppendChild(this, child); }
    MarkupNode* AddSibling(int type, const char* name) { return AddSibling(this, type, name); }
    MarkupNode* InsertAfter(MarkupNode* next) { return InsertAfter(this, next); }
    MarkupNode* Detach() { return Detach(this); }
    MarkupNode* Clone() const { return Clone(this); }
    int IndexChildren(MarkupNodeMap* map, const char* keyPath, MarkupNode* value) const
    {
        return IndexChildren(this, map, keyPath, value);
    }
    void TrimLeft() { TrimLeft(this); }
    void TrimRight() { TrimRight(this); }
    int AppendText(const char* text) { return AppendText(this, text); }
    int Write(MarkupSink* sink, int depth) const { return Write(this, sink, depth); }

private:
    struct WithName {};
    // A block of size bytes for the node and room bytes for its name.
    static void* operator new(size_t size, WithName, size_t room, const std::nothrow_t& tag) noexcept
    {
        return ::operator new(size + room, tag);
    }
    static void operator delete(void* block, WithName, size_t, const std::nothrow_t&) noexcept
    {
        ::operator delete(block);
    }
    // The node and the first length bytes of name (up to a zero byte) in
    // one block; null when memory runs out.
    static MarkupNode* Make(int type, const char* name, size_t length);
    MarkupNode(int type, const char* name, size_t length, WithName);

    // Destroys a chain of nodes (each with its subtree and the siblings after
    // it) without recursion.
    static void DestroyChain(MarkupNode* node);

    // The name becomes the first length bytes of text (which may lie in the
    // name itself); false when memory runs out, the name then unchanged.
    bool AssignName(const char* text, size_t length);
    // Room for at least need bytes, the name kept; false when memory runs out.
    bool ReserveName(size_t need);
    // The bytes at m_name, known from the length alone (no field for it: a
    // node is 64 bytes): the node's tail holds at least the name it was made
    // with and a name made shorter in place; a block of its own is a power
    // of two at least the name's size.
    size_t Room() const;
    // Moves the name to a block of its own of room bytes (a power of two).
    bool MoveName(const char* text, size_t length, size_t room);

    uint8_t m_type;
    bool m_nameBlock;           // m_name is a block of its own
    uint32_t m_length;          // of the name, without its closing zero
    MarkupNode* m_parent;       // not owned
    MarkupNode* m_firstChild;   // owned
    MarkupNode* m_nextSibling;  // owned
    MarkupNode* m_lastChild;    // not owned: the tail of the child list
    char* m_name;               // the node's tail, a block of its own, or a shared ""
};

// The accessors every walk over a tree calls, inline: a large database's
// tree is walked several times a call.
inline int MarkupNode::GetType(const MarkupNode* node)
{
    return node != nullptr ? static_cast<int>(node->m_type) : static_cast<int>(MARKUP_NONE);
}

inline int MarkupNode::IsElement(const MarkupNode* node)
{
    return node != nullptr && node->m_type == MARKUP_ELEMENT ? 1 : 0;
}

inline int MarkupNode::IsText(const MarkupNode* node)
{
    return node != nullptr && node->m_type == MARKUP_TEXT ? 1 : 0;
}

inline const char* MarkupNode::GetName(const MarkupNode* node)
{
    return node != nullptr ? node->m_name : nullptr;
}

inline MarkupNode* MarkupNode::GetParent(const MarkupNode* node)
{
    return node != nullptr ? node->m_parent : nullptr;
}

inline MarkupNode* MarkupNode::GetFirstChild(const MarkupNode* node)
{
    return node != nullptr ? node->m_firstChild : nullptr;
}

inline MarkupNode* MarkupNode::GetNextSibling(const MarkupNode* node)
{
    return node != nullptr ? node->m_nextSibling : nullptr;
}

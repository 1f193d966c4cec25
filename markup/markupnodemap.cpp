/*
 * Keeps borrowed node pointers in a hash table under C-string keys, and fills such a table from a
 * node's children. Each map method adds the key's length, closing zero included, and passes the
 * work to CcHashTable. IndexChildren finds a key for each child and calls Insert. Nodes must
 * outlive their use through the map.
 */
#include "markupnodemap.h"

#include "markupnode.h"

MarkupNodeMap::~MarkupNodeMap() = default;

void* MarkupNodeMap::CopyElement(void* value)
{
    return value;
}

void MarkupNodeMap::DeleteElement(void* /*value*/)
{
}

int32_t MarkupNodeMap::Insert(const char* key, MarkupNode* node)
{
    if (node == nullptr)
        return CC_ERR_ARGUMENT;
    return CcHashTable::Insert(node, key, CStringKeyLengthWithNul(key));
}

int32_t MarkupNodeMap::Set(const char* key, MarkupNode* node)
{
    return CcHashTable::Set(node, key, CStringKeyLengthWithNul(key));
}

int32_t MarkupNodeMap::Remove(const char* key)
{
    return CcHashTable::Remove(key, CStringKeyLengthWithNul(key));
}

MarkupNode* MarkupNodeMap::Find(const char* key) const
{
    return static_cast<MarkupNode*>(CcHashTable::Find(key, CStringKeyLengthWithNul(key)));
}

int MarkupNode::IndexChildren(const MarkupNode* node, MarkupNodeMap* map, const char* keyPath,
                              MarkupNode* value)
{
    if (node == nullptr || map == nullptr)
        return MARKUP_ERR_NULL;
    // A later success does not reset an earlier error: a child without a key followed by a
    // duplicate gives MARKUP_ERR_DUPLICATE, and the children after them are still indexed.
    int result = MARKUP_OK;
    for (MarkupNode* child = node->m_firstChild; child != nullptr; child = child->m_nextSibling) {
        const char* key = GetName(Find(child, keyPath));
        if (key == nullptr) {
            result = MARKUP_ERR_NULL;
            continue;
        }
        switch (map->Insert(key, value != nullptr ? value : child)) {
        case CC_OK:
            break;
        case CC_ERR_EXISTS:
            result = MARKUP_ERR_DUPLICATE;
            break;
        default:
            // No memory, or a table already failed: nothing more goes in.
            return MARKUP_ERR_MEMORY;
        }
    }
    return result;
}

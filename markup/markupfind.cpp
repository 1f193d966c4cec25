// Finding nodes by name paths.
#include "markupnode.h"

#include <cstring>

namespace {

// The first child whose name is the n bytes at piece ("*" any child).
MarkupNode* FindPiece(const MarkupNode* node, const char* piece, size_t n)
{
    MarkupNode* child = MarkupNode::GetFirstChild(node);
    if (n == 1 && piece[0] == '*')
        return child;
    for (; child != nullptr; child = child->GetNextSibling()) {
        const char* name = child->GetName();
        // The zero check makes the match exact: piece "ab" would otherwise take a child named
        // "abc". It stays inside the name, as n equal bytes come before it.
        if (strncmp(name, piece, n) == 0 && name[n] == '\0')
            return child;
    }
    return nullptr;
}

}  // namespace

MarkupNode* MarkupNode::Find(const MarkupNode* node, const char* path)
{
    if (node == nullptr || path == nullptr)
        return nullptr;
    if (path[0] == '\0')
        return const_cast<MarkupNode*>(node);
    if (strchr(path, '/') != nullptr)
        return FindPath(node, path);
    return FindPiece(node, path, strlen(path));
}

// Walks down one piece at a time and takes the first match at each level without going back: for
// "a/b", a first "a" without a "b" gives null even if a second "a" has one.
MarkupNode* MarkupNode::FindPath(const MarkupNode* node, const char* path)
{
    if (node == nullptr || path == nullptr)
        return nullptr;
    const MarkupNode* at = node;
    const char* piece = path;
    while (at != nullptr && *piece != '\0') {
        const char* end = strchr(piece, '/');
        size_t n = end != nullptr ? static_cast<size_t>(end - piece) : strlen(piece);
        // Empty pieces are skipped, so "/a//b/" finds the same node as "a/b".
        if (n != 0)
            at = FindPiece(at, piece, n);
        piece += n;
        if (*piece == '/')
            ++piece;
    }
    return const_cast<MarkupNode*>(at);
}

MarkupNode* MarkupNode::FindOrAddChild(MarkupNode* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    // An empty name gives node itself, and no child is added.
    MarkupNode* found = Find(node, name);
    return found != nullptr ? found : AddChild(node, MARKUP_ELEMENT, name);
}

// Writing a tree as indented markup text, one line per sink call.
#include "markupnode.h"

#include "markuplinewriter.h"

int MarkupNode::Write(const MarkupNode* node, MarkupSink* sink, int depth)
{
    if (node == nullptr || sink == nullptr)
        return MARKUP_ERR_NULL;
    MarkupLineWriter out(sink);
    // Preorder walk along the links, so that neither long child lists nor
    // deep trees recurse; only elements have their children written.
    const MarkupNode* at = node;
    int rc = MARKUP_OK;
    for (;;) {
        if (at->m_type != MARKUP_ELEMENT) {
            rc = out.Text(at, depth);
        } else {
            rc = out.Tag(at, depth, false);
            if (rc == MARKUP_OK && at->m_firstChild != nullptr) {
                at = at->m_firstChild;
                ++depth;
                continue;
            }
            if (rc == MARKUP_OK)
                rc = out.Tag(at, depth, true);
        }
        while (rc == MARKUP_OK && at != node && at->m_nextSibling == nullptr) {
            at = at->m_parent;
            --depth;
            rc = out.Tag(at, depth, true);
        }
        if (rc != MARKUP_OK || at == node)
            return rc;
        at = at->m_nextSibling;
    }
}

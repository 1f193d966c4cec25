// Writing a tree as indented markup text, one line per sink call.
#include "markupnode.h"

#include <string>

#include "markupname.h"
#include "markupsink.h"

namespace {

// The reference that stands for a byte in written text, "" for a byte
// written as it is, null for a byte the markup cannot carry.
const char* EscapeFor(unsigned char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#13;";
    case '\t':
    case '\n': return "";
    default: return c < 0x20 ? nullptr : "";
    }
}

// Builds each line in one buffer and hands it to the sink. A plain string
// buffer: the database's thousands of lines are written on every change.
class LineWriter {
public:
    explicit LineWriter(MarkupSink* sink) : m_sink(sink) { m_line.reserve(256); }

    int Tag(const MarkupNode* node, int depth, bool closing)
    {
        const char* name = node->GetName();
        if (!MarkupIsElementName(name))
            return MARKUP_ERR_WRITE;
        Indent(depth);
        m_line.append(closing ? "</" : "<").append(name).append(">\n");
        return m_sink->WriteLine(m_line.c_str(), m_line.size());
    }

    // Text and the document node: the text with the markup characters and
    // CR written as references, so that the loader reads it back.
    int Text(const MarkupNode* node, int depth)
    {
        Indent(depth);
        const char* run = node->GetName();
        for (const char* at = run; *at != '\0'; ++at) {
            const char* escape = EscapeFor(static_cast<unsigned char>(*at));
            if (escape == nullptr)
                return MARKUP_ERR_WRITE;
            if (*escape == '\0')
                continue;
            m_line.append(run, static_cast<size_t>(at - run)).append(escape);
            run = at + 1;
        }
        m_line.append(run).append("\n");
        return m_sink->WriteLine(m_line.c_str(), m_line.size());
    }

private:
    void Indent(int depth)
    {
        m_line.assign(static_cast<size_t>(depth > 0 ? depth : 0), '\t');
    }

    MarkupSink* m_sink;
    std::string m_line;
};

}  // namespace

int MarkupNode::Write(const MarkupNode* node, MarkupSink* sink, int depth)
{
    if (node == nullptr || sink == nullptr)
        return MARKUP_ERR_NULL;
    LineWriter out(sink);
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

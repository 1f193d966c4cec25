// The markup writer's lines: each tag and text formed in one buffer and
// handed to a sink. Shared by the tree's writers.
#pragma once

#include <string>

#include "markupname.h"
#include "markupnode.h"
#include "markupsink.h"

// The reference that stands for a byte in written text, "" for a byte
// written as it is, null for a byte the markup cannot carry.
inline const char* MarkupEscapeFor(unsigned char c)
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
class MarkupLineWriter {
public:
    explicit MarkupLineWriter(MarkupSink* sink) : m_sink(sink) { m_line.reserve(256); }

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
            const char* escape = MarkupEscapeFor(static_cast<unsigned char>(*at));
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

// Helpers of the markup tests: a compact text form of a tree, a sink that
// collects or refuses lines, and a loader run in one call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "markuploader.h"
#include "markupnode.h"
#include "markupsink.h"

// Elements as Name[children,...], text nodes in quotes, the document node as
// #[...]; "null" for no node. Siblings of the node itself are not shown.
inline std::string Dump(const MarkupNode* node)
{
    if (node == nullptr)
        return "null";
    std::string out;
    if (node->IsText())
        return "\"" + std::string(node->GetName()) + "\"";
    out = node->GetType() == MARKUP_DOCUMENT ? "#" : node->GetName();
    out += "[";
    for (const MarkupNode* c = node->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        if (c != node->GetFirstChild())
            out += ",";
        out += Dump(c);
    }
    return out + "]";
}

// Collects every line; from call number failAt on (0 = never) it refuses
// with 7 and records nothing.
class StringSink : public MarkupSink {
public:
    explicit StringSink(int failAt = 0) : m_failAt(failAt) {}
    int Write(const char* text) override
    {
        ++calls;
        if (m_failAt != 0 && calls >= m_failAt)
            return 7;
        lines.emplace_back(text);
        text_ += text;
        return 0;
    }
    int calls = 0;
    std::vector<std::string> lines;
    std::string text_;

private:
    int m_failAt;
};

inline std::string WriteText(const MarkupNode* node, int depth = 0)
{
    StringSink sink;
    return MarkupNode::Write(node, &sink, depth) == 0 ? sink.text_ : "<refused>";
}

struct Loaded {
    int status;
    std::unique_ptr<MarkupNode> root;
};

inline Loaded Load(const std::string& text)
{
    MarkupLoader loader;
    Loaded out;
    out.status = loader.Parse(text.c_str(), static_cast<int>(text.size()));
    out.root.reset(loader.TakeRoot());
    return out;
}

// depth elements E, one inside the other, around the text x.
inline std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<E>";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</E>";
    return text;
}

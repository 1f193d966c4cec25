// The markup loader on any text. A tree it builds must write as text that
// loads again to a tree written the same way.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fuzzentry.h"
#include "markuploader.h"
#include "markupnode.h"
#include "markupsink.h"

namespace kvqfuzz {

namespace {

class StringSink : public MarkupSink {
public:
    int Write(const char* text) override
    {
        out.append(text);
        return 0;
    }
    std::string out;
};

// MARKUP_LOAD_* of the parse; the tree's text in *written when there is a
// tree that writes.
int LoadAndWrite(const std::string& text, std::string* written, bool* writes)
{
    ::MarkupLoader loader;
    int rc = loader.Parse(text.c_str(), -1);
    std::unique_ptr<MarkupNode> root(loader.TakeRoot());
    *writes = false;
    if (root) {
        StringSink sink;
        *writes = MarkupNode::Write(root.get(), &sink, 0) == MARKUP_OK;
        written->swap(sink.out);
    }
    return rc;
}

// The same text cut before each '<' and its root's children parsed apart by
// two workers, a few at a time: MARKUP_LOAD_* and the tree's text as above.
int LoadInRunsAndWrite(const std::string& text, std::string* written, bool* writes)
{
    std::vector<std::pair<size_t, size_t>> pieces;
    size_t from = 0;
    for (size_t at = 1; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == '<') {
            pieces.emplace_back(from, at - from);
            from = at;
        }
    }
    ::MarkupLoader loader;
    MarkupPieceOptions options;
    options.parallelFrom = 0;
    options.batchBytes = 16;
    options.workers = 2;
    size_t next = 0;
    const int rc = loader.ParsePieces(
        text.size(),
        [&](const char*& piece, size_t& length) {
            if (next == pieces.size())
                return false;
            piece = text.data() + pieces[next].first;
            length = pieces[next++].second;
            return true;
        },
        options);
    std::unique_ptr<MarkupNode> root(loader.TakeRoot());
    *writes = false;
    if (root) {
        StringSink sink;
        *writes = MarkupNode::Write(root.get(), &sink, 0) == MARKUP_OK;
        written->swap(sink.out);
    }
    return rc;
}

} // namespace

void MarkupLoader(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string first;
    bool writes = false;
    const int rc = LoadAndWrite(text, &first, &writes);
    if (!text.empty() && text.find('\0') == std::string::npos && ::MarkupLoader::Streamable(text.data(), text.size())) {
        std::string inRuns;
        bool runsWrite = false;
        if (LoadInRunsAndWrite(text, &inRuns, &runsWrite) != rc)
            Broken("markup parsed in runs gives another result");
        if (rc == MARKUP_LOAD_OK && (runsWrite != writes || inRuns != first))
            Broken("markup parsed in runs gives another tree");
    }
    if (rc != MARKUP_LOAD_OK || !writes)
        return;
    std::string second;
    bool writesAgain = false;
    if (LoadAndWrite(first, &second, &writesAgain) != MARKUP_LOAD_OK)
        Broken("written markup does not load");
    if (!writesAgain || second != first)
        Broken("written markup loads to another tree");
}

} // namespace kvqfuzz

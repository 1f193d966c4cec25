// The markup loader on any text. A tree it builds must write as text that
// loads again to a tree written the same way.
#include <memory>
#include <string>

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

} // namespace

void MarkupLoader(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string first;
    bool writes = false;
    if (LoadAndWrite(text, &first, &writes) != MARKUP_LOAD_OK || !writes)
        return;
    std::string second;
    bool writesAgain = false;
    if (LoadAndWrite(first, &second, &writesAgain) != MARKUP_LOAD_OK)
        Broken("written markup does not load");
    if (!writesAgain || second != first)
        Broken("written markup loads to another tree");
}

} // namespace kvqfuzz

#include "fpmheadercache.h"

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "ccstring.h"
#include "fpmreadheader.h"
#include "markupnode.h"

namespace {

// Bounds that keep the cache far below the memory an install may use: the
// database of many packages is no package header and is not kept. Any header
// a package may have is kept, even alone: one beyond the bound would be
// parsed again by the open pass, its second tree as large as the kept one.
constexpr size_t kMaxEntries = 16;
constexpr size_t kMaxTotalText = kFPMHeaderTextLimit;

struct Entry {
    std::shared_ptr<const CcString> text;
    std::unique_ptr<MarkupNode> root;
};

struct Cache {
    std::mutex mutex;
    int scopes = 0;
    size_t total = 0;
    std::deque<Entry> entries;   // oldest first
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

} // namespace

FPMHeaderCacheScope::FPMHeaderCacheScope()
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    ++c.scopes;
}

FPMHeaderCacheScope::~FPMHeaderCacheScope()
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (--c.scopes == 0) {
        c.entries.clear();
        c.total = 0;
    }
}

namespace {

// Under the lock: the entry kept for the text, or the end.
std::deque<Entry>::iterator FindLocked(Cache& c, const char* text, size_t length)
{
    if (c.scopes == 0)
        return c.entries.end();
    for (auto e = c.entries.begin(); e != c.entries.end(); ++e) {
        const CcString& kept = *e->text;
        if (kept.Length() == length && (kept.GetBuffer() == text || std::memcmp(kept.GetBuffer(), text, length) == 0))
            return e;
    }
    return c.entries.end();
}

} // namespace

MarkupNode* FPMTakeCachedHeader(const char* text, size_t length)
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    const auto e = FindLocked(c, text, length);
    if (e == c.entries.end())
        return nullptr;
    MarkupNode* root = e->root.release();
    c.total -= e->text->Length();
    c.entries.erase(e);
    return root;
}

bool FPMCachedHeaderName(const char* text, size_t length, std::string& name)
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    const auto e = FindLocked(c, text, length);
    if (e == c.entries.end())
        return false;
    name = MarkupNode::GetName(e->root.get());
    return true;
}

void FPMKeepHeader(CcString& text, MarkupNode* root)
{
    std::unique_ptr<MarkupNode> owned(root);
    const size_t length = text.Length();
    if (length > kMaxTotalText || owned == nullptr)
        return;
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.scopes == 0)
        return;
    while (!c.entries.empty() && (c.entries.size() >= kMaxEntries || c.total + length > kMaxTotalText)) {
        c.total -= c.entries.front().text->Length();
        c.entries.pop_front();
    }
    auto kept = std::make_shared<CcString>();
    kept->Swap(text);
    c.entries.push_back(Entry{std::move(kept), std::move(owned)});
    c.total += length;
}

std::vector<std::shared_ptr<const CcString>> FPMKeptHeaderTexts()
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    std::vector<std::shared_ptr<const CcString>> texts;
    if (c.scopes == 0)
        return texts;
    for (auto e = c.entries.rbegin(); e != c.entries.rend(); ++e)
        texts.push_back(e->text);
    return texts;
}

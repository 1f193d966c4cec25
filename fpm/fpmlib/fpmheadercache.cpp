#include "fpmheadercache.h"

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "markupnode.h"

namespace {

// Bounds that keep the cache far below the memory an install may use: the
// database of many packages is no package header and is not kept.
constexpr size_t kMaxEntries = 16;
constexpr size_t kMaxText = size_t{2} << 20;
constexpr size_t kMaxTotalText = size_t{8} << 20;

struct Entry {
    std::string text;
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

MarkupNode* FPMCachedHeader(const char* text, size_t length)
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.scopes == 0)
        return nullptr;
    for (const Entry& e : c.entries)
        if (e.text.size() == length && std::memcmp(e.text.data(), text, length) == 0)
            return MarkupNode::Clone(e.root.get());
    return nullptr;
}

void FPMKeepHeader(const char* text, size_t length, const MarkupNode* root)
{
    if (length > kMaxText || root == nullptr)
        return;
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.scopes == 0)
        return;
    std::unique_ptr<MarkupNode> copy(MarkupNode::Clone(root));
    if (copy == nullptr)
        return;
    while (!c.entries.empty() && (c.entries.size() >= kMaxEntries || c.total + length > kMaxTotalText)) {
        c.total -= c.entries.front().text.size();
        c.entries.pop_front();
    }
    c.entries.push_back(Entry{std::string(text, length), std::move(copy)});
    c.total += length;
}

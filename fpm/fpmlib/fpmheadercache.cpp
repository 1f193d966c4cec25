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

namespace {

// Under the lock: the tree kept for the text, or null.
const MarkupNode* FindLocked(const Cache& c, const char* text, size_t length)
{
    if (c.scopes == 0)
        return nullptr;
    for (const Entry& e : c.entries)
        if (e.text.size() == length && std::memcmp(e.text.data(), text, length) == 0)
            return e.root.get();
    return nullptr;
}

} // namespace

MarkupNode* FPMCachedHeader(const char* text, size_t length)
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    const MarkupNode* root = FindLocked(c, text, length);
    return root != nullptr ? MarkupNode::Clone(root) : nullptr;
}

bool FPMCachedHeaderName(const char* text, size_t length, std::string& name)
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    const MarkupNode* root = FindLocked(c, text, length);
    if (root == nullptr)
        return false;
    name = MarkupNode::GetName(root);
    return true;
}

void FPMKeepHeader(const char* text, size_t length, MarkupNode* root)
{
    std::unique_ptr<MarkupNode> owned(root);
    if (length > kMaxText || owned == nullptr)
        return;
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.scopes == 0)
        return;
    while (!c.entries.empty() && (c.entries.size() >= kMaxEntries || c.total + length > kMaxTotalText)) {
        c.total -= c.entries.front().text.size();
        c.entries.pop_front();
    }
    c.entries.push_back(Entry{std::string(text, length), std::move(owned)});
    c.total += length;
}

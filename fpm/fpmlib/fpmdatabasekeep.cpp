#include "fpmdatabasekeep.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "ccstring.h"
#include "fpmcodes.h"
#include "markupnode.h"
#include "platfile.h"
#include "sha1digest.h"

namespace {

struct Kept {
    std::mutex mutex;
    std::string key;
    std::unique_ptr<MarkupNode> root;
    uint64_t print = 0;
};

Kept& TheKept()
{
    static Kept kept;
    return kept;
}

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Visits every node of the tree in preorder along the links, with +1 when
// the walk goes down to a node's children and -1 for each level it comes
// back up; visit answers false to stop the walk (and then Walk too).
template <typename Visit>
bool Walk(const MarkupNode* root, Visit visit)
{
    const MarkupNode* at = root;
    while (at != nullptr) {
        if (!visit(at, 0))
            return false;
        if (at->GetFirstChild() != nullptr) {
            at = at->GetFirstChild();
            visit(at, 1);
            continue;
        }
        while (at != root && at->GetNextSibling() == nullptr) {
            at = at->GetParent();
            visit(at, -1);
        }
        at = at == root ? nullptr : at->GetNextSibling();
    }
    return true;
}

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t Mix(uint64_t hash, unsigned char byte)
{
    return (hash ^ byte) * kFnvPrime;
}

} // namespace

uint64_t FPMTreePrint(const MarkupNode* root)
{
    uint64_t hash = kFnvOffset;
    Walk(root, [&](const MarkupNode* node, int step) {
        if (step != 0) {
            hash = Mix(hash, step > 0 ? '(' : ')');
            return true;
        }
        hash = Mix(hash, static_cast<unsigned char>(node->GetType()));
        for (const char* at = node->GetName(); *at != '\0'; ++at)
            hash = Mix(hash, static_cast<unsigned char>(*at));
        hash = Mix(hash, 0);
        return true;
    });
    return hash;
}

// The loader drops what it trims, so a text must be neither empty nor start
// or end with white space; it joins the texts between two tags into one, so
// no two texts may follow each other; and it drops a line piece that starts
// ";DSASIG:", which a long or many-line text might put at a piece's start.
bool FPMReadsBack(const MarkupNode* root)
{
    return Walk(root, [](const MarkupNode* node, int step) {
        if (step != 0)
            return true;
        if (!node->IsText())
            return node->IsElement() != 0;
        const char* text = node->GetName();
        const size_t n = std::strlen(text);
        const MarkupNode* next = node->GetNextSibling();
        return n > 0 && !IsSpace(text[0]) && !IsSpace(text[n - 1]) && std::strstr(text, ";DSASIG:") == nullptr
            && (next == nullptr || !next->IsText());
    });
}

std::string FPMDatabaseKey(uint64_t length, const char* sha1)
{
    return std::to_string(length) + ":" + (sha1 != nullptr ? sha1 : "");
}

std::string FPMDatabaseKeyOf(int fd)
{
    SHA1Digest digest;
    uint64_t length = 0;
    char piece[65536];
    ssize_t n;
    while ((n = plat::Read(fd, piece, sizeof piece)) > 0) {
        digest.Update(reinterpret_cast<const unsigned char*>(piece), static_cast<int>(n));
        length += static_cast<uint64_t>(n);
    }
    const CcString sha1 = digest.Final();
    if (n < 0 || length == 0 || sha1.Length() == 0)
        return std::string();
    return FPMDatabaseKey(length, sha1.GetBuffer());
}

bool FPMKeptDatabaseOfLength(uint64_t length)
{
    Kept& kept = TheKept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    const std::string prefix = FPMDatabaseKey(length, "");
    return kept.root != nullptr && kept.key.compare(0, prefix.size(), prefix) == 0;
}

MarkupNode* FPMTakeKeptDatabase(const std::string& key, uint64_t& print)
{
    Kept& kept = TheKept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (kept.root == nullptr || key.empty() || kept.key != key)
        return nullptr;
    print = kept.print;
    kept.key.clear();
    return kept.root.release();
}

void FPMKeepDatabase(std::string key, MarkupNode* root, uint64_t print)
{
    Kept& kept = TheKept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.root.reset(root);
    kept.key = root != nullptr ? std::move(key) : std::string();
    kept.print = print;
}

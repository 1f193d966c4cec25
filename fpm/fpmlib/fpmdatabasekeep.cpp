#include "fpmdatabasekeep.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "ccstring.h"
#include "fpmcodes.h"
#include "fpmslices.h"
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

constexpr uint64_t kPrintStart = 14695981039346656037ull;

// One word into the print. Each step is one-to-one in the print for a given
// word and in the word for a given print, so a single changed word always
// changes it; a word at a time rather than a byte keeps a print of a large
// database's tree to a few milliseconds, and every call that keeps the tree
// makes one or two.
uint64_t MixWord(uint64_t print, uint64_t word)
{
    print = (print ^ word) * 0x9e3779b97f4a7c15ull;
    return print ^ (print >> 32);
}

// The walk's steps down and up, apart from any node's first word (its
// name's length, far below these, and its type).
constexpr uint64_t kDown = ~uint64_t{0};
constexpr uint64_t kUp = ~uint64_t{1};

} // namespace

namespace {

// A node's own words: its name's length and type, then its bytes a word at
// a time.
uint64_t MixNode(uint64_t print, const MarkupNode* node)
{
    const char* name = node->GetName();
    const size_t length = std::strlen(name);
    print = MixWord(print, (static_cast<uint64_t>(length) << 8) | static_cast<unsigned char>(node->GetType()));
    size_t at = 0;
    for (; at + sizeof(uint64_t) <= length; at += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, name + at, sizeof word);
        print = MixWord(print, word);
    }
    if (at < length) {
        uint64_t word = 0;
        std::memcpy(&word, name + at, length - at);
        print = MixWord(print, word);
    }
    return print;
}

uint64_t SubtreePrint(const MarkupNode* root)
{
    uint64_t print = kPrintStart;
    Walk(root, [&](const MarkupNode* node, int step) {
        print = step != 0 ? MixWord(print, step > 0 ? kDown : kUp) : MixNode(print, node);
        return true;
    });
    return print;
}

// From this many children of the root on, a few threads print them.
constexpr size_t kThreadedChildren = 512;
constexpr size_t kPrintThreads = 4;

// The prints of the children, in order, by up to kPrintThreads threads
// (the caller's one among them).
void ChildPrints(const std::vector<const MarkupNode*>& children, std::vector<uint64_t>& prints)
{
    FPMInSlices(children.size(), kPrintThreads, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            prints[i] = SubtreePrint(children[i]);
    });
}

} // namespace

// The root's words, then one word for each of its children: that child's
// own print. A changed word changes its child's print and so the whole;
// the children of a large tree, a database's entries, are printed side by
// side.
uint64_t FPMTreePrint(const MarkupNode* root)
{
    uint64_t print = kPrintStart;
    if (root == nullptr)
        return print;
    print = MixNode(print, root);
    const MarkupNode* first = root->GetFirstChild();
    if (first == nullptr)
        return print;
    print = MixWord(print, kDown);
    std::vector<const MarkupNode*> children;
    size_t count = 0;
    for (const MarkupNode* c = first; c != nullptr; c = c->GetNextSibling())
        ++count;
    if (count < kThreadedChildren) {
        for (const MarkupNode* c = first; c != nullptr; c = c->GetNextSibling())
            print = MixWord(print, SubtreePrint(c));
    } else {
        children.reserve(count);
        for (const MarkupNode* c = first; c != nullptr; c = c->GetNextSibling())
            children.push_back(c);
        std::vector<uint64_t> prints(count);
        ChildPrints(children, prints);
        for (const uint64_t child : prints)
            print = MixWord(print, child);
    }
    return MixWord(print, kUp);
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

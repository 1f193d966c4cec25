#include "fpmreadheader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ccstring.h"
#include "fpmheadercache.h"
#include "fpmheaderpieces.h"
#include "markuploader.h"
#include "markupnode.h"
#include "platfile.h"
#include "platmemory.h"

namespace {

// About the heap that a package header's tree takes for each byte of its
// text (its reader's buffers included), and that a copy of the tree takes.
constexpr size_t kTreeBytesPerText = 7;
constexpr size_t kCopyBytesPerText = 4;
// The text's buffer from this size on.
constexpr uint32_t kReadyTextFrom = uint32_t{1} << 20;

// Collects the header text piece by piece.
class HeaderText {
public:
    explicit HeaderText(size_t limit) : m_limit(limit) {}

    enum Step { kMore, kEnd, kFault };

    // Room for n bytes at once: a text read whole (the database's) then
    // grows by no copies.
    void Reserve(uint64_t n)
    {
        if (n < UINT32_MAX - 1)
            m_text.Reserve(static_cast<uint32_t>(n));
    }

    // Compares the text with the ones the call keeps as it is read, and
    // holds none of it while one of them goes on matching: a header read
    // again is then never copied whole.
    void MatchKept() { m_candidates = FPMKeptHeaderTexts(); }

    Step Take(const char* piece, size_t n)
    {
        m_read += n;
        if (IsSignatureLine(piece, n))
            return Beyond() ? kFault : kMore;
        if (Append(piece, n) != 0)
            return kFault;
        if (IsClosingLine(piece, n))
            return kEnd;
        return Beyond() ? kFault : kMore;
    }

    // The root of the text; null unless the whole text loads.
    MarkupNode* Parse()
    {
        if (Materialize() != 0)
            return nullptr;
        MarkupLoader loader;
        if (loader.Parse(m_text.GetBuffer(), -1) != MARKUP_LOAD_OK)
            return nullptr;
        return loader.TakeRoot();
    }

    // Parse, or the tree of the same text parsed before in this call (a
    // copy of it was kept then). Package and bundle headers only: the
    // database is read once.
    MarkupNode* ParseOrCopy()
    {
        // The database's text goes as soon as the reader has it.
        if (m_limit == kFPMHeaderNoLimit) {
            MarkupLoader loader;
            if (loader.ParseReleasing(m_text) != MARKUP_LOAD_OK)
                return nullptr;
            return loader.TakeRoot();
        }
        for (const auto& kept : m_candidates) {
            if (kept->Length() != m_matched)
                continue;
            MarkupNode* root = FPMTakeCachedHeader(kept->GetBuffer(), kept->Length());
            if (root != nullptr)
                return root;
        }
        if (Materialize() != 0)
            return nullptr;
        MarkupNode* root = FPMTakeCachedHeader(m_text.GetBuffer(), m_text.Length());
        if (root != nullptr)
            return root;
        // A large header's tree and then its copy are the call's largest
        // bursts of small allocations.
        plat::PrefaultHeap(m_text.Length() * kTreeBytesPerText, plat::kMaxPrefaultBlock);
        root = Parse();
        if (root == nullptr)
            return nullptr;
        plat::PrefaultHeap(m_text.Length() * kCopyBytesPerText, plat::kMaxPrefaultBlock);
        FPMKeepHeader(m_text, MarkupNode::Clone(root));
        return root;
    }

    // The root's name, "" when the text does not load; no tree is built
    // for it.
    std::string RootName()
    {
        std::string name;
        if (Materialize() != 0)
            return name;
        if (FPMCachedHeaderName(m_text.GetBuffer(), m_text.Length(), name))
            return name;
        MarkupLoader::ParseRootName(m_text.GetBuffer(), name);
        return name;
    }

    // The first element's name of the text so far (MarkupLoader's
    // FirstElementName).
    int FirstName(std::string& name) const { return MarkupLoader::FirstElementName(m_text.GetBuffer(), name); }

private:
    bool Beyond() const { return m_limit != kFPMHeaderNoLimit && m_read > m_limit; }

    // As CcString::AppendN takes a piece: up to a zero byte in it.
    int Append(const char* piece, size_t n)
    {
        const size_t len = strnlen(piece, n);
        if (!m_candidates.empty()) {
            const auto differs = [&](const std::shared_ptr<const CcString>& kept) {
                return kept->Length() < m_matched + len || std::memcmp(kept->GetBuffer() + m_matched, piece, len) != 0;
            };
            // What matched so far is the text of any candidate, a dropped one too.
            std::shared_ptr<const CcString> prefix = m_candidates.front();
            m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(), differs), m_candidates.end());
            if (!m_candidates.empty()) {
                m_matched += len;
                return 0;
            }
            if (AppendText(prefix->GetBuffer(), m_matched) != 0)
                return -1;
            m_matched = 0;
        }
        return AppendText(piece, len);
    }

    // A large text grows by doubling: each larger buffer comes from memory
    // made ready at once, not a page fault at a time as it is filled.
    int AppendText(const char* bytes, size_t len)
    {
        const uint64_t reserve = uint64_t{m_text.Length()} + len + 1;
        if (reserve + 1 > m_text.Capacity() && reserve < UINT32_MAX) {
            const uint32_t capacity = CcStringCapacityFor(static_cast<uint32_t>(reserve));
            if (capacity >= kReadyTextFrom)
                plat::PrefaultHeap(capacity, plat::kMaxPrefaultBlock);
        }
        return m_text.AppendN(bytes, static_cast<uint32_t>(len));
    }

    // The text read so far held in m_text, a matching kept one copied.
    int Materialize()
    {
        if (m_candidates.empty())
            return 0;
        const std::shared_ptr<const CcString> kept = m_candidates.front();
        m_candidates.clear();
        const int rc = AppendText(kept->GetBuffer(), m_matched);
        m_matched = 0;
        return rc;
    }

    size_t m_limit;
    size_t m_read = 0;
    CcString m_text;
    // While not empty: the kept texts that begin with all that was read,
    // m_matched bytes, none of which m_text holds.
    std::vector<std::shared_ptr<const CcString>> m_candidates;
    size_t m_matched = 0;
};

// Line pieces from a descriptor through a buffer of its own, counting the
// bytes handed out so the descriptor can be set just after the last one.
class PieceReader {
public:
    explicit PieceReader(int fd) : m_fd(fd) {}

    // The piece's length; 0 at the end of the file, -1 on a read failure.
    long Next(char* piece)
    {
        size_t n = 0;
        while (n < kPieceSize - 1) {
            if (m_pos == m_len) {
                const ssize_t got = plat::Read(m_fd, m_buffer, sizeof m_buffer);
                if (got < 0)
                    return -1;
                if (got == 0)
                    break;
                m_pos = 0;
                m_len = static_cast<size_t>(got);
            }
            // Up to and including the next line feed, as far as the piece
            // and the buffer go.
            const size_t room = std::min(kPieceSize - 1 - n, m_len - m_pos);
            const char* from = m_buffer + m_pos;
            const void* feed = memchr(from, '\n', room);
            const size_t take = feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - from) + 1 : room;
            memcpy(piece + n, from, take);
            n += take;
            m_pos += take;
            if (feed != nullptr)
                break;
        }
        m_consumed += n;
        return static_cast<long>(n);
    }

    int64_t Consumed() const { return static_cast<int64_t>(m_consumed); }

private:
    int m_fd;
    char m_buffer[65536];
    size_t m_pos = 0;
    size_t m_len = 0;
    size_t m_consumed = 0;
};

} // namespace

namespace {

// The header text from fd's position on: false on a read failure or a text
// beyond the limit; consumed is what was taken, up to the payload.
bool CollectText(int fd, HeaderText& text, int64_t& consumed)
{
    PieceReader reader(fd);
    char piece[kPieceSize];
    for (;;) {
        const long n = reader.Next(piece);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        const HeaderText::Step step = text.Take(piece, static_cast<size_t>(n));
        if (step == HeaderText::kFault)
            return false;
        if (step == HeaderText::kEnd)
            break;
    }
    consumed = reader.Consumed();
    return true;
}

} // namespace

MarkupNode* ReadHeader(int fd, size_t limit)
{
    const int64_t start = plat::Seek(fd, 0, plat::SeekFrom::Current);
    if (start < 0)
        return nullptr;
    HeaderText text(limit);
    plat::FileInfo info;
    if (limit == kFPMHeaderNoLimit && plat::FStat(fd, info) == 0 && info.size > static_cast<uint64_t>(start))
        text.Reserve(info.size - static_cast<uint64_t>(start));
    else if (limit != kFPMHeaderNoLimit)
        text.MatchKept();
    int64_t consumed = 0;
    if (!CollectText(fd, text, consumed))
        return nullptr;
    MarkupNode* root = text.ParseOrCopy();
    if (root == nullptr)
        return nullptr;
    const int64_t payload = start + consumed;
    if (plat::Seek(fd, payload, plat::SeekFrom::Start) != payload) {
        delete root;
        return nullptr;
    }
    return root;
}

std::string ReadHeaderRootName(int fd, size_t limit)
{
    HeaderText text(limit);
    int64_t consumed = 0;
    if (!CollectText(fd, text, consumed))
        return std::string();
    return text.RootName();
}

std::string ReadHeaderFirstName(int fd, size_t limit)
{
    // A piece at a time, until the reader has seen the first start tag: a
    // header's first line holds it, after a declaration or comments at most.
    HeaderText text(limit);
    PieceReader reader(fd);
    char piece[kPieceSize];
    std::string name;
    for (;;) {
        const long n = reader.Next(piece);
        if (n <= 0)
            return std::string();
        const HeaderText::Step step = text.Take(piece, static_cast<size_t>(n));
        if (step == HeaderText::kFault)
            return std::string();
        const int rc = text.FirstName(name);
        if (rc == MARKUP_LOAD_OK)
            return name;
        if (rc != MARKUP_LOAD_NOINPUT || step == HeaderText::kEnd)
            return std::string();
    }
}

MarkupNode* ReadHeader(gzFile stream, size_t limit)
{
    if (stream == nullptr)
        return nullptr;
    HeaderText text(limit);
    char piece[kPieceSize];
    while (gzgets(stream, piece, sizeof piece) != nullptr) {
        const HeaderText::Step step = text.Take(piece, strlen(piece));
        if (step == HeaderText::kFault)
            return nullptr;
        if (step == HeaderText::kEnd)
            break;
    }
    int error = Z_OK;
    gzerror(stream, &error);
    if (error != Z_OK && error != Z_STREAM_END)
        return nullptr;
    return text.Parse();
}

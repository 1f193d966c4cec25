#include "fpmreadheader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "ccstring.h"
#include "fpmheadercache.h"
#include "fpmheaderpieces.h"
#include "markuploader.h"
#include "markupnode.h"
#include "platfile.h"

namespace {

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

    Step Take(const char* piece, size_t n)
    {
        m_read += n;
        if (IsSignatureLine(piece, n))
            return Beyond() ? kFault : kMore;
        if (m_text.AppendN(piece, static_cast<uint32_t>(n)) != 0)
            return kFault;
        if (IsClosingLine(piece, n))
            return kEnd;
        return Beyond() ? kFault : kMore;
    }

    // The root of the text; null unless the whole text loads.
    MarkupNode* Parse() const
    {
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
        MarkupNode* root = FPMTakeCachedHeader(m_text.GetBuffer(), m_text.Length());
        if (root != nullptr)
            return root;
        root = Parse();
        if (root != nullptr)
            FPMKeepHeader(m_text.GetBuffer(), m_text.Length(), MarkupNode::Clone(root));
        return root;
    }

    // The root's name, "" when the text does not load; no tree is built
    // for it.
    std::string RootName() const
    {
        std::string name;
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

    size_t m_limit;
    size_t m_read = 0;
    CcString m_text;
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

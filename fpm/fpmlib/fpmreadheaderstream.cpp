#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fpmheaderpieces.h"
#include "fpmreadheader.h"
#include "markuploader.h"
#include "markupnode.h"
#include "platfile.h"
#include "sha1digest.h"

namespace {

// The file's bytes as they are read: [0, m_have) in the buffer, of which
// [m_fed, m_checked) passed the piece rules and wait for the reader.
class StreamedText {
public:
    StreamedText(int fd, SHA1Digest& digest, uint64_t& length, size_t chunk)
        : m_fd(fd), m_digest(digest), m_length(length), m_chunk(std::max<size_t>(chunk, 1)), m_buffer(m_chunk)
    {
        m_length = 0;
    }

    // The reader's next piece: the checked bytes up to the last '<' among
    // them (all of them once the header ended), reading on as needed.
    bool Next(const char*& piece, size_t& n)
    {
        for (;;) {
            const size_t end = m_ended || m_atEof ? m_checked : LastTagStart();
            if (end > m_fed) {
                piece = m_buffer.data() + m_fed;
                n = end - m_fed;
                if (!MarkupLoader::Streamable(piece, n))
                    return Stop(kFPMStreamWhole);
                m_fed = end;
                return true;
            }
            if (m_ended || m_atEof || !ReadMore())
                return false;
        }
    }

    // The rest of the file, after the header, for the digest alone.
    bool Drain()
    {
        while (!m_atEof) {
            m_have = m_fed = m_checked = m_searched = 0;
            if (!Fill())
                return false;
        }
        return true;
    }

    FPMStreamResult Result() const { return m_result; }

private:
    bool Stop(FPMStreamResult why)
    {
        m_result = why;
        return false;
    }

    // Each byte is looked at once, however long a run without a tag.
    size_t LastTagStart()
    {
        const size_t low = std::max(m_fed + 1, m_searched);
        for (size_t at = m_checked; at > low;)
            if (m_buffer[--at] == '<')
                return at;
        m_searched = m_checked;
        return m_fed;
    }

    // Keeps what the reader has not had at the front, reads one chunk and
    // checks every whole piece in it.
    bool ReadMore()
    {
        if (m_fed > 0) {
            memmove(m_buffer.data(), m_buffer.data() + m_fed, m_have - m_fed);
            m_have -= m_fed;
            m_checked -= m_fed;
            m_searched = m_searched > m_fed ? m_searched - m_fed : 0;
            m_fed = 0;
        }
        if (!Fill())
            return false;
        return Check();
    }

    bool Fill()
    {
        if (m_buffer.size() < m_have + m_chunk)
            m_buffer.resize(m_have + m_chunk);
        const ssize_t got = plat::Read(m_fd, m_buffer.data() + m_have, m_chunk);
        if (got < 0)
            return Stop(kFPMStreamIo);
        if (got == 0)
            m_atEof = true;
        m_digest.Update(reinterpret_cast<const unsigned char*>(m_buffer.data() + m_have), static_cast<int>(got));
        m_have += static_cast<size_t>(got);
        m_length += static_cast<uint64_t>(got);
        return true;
    }

    // The pieces a descriptor's reader would take; one not yet whole waits
    // for the next chunk, unless the file ended.
    bool Check()
    {
        while (!m_ended && m_checked < m_have) {
            const char* piece = m_buffer.data() + m_checked;
            const size_t avail = m_have - m_checked;
            const size_t take = PieceLength(piece, avail);
            if (take == avail && piece[take - 1] != '\n' && take < kPieceSize - 1 && !m_atEof)
                break;
            if (IsSignatureLine(piece, take) || memchr(piece, '\0', take) != nullptr)
                return Stop(kFPMStreamWhole);
            m_checked += take;
            m_ended = IsClosingLine(piece, take);
        }
        return true;
    }

    int m_fd;
    SHA1Digest& m_digest;
    uint64_t& m_length;
    size_t m_chunk;
    std::vector<char> m_buffer;
    size_t m_have = 0;
    size_t m_fed = 0;
    size_t m_checked = 0;
    size_t m_searched = 0;  // no '<' after m_fed + 1 below this
    bool m_ended = false;   // the closing line was checked
    bool m_atEof = false;
    FPMStreamResult m_result = kFPMStreamed;
};

} // namespace

FPMStreamResult ReadHeaderStreamed(int fd, SHA1Digest& digest, uint64_t& length, MarkupNode*& root, size_t chunk,
                                   const MarkupPieceOptions& options)
{
    root = nullptr;
    plat::FileInfo info;
    const size_t size = plat::FStat(fd, info) == 0 ? static_cast<size_t>(info.size) : 0;
    // A small file is read in one piece that fits it, not into a chunk
    // of a mebibyte that every call would fill with zeros first.
    if (size > 0 && size < chunk)
        chunk = size + 1;
    StreamedText text(fd, digest, length, chunk);
    MarkupLoader loader;
    const int rc =
        loader.ParsePieces(size, [&](const char*& piece, size_t& n) { return text.Next(piece, n); }, options);
    if (text.Result() != kFPMStreamed)
        return text.Result();
    if (!text.Drain())
        return text.Result();
    if (rc == MARKUP_LOAD_OK)
        root = loader.TakeRoot();
    return kFPMStreamed;
}

#include "tarreader.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "fpmcodes.h"
#include "gzahead.h"
#include "platfile.h"
#include "tarfields.h"

namespace {

// The longest "L" data accepted, terminating NUL included.
constexpr int kMaxLongName = 4096;
constexpr unsigned kLongNamePiece = 32;

// The name field of a header block, up to its first NUL.
std::string BlockName(const char* block)
{
    const void* nul = std::memchr(block + kTarNameAt, '\0', kTarNameWidth);
    const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - (block + kTarNameAt))
                                         : static_cast<size_t>(kTarNameWidth);
    return std::string(block + kTarNameAt, length);
}

} // namespace

TarReader::TarReader(const char* path) : m_next(0)
{
    const int fd = path != nullptr ? plat::Open(path, plat::kOpenRead) : -1;
    if (fd < 0) {
        Set(FPM_ERR_IO);
        return;
    }
    gzFile stream = gzdopen(fd, "rb");  // kvq-allow-file-call: a descriptor the layer opened
    if (stream == nullptr) {
        plat::Close(fd);
        Set(FPM_ERR_IO);
        return;
    }
    Attach(stream);
}

TarReader::TarReader(int fd) : m_next(0)
{
    gzFile stream = fd >= 0 ? gzdopen(fd, "rb") : nullptr;  // kvq-allow-file-call: a descriptor
    if (stream == nullptr)
        Set(FPM_ERR_IO);
    else
        Attach(stream);
}

TarReader::TarReader() : m_next(0) {}

TarReader::~TarReader()
{
    Close();
    Set(FPM_ERR_INTERNAL);
}

void TarReader::Attach(gzFile stream)
{
    Close();
    m_next = 0;
    m_problem.clear();
    if (stream == nullptr)
        return;
    m_stream.reset(new (std::nothrow) GzAhead(stream));
    if (m_stream == nullptr) {
        gzclose(stream);
        Set(FPM_ERR_MEMORY);
    }
}

int TarReader::Rewind()
{
    if (!IsOk())
        return Get();
    if (m_stream == nullptr || m_stream->Rewind() != 0)
        return Set(FPM_ERR_IO);
    m_next = 0;
    return 0;
}

void TarReader::Close()
{
    m_stream.reset();
}

int64_t TarReader::ReadOffset() const
{
    return m_stream != nullptr ? m_stream->FileOffset() : 0;
}

// One header block at the next offset into entry, and the offset moved past
// the entry's data.
int TarReader::ReadHeader(TarEntry& entry)
{
    if (m_stream == nullptr || m_stream->Seek(m_next) != m_next)
        return Set(FPM_ERR_IO);
    char block[kTarBlock];
    if (m_stream->Read(block, sizeof block) != static_cast<int>(sizeof block))
        return StreamFailure();
    if (block[0] == '\0') {
        entry.Reset();
        // Whatever follows the end blocks is still the stream's: only its
        // trailer tells whether the entries were whole.
        if (m_stream->Finish() != Z_OK)
            return StreamFailure();
        return FPM_ERR_EOF;
    }
    const int rc = entry.ParseHeader(block, m_stream.get());
    if (rc == FPM_ERR_UNSUPPORTED) {
        int64_t size = 0;
        TarSizeField(block + kTarSizeAt, kTarSizeWidth, size);
        return Refuse(rc, "entry " + BlockName(block) + " holds " + std::to_string(size)
                              + " bytes; an entry may hold at most " + std::to_string(TarEntry::kMaxSize));
    }
    if (rc != 0)
        return Set(rc);
    const int64_t padded = (static_cast<int64_t>(entry.GetSize()) + kTarBlock - 1) / kTarBlock * kTarBlock;
    const int64_t next = static_cast<int64_t>(m_next) + kTarBlock + padded;
    if (next > INT_MAX)
        return Refuse(FPM_ERR_UNSUPPORTED, "entry " + BlockName(block) + " ends past " + std::to_string(INT_MAX)
                                               + " bytes into the archive, the most an archive may hold");
    m_next = static_cast<int>(next);
    // A pax header changes the entries after it in ways this reader ignores.
    if (entry.GetType() == 'x' || entry.GetType() == 'g')
        return Refuse(FPM_ERR_UNSUPPORTED, "pax header " + BlockName(block) + " (pax archives are not read)");
    // The long link name of a GNU archive: only the links it names need it,
    // and no link is installed.
    if (entry.GetType() == 'K')
        return Refuse(FPM_ERR_UNSUPPORTED, "GNU long link name " + BlockName(block) + " (links are not installed)");
    // A POSIX header with a prefix holds the front of its name there; the
    // name field alone would be a shorter, other path. GNU headers ("ustar "
    // with a blank) use those bytes for other fields.
    if (std::memcmp(block + kTarMagicAt, kTarPosixMagic, sizeof kTarPosixMagic) == 0
        && block[kTarPrefixAt] != '\0')
        return Refuse(FPM_ERR_UNSUPPORTED, "entry " + BlockName(block) + " has its name split into a prefix");
    return 0;
}

int TarReader::Refuse(int code, const std::string& why)
{
    m_problem = why;
    return Set(code);
}

int TarReader::StreamFailure()
{
    const int error = m_stream != nullptr ? m_stream->EndError() : Z_ERRNO;
    const char* text = m_stream != nullptr ? m_stream->EndMessage() : "";
    // A whole gzip stream whose archive stops before its end.
    return Refuse(error == Z_ERRNO ? FPM_ERR_IO : error == Z_MEM_ERROR ? FPM_ERR_MEMORY : FPM_ERR_CORRUPT,
                  *text != '\0' ? text : "the archive ends early");
}

const char* TarReader::Problem() const
{
    return m_problem.empty() ? nullptr : m_problem.c_str();
}

// The data of an "L" entry, up to its first NUL.
int TarReader::CollectLongName(TarEntry& entry, CcString& name)
{
    char text[kMaxLongName + 1];
    int have = 0;
    for (;;) {
        const int n = entry.Read(text + have, kLongNamePiece);
        if (n <= 0)
            break;
        have += n;
    }
    text[have] = '\0';
    if (name.AssignN(text, static_cast<uint32_t>(std::strlen(text))) != 0)
        return Set(FPM_ERR_MEMORY);
    return 0;
}

int TarReader::Next(TarEntry& entry)
{
    if (!IsOk())
        return Get();
    // A chain of "L" entries is read in a loop; the first one names the entry.
    CcString longName;
    bool named = false;
    for (;;) {
        const int rc = ReadHeader(entry);
        if (rc != 0)
            return rc;
        if (!entry.IsLongName())
            break;
        if (entry.GetSize() > kMaxLongName)
            return Set(FPM_ERR_CORRUPT);
        if (!named) {
            const int lc = CollectLongName(entry, longName);
            if (lc != 0)
                return lc;
            named = true;
        }
    }
    if (named && entry.SetName(longName.GetBuffer()) != 0)
        return Set(FPM_ERR_MEMORY);
    return 0;
}

/*
 * Turns one 512-byte header block into an entry's fields, then hands out that entry's data from
 * the borrowed stream. A successful ParseHeader sets how many data bytes are left, and each read
 * is cut to that count and lowers it, so reading stops short of the padding after the data.
 */
#include "tarentry.h"

#include <cstring>

#include "fpmcodes.h"
#include "gzahead.h"
#include "tarfields.h"

namespace {

// A name that fills its field has no NUL: 100 bytes then give 100, not a run into the next field.
uint32_t FieldLength(const char* field, int width)
{
    const void* nul = std::memchr(field, '\0', static_cast<size_t>(width));
    return nul != nullptr ? static_cast<uint32_t>(static_cast<const char*>(nul) - field)
                          : static_cast<uint32_t>(width);
}

} // namespace

TarEntry::TarEntry() : m_stream(nullptr), m_left(0), m_mode(0), m_size(0), m_type(0) {}

TarEntry::~TarEntry()
{
    Reset();
}

void TarEntry::Reset()
{
    m_stream = nullptr;
    m_left = 0;
    m_name.Free();
    m_linkName.Free();
    m_mode = 0;
    m_size = 0;
    m_type = 0;
}

int TarEntry::ParseHeader(const char* block, GzAhead* stream)
{
    Reset();
    if (block == nullptr)
        return FPM_ERR_CORRUPT;
    if (TarBlockChecksum(block) != TarLenientOctal(block + kTarChecksumAt, kTarChecksumWidth))
        return FPM_ERR_CORRUPT;
    int64_t size = 0;
    if (!TarSizeField(block + kTarSizeAt, kTarSizeWidth, size))
        return FPM_ERR_CORRUPT;
    // Must come before the narrowing to int below.
    if (size > kMaxSize)
        return FPM_ERR_UNSUPPORTED;
    const char* name = block + kTarNameAt;
    const char* link = block + kTarLinkAt;
    if (m_name.AssignN(name, FieldLength(name, kTarNameWidth)) != 0
        || m_linkName.AssignN(link, FieldLength(link, kTarLinkWidth)) != 0) {
        // The name may already be stored when the link name fails.
        Reset();
        return FPM_ERR_MEMORY;
    }
    m_stream = stream;
    // Only permission bits: set-id and sticky bits from an archive are dropped.
    m_mode = static_cast<int>(TarLenientOctal(block + kTarModeAt, kTarModeWidth) & 0777);
    m_size = static_cast<int>(size);
    m_left = m_size;
    m_type = block[kTarTypeAt];
    return 0;
}

int TarEntry::Read(char* buffer, unsigned count)
{
    return ReadSome(buffer, count, nullptr);
}

int TarEntry::Read(char* buffer, unsigned count, const char*& data)
{
    data = buffer;
    return ReadSome(buffer, count, &data);
}

int TarEntry::ReadSome(char* buffer, unsigned count, const char** lent)
{
    // With 10 bytes left, a request for 32 asks the stream for 10.
    if (count > static_cast<unsigned>(m_left))
        count = static_cast<unsigned>(m_left);
    // Tested before the pointers, so a reset entry gives 0, not -1.
    if (count == 0)
        return 0;
    if (buffer == nullptr || m_stream == nullptr)
        return -1;
    const int n = lent != nullptr ? m_stream->Read(buffer, count, *lent) : m_stream->Read(buffer, count);
    if (n < 0)
        return -1;
    m_left -= n;
    return n;
}

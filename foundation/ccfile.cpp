/*
 * Wraps one C stream that the object owns from a successful open until it is closed, and turns the
 * runtime's results into small return codes. Both opens refuse while a stream is held, so an
 * object must be closed before it is used for another file. Reads and writes share one rule for
 * telling an error from a short transfer.
 */
#include "ccfile.h"

#include <cerrno>

#include "ccsharedopen.h"
#include "platfile.h"

namespace {

bool IsEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}

} // namespace

// Several errno values share a code, so the result cannot be mapped back. An errno of 0 also gives
// 1, so the result does not tell whether anything failed.
int MapErrno(int err)
{
    switch (err) {
    case EPERM:
    case EACCES:
        return 5;
    case ENOENT:
    case ENFILE:
        return 2;
    case EIO:
    case EINVAL:
        return 10;
    case EBADF:
        return 6;
    case EMFILE:
        return 4;
    case ENOSPC:
        return 13;
    case EDEADLK:
        return 11;
    default:
        return 1;
    }
}

// The result of the close is lost here; a writer that must know whether its last buffered bytes
// got out calls Close itself.
CcFile::~CcFile()
{
    Close();
}

int CcFile::Open(const char* path, const char* mode)
{
    if (IsEmpty(path) || IsEmpty(mode) || m_stream != nullptr)
        return 0;
    m_stream = plat::FOpen(path, mode);
    return m_stream != nullptr ? 1 : 0;
}

int CcFile::OpenShared(const char* path, const char* mode, int share, uint32_t timeoutMs)
{
    if (m_stream != nullptr)
        return 0;
    m_stream = OpenFileRetry(path, mode, share, timeoutMs);
    return m_stream != nullptr ? 1 : 0;
}

// Goes through fseek, so a failure can be reported; unlike std::rewind this leaves the stream's
// error indicator set.
int CcFile::Rewind()
{
    return Seek(0, SEEK_SET);
}

int CcFile::Seek(long offset, int origin)
{
    if (m_stream == nullptr)
        return 0;
    return std::fseek(m_stream, offset, origin) == 0 ? 1 : 0;
}

int CcFile::Flush()
{
    if (m_stream == nullptr)
        return 0;
    return std::fflush(m_stream) == 0 ? 1 : 0;
}

int32_t CcFile::Read(void* buffer, int32_t count)
{
    if (m_stream == nullptr || buffer == nullptr || count <= 0)
        return 0;
    return Moved(std::fread(buffer, 1, static_cast<size_t>(count), m_stream), count);
}

int32_t CcFile::Write(const void* bytes, int32_t count)
{
    if (m_stream == nullptr || bytes == nullptr || count <= 0)
        return 0;
    return Moved(std::fwrite(bytes, 1, static_cast<size_t>(count), m_stream), count);
}

// Both callers have ruled out a null stream and a count below 1. A read of 100 bytes with 40 left
// returns 40, as the end of the file sets no error indicator.
int32_t CcFile::Moved(size_t n, int32_t count) const
{
    if (n < static_cast<size_t>(count) && std::ferror(m_stream))
        return -1;
    return static_cast<int32_t>(n);
}

int CcFile::Close()
{
    if (m_stream == nullptr)
        return 1;
    // The member is cleared before fclose, so even a failed close cannot be repeated by a later
    // call or the destructor.
    FILE* stream = m_stream;
    m_stream = nullptr;
    return std::fclose(stream) == 0 ? 1 : 0;
}

// Measures by seeking to the end and back: at position 100 of a 350-byte file it gives 250. A
// position beyond the end gives -1, as does a failure to return to the old position.
int64_t CcFile::BytesLeft()
{
    if (m_stream == nullptr)
        return -1;
    long here = std::ftell(m_stream);
    if (here < 0 || std::fseek(m_stream, 0, SEEK_END) != 0)
        return -1;
    long end = std::ftell(m_stream);
    if (std::fseek(m_stream, here, SEEK_SET) != 0 || end < here)
        return -1;
    return end - here;
}

// Reads errno at the time of the call, so ask right after the failure, before another library call
// can change it.
int CcFile::LastError() const
{
    return MapErrno(errno);
}

int RenameFile(const char* from, const char* to)
{
    if (IsEmpty(from) || IsEmpty(to))
        return 0;
    return plat::Rename(from, to) == 0 ? 1 : 0;
}

int RemoveFile(const char* path)
{
    if (IsEmpty(path))
        return 0;
    return plat::Remove(path) == 0 ? 1 : 0;
}

// FPMPackageFile: reading the header, and opening the payload behind it.
#include "fpmpackagefile.h"

#include <climits>
#include <cstdint>

#include "fpmcodes.h"
#include "fpmconfig.h"
#include "platfile.h"

namespace {

// Half the reader's calls (gzahead.h), so that zlib inflates straight into
// its pieces.
constexpr unsigned kPayloadBuffer = 32 * 1024;

} // namespace

FPMPackageFile::FPMPackageFile(const char* path) : m_payloadOffset(0), m_open(0)
{
    const int fd = path != nullptr ? plat::Open(path, plat::kOpenRead) : -1;
    if (fd < 0) {
        Set(FPM_ERR_IO);
        return;
    }
    if (LoadHeader(fd) == 0) {
        // ReadHeader left the descriptor at the payload.
        const int64_t offset = plat::Seek(fd, 0, plat::SeekFrom::Current);
        if (offset < 0 || offset > INT_MAX || m_path.Assign(path) != 0)
            Set(FPM_ERR_IO);
        else
            m_payloadOffset = static_cast<int>(offset);
    }
    plat::Close(fd);
}

FPMPackageFile::~FPMPackageFile() = default;

int FPMPackageFile::OpenPayload()
{
    if (!IsOk())
        return Get();
    if (m_open != 0)
        return 0;
    const int fd = plat::Open(m_path.GetBuffer(), plat::kOpenRead);
    if (fd < 0)
        return Set(FPM_ERR_IO);
    gzFile stream = nullptr;
    if (plat::Seek(fd, m_payloadOffset, plat::SeekFrom::Start) == m_payloadOffset)
        stream = gzdopen(fd, "rb");  // kvq-allow-file-call: a descriptor the layer opened
    if (stream == nullptr) {
        plat::Close(fd);
        return Set(FPM_ERR_IO);
    }
    // Large reads of the compressed file: fewer calls into the layer and
    // into inflate for the same bytes.
    gzbuffer(stream, kPayloadBuffer);
    // The stream owns the descriptor from here on.
    Attach(stream);
    m_open = 1;
    return 0;
}

int FPMPackageFile::Rewind()
{
    const int rc = OpenPayload();
    return rc != 0 ? rc : TarReader::Rewind();
}

int FPMPackageFile::NextEntry(TarEntry& entry)
{
    const int rc = OpenPayload();
    if (rc != 0)
        return rc;
    const bool wasOk = IsOk();
    const int next = TarReader::Next(entry);
    LogDamage(wasOk);
    return next;
}

int FPMPackageFile::PayloadFailure()
{
    const bool wasOk = IsOk();
    const int rc = StreamFailure();
    LogDamage(wasOk);
    return rc;
}

// Once, as the reader first finds the payload damaged or refuses it.
void FPMPackageFile::LogDamage(bool wasOk) const
{
    const char* problem = Problem();
    if (!wasOk || IsOk() || problem == nullptr)
        return;
    if (Get() == FPM_ERR_UNSUPPORTED)
        FPM_LOG("Refused the payload of %s: %s\n", m_path.GetBuffer(), problem);
    else
        FPM_LOG("Damaged payload in %s: %s\n", m_path.GetBuffer(), problem);
}

void FPMPackageFile::Close()
{
    TarReader::Close();
    m_open = 0;
}

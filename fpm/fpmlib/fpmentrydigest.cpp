#include "fpmentrydigest.h"

#include "platfile.h"
#include "tarentry.h"

int FPMDigestEntry(TarEntry& entry, CcString& digest)
{
    return FPMDigestPieces([&entry](unsigned char* piece, unsigned size) {
        return entry.Read(reinterpret_cast<char*>(piece), size);
    }, digest);
}

int FPMDigestFile(const char* path, CcString& digest)
{
    const int fd = path != nullptr ? plat::Open(path, plat::kOpenRead) : -1;
    if (fd < 0)
        return FPM_ERR_NOTFOUND;
    const int rc = FPMDigestPieces([fd](unsigned char* piece, unsigned size) {
        return plat::Read(fd, piece, size);
    }, digest);
    plat::Close(fd);
    return rc;
}

int FPMDigestOpenFile(int fd, uint64_t size, CcString& digest)
{
    // A file that grows after the short read is digested as if it grew just
    // after the read of 0 that would have followed.
    uint64_t read = 0;
    bool ended = false;
    return FPMDigestPieces([&](unsigned char* piece, unsigned want) -> plat::IoSize {
        if (ended)
            return 0;
        const plat::IoSize n = plat::Read(fd, piece, want);
        if (n > 0) {
            read += static_cast<uint64_t>(n);
            ended = static_cast<unsigned>(n) < want && read == size;
        }
        return n;
    }, digest);
}

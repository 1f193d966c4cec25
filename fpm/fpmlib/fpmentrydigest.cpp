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

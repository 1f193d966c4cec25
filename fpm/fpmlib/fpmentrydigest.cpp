#include "fpmentrydigest.h"

#include "tarentry.h"

int FPMDigestEntry(TarEntry& entry, CcString& digest)
{
    return FPMDigestPieces([&entry](unsigned char* piece, unsigned size) {
        return entry.Read(reinterpret_cast<char*>(piece), size);
    }, digest);
}

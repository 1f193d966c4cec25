#include "fpmentrydigest.h"

#include "ccstring.h"
#include "fpmcodes.h"
#include "sha1digest.h"
#include "tarentry.h"

namespace {

constexpr unsigned kDigestPiece = 256;

} // namespace

int FPMDigestEntry(TarEntry& entry, CcString& digest)
{
    SHA1Digest sha1;
    char piece[kDigestPiece];
    int n;
    while ((n = entry.Read(piece, sizeof piece)) > 0)
        sha1.Update(reinterpret_cast<const unsigned char*>(piece), n);
    if (n < 0)
        return FPM_ERR_IO;
    digest = sha1.Final();
    return 0;
}

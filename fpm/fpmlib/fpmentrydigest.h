// SHA-1 texts of file data, read in 64 KiB pieces: a tar entry's, or
// a file's, or (through FPMDigestPieces) anything that reads like read(2).
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "ccstring.h"
#include "fpmcodes.h"
#include "sha1digest.h"

class TarEntry;

// Large pieces: a read per 256 bytes cost more than the digest itself.
constexpr unsigned kFPMDigestPiece = 64 * 1024;

// Feeds read(buffer, size) results to SHA-1 until one is 0 or less: 0 with
// 40 lower-case hex digits in digest, FPM_ERR_IO when a read fails,
// FPM_ERR_MEMORY without a buffer.
template <typename Read>
int FPMDigestPieces(Read read, CcString& digest)
{
    std::unique_ptr<unsigned char[]> piece(new (std::nothrow) unsigned char[kFPMDigestPiece]);
    if (piece == nullptr)
        return FPM_ERR_MEMORY;
    SHA1Digest sha1;
    long n;
    while ((n = static_cast<long>(read(piece.get(), kFPMDigestPiece))) > 0)
        sha1.Update(piece.get(), static_cast<int>(n));
    if (n < 0)
        return FPM_ERR_IO;
    digest = sha1.Final();
    return 0;
}

// 0 with 40 lower-case hex digits in digest, or FPM_ERR_IO when a read fails.
int FPMDigestEntry(TarEntry& entry, CcString& digest);
// The same of the file at path (Windows form); FPM_ERR_NOTFOUND when it
// cannot be opened.
int FPMDigestFile(const char* path, CcString& digest);
// The same of an open file (read from where it stands) whose status gave
// size: a read that comes short where the file ends is taken for the end,
// so that a file which fits one piece takes one read instead of two.
int FPMDigestOpenFile(int fd, uint64_t size, CcString& digest);

/*
 * Answers questions about single files and changes their permission or length, each call on its
 * own with no state kept between them. The comparison by path opens both files and leaves the work
 * to the one on streams, which starts at the streams' current positions.
 */
#include "ccfilestate.h"

#include <cstring>

#include "ccpath.h"
#include "platfile.h"

int CcFileExists(const char* path)
{
    return CcPath(path).Exists() ? 1 : 0;
}

int CcIsWritable(const char* path)
{
    return CcPath(path).IsWritable() ? 1 : 0;
}

int CcMakeWritable(const char* path)
{
    if (path == nullptr || *path == '\0')
        return 0;
    return plat::SetWritable(path, true) == 0 ? 1 : 0;
}

int CcTruncateFile(const char* path, int64_t size)
{
    if (path == nullptr || *path == '\0' || size < 0)
        return 0;
    int fd = plat::Open(path, plat::kOpenReadWrite);
    if (fd < 0)
        return 0;
    int rc = plat::SetFileSize(fd, static_cast<uint64_t>(size));
    plat::Close(fd);
    return rc == 0 ? 1 : 0;
}

int CcCompareFiles(FILE* a, FILE* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    char bufA[4096];
    char bufB[4096];
    for (;;) {
        // fread fills the block unless the stream ends or fails, so differing counts mean
        // differing lengths or an error.
        size_t na = std::fread(bufA, 1, sizeof bufA, a);
        size_t nb = std::fread(bufB, 1, sizeof bufB, b);
        if (na != nb || std::memcmp(bufA, bufB, na) != 0)
            return 0;
        // Two equal files of 5000 bytes match in blocks of 4096 and 904, and the short second
        // block ends the loop. At exactly 4096 bytes an empty second block does.
        if (na < sizeof bufA)
            return std::ferror(a) || std::ferror(b) ? 0 : 1;
    }
}

int CcCompareFiles(const char* pathA, const char* pathB)
{
    if (pathA == nullptr || *pathA == '\0' || pathB == nullptr || *pathB == '\0')
        return 0;
    FILE* a = plat::FOpen(pathA, "rb");
    if (a == nullptr)
        return 0;
    FILE* b = plat::FOpen(pathB, "rb");
    if (b == nullptr) {
        std::fclose(a);
        return 0;
    }
    int same = CcCompareFiles(a, b);
    std::fclose(a);
    std::fclose(b);
    return same;
}

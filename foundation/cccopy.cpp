#include "cccopy.h"

#include <vector>

#include "ccmakedirs.h"
#include "ccsharedopen.h"

namespace {

constexpr uint32_t kOpenTimeoutMs = 5000;

bool Empty(const char* text)
{
    return text == nullptr || *text == '\0';
}

// The fopen mode of a copy mode, or null for a bad one.
const char* OpenMode(int mode, bool writing)
{
    switch (mode) {
    case CC_COPY_BINARY:
        return writing ? "wb" : "rb";
    case CC_COPY_TEXT:
        return writing ? "w" : "r";
    default:
        return nullptr;
    }
}

// Opens the source with writing denied to others, hands it to copy and
// closes it again.
template <typename Copy>
int32_t FromSourceFile(const char* srcPath, int mode, Copy copy)
{
    FILE* src = OpenFileCreatingDirs(srcPath, OpenMode(mode, false), _SH_DENYWR, kOpenTimeoutMs);
    if (src == nullptr)
        return CC_ERR_SOURCE;
    int32_t rc = copy(src);
    std::fclose(src);
    return rc;
}

// The copy of CcCopyStream; goOn, when given, is asked before every piece
// after the first.
int32_t CopyPieces(FILE* src, FILE* dst, uint64_t limit, const CcCopyGoOn* goOn)
{
    if (src == nullptr || dst == nullptr)
        return CC_ERR_BAD_ARGUMENT;
    // 64 KiB pieces: a copy of the setup program is one write per piece,
    // not one per stream buffer.
    std::vector<char> buf(64 * 1024);
    uint64_t copied = 0;
    while (copied < limit) {
        if (goOn != nullptr && copied > 0 && !(*goOn)())
            return CC_ERR_STOPPED;
        uint64_t left = limit - copied;
        size_t want = left < buf.size() ? static_cast<size_t>(left) : buf.size();
        size_t got = std::fread(buf.data(), 1, want, src);
        // A short read is the end of the source or an error; only the
        // error may not pass for a complete copy.
        if (got < want && std::ferror(src))
            return CC_ERR_SOURCE;
        if (got == 0)
            break;
        if (std::fwrite(buf.data(), 1, got, dst) != got)
            return CC_ERR_SHORT_WRITE;
        copied += got;
        if (got < want)
            break;
    }
    if (std::fflush(dst) != 0)
        return CC_ERR_SHORT_WRITE;
    return CC_OK;
}

int32_t FileToStream(const char* srcPath, FILE* dst, int mode, uint64_t limit, const CcCopyGoOn* goOn)
{
    if (Empty(srcPath) || dst == nullptr || OpenMode(mode, false) == nullptr)
        return CC_ERR_BAD_ARGUMENT;
    return FromSourceFile(srcPath, mode, [&](FILE* src) { return CopyPieces(src, dst, limit, goOn); });
}

} // namespace

int32_t CcCopyStream(FILE* src, FILE* dst, int /*mode*/, uint64_t limit)
{
    return CopyPieces(src, dst, limit, nullptr);
}

int32_t CcCopyStreamToFile(FILE* src, const char* dstPath, int mode, uint64_t limit)
{
    const char* openMode = OpenMode(mode, true);
    if (src == nullptr || Empty(dstPath) || openMode == nullptr)
        return CC_ERR_BAD_ARGUMENT;
    FILE* dst = OpenFileCreatingDirs(dstPath, openMode, _SH_DENYRW, kOpenTimeoutMs);
    if (dst == nullptr)
        return CC_ERR_OPEN_DEST;
    int32_t rc = CcCopyStream(src, dst, mode, limit);
    if (std::fclose(dst) != 0 && rc == CC_OK)
        rc = CC_ERR_SHORT_WRITE;
    return rc;
}

int32_t CcCopyFileToStream(const char* srcPath, FILE* dst, int mode, uint64_t limit)
{
    return FileToStream(srcPath, dst, mode, limit, nullptr);
}

int32_t CcCopyFile(const char* srcPath, const char* dstPath, int mode, uint64_t limit)
{
    if (Empty(srcPath) || Empty(dstPath) || OpenMode(mode, false) == nullptr)
        return CC_ERR_BAD_ARGUMENT;
    return FromSourceFile(srcPath, mode,
                          [&](FILE* src) { return CcCopyStreamToFile(src, dstPath, mode, limit); });
}

int32_t CcCopyFileToStream(const char* srcPath, FILE* dst, int mode, const CcCopyGoOn& goOn)
{
    return FileToStream(srcPath, dst, mode, CC_COPY_NO_LIMIT, goOn ? &goOn : nullptr);
}

// Working buffers live on the stack: these helpers allocate nothing.
#include "ccpathtext.h"

#include <cstring>

#include "ccpath.h"
#include "ccstring.h"
#include "platpath.h"

namespace {

// The rewrite is done in place and one character for one, so the length never changes.
char* Slashes(char* path, char to)
{
    if (path == nullptr)
        return nullptr;
    for (char* p = path; *p; ++p)
        if (plat::IsSeparator(*p))
            *p = to;
    return path;
}

// Appends n bytes of text to buf (holding len bytes) when they fit with a
// terminator in size; false otherwise.
bool Put(char* buf, size_t& len, size_t size, const char* text, size_t n)
{
    // The >= keeps a byte for the terminator: with size 260 and len 250, nine more bytes fit and
    // ten are refused. A refusal leaves buf and len as they were.
    if (len + n >= size)
        return false;
    std::memcpy(buf + len, text, n);
    len += n;
    buf[len] = '\0';
    return true;
}

} // namespace

CcString& CcToForwardSlashes(CcString& path)
{
    path.ReplaceChars("\\", '/');
    return path;
}

char* CcToForwardSlashes(char* path)
{
    return Slashes(path, '/');
}

CcString& CcToBackSlashes(CcString& path)
{
    CcPath::NormalizeSeparators(path);
    return path;
}

char* CcToBackSlashes(char* path)
{
    return Slashes(path, '\\');
}

int CcCollapseBackslashes(char* dst, const char* src, size_t size)
{
    if (dst == nullptr || src == nullptr || *src == '\0' || size == 0)
        return 0;
    // The first pass only counts, so a result that does not fit is refused before dst is written.
    size_t needed = 0;
    // A backslash followed by another is skipped. "a", three backslashes and "b" count as 3, which
    // needs a size of at least 4. At the last character p[1] is the terminator, so the look ahead
    // stays inside src.
    for (const char* p = src; *p; ++p)
        if (!(p[0] == '\\' && p[1] == '\\'))
            ++needed;
    if (needed >= size)
        return 0;
    // Keeps the last backslash of each run, so dst may be src itself.
    size_t n = 0;
    for (const char* p = src; *p; ++p)
        if (!(p[0] == '\\' && p[1] == '\\'))
            dst[n++] = *p;
    dst[n] = '\0';
    return 1;
}

char* CcJoinPath(char* dir, const char* name, size_t size)
{
    if (dir == nullptr || name == nullptr)
        return nullptr;
    // dir is both input and output, so the join is built here and dir keeps its text on failure.
    char work[CC_MAX_PATH] = "";
    size_t len = 0;
    size_t dirLen = std::strlen(dir);
    // An empty dir gets no separator, which would turn a relative name into a rooted one. A dir
    // that already ends in a backslash gets a second one, which the collapse below removes.
    if (dirLen > 0 && !(Put(work, len, sizeof work, dir, dirLen) &&
                        Put(work, len, sizeof work, "\\", 1)))
        return nullptr;
    if (!Put(work, len, sizeof work, name, std::strlen(name)))
        return nullptr;
    // The collapse refuses an empty source, so an empty dir with an empty name gives null.
    return CcCollapseBackslashes(dir, work, size) ? dir : nullptr;
}

int CcAppendPath(CcString& dir, const char* name)
{
    char buf[CC_MAX_PATH];
    if (dir.CopyTo(buf, sizeof buf) != 0 || CcJoinPath(buf, name, sizeof buf) == nullptr)
        return -1;
    return dir.Assign(buf);
}

int CcNormalizePath(char* dst, const char* path, size_t size)
{
    // The two characters are tested in order, so path + 2 points at the terminator at the
    // furthest. The size test keeps size - 2 below from wrapping.
    if (dst == nullptr || path == nullptr || path[0] == '\0' || path[1] == '\0' || size <= 2)
        return 0;
    char rest[CC_MAX_PATH];
    // "C:\a\..\b" passes on "\a\..\b", gets "\b" and ends as "C:\b". "C:a" fails here, as its rest
    // has no leading backslash. The limit of size - 2 makes the later strcpy fit.
    if (!CcResolveDots(rest, path + 2, size - 2 < sizeof rest ? size - 2 : sizeof rest))
        return 0;
    // The drive and the rest are both held locally before dst is written, so dst may be path
    // itself.
    char drive[2] = {path[0], path[1]};
    std::memcpy(dst, drive, 2);
    std::strcpy(dst + 2, rest);
    return 1;
}

int CcResolveDots(char* dst, const char* path, size_t size)
{
    if (dst == nullptr || path == nullptr || path[0] != '\\' || size == 0)
        return 0;
    size_t pathLen = std::strlen(path);
    if (pathLen >= CC_MAX_PATH)
        return 0;
    char buf[CC_MAX_PATH];
    std::memcpy(buf, path, pathLen + 1);
    // A component takes at least two bytes with its separator.
    const char* parts[CC_MAX_PATH / 2 + 1];
    size_t count = 0;
    char* save = nullptr;   // our own tokenizer state: a caller's CcStrTok goes on
    // strtok_r returns no empty tokens, so runs of backslashes and a trailing one vanish here. It
    // cuts up buf, never the caller's path.
    for (char* t = strtok_r(buf, "\\", &save); t; t = strtok_r(nullptr, "\\", &save))
        parts[count++] = t;
    int pending = 0;
    // Going backwards lets each ".." wait in pending for the nearest kept component before it. In
    // "\a\b\..\..\c", c is kept, pending reaches 2, then b and a use it up, which leaves "\c".
    for (size_t i = count; i-- > 0;) {
        if (std::strcmp(parts[i], ".") == 0) {
            parts[i] = nullptr;
        } else if (std::strcmp(parts[i], "..") == 0) {
            parts[i] = nullptr;
            ++pending;
        } else if (pending > 0) {
            parts[i] = nullptr;
            --pending;
        }
    }
    char out[CC_MAX_PATH] = "";
    size_t len = 0;
    for (size_t i = 0; i < count; ++i)
        if (parts[i] && !(Put(out, len, sizeof out, "\\", 1) &&
                          Put(out, len, sizeof out, parts[i], std::strlen(parts[i]))))
            return 0;
    if (len == 0)
        Put(out, len, sizeof out, "\\", 1);
    if (len >= size)
        return 0;
    std::memcpy(dst, out, len + 1);
    return 1;
}

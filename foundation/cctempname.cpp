/*
 * Supplies the temporary directory and names made of a prefix and random characters.
 * CcTempFileName tests its candidates against the file system and retries when one is taken;
 * CcTempCandidateName returns its first one untested. Both leave the buffer untouched when they
 * fail.
 */
#include "cctempname.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platfile.h"
#include "platrandom.h"
#include "platsysdirs.h"

namespace {

constexpr int kTries = 64;
constexpr size_t kRandomChars = 12;   // 60 bits

bool Given(const char* text)
{
    return text != nullptr && *text != '\0';
}

bool IsDirectory(const std::string& path)
{
    plat::FileInfo info;
    return plat::Stat(path.c_str(), info) == 0 && info.isDir;
}

// CC_TEMP_PREFIX and random letters and digits; false when no randomness.
bool RandomName(std::string& out)
{
    // The 32 entries divide the 256 byte values evenly, so each character is equally likely;
    // another length would need a different mapping. Byte 42 gives index 10, 'a'.
    static const char kAlphabet[] = "0123456789abcdefghijklmnopqrstuv";
    unsigned char bytes[kRandomChars];
    if (plat::RandomBytes(bytes, sizeof bytes) != 0)
        return false;
    out = CC_TEMP_PREFIX;
    for (unsigned char b : bytes)
        out += kAlphabet[b % 32];
    return true;
}

} // namespace

size_t CcGetTempDir(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    buffer[0] = '\0';
    std::string dir = plat::TempDir();
    // Equality is too small as well, because of the NUL: 16 characters need size 17. A result of
    // at least the size thus means it did not fit.
    if (dir.size() >= size)
        return dir.size() + 1;
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return dir.size();
}

char* CcTempFileName(char* buffer, const char* dir, const char* subdir, size_t size)
{
    if (buffer == nullptr || size == 0)
        return nullptr;
    std::string where;
    // No separator is put between the two, so one of them must bring it.
    if (Given(dir) && Given(subdir))
        where = std::string(dir) + subdir;
    if (where.empty() || !IsDirectory(where))
        where = plat::TempDir();
    if (where.back() != '\\' && where.back() != '/')
        where += '\\';
    for (int i = 0; i < kTries; ++i) {
        std::string name;
        if (!RandomName(name))
            return nullptr;
        std::string path = where + name;
        plat::FileInfo info;
        // Success means the name is taken, even if only by a dangling link, so another is drawn.
        if (plat::LStat(path.c_str(), info) == 0)
            continue;
        // Only ENOENT shows that the name is free; another error ends the search. So does a path
        // that is too long, since every candidate has the same length.
        if (errno != ENOENT || path.size() >= size)
            return nullptr;
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return buffer;
    }
    return nullptr;
}

char* CcTempCandidateName(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return nullptr;
    std::string name;
    if (!RandomName(name))
        return nullptr;
    const std::string path = plat::TempDir() + name;
    if (path.size() >= size)
        return nullptr;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}

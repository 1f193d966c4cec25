#include "ccrotated.h"

#include <string>

#include "platfile.h"

FILE* CcOpenRotated(const char* path, const char* mode, uint64_t limit)
{
    if (path == nullptr || *path == '\0' || mode == nullptr || *mode == '\0')
        return nullptr;
    plat::FileInfo info;
    if (plat::Stat(path, info) == 0 && info.size > limit) {
        std::string old = std::string(path) + CC_ROTATED_SUFFIX;
        plat::Remove(old.c_str());
        if (plat::Rename(path, old.c_str()) != 0)
            return nullptr;
    }
    return plat::FOpen(path, mode);
}

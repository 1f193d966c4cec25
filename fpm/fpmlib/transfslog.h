// The source name of the file transaction's lines in the package manager's log.
#pragma once

#include "fpmconfig.h"

#define TRANSFS_LOG(...) FPMLog("transfs", __LINE__, __VA_ARGS__)

inline bool TransfsNoPath(const char* path)
{
    return path == nullptr || *path == '\0';
}

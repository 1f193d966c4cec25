/*
 * Converts between a path and a block of fixed-size fields, leaving the splitting and joining
 * rules to plat::SplitPath and plat::MakePath. Both directions empty their output first, so a null
 * input gives empty text.
 */
#include "ccsplitpath.h"

#include <cstring>

#include "ccbounded.h"
#include "ccpathtext.h"
#include "platpath.h"

void CcSplitPath(const char* path, CcSplitPathBlock* block)
{
    if (block == nullptr)
        return;
    std::memset(block, 0, sizeof *block);
    if (path == nullptr)
        return;
    plat::PathParts parts = plat::SplitPath(path);
    // For "C:\dir\a.txt" the fields get "C:", "\dir\", "a" and ".txt".
    CopyBounded(block->drive, parts.drive.c_str(), parts.drive.size(), sizeof block->drive);
    CopyBounded(block->directory, parts.dir.c_str(), parts.dir.size(), sizeof block->directory);
    CopyBounded(block->baseName, parts.name.c_str(), parts.name.size(), sizeof block->baseName);
    CopyBounded(block->extension, parts.ext.c_str(), parts.ext.size(), sizeof block->extension);
}

void CcMakePath(char* dst, const CcSplitPathBlock* block)
{
    if (dst == nullptr)
        return;
    dst[0] = '\0';
    if (block == nullptr)
        return;
    plat::PathParts parts;
    // strnlen stops at the field's size, so a field filled to its last byte without a NUL is not
    // read past its end.
    parts.drive.assign(block->drive, strnlen(block->drive, sizeof block->drive));
    parts.dir.assign(block->directory, strnlen(block->directory, sizeof block->directory));
    parts.name.assign(block->baseName, strnlen(block->baseName, sizeof block->baseName));
    parts.ext.assign(block->extension, strnlen(block->extension, sizeof block->extension));
    std::string path = plat::MakePath(parts);
    CopyBounded(dst, path.c_str(), path.size(), CC_MAX_PATH);
}

// Splitting a path into drive, directory, base name and extension, and
// building one from those parts, by the C runtime's _splitpath rules.
#pragma once

struct CcSplitPathBlock {
    char drive[3];       // "X:" or empty
    char directory[256]; // through the last '\' or '/'
    char baseName[256];
    char extension[256]; // from the last '.' of the name, the dot included
};

// Zeroes the block, then fills it (nothing more for a null path). Parts
// longer than their fields are cut.
void CcSplitPath(const char* path, CcSplitPathBlock* block);
// Empties dst (CC_MAX_PATH bytes), then writes the drive with its ':', the
// directory with a '\' added unless it ends in a separator, the base name,
// and the extension with a '.' added unless it has one; cut to fit.
void CcMakePath(char* dst, const CcSplitPathBlock* block);

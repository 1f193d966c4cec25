/*
 * Turns a failed condition into a Qt warning and passes it back, so callers can bail out on it.
 */
#include "installassert.h"

#include <QtGlobal>

#include <cstring>

int InstallAssert(int ok, const char* text, const char* file, int line)
{
    if (!ok) {
        // The source is named without its directory and extension.
        const char* base = std::strrchr(file, '/');
        base = base ? base + 1 : file;
        const char* dot = std::strrchr(base, '.');
        // The precision for "%.*s", which must be an int: "dir/filetree.cpp" gives 8, printing
        // "filetree"; without a dot the whole name is printed.
        int length = dot ? static_cast<int>(dot - base) : static_cast<int>(std::strlen(base));
        qWarning("ASSERT: \"%s\" in %.*s (%d)", text, length, base, line);
    }
    return ok;
}

#include "ccstrerror.h"

#include <cstring>

#include "ccbounded.h"

char* CcStrError(int error, char* buffer, size_t size)
{
    if (buffer == nullptr || size < 80)
        return nullptr;
    std::memset(buffer, 0, size);
    char text[256];
    // The GNU strerror_r: the text may be a static one instead of ours.
    const char* message = strerror_r(error, text, sizeof text);
    return CopyBounded(buffer, message, std::strlen(message), size);
}

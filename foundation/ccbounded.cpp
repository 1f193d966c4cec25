#include "ccbounded.h"

#include <cstring>

char* CopyBounded(char* dst, const char* src, size_t count, size_t size)
{
    if (dst == nullptr || src == nullptr || size == 0)
        return nullptr;
    const size_t n = count < size - 1 ? count : size - 1;
    strncpy(dst, src, n);
    dst[n] = '\0';
    return dst;
}

char* AppendBounded(char* buf, const char* text, size_t count, size_t size)
{
    if (buf == nullptr || text == nullptr || size == 0)
        return nullptr;
    // A buffer without a terminator inside its size counts as full.
    size_t used = strnlen(buf, size);
    if (used >= size) {
        buf[size - 1] = '\0';
        return buf;
    }
    size_t room = size - 1 - used;
    if (count < room)
        room = count;
    const size_t n = strnlen(text, room);
    memmove(buf + used, text, n);
    buf[used + n] = '\0';
    return buf;
}

char* AppendBounded(char* buf, const char* text, size_t size)
{
    return AppendBounded(buf, text, static_cast<size_t>(-1), size);
}

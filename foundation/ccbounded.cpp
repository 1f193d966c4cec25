/*
 * Copies, appends and formats into buffers whose size includes the terminator. Formatting first
 * builds the text in a CcString and then goes through CopyBounded, so a failed or oversized result
 * still leaves a terminated buffer.
 */
#include "ccbounded.h"

#include "ccformat.h"
#include "ccstring.h"

#include <climits>
#include <cstring>

char* CopyBounded(char* dst, const char* src, size_t count, size_t size)
{
    if (dst == nullptr || src == nullptr || size == 0)
        return nullptr;
    // Size 0 was refused above, so size - 1 cannot wrap. Count 10 with size 4 copies 3 bytes.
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
    // With size 8 and "abcde" in the buffer, room is 2 and "xyz" adds "xy". strnlen reads no
    // further than room, so the text needs no terminator within it.
    const size_t n = strnlen(text, room);
    memmove(buf + used, text, n);
    buf[used + n] = '\0';
    return buf;
}

char* AppendBounded(char* buf, const char* text, size_t size)
{
    return AppendBounded(buf, text, static_cast<size_t>(-1), size);
}

int32_t FormatToBufferV(char* buf, size_t size, const char* format, va_list args)
{
    if (buf == nullptr || format == nullptr || size == 0)
        return -1;
    // The engine fails once it reaches the limit, so a text of size-1 bytes
    // is the longest that comes back whole.
    const int32_t limit = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
    CcString text;
    const int32_t n = CcFormatV(&text, limit, format, args);
    // Copied before the result is checked, so the caller gets the prefix even when -1 follows.
    CopyBounded(buf, text.GetBuffer(), text.Length(), size);
    if (n < 0 || static_cast<size_t>(n) >= size)
        return -1;
    return n;
}

int32_t FormatToBuffer(char* buf, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t n = FormatToBufferV(buf, size, format, args);
    va_end(args);
    return n;
}

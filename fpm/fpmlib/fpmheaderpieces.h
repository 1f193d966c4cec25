// The piece rules of a header text, shared by its readers: lines are taken
// in pieces of at most 1023 bytes; a piece starting ";DSASIG:" is dropped; a
// piece starting with a closing tag ends the header.
#pragma once

#include <cstddef>
#include <cstring>

// One piece: 1023 bytes and the terminating zero, as a line read gives them.
constexpr size_t kPieceSize = 1024;

inline bool StartsWith(const char* piece, size_t n, const char* prefix)
{
    const size_t p = strlen(prefix);
    return n >= p && memcmp(piece, prefix, p) == 0;
}

inline bool IsSignatureLine(const char* piece, size_t n)
{
    return StartsWith(piece, n, ";DSASIG:");
}

inline bool IsClosingLine(const char* piece, size_t n)
{
    return StartsWith(piece, n, "</FPMHeader>") || StartsWith(piece, n, "</FPMHeaderSet>")
        || StartsWith(piece, n, "</FPMBundle>");
}

// The length of the piece at text (avail bytes there): up to and including
// the next line feed, at most kPieceSize - 1 bytes.
inline size_t PieceLength(const char* text, size_t avail)
{
    const size_t room = avail < kPieceSize - 1 ? avail : kPieceSize - 1;
    const void* feed = memchr(text, '\n', room);
    return feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - text) + 1 : room;
}

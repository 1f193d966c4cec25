// Byte order and block buffering that SHA-1 and MD5 share. Words are built
// with shifts, so the results do not depend on the host's byte order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace digest {

inline uint32_t Rotl32(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

inline uint32_t LoadBE32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

inline uint32_t LoadLE32(const unsigned char* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline void StoreBE32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

inline void StoreLE32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// The pending part of a 64-byte block, kept as 16 words in the algorithm's
// byte order, and the message length in bits as two words, low word first.
struct BlockBuffer {
    uint32_t bits[2];
    uint32_t words[16];
    int count;
};

inline void ClearBlock(BlockBuffer& b)
{
    b.bits[0] = b.bits[1] = 0;
    for (uint32_t& w : b.words)
        w = 0;
    b.count = 0;
}

inline void AddBitLength(BlockBuffer& b, size_t bytes)
{
    const uint64_t total = ((uint64_t{b.bits[1]} << 32) | b.bits[0]) + (uint64_t{bytes} << 3);
    b.bits[0] = static_cast<uint32_t>(total);
    b.bits[1] = static_cast<uint32_t>(total >> 32);
}

// Places one byte at the next free position; a word is cleared as its first
// byte arrives, so the bytes after the last one are always zero.
template <bool BigEndian>
inline void PutByte(BlockBuffer& b, unsigned char byte)
{
    const int i = b.count++;
    const int shift = BigEndian ? 24 - 8 * (i & 3) : 8 * (i & 3);
    uint32_t& w = b.words[i >> 2];
    if ((i & 3) == 0)
        w = 0;
    w |= uint32_t{byte} << shift;
}

// Takes bytes into the buffer until it is full or the data ends; calls
// compress (and empties the buffer) when it is full. Returns the bytes used.
template <bool BigEndian, typename Compress>
inline size_t FillBlock(BlockBuffer& b, const unsigned char* data, size_t len, Compress compress)
{
    size_t used = 0;
    while (used < len && b.count < 64)
        PutByte<BigEndian>(b, data[used++]);
    if (b.count == 64) {
        compress();
        b.count = 0;
    }
    return used;
}

// The final padding of both standards: a 1 bit, zeros up to 56 bytes modulo
// 64, then the 64-bit length in the algorithm's byte order.
template <bool BigEndian, typename Compress>
inline void PadBlock(BlockBuffer& b, Compress compress)
{
    const uint32_t low = b.bits[0];
    const uint32_t high = b.bits[1];
    PutByte<BigEndian>(b, 0x80);
    if (b.count > 56) {
        for (int i = (b.count + 3) >> 2; i < 16; ++i)
            b.words[i] = 0;
        compress();
        b.count = 0;
    }
    for (int i = (b.count + 3) >> 2; i < 14; ++i)
        b.words[i] = 0;
    b.words[14] = BigEndian ? high : low;
    b.words[15] = BigEndian ? low : high;
    compress();
    b.count = 0;
}

} // namespace digest

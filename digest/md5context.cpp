/*
 * Computes MD5 digests over data that arrives in pieces of any length. Call Md5Init first, then
 * Md5Update as often as needed, then Md5Final once. Bytes that do not fill a 64-byte block wait in
 * the context's buffer, while whole blocks are read straight from the caller's data; both paths
 * end in CompressWords, which updates the four state words.
 */
#include "md5context.h"

using namespace digest;

namespace {

// floor(abs(sin(i + 1)) * 2^32) for i = 0..63.
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation amounts, four per round.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Each step mixes one message word into a, then moves the four variables on by one place. The
// index k visits all 16 words once per round, in a different order each time: round 1 starts 1, 6,
// 11 (i = 16 gives 81 & 15 = 1), round 2 starts 5, 8, 11 and round 3 starts 0, 7, 14.
void CompressWords(uint32_t st[4], const uint32_t x[16])
{
    uint32_t a = st[0], b = st[1], c = st[2], d = st[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i >> 4;
        uint32_t f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            k = (5 * i + 1) & 15;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) & 15;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) & 15;
            break;
        }
        const uint32_t temp = d;
        d = c;
        c = b;
        b = b + Rotl32(a + f + kSine[i] + x[k], kShift[round][i & 3]);
        a = temp;
    }
    // Adding to the old state, not replacing it, chains each block to those before it.
    st[0] += a;
    st[1] += b;
    st[2] += c;
    st[3] += d;
}

} // namespace

void Md5Init(Md5Context* ctx)
{
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
    ClearBlock(ctx->block);
}

void Md5Compress(Md5Context* ctx)
{
    CompressWords(ctx->state, ctx->block.words);
}

void Md5CompressBlocks(Md5Context* ctx, const unsigned char* data, size_t count)
{
    uint32_t x[16];
    for (; count > 0; --count, data += 64) {
        for (int i = 0; i < 16; ++i)
            x[i] = LoadLE32(data + 4 * i);
        CompressWords(ctx->state, x);
    }
}

void Md5Transform(Md5Context* ctx, const unsigned char block[64])
{
    Md5CompressBlocks(ctx, block, 1);
}

void Md5Update(Md5Context* ctx, const unsigned char* data, size_t len)
{
    BlockBuffer& b = ctx->block;
    AddBitLength(b, len);
    auto compress = [ctx] { Md5Compress(ctx); };
    // A partly filled block is topped up first so that bytes stay in order. With 60 pending and
    // 100 new, 4 complete the block, 64 go directly and 32 stay buffered. If the block is still
    // not full, len is now 0 and the steps below do nothing.
    if (b.count > 0) {
        const size_t used = FillBlock<false>(b, data, len, compress);
        data += used;
        len -= used;
    }
    // Whole blocks are little-endian words already: no copy into the buffer.
    Md5CompressBlocks(ctx, data, len / 64);
    data += len - len % 64;
    FillBlock<false>(b, data, len % 64, compress);
}

void Md5Final(Md5Context* ctx, unsigned char out[16])
{
    PadBlock<false>(ctx->block, [ctx] { Md5Compress(ctx); });
    for (int i = 0; i < 4; ++i)
        StoreLE32(out + 4 * i, ctx->state[i]);
}

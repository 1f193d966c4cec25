#include "sha1context.h"

#include "sha1x86.h"

using namespace digest;

namespace {

// One of the 80 steps, everything known at compile time: the schedule runs
// in a 16-word window over w, and the working variables are renamed rather
// than moved (the caller passes them rotated by one place each step).
template <int T>
[[gnu::always_inline]] inline void Step(uint32_t a, uint32_t& b, uint32_t c, uint32_t d, uint32_t& e,
                                        uint32_t w[16])
{
    uint32_t x;
    if constexpr (T < 16) {
        x = w[T];
    } else {
        x = Rotl32(w[(T + 13) & 15] ^ w[(T + 8) & 15] ^ w[(T + 2) & 15] ^ w[T & 15], 1);
        w[T & 15] = x;
    }
    uint32_t f;
    uint32_t k;
    if constexpr (T < 20) {
        f = d ^ (b & (c ^ d));          // (b & c) | (~b & d)
        k = 0x5a827999;
    } else if constexpr (T < 40) {
        f = b ^ c ^ d;
        k = 0x6ed9eba1;
    } else if constexpr (T < 60) {
        f = (b & c) | (d & (b | c));    // (b & c) | (b & d) | (c & d)
        k = 0x8f1bbcdc;
    } else {
        f = b ^ c ^ d;
        k = 0xca62c1d6;
    }
    e += Rotl32(a, 5) + f + k + x;
    b = Rotl32(b, 30);
}

template <int T>
[[gnu::always_inline]] inline void Steps(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e,
                                         uint32_t w[16])
{
    Step<T>(a, b, c, d, e, w);
    if constexpr (T + 1 < 80)
        Steps<T + 1>(e, a, b, c, d, w);
}

void CompressWords(uint32_t h[5], uint32_t w[16])
{
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    // 80 steps rotate the names 80 times, a multiple of five: each variable
    // ends where it started.
    Steps<0>(a, b, c, d, e, w);
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

} // namespace

void Sha1Init(Sha1Context* ctx)
{
    ctx->h[0] = 0x67452301;
    ctx->h[1] = 0xefcdab89;
    ctx->h[2] = 0x98badcfe;
    ctx->h[3] = 0x10325476;
    ctx->h[4] = 0xc3d2e1f0;
    ClearBlock(ctx->block);
}

void Sha1Compress(Sha1Context* ctx)
{
    CompressWords(ctx->h, ctx->block.words);
}

void Sha1Transform(Sha1Context* ctx, const unsigned char block[64])
{
    uint32_t w[16];
    for (int i = 0; i < 16; ++i)
        w[i] = LoadBE32(block + 4 * i);
    CompressWords(ctx->h, w);
}

void Sha1Update(Sha1Context* ctx, const unsigned char* data, size_t len)
{
    BlockBuffer& b = ctx->block;
    AddBitLength(b, len);
    auto compress = [ctx] { Sha1Compress(ctx); };
    if (b.count > 0) {
        const size_t used = FillBlock<true>(b, data, len, compress);
        data += used;
        len -= used;
    }
    // Whole blocks: on the SHA extensions straight from the data, else
    // through the word buffer in big-endian order.
    if (len >= 64 && Sha1HasShaExtensions()) {
        const size_t blocks = len / 64;
        Sha1BlocksShaExtensions(ctx->h, data, blocks);
        data += blocks * 64;
        len -= blocks * 64;
    }
    for (; len >= 64; data += 64, len -= 64) {
        for (int i = 0; i < 16; ++i)
            b.words[i] = LoadBE32(data + 4 * i);
        Sha1Compress(ctx);
    }
    FillBlock<true>(b, data, len, compress);
}

void Sha1Final(Sha1Context* ctx, unsigned char out[20])
{
    PadBlock<true>(ctx->block, [ctx] { Sha1Compress(ctx); });
    for (int i = 0; i < 5; ++i)
        StoreBE32(out + 4 * i, ctx->h[i]);
}

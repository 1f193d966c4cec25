#include "sha1context.h"

using namespace digest;

namespace {

// The message schedule runs in a 16-word window over w.
inline uint32_t Schedule(uint32_t w[16], int t)
{
    const uint32_t x = w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15];
    return w[t & 15] = Rotl32(x, 1);
}

// One round in the form that renames the working variables instead of
// moving them: the caller passes them rotated by one place each round.
template <int Kind>
inline void Round(uint32_t a, uint32_t& b, uint32_t c, uint32_t d, uint32_t& e, uint32_t w)
{
    uint32_t f, k;
    if (Kind == 0) {
        f = (b & c) | (~b & d);
        k = 0x5a827999;
    } else if (Kind == 1) {
        f = b ^ c ^ d;
        k = 0x6ed9eba1;
    } else if (Kind == 2) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8f1bbcdc;
    } else {
        f = b ^ c ^ d;
        k = 0xca62c1d6;
    }
    e += Rotl32(a, 5) + f + k + w;
    b = Rotl32(b, 30);
}

// Five rounds from t on, after which the variables are back in their places.
template <int Kind>
inline void FiveRounds(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e,
                       uint32_t w[16], int t)
{
    auto word = [w](int i) { return i < 16 ? w[i] : Schedule(w, i); };
    Round<Kind>(a, b, c, d, e, word(t));
    Round<Kind>(e, a, b, c, d, word(t + 1));
    Round<Kind>(d, e, a, b, c, word(t + 2));
    Round<Kind>(c, d, e, a, b, word(t + 3));
    Round<Kind>(b, c, d, e, a, word(t + 4));
}

void CompressWords(uint32_t h[5], uint32_t w[16])
{
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 20; t += 5)
        FiveRounds<0>(a, b, c, d, e, w, t);
    for (int t = 20; t < 40; t += 5)
        FiveRounds<1>(a, b, c, d, e, w, t);
    for (int t = 40; t < 60; t += 5)
        FiveRounds<2>(a, b, c, d, e, w, t);
    for (int t = 60; t < 80; t += 5)
        FiveRounds<3>(a, b, c, d, e, w, t);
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
    // Whole blocks go through the word buffer in big-endian order.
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

#include "sha1x86.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

namespace {

bool AskProcessor()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0)
        return false;
    const bool ssse3 = (c & (1u << 9)) != 0;
    const bool sse41 = (c & (1u << 19)) != 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0)
        return false;
    const bool sha = (b & (1u << 29)) != 0;
    return ssse3 && sse41 && sha;
}

#define KVQ_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// The message words of group g (rounds 4g to 4g+3) from the four groups
// before it: w[t] = rotl1(w[t-3] ^ w[t-8] ^ w[t-14] ^ w[t-16]).
KVQ_SHA_TARGET inline __m128i NextWords(__m128i w4, __m128i w3, __m128i w2, __m128i w1)
{
    return _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(w4, w3), w2), w1);
}

// Twenty groups of four rounds; each group's function is a constant of the
// instruction. abcd holds a in its top lane, e0 the e of the group.
template <int Function>
KVQ_SHA_TARGET inline void Groups(int first, __m128i (&w)[4], __m128i& abcd, __m128i& previous)
{
    for (int g = first; g < first + 5; ++g) {
        if (g >= 4)
            w[g & 3] = NextWords(w[g & 3], w[(g + 1) & 3], w[(g + 2) & 3], w[(g + 3) & 3]);
        const __m128i e = g == 0 ? _mm_add_epi32(previous, w[0]) : _mm_sha1nexte_epu32(previous, w[g & 3]);
        previous = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e, Function);
    }
}

} // namespace

bool Sha1HasShaExtensions()
{
    static const bool has = AskProcessor();
    return has;
}

KVQ_SHA_TARGET void Sha1BlocksShaExtensions(uint32_t h[5], const unsigned char* data, size_t count)
{
    // Big-endian words, the first one in the top lane.
    const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0x1B);
    __m128i e = _mm_set_epi32(static_cast<int>(h[4]), 0, 0, 0);
    for (; count > 0; --count, data += 64) {
        const __m128i savedAbcd = abcd;
        const __m128i savedE = e;
        __m128i w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), order);
        // Group 0 adds e to its words; each later group takes the e that
        // the group before last leaves (the rotated a of its input).
        __m128i previous = e;
        Groups<0>(0, w, abcd, previous);
        Groups<1>(5, w, abcd, previous);
        Groups<2>(10, w, abcd, previous);
        Groups<3>(15, w, abcd, previous);
        e = _mm_sha1nexte_epu32(previous, savedE);
        abcd = _mm_add_epi32(abcd, savedAbcd);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_shuffle_epi32(abcd, 0x1B));
    h[4] = static_cast<uint32_t>(_mm_extract_epi32(e, 3));
}

#else

bool Sha1HasShaExtensions()
{
    return false;
}

void Sha1BlocksShaExtensions(uint32_t*, const unsigned char*, size_t) {}

#endif

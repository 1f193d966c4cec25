/*
 * Checks the SHA-1 and MD5 code at two levels. Digest() sends data through the incremental classes
 * in pieces of chosen sizes, and the hex text is compared with published values or with the digest
 * of the same data given whole. Further down, the block functions are called directly and their
 * chaining values compared, including those of the SHA processor extensions where present. Most
 * cases sit around the 64-byte block, where buffering and padding change course.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "digestversion.h"
#include "md5context.h"
#include "md5digest.h"
#include "sha1context.h"
#include "sha1digest.h"
#include "sha1x86.h"

namespace {

enum class Algo { Sha1, Md5 };

// The pointer is valid only while the string lives and is not changed.
const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Digest of data given in pieces of the given sizes, the last size repeated.
std::string Digest(Algo algo, const std::string& data, const std::vector<size_t>& pieces)
{
    SHA1Digest sha1;
    MD5Digest md5;
    size_t at = 0;
    // Empty data makes no Update call at all, so its digest comes from Final alone.
    for (size_t i = 0; at < data.size(); ++i) {
        // No sizes means one piece with everything. The index stops at the last size, which must
        // not be zero or the loop would never advance. For example {3, 61, 64, 1} on 300 bytes
        // gives 3, 61 and 64, then 172 single bytes.
        const size_t want = pieces.empty() ? data.size() : pieces[std::min(i, pieces.size() - 1)];
        const size_t n = std::min(want, data.size() - at);
        if (algo == Algo::Sha1)
            sha1.Update(Bytes(data) + at, static_cast<int>(n));
        else
            md5.Update(Bytes(data) + at, static_cast<int>(n));
        at += n;
    }
    CcString text = algo == Algo::Sha1 ? sha1.Final() : md5.Final();
    return text.GetBuffer();
}

// The message is text repeated the given number of times: "1234567890" with 8 is 80 bytes.
struct Vector {
    Algo algo;
    const char* text;
    size_t repeat;
    const char* expected;
};

void PrintTo(const Vector& v, std::ostream* os)
{
    *os << (v.algo == Algo::Sha1 ? "SHA-1 " : "MD5 ") << v.repeat << " x \"" << v.text << "\"";
}

std::string Message(const Vector& v)
{
    std::string m;
    for (size_t i = 0; i < v.repeat; ++i)
        m += v.text;
    return m;
}

class PublishedVector : public ::testing::TestWithParam<Vector> {};

TEST_P(PublishedVector, MatchesAtOnceAndInPieces)
{
    const Vector& v = GetParam();
    const std::string m = Message(v);
    EXPECT_EQ(Digest(v.algo, m, {}), v.expected);
    // Sizes around the 64-byte block: 63 stops one byte short, 65 carries one byte over, and 256
    // brings four whole blocks in one call.
    for (size_t piece : {1, 63, 64, 65, 256}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        EXPECT_EQ(Digest(v.algo, m, {piece}), v.expected);
    }
}

// FIPS 180 and RFC 1321 test messages, and the lengths either side of the
// padding boundaries (55 bytes still fit the length in the last block, 56 do
// not) and of a whole block.
INSTANTIATE_TEST_SUITE_P(
    Table, PublishedVector,
    ::testing::Values(
        Vector{Algo::Sha1, "", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        Vector{Algo::Sha1, "abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        Vector{Algo::Sha1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
               "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        Vector{Algo::Sha1, "a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        Vector{Algo::Sha1, "a", 55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        Vector{Algo::Sha1, "a", 56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        Vector{Algo::Sha1, "a", 63, "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        Vector{Algo::Sha1, "a", 64, "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        Vector{Algo::Sha1, "a", 65, "11655326c708d70319be2610e8a57d9a5b959d3b"},
        Vector{Algo::Sha1, "a", 119, "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
        Vector{Algo::Sha1, "a", 120, "f34c1488385346a55709ba056ddd08280dd4c6d6"},
        Vector{Algo::Md5, "", 1, "d41d8cd98f00b204e9800998ecf8427e"},
        Vector{Algo::Md5, "a", 1, "0cc175b9c0f1b6a831c399e269772661"},
        Vector{Algo::Md5, "abc", 1, "900150983cd24fb0d6963f7d28e17f72"},
        Vector{Algo::Md5, "message digest", 1, "f96b697d7cb7938d525a2f31aaf161d0"},
        Vector{Algo::Md5, "abcdefghijklmnopqrstuvwxyz", 1, "c3fcd3d76192e4007dfb496cca67e13b"},
        Vector{Algo::Md5, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 1,
               "d174ab98d277d9f5a5611c2c9f419d9f"},
        Vector{Algo::Md5, "1234567890", 8, "57edf4a22be3c955ac49da2e2107b67a"},
        Vector{Algo::Md5, "a", 1000000, "7707d6ae4e027c70eea2a935c2296f21"},
        Vector{Algo::Md5, "a", 55, "ef1772b6dff9a122358552954ad0df65"},
        Vector{Algo::Md5, "a", 56, "3b0c8ac703f828b04c6c197006d17218"},
        Vector{Algo::Md5, "a", 63, "b06521f39153d618550606be297466d5"},
        Vector{Algo::Md5, "a", 64, "014842d480b571495a4a0363793f7367"},
        Vector{Algo::Md5, "a", 65, "c743a45e0d2e6a95cb859adae0248435"}));

// Distinct bytes, so that a byte put in the wrong place of a buffered word
// changes the digest.
std::string Varied(size_t n)
{
    std::string s(n, '\0');
    // As 131 is odd, 256 successive values are all different before the pattern repeats. It starts
    // 7, 138, 13, the third being 269 cut to its low eight bits.
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + 7) & 0xff);
    return s;
}

TEST(Digest, PiecesOfAnySizeGiveTheDigestOfTheWhole)
{
    // The mixed sizes change the buffer's fill level between calls. In {127, 129} the first piece
    // leaves 63 bytes over, and the second supplies the missing byte and exactly two blocks more.
    const std::vector<std::vector<size_t>> pieceSizes = {
        {1}, {63}, {64}, {65}, {256}, {3, 61, 64, 1}, {70, 5}, {127, 129}};
    for (Algo algo : {Algo::Sha1, Algo::Md5}) {
        for (size_t len : {0, 1, 55, 56, 57, 63, 64, 65, 127, 128, 129, 300, 1000}) {
            const std::string data = Varied(len);
            const std::string whole = Digest(algo, data, {});
            for (const auto& pieces : pieceSizes) {
                SCOPED_TRACE(std::to_string(len) + " bytes, first piece " + std::to_string(pieces[0]));
                EXPECT_EQ(Digest(algo, data, pieces), whole);
            }
        }
    }
}

TEST(Digest, IgnoresNullDataAndNegativeLengths)
{
    const std::string data = Varied(100);
    SHA1Digest sha1;
    MD5Digest md5;
    // 70 bytes are one block and 6 more, so the ignored calls that follow meet a partly filled
    // buffer and must leave it as it is.
    sha1.Update(Bytes(data), 70);
    md5.Update(Bytes(data), 70);
    for (auto [p, n] : {std::pair<const unsigned char*, int>{nullptr, 5}, {Bytes(data), -1},
                        {Bytes(data), 0}, {nullptr, -7}}) {
        sha1.Update(p, n);
        md5.Update(p, n);
    }
    // Completes the 100 bytes. Had an ignored call altered the buffer or the counted length, the
    // digests would differ from those of the whole data.
    sha1.Update(Bytes(data) + 70, 30);
    md5.Update(Bytes(data) + 70, 30);
    EXPECT_STREQ(sha1.Final().GetBuffer(), Digest(Algo::Sha1, data, {}).c_str());
    EXPECT_STREQ(md5.Final().GetBuffer(), Digest(Algo::Md5, data, {}).c_str());
}

// "abc" padded by hand into one block, as the standards lay it out.
void PaddedAbc(unsigned char block[64], bool bigEndianLength)
{
    for (int i = 0; i < 64; ++i)
        block[i] = 0;
    block[0] = 'a';
    block[1] = 'b';
    block[2] = 'c';
    // The single one bit that ends the message, followed by zeros up to the length.
    block[3] = 0x80;
    // The length is the last 8 bytes of the block, and 3 bytes are 24 bits. SHA-1 stores it with
    // the high byte first, which puts 24 at index 63, while MD5 stores the low byte first, at
    // index 56.
    block[bigEndianLength ? 63 : 56] = 24;  // bits
}

TEST(Digest, TransformCompressesOneRawBlock)
{
    unsigned char block[64];
    PaddedAbc(block, true);
    Sha1Context sha1;
    Sha1Init(&sha1);
    Sha1Transform(&sha1, block);
    // The published digest of "abc" as five words, high byte first. One padded block is the whole
    // message, so a single transform must reach it.
    const uint32_t sha1Abc[5] = {0xa9993e36, 0x4706816a, 0xba3e2571, 0x7850c26c, 0x9cd0d89d};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sha1.h[i], sha1Abc[i]) << i;
    // The raw transform works on the given block and leaves nothing counted in the context's own
    // buffer.
    EXPECT_EQ(sha1.block.count, 0);

    PaddedAbc(block, false);
    Md5Context md5;
    Md5Init(&md5);
    Md5Transform(&md5, block);
    // MD5 words are written low byte first, so 0x98500190 is the 90015098 that starts the digest
    // text of "abc".
    const uint32_t md5Abc[4] = {0x98500190, 0xb04fd23c, 0x7d3f96d6, 0x727fe128};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(md5.state[i], md5Abc[i]) << i;
}

TEST(Digest, VersionFillsTheLastFourWords)
{
    // The first word must come back as it was given, and only the four after it are filled. A null
    // record is refused with -1.
    int32_t record[5] = {20, 0, 0, 0, 0};
    EXPECT_EQ(DigestGetVersion(record), 0);
    EXPECT_EQ(std::vector<int32_t>(record, record + 5), (std::vector<int32_t>{20, 1, 2, 1696, 2}));
    EXPECT_EQ(DigestGetVersion(nullptr), -1);
}

} // namespace

// Where the processor has the SHA extensions, whole blocks take them: they
// leave the chaining values the portable steps leave, block after block.
TEST(Digest, ShaExtensionsAgreeWithThePortableSteps)
{
    // Running these instructions on a processor without them would fault, so the test is skipped
    // there.
    if (!Sha1HasShaExtensions())
        GTEST_SKIP() << "no SHA extensions on this processor";
    const std::string data = Varied(64 * 9);
    // Nine counts, so that carrying the chaining values from one block to the next is tested and
    // not just a single block.
    for (size_t blocks = 1; blocks <= 9; ++blocks) {
        Sha1Context portable;
        Sha1Init(&portable);
        for (size_t i = 0; i < blocks; ++i)
            Sha1Transform(&portable, Bytes(data) + 64 * i);
        Sha1Context extended;
        Sha1Init(&extended);
        // Takes only the five chaining words and whole blocks, without padding or buffering, so
        // the portable side calls the transform once for each block.
        Sha1BlocksShaExtensions(extended.h, Bytes(data), blocks);
        SCOPED_TRACE(std::to_string(blocks) + " blocks");
        EXPECT_TRUE(std::equal(portable.h, portable.h + 5, extended.h));
    }
}

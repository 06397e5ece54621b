/*
 * Checks the MD5 class against published digests and the conversion between digest bytes and hex
 * text. Each input of the suite is fed in pieces of several sizes, since the class buffers partial
 * blocks between Update calls. A context needs Init before its first Update and stays usable after
 * a digest was taken from it. Refused calls must leave the running state or the output unchanged.
 */
#include "lib/hash/Md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace talvenia::lib {

namespace {

struct Vector {
    const char* input;
    const char* digest;
};

// The RFC 1321 test suite.
const Vector kSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

std::string HashInPieces(const std::string& s, std::size_t piece) {
    CMD5 md5;
    md5.Init();
    // The last piece may be shorter. For an empty string the loop does not run, and the digest is
    // that of no data.
    for (std::size_t i = 0; i < s.size(); i += piece)
        EXPECT_TRUE(md5.Update(s.data() + i, std::min(piece, s.size() - i)));
    // The text becomes a std::string here, before the local md5 object is destroyed.
    return md5.GetHexDigest();
}

TEST(Md5, Rfc1321SuiteAtOnceAndInPieces) {
    for (const auto& v : kSuite) {
        // MD5 works on blocks of 64 bytes. 63, 64 and 65 end a piece just before, on and just
        // after a block border, 1 fills the buffer byte by byte, and 1000 passes each input in one
        // call.
        for (std::size_t piece : {std::size_t{1000}, std::size_t{1}, std::size_t{63},
                                  std::size_t{64}, std::size_t{65}}) {
            EXPECT_EQ(HashInPieces(v.input, piece), v.digest) << v.input << " piece " << piece;
        }
    }
}

TEST(Md5, LongInputCrossesManyBlocks) {
    // One million 'a' (a well-known vector beyond the RFC suite).
    const std::string s(1000000, 'a');
    // 4093 is no multiple of 64, so the pieces end at changing places within a block: 244 full
    // pieces and a last one of 1308 bytes.
    EXPECT_EQ(HashInPieces(s, 4093), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Md5, DigestDoesNotEndTheContext) {
    CMD5 md5;
    md5.Init();
    md5.Update("ab", 2);
    // Finishing the digest must work without changing the running state, otherwise "c" could not
    // be added to give the digest of "abc" below.
    EXPECT_STREQ(md5.GetHexDigest(), "187ef4436122d1cc2f40dc2b92f0eba0");
    md5.Update("c", 1);
    EXPECT_STREQ(md5.GetHexDigest(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, UpdateRefusals) {
    CMD5 md5;
    md5.Init();
    EXPECT_FALSE(md5.Update(nullptr, 1));
    const char big = 'x';
    // A count that would carry the 32-bit total over is refused and adds nothing.
    md5.Update("abc", 3);
    // 3 + 0xFFFFFFFF does not fit in 32 bits. The refusal has to come before any data is read, as
    // big is a single byte.
    EXPECT_FALSE(md5.Update(&big, 0xFFFFFFFFu));
    EXPECT_STREQ(md5.GetHexDigest(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, HexConversions) {
    std::uint8_t digest[16];
    ASSERT_EQ(Md5HexToDigest(digest, "900150983cd24fb0d6963f7d28e17f72"), S_OK);
    std::uint8_t upper[16];
    ASSERT_EQ(Md5HexToDigest(upper, "900150983CD24FB0D6963F7D28E17F72"), S_OK);
    EXPECT_EQ(std::memcmp(digest, upper, 16), 0);
    char text[33];
    ASSERT_TRUE(Md5DigestToHex(text, digest));
    EXPECT_STREQ(text, "900150983cd24fb0d6963f7d28e17f72");

    const struct {
        const char* text;
        HRESULT hr;
    } bad[] = {
        {"900150983cd24fb0d6963f7d28e17f7g", HR_INVALID_DATA},
        {"900150983cd24fb0", HR_INVALID_DATA},  // too short
        {nullptr, E_INVALIDARG},
    };
    for (const auto& b : bad) {
        // The first text goes wrong at its last character, after 31 good digits, so the preset
        // 0xEE also shows a conversion that writes while it is still checking.
        std::uint8_t out[16] = {0xEE};
        EXPECT_EQ(Md5HexToDigest(out, b.text), b.hr);
        EXPECT_EQ(out[0], 0xEE) << "a refused text leaves the output alone";
    }
    EXPECT_EQ(Md5HexToDigest(nullptr, "00"), E_INVALIDARG);
    EXPECT_FALSE(Md5DigestToHex(nullptr, digest));
}

}  // namespace

}  // namespace talvenia::lib

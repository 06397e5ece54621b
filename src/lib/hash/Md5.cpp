/*
 * Computes MD5 over bytes that arrive in pieces and converts digests to and from hexadecimal text.
 * Init loads the starting state and has to come before the first Update, because the constructor
 * leaves that state zero. Update hashes whole 64-byte blocks and keeps the remainder, always under
 * 64 bytes, in block_. GetDigest pads a copy of that remainder and finishes on a copy of the
 * state, so adding can go on afterwards.
 */
#include "lib/hash/Md5.h"

#include <algorithm>
#include <cstring>

namespace talvenia::lib {

namespace {

// s must lie in 1 to 31, since 0 would shift by 32, which is undefined. The steps below use 4 to
// 23.
inline std::uint32_t Rotl(std::uint32_t x, int s) {
    return (x << s) | (x >> (32 - s));
}

// Message word k of a block, little-endian.
inline std::uint32_t Word(const std::uint8_t* block, int k) {
    std::uint32_t v;
    // Copied rather than read through a cast pointer: Update passes the caller's own bytes, which
    // need not be aligned for 32-bit access.
    std::memcpy(&v, block + 4 * k, 4);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        v = __builtin_bswap32(v);
    return v;
}

// One step of RFC 1321, with the round function written so that little of
// it waits on b, the value the step before just made: what needs only a, c,
// d, the message word and the constant is added first. In G the two halves
// have no bit in common, so their OR is a sum and the half without b is
// added early; in H the XOR of c and d comes before b's.
#define MD5_F(a, b, c, d, k, t, s)    \
    (a) += Word(block, (k)) + (t);    \
    (a) += (d) ^ ((b) & ((c) ^ (d))); \
    (a) = Rotl((a), (s)) + (b)
#define MD5_G(a, b, c, d, k, t, s)                \
    (a) += Word(block, (k)) + (t) + ((c) & ~(d)); \
    (a) += (b) & (d);                             \
    (a) = Rotl((a), (s)) + (b)
#define MD5_H(a, b, c, d, k, t, s) \
    (a) += Word(block, (k)) + (t); \
    (a) += (b) ^ ((c) ^ (d));      \
    (a) = Rotl((a), (s)) + (b)
// Here b is tied up with d inside the OR, so only the message word and the constant can be added
// early.
#define MD5_I(a, b, c, d, k, t, s) \
    (a) += Word(block, (k)) + (t); \
    (a) += (c) ^ ((b) | ~(d));     \
    (a) = Rotl((a), (s)) + (b)

// Whole 64-byte blocks, each unrolled; the message words are read where
// they lie and the state stays in registers from block to block.
void Transform(std::uint32_t state[4], const std::uint8_t* block, std::size_t blocks) {
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (; blocks > 0; --blocks, block += 64) {
        // Kept because the block's result is added to the state it started from, after the last
        // step.
        const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d;
        // Each step changes only its first argument. The names therefore rotate a, d, c, b, and
        // after four steps the roles are back where they began.
        MD5_F(a, b, c, d, 0, 0xd76aa478, 7);
        MD5_F(d, a, b, c, 1, 0xe8c7b756, 12);
        MD5_F(c, d, a, b, 2, 0x242070db, 17);
        MD5_F(b, c, d, a, 3, 0xc1bdceee, 22);
        MD5_F(a, b, c, d, 4, 0xf57c0faf, 7);
        MD5_F(d, a, b, c, 5, 0x4787c62a, 12);
        MD5_F(c, d, a, b, 6, 0xa8304613, 17);
        MD5_F(b, c, d, a, 7, 0xfd469501, 22);
        MD5_F(a, b, c, d, 8, 0x698098d8, 7);
        MD5_F(d, a, b, c, 9, 0x8b44f7af, 12);
        MD5_F(c, d, a, b, 10, 0xffff5bb1, 17);
        MD5_F(b, c, d, a, 11, 0x895cd7be, 22);
        MD5_F(a, b, c, d, 12, 0x6b901122, 7);
        MD5_F(d, a, b, c, 13, 0xfd987193, 12);
        MD5_F(c, d, a, b, 14, 0xa679438e, 17);
        MD5_F(b, c, d, a, 15, 0x49b40821, 22);

        // The word index advances by 5 modulo 16 in this round (1, 6, 11, 0), by 3 in the next (5,
        // 8, 11, 14) and by 7 in the last (0, 7, 14, 5), so each round reads all 16 words once.
        MD5_G(a, b, c, d, 1, 0xf61e2562, 5);
        MD5_G(d, a, b, c, 6, 0xc040b340, 9);
        MD5_G(c, d, a, b, 11, 0x265e5a51, 14);
        MD5_G(b, c, d, a, 0, 0xe9b6c7aa, 20);
        MD5_G(a, b, c, d, 5, 0xd62f105d, 5);
        MD5_G(d, a, b, c, 10, 0x02441453, 9);
        MD5_G(c, d, a, b, 15, 0xd8a1e681, 14);
        MD5_G(b, c, d, a, 4, 0xe7d3fbc8, 20);
        MD5_G(a, b, c, d, 9, 0x21e1cde6, 5);
        MD5_G(d, a, b, c, 14, 0xc33707d6, 9);
        MD5_G(c, d, a, b, 3, 0xf4d50d87, 14);
        MD5_G(b, c, d, a, 8, 0x455a14ed, 20);
        MD5_G(a, b, c, d, 13, 0xa9e3e905, 5);
        MD5_G(d, a, b, c, 2, 0xfcefa3f8, 9);
        MD5_G(c, d, a, b, 7, 0x676f02d9, 14);
        MD5_G(b, c, d, a, 12, 0x8d2a4c8a, 20);

        MD5_H(a, b, c, d, 5, 0xfffa3942, 4);
        MD5_H(d, a, b, c, 8, 0x8771f681, 11);
        MD5_H(c, d, a, b, 11, 0x6d9d6122, 16);
        MD5_H(b, c, d, a, 14, 0xfde5380c, 23);
        MD5_H(a, b, c, d, 1, 0xa4beea44, 4);
        MD5_H(d, a, b, c, 4, 0x4bdecfa9, 11);
        MD5_H(c, d, a, b, 7, 0xf6bb4b60, 16);
        MD5_H(b, c, d, a, 10, 0xbebfbc70, 23);
        MD5_H(a, b, c, d, 13, 0x289b7ec6, 4);
        MD5_H(d, a, b, c, 0, 0xeaa127fa, 11);
        MD5_H(c, d, a, b, 3, 0xd4ef3085, 16);
        MD5_H(b, c, d, a, 6, 0x04881d05, 23);
        MD5_H(a, b, c, d, 9, 0xd9d4d039, 4);
        MD5_H(d, a, b, c, 12, 0xe6db99e5, 11);
        MD5_H(c, d, a, b, 15, 0x1fa27cf8, 16);
        MD5_H(b, c, d, a, 2, 0xc4ac5665, 23);

        MD5_I(a, b, c, d, 0, 0xf4292244, 6);
        MD5_I(d, a, b, c, 7, 0x432aff97, 10);
        MD5_I(c, d, a, b, 14, 0xab9423a7, 15);
        MD5_I(b, c, d, a, 5, 0xfc93a039, 21);
        MD5_I(a, b, c, d, 12, 0x655b59c3, 6);
        MD5_I(d, a, b, c, 3, 0x8f0ccc92, 10);
        MD5_I(c, d, a, b, 10, 0xffeff47d, 15);
        MD5_I(b, c, d, a, 1, 0x85845dd1, 21);
        MD5_I(a, b, c, d, 8, 0x6fa87e4f, 6);
        MD5_I(d, a, b, c, 15, 0xfe2ce6e0, 10);
        MD5_I(c, d, a, b, 6, 0xa3014314, 15);
        MD5_I(b, c, d, a, 13, 0x4e0811a1, 21);
        MD5_I(a, b, c, d, 4, 0xf7537e82, 6);
        MD5_I(d, a, b, c, 11, 0xbd3af235, 10);
        MD5_I(c, d, a, b, 2, 0x2ad7d2bb, 15);
        MD5_I(b, c, d, a, 9, 0xeb86d391, 21);

        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

// The string terminator also yields -1, which is what stops Md5HexToDigest at the end of a short
// text.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

CMD5::CMD5() : state_{}, block_{}, buffered_(0), total_(0), text_{} {}

bool CMD5::Init() {
    total_ = 0;
    buffered_ = 0;
    std::memset(block_, 0, sizeof block_);
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    return true;
}

bool CMD5::Update(const void* bytes, std::size_t count) {
    if (bytes == nullptr && count > 0)
        return false;
    // Written as a subtraction because total_ + count could wrap. With total_ at 0xFFFFFFF0 there
    // is room for 15 more bytes: 15 is accepted, 16 refused.
    if (count > 0xFFFFFFFFu - total_)
        return false;
    total_ += static_cast<std::uint32_t>(count);
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    // A started block must be completed first to keep the bytes in order. With 60 buffered and 100
    // arriving, 4 complete the block, 64 are hashed in place and 32 are kept.
    if (buffered_ > 0) {
        const std::size_t take = std::min<std::size_t>(64 - buffered_, count);
        std::memcpy(block_ + buffered_, p, take);
        buffered_ += static_cast<std::uint32_t>(take);
        p += take;
        count -= take;
        if (buffered_ < 64)
            return true;
        Transform(state_, block_, 1);
        buffered_ = 0;
    }
    Transform(state_, p, count / 64);
    p += count / 64 * 64;
    count %= 64;
    if (count > 0)
        std::memcpy(block_, p, count);
    // Leaves buffered_ below 64 on every successful return; GetDigest needs that to have room for
    // the padding.
    buffered_ = static_cast<std::uint32_t>(count);
    return true;
}

bool CMD5::GetDigest(std::uint8_t digest[16]) const {
    if (digest == nullptr)
        return false;
    std::uint32_t state[4] = {state_[0], state_[1], state_[2], state_[3]};
    std::uint8_t tail[128] = {};
    std::memcpy(tail, block_, buffered_);
    tail[buffered_] = 0x80;
    // The 0x80 byte and the 8-byte length need 9 bytes. With 55 buffered they exactly fill one
    // block; with 56 they would need 65, so a second block follows.
    const std::size_t tailSize = buffered_ < 56 ? 64 : 128;
    // Widened before multiplying: 0x20000000 bytes are 0x100000000 bits, which 32 bits would turn
    // into 0.
    const std::uint64_t bits = static_cast<std::uint64_t>(total_) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    Transform(state, tail, tailSize / 64);
    // Shifting out the low byte first gives the same digest on hosts of either byte order.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<std::uint8_t>(state[i] >> (8 * j));
    return true;
}

// Both results can be ignored, as neither call is given a null pointer.
const char* CMD5::GetHexDigest() {
    std::uint8_t digest[16];
    GetDigest(digest);
    Md5DigestToHex(text_, digest);
    return text_;
}

bool Md5DigestToHex(char out[33], const std::uint8_t digest[16]) {
    if (out == nullptr || digest == nullptr)
        return false;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // High half first: 0xA7 becomes 'a', then '7'.
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 0xF];
    }
    out[32] = '\0';
    return true;
}

HRESULT Md5HexToDigest(std::uint8_t out[16], const char* text) {
    if (out == nullptr || text == nullptr)
        return E_INVALIDARG;
    // Parsed into a local array so that out stays untouched when a bad digit turns up late in the
    // text.
    std::uint8_t parsed[16];
    for (int i = 0; i < 32; ++i) {
        const int v = HexValue(text[i]);
        if (v < 0)
            return HR_INVALID_DATA;
        // An even position starts a byte with its high half: for "a7", 0xA0 is stored first and 7
        // is then merged in.
        if (i % 2 == 0)
            parsed[i / 2] = static_cast<std::uint8_t>(v << 4);
        else
            parsed[i / 2] = static_cast<std::uint8_t>(parsed[i / 2] | v);
    }
    std::memcpy(out, parsed, 16);
    return S_OK;
}

}  // namespace talvenia::lib

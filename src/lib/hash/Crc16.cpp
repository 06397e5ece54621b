#include "lib/hash/Crc16.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace talvenia::lib {

namespace {

// Slicing by eight: kTables[k][b] is the CRC of byte b followed by k zero
// bytes, so eight input bytes fold in with eight look-ups and no shifts
// through the register between them.
using Tables = std::array<std::array<std::uint16_t, 256>, 8>;

// Below this many bytes the tables are as quick as the folding.
constexpr std::size_t kFoldMinimum = 128;

constexpr Tables MakeTables() {
    Tables t{};
    for (unsigned b = 0; b < 256; ++b) {
        std::uint16_t crc = static_cast<std::uint16_t>(b << 8);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        t[0][b] = crc;
    }
    for (int k = 1; k < 8; ++k)
        for (unsigned b = 0; b < 256; ++b) {
            const std::uint16_t prev = t[k - 1][b];
            t[k][b] = static_cast<std::uint16_t>((prev << 8) ^ t[0][prev >> 8]);
        }
    return t;
}

constexpr Tables kTables = MakeTables();

// Eight bytes at a time by the tables.
std::uint16_t SliceBy8(std::uint16_t crc, const std::uint8_t* p, std::size_t count) {
    while (count >= 8) {
        crc = static_cast<std::uint16_t>(kTables[7][p[0] ^ (crc >> 8)] ^
                                         kTables[6][p[1] ^ (crc & 0xFF)] ^ kTables[5][p[2]] ^
                                         kTables[4][p[3]] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^
                                         kTables[1][p[6]] ^ kTables[0][p[7]]);
        p += 8;
        count -= 8;
    }
    while (count-- > 0)
        crc = static_cast<std::uint16_t>((crc << 8) ^ kTables[0][(crc >> 8) ^ *p++]);
    return crc;
}

#if defined(__x86_64__)
// Long runs by carry-less multiplication. Sixteen bytes, first byte highest,
// are a polynomial of degree below 128; X(x) * x^n = H * x^(n+64) + L * x^n,
// so a 128-bit value moves n bits on by two multiplications by the
// constants x^(n+64) mod P and x^n mod P (degree below 16), keeping its
// remainder mod P. Four lanes fold 512 bits a step; they then fold into one,
// and the CRC of its sixteen bytes (from 0) is the CRC of all the bytes
// folded, since both are the bytes' polynomial times x^16 mod P.
constexpr std::uint64_t PowerMod(unsigned n) {
    std::uint32_t r = 1;  // x^0
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x10000)
            r ^= 0x11021;
    }
    return r;
}

using Vec = __m128i;

__attribute__((target("pclmul,ssse3"))) inline Vec Fold(Vec v, Vec k) {
    // k holds x^n mod P in its low half and x^(n+64) mod P in its high half.
    return _mm_xor_si128(_mm_clmulepi64_si128(v, k, 0x00), _mm_clmulepi64_si128(v, k, 0x11));
}

__attribute__((target("pclmul,ssse3"))) inline Vec LoadHighFirst(const std::uint8_t* p) {
    const Vec reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const Vec*>(p)), reverse);
}

// count is at least 64; returns the CRC after the whole 16-byte blocks and
// leaves the rest (below 16 bytes) to the caller through *done.
__attribute__((target("pclmul,ssse3"))) std::uint16_t FoldBlocks(std::uint16_t crc,
                                                                 const std::uint8_t* p,
                                                                 std::size_t count,
                                                                 std::size_t* done) {
    const Vec by128 = _mm_set_epi64x(static_cast<long long>(PowerMod(192)),
                                     static_cast<long long>(PowerMod(128)));
    const Vec by512 = _mm_set_epi64x(static_cast<long long>(PowerMod(576)),
                                     static_cast<long long>(PowerMod(512)));
    // The running value joins the first two bytes.
    const std::uint64_t high = std::uint64_t{crc} << 48;
    const Vec start = _mm_set_epi64x(static_cast<long long>(high), 0);
    Vec lane[4] = {_mm_xor_si128(LoadHighFirst(p), start), LoadHighFirst(p + 16),
                   LoadHighFirst(p + 32), LoadHighFirst(p + 48)};
    std::size_t at = 64;
    for (; count - at >= 64; at += 64)
        for (int k = 0; k < 4; ++k)
            lane[k] = _mm_xor_si128(Fold(lane[k], by512), LoadHighFirst(p + at + 16 * k));
    Vec x = lane[0];
    for (int k = 1; k < 4; ++k)
        x = _mm_xor_si128(Fold(x, by128), lane[k]);
    for (; count - at >= 16; at += 16)
        x = _mm_xor_si128(Fold(x, by128), LoadHighFirst(p + at));
    alignas(16) std::uint8_t bytes[16];
    const Vec reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    _mm_store_si128(reinterpret_cast<Vec*>(bytes), _mm_shuffle_epi8(x, reverse));
    *done = at;
    return SliceBy8(0, bytes, sizeof bytes);
}

bool CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return can;
}
#endif

}  // namespace

std::uint16_t Crc16Update(const void* bytes, std::size_t count, std::uint16_t* running) {
    std::uint16_t crc = running ? *running : 0;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    if (p == nullptr)
        count = 0;
#if defined(__x86_64__)
    if (count >= kFoldMinimum && CanFold()) {
        std::size_t done = 0;
        crc = FoldBlocks(crc, p, count, &done);
        p += done;
        count -= done;
    }
#endif
    crc = SliceBy8(crc, p, count);
    if (running)
        *running = crc;
    return crc;
}

}  // namespace talvenia::lib

// The row loops against the per-pixel walk: random calls through every
// table, mode, pixel size and kind, each run from the same starting bytes
// with the fast paths off, with the 4-pixel loops and with the 8-pixel
// ones, compared over whole buffers (guards, alpha planes and all).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "BlendTestSupport.h"
#include "lib/softblend/FastRows.h"
#include "lib/softblend/SoftBlend.h"

namespace talvenia::lib {

namespace {

using namespace talvenia::lib;
using blendtest::MaskSet;
using blendtest::Plane;

// MakeCase draws 0 to 2 and casts it to this type, so the values must stay contiguous from zero.
enum class Family { Unscaled, Transformed, Fill };

// The records hold raw pointers into the buffers of planes. Moving a Case keeps them valid, since
// the vector hands over its storage; a copy's records would still point into the original's
// planes. Only the record of the chosen family is filled in.
struct Case {
    Family family = Family::Unscaled;
    int table = 0, mode = 0, bpp = 4;
    std::vector<Plane> planes;
    SoftBlendParams image{};
    SoftTransformBlendParams transform{};
    SoftFillBlendParams fill{};
    SRect rect{};
    std::int64_t column0 = 0, row0 = 0;
    SoftTransformStep step{};
    std::string text;  // for failure messages
};

// The same seed replays the same draws within one build. The standard leaves the algorithm of
// uniform_int_distribution open, so a seed may name another case under a different standard
// library.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    // Both ends are included, and lo must not exceed hi.
    std::int32_t Between(std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(engine_);
    }
    bool Chance(int percent) { return Between(0, 99) < percent; }
    // Bytes rich in the values at the edges of the arithmetic.
    std::uint8_t Byte() {
        switch (Between(0, 9)) {
            case 0:
            case 1:
                return 0;
            case 2:
            case 3:
                return 255;
            case 4:
                return static_cast<std::uint8_t>(Between(1, 3));
            case 5:
                return static_cast<std::uint8_t>(Between(126, 129));
            default:
                return static_cast<std::uint8_t>(Between(0, 255));
        }
    }
    // Alpha bytes come in runs, so whole transparent groups occur.
    void Fill(Plane& p, bool runs) {
        // The index runs over the whole buffer, so guards and padding get random bytes too. With
        // runs, a new value is drawn every 8 bytes and each byte keeps it with a 70% chance; four
        // neighbours in one run all keep it about 24% of the time.
        std::uint8_t run = 0;
        for (std::size_t i = 0; i < p.bytes.size(); ++i) {
            if (!runs || i % 8 == 0)
                run = Byte();
            p.bytes[i] = runs && Chance(70) ? run : Byte();
        }
    }
    std::int32_t Opacity() {
        switch (Between(0, 5)) {
            case 0:
                return 0;
            case 1:
                return 1;
            case 2:
                return 255;
            case 3:
            case 4:
                return 256;
            default:
                return Between(0, 256);
        }
    }

private:
    std::mt19937 engine_;
};

// Masks of 565, 555 and 444 with the channels in any order.
MaskSet RandomMasks(Random& rnd) {
    const MaskSet sets[] = {blendtest::kMasks565, blendtest::kMasks555, blendtest::kMasks444};
    MaskSet m = sets[rnd.Between(0, 2)];
    // A shuffle from the back: entry 2 swaps with any of 0 to 2, then entry 1 with 0 or 1, which
    // can reach all six channel orders.
    for (int k = 2; k > 0; --k)
        std::swap(m.mask[k], m.mask[rnd.Between(0, k)]);
    return m;
}

// Half the calls use the modes that have row loops, so every loop is met.
int RandomMode(Random& rnd) {
    // Mode 0 is listed twice to weight it: 1/2 x 2/6 plus 1/2 x 1/21 gives it about 19% of the
    // calls.
    constexpr int kFast[] = {0, 0, 1, 2, 5, 7};
    return rnd.Chance(50) ? kFast[rnd.Between(0, 5)] : rnd.Between(0, 20);
}

// The returned reference points into c.planes, so it survives later calls only while the vector
// does not grow past its reserved capacity. MakeCase reserves eight and adds six at most. Padding
// is a whole number of cells: 5 pixels of 4 bytes with 2 cells of padding make a 28-byte pitch.
Plane& Add(Case& c, Random& rnd, std::int32_t w, std::int32_t h, std::int32_t cell, bool alpha) {
    c.planes.push_back(Plane::Make(w, h, cell, rnd.Chance(30), rnd.Between(0, 2) * cell));
    rnd.Fill(c.planes.back(), alpha);
    return c.planes.back();
}

// Everything comes from the seed, so repeated calls give identical bytes and arguments. Adding,
// removing or reordering a draw changes what the seeds stand for.
Case MakeCase(std::uint32_t seed) {
    Random rnd(seed);
    Case c;
    c.family = static_cast<Family>(rnd.Between(0, 2));
    c.table = rnd.Between(0, 1);
    c.mode = RandomMode(rnd);
    c.bpp = rnd.Chance(60) ? 4 : rnd.Between(2, 3);
    const MaskSet masks = RandomMasks(rnd);
    const std::int32_t opacity = rnd.Opacity();
    // Planes are added first (their buffers do not move afterwards), then
    // the records point into them.
    c.planes.reserve(8);
    if (c.family == Family::Transformed) {
        const std::int32_t sw = rnd.Between(1, 40), sh = rnd.Between(1, 20);
        const std::int32_t dw = rnd.Between(1, 67), dh = rnd.Between(1, 6);
        Plane& src = Add(c, rnd, sw, sh, c.bpp, false);
        Plane* srcAlpha = rnd.Chance(60) ? &Add(c, rnd, sw, sh, 1, true) : nullptr;
        Plane& out = Add(c, rnd, dw, dh, c.bpp, false);
        Plane& back = rnd.Chance(40) ? out : Add(c, rnd, dw, dh, c.bpp, false);
        c.transform =
            blendtest::TransformParams(src, sw, sh, srcAlpha, back, out, c.bpp, opacity, masks);
        // The rectangle is never empty and stays inside the output: left is at most dw - 1 and
        // right at least left + 1. Pixels left outside it are compared as well.
        c.rect.left = rnd.Between(0, dw - 1);
        c.rect.top = rnd.Between(0, dh - 1);
        c.rect.right = rnd.Between(c.rect.left + 1, dw);
        c.rect.bottom = rnd.Between(c.rect.top + 1, dh);
        // Identity, scales and mirrors, or any affine steps with cross terms.
        auto scale = [&] {
            // From a quarter of a source pixel to two source pixels per destination pixel, negated
            // 30% of the time to mirror.
            const std::int32_t s = rnd.Between(16384, 131072);
            return rnd.Chance(30) ? -s : s;
        };
        switch (rnd.Between(0, 3)) {
            case 0:
                c.step = blendtest::kIdentityStep;
                break;
            case 1:
                c.step = {scale(), 0, 0, scale()};
                break;
            case 2:
                // Zero first and last values swap the axes: moving along an output row walks down
                // a source column.
                c.step = {0, scale(), scale(), 0};
                break;
            default:
                c.step = {rnd.Between(-131072, 131072), rnd.Between(-131072, 131072),
                          rnd.Between(-131072, 131072), rnd.Between(-131072, 131072)};
                break;
        }
        // The start lies between half a source width before the source and half a width past its
        // end. Walks can therefore begin outside and enter, leave part way, or miss the source
        // altogether.
        c.column0 = rnd.Between(-sw * 65536 / 2, sw * 65536 * 3 / 2);
        c.row0 = rnd.Between(-sh * 65536 / 2, sh * 65536 * 3 / 2);
    } else {
        const std::int32_t w = rnd.Between(1, 67), h = rnd.Between(1, 4);
        Plane* src = c.family == Family::Unscaled ? &Add(c, rnd, w, h, c.bpp, false) : nullptr;
        Plane* srcAlpha = rnd.Chance(60) ? &Add(c, rnd, w, h, 1, true) : nullptr;
        Plane& out = Add(c, rnd, w, h, c.bpp, false);
        Plane& back = rnd.Chance(40) ? out : Add(c, rnd, w, h, c.bpp, false);
        Plane* outAlpha = rnd.Chance(60) ? &Add(c, rnd, w, h, 1, true) : nullptr;
        // Backdrop alpha may be the output alpha plane itself, so that alpha is read and written
        // in place.
        Plane* backAlpha =
            rnd.Chance(60) ? (outAlpha && rnd.Chance(40) ? outAlpha : &Add(c, rnd, w, h, 1, true))
                           : nullptr;
        if (c.family == Family::Unscaled) {
            c.image = blendtest::ImageParams(*src, srcAlpha, back, backAlpha, out, outAlpha, w, h,
                                             c.bpp, opacity, masks);
            c.image.reserved = static_cast<std::uint32_t>(rnd.Between(0, 1 << 30));
        } else {
            // Two 16-bit halves, because Between returns a signed 32-bit value and cannot span the
            // full colour range.
            const auto color = static_cast<std::uint32_t>(rnd.Between(0, 65535)) << 16 |
                               static_cast<std::uint32_t>(rnd.Between(0, 65535));
            c.fill = blendtest::FillParams(out, outAlpha, back, backAlpha, srcAlpha, w, h, c.bpp,
                                           color, opacity, masks);
        }
    }
    c.text = "seed " + std::to_string(seed) + " family " +
             std::to_string(static_cast<int>(c.family)) + " table " + std::to_string(c.table) +
             " mode " + std::to_string(c.mode) + " bpp " + std::to_string(c.bpp) + " opacity " +
             std::to_string(opacity);
    return c;
}

// FillBlendTable has no table dimension, so c.table goes unused for that family although the
// failure text still prints it.
void Run(Case& c) {
    switch (c.family) {
        case Family::Unscaled:
            UnscaledBlendTable[c.table][c.mode][c.bpp](&c.image);
            break;
        case Family::Transformed:
            TransformedBlendTable[c.table][c.mode][c.bpp](&c.transform, &c.rect, c.column0, c.row0,
                                                          &c.step);
            break;
        case Family::Fill:
            FillBlendTable[c.mode][c.bpp](&c.fill);
            break;
    }
}

// Both switches are shared state outside the case, so the previous settings are put back once the
// blend has run. The case is rebuilt on each call because blending overwrites its planes.
std::vector<std::uint8_t> Result(std::uint32_t seed, bool fast, bool wide) {
    const bool wasFast = EnableSoftBlendFastPaths(fast);
    const bool wasWide = softblend::EnableWideRows(wide);
    Case c = MakeCase(seed);
    Run(c);
    EnableSoftBlendFastPaths(wasFast);
    softblend::EnableWideRows(wasWide);
    std::vector<std::uint8_t> all;
    // Source and backdrop planes are included, so a stray write to an input also shows up as a
    // difference.
    for (const Plane& p : c.planes)
        all.insert(all.end(), p.bytes.begin(), p.bytes.end());
    return all;
}

TEST(SoftBlendFastPaths, MatchThePerPixelWalkOnRandomCalls) {
    // The first call is made for the setting it returns, and the second restores that setting. The
    // 8-pixel comparison runs only if wide rows were on at entry.
    const bool hasWide = softblend::EnableWideRows(true);
    softblend::EnableWideRows(hasWide);
    for (std::uint32_t seed = 1; seed <= 10000; ++seed) {
        const std::vector<std::uint8_t> general = Result(seed, false, false);
        const std::vector<std::uint8_t> narrow = Result(seed, true, false);
        // The streamed text is evaluated only on failure, so rebuilding the case costs nothing on
        // a match. ASSERT ends the test at the first seed that differs.
        ASSERT_EQ(narrow, general) << MakeCase(seed).text << " (4-pixel loops)";
        if (hasWide) {
            const std::vector<std::uint8_t> wide = Result(seed, true, true);
            ASSERT_EQ(wide, general) << MakeCase(seed).text << " (8-pixel loops)";
        }
    }
}

// The cases above are small; one wide call of each loop over rows longer
// than a cache line of groups, with the source far from the output.
TEST(SoftBlendFastPaths, MatchOnLongRows) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        Random rnd(seed);
        // 517 is a multiple of neither group size: 129 groups of 4 leave 1 pixel over, and 64
        // groups of 8 leave 5.
        const std::int32_t w = 517, h = 3;
        Plane src = Plane::Make(w, h, 4), srcAlpha = Plane::Make(w, h, 1);
        Plane outAlpha = Plane::Make(w, h, 1), backAlpha = Plane::Make(w, h, 1);
        rnd.Fill(src, false);
        rnd.Fill(srcAlpha, true);
        rnd.Fill(backAlpha, true);
        std::vector<std::uint8_t> results[2];
        for (int fast = 0; fast < 2; ++fast) {
            const bool was = EnableSoftBlendFastPaths(fast == 1);
            // Reseeded in each pass so both start from the same output bytes; rnd has already
            // moved on.
            Random same(seed * 7);
            Plane out = Plane::Make(w, h, 4), outAlphaCopy = outAlpha;
            same.Fill(out, false);
            // Seeds 3 and 6 use Normal, one with each table, since the table index is seed % 2.
            const int mode =
                static_cast<int>(seed % 3 == 0 ? SoftBlendMode::Normal : SoftBlendMode::Multiply);
            SoftBlendParams p = blendtest::ImageParams(src, &srcAlpha, out, &backAlpha, out,
                                                       &outAlphaCopy, w, h, 4, 200);
            UnscaledBlendTable[static_cast<int>(seed % 2)][mode][4](&p);
            SoftTransformBlendParams t =
                blendtest::TransformParams(src, w, h, &srcAlpha, out, out, 4, 180);
            const SRect rect = {0, 0, w, h};
            // A turn by 30 degrees at unit scale: 56756 / 65536 is about 0.866 and 32768 / 65536
            // is 0.5.
            const SoftTransformStep turned = {56756, -32768, 32768, 56756};
            // This blends over the result of the first call, so the bytes compared reflect both.
            // The start is column 40, row -100, and the row rises by half a pixel per output
            // pixel, so output row 0 meets the 3-row source only at pixels 200 to 205.
            TransformedBlendTable[static_cast<int>(seed % 2)][0][4](&t, &rect, 65536 * 40,
                                                                    -65536 * 100, &turned);
            results[fast] = out.bytes;
            results[fast].insert(results[fast].end(), outAlphaCopy.bytes.begin(),
                                 outAlphaCopy.bytes.end());
            EnableSoftBlendFastPaths(was);
        }
        EXPECT_EQ(results[1], results[0]) << "seed " << seed;
    }
}

}  // namespace

}  // namespace talvenia::lib

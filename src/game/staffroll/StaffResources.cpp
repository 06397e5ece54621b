/*
 * Builds the credits' line table and picture timelines as compile-time constants and hands out
 * read-only pointers to them. BuildLines lays out one table that every filled variant shares; the
 * variants differ in their keys, time, music and picture. BuildKeys expands a few durations into
 * the common key sequence and appends a tail, and Variant ties keys and lines together. The
 * getters taking a variant check its index first, and a bad one is reported and answered with null
 * or kStaffRoleNoPicture.
 */
#include "game/staffroll/StaffResources.h"

#include <array>
#include <cstddef>

#include "lib/report/Report.h"

namespace talvenia::game {

namespace {

// The credits: the title, then 22 sections of a role heading, its names and
// a gap, a long pause, and the last heading with its one name. Headings sit
// in two columns of 67-pixel rows of atlas 20, names in two columns of
// 26-pixel rows of atlases 21 to 25, 42 to an atlas.
constexpr std::int32_t kSections = 22;

// The sections hold 1 + 18 * 10 + 3 * 9 = 208 names, so the running name index ends at 207, which
// still falls in atlas 25.
constexpr std::int32_t NamesIn(std::int32_t section) {
    return section == 0 ? 1 : section <= 18 ? 10 : 9;
}
constexpr std::int32_t GapsAfter(std::int32_t section) {
    return 3 + section % 2;
}

constexpr SStaffRoleLine Heading(std::int32_t h) {
    const std::int32_t width = h == 0 ? 276 : 140 + (h * 53) % 110;
    return {72, 20, (h % 2) * 258, (h / 2) * 67 + 1, width, 66, 0};
}

// The index j runs on across sections. For j = 43, k is 1: atlas 22, x 287, y 1, width 110 + 1591
// % 110 = 161, height 26 and indent 23.
constexpr SStaffRoleLine Name(std::int32_t j) {
    const std::int32_t k = j % 42;
    const std::int32_t widths[2] = {155, 207};
    const std::int32_t width = j < 2 ? widths[j] : 110 + (j * 37) % 110;
    const std::int32_t indents[3] = {0, 23, 38};
    return {36, 21 + j / 42, (k % 2) * 287, (k / 2) * 26 + 1, width, 25 + j % 2, indents[j % 3]};
}

constexpr SStaffRoleLine Gap(std::int32_t advance, bool empty) {
    return empty ? SStaffRoleLine{advance, 20, 0, 0, 0, 0, 0}
                 : SStaffRoleLine{advance, 20, 0, 0, 1, 1, 0};
}

// Writes 2 + 22 + 208 + 77 + 3 = 312 lines. A write past the array is an error in constant
// evaluation, so kStaffRoleLineCount cannot be smaller than that.
constexpr std::array<SStaffRoleLine, kStaffRoleLineCount> BuildLines() {
    std::array<SStaffRoleLine, kStaffRoleLineCount> t{};
    std::size_t n = 0;
    t[n++] = {72, 19, 0, 0, 354, 61, 0};
    t[n++] = Gap(216, false);
    std::int32_t name = 0;
    for (std::int32_t s = 0; s < kSections; ++s) {
        t[n++] = Heading(s);
        for (std::int32_t i = 0; i < NamesIn(s); ++i)
            t[n++] = Name(name++);
        // A section has three or four gaps, so the one with i == 2 occurs once in each: that gap
        // has no size, the others are 1 by 1.
        for (std::int32_t i = 0; i < GapsAfter(s); ++i)
            t[n++] = Gap(36, i == 2);
    }
    t[n++] = Gap(360, true);
    // The closing heading and name start at the same atlas cells as Heading(9), with y 4 * 67 + 1
    // = 269, and Name(78), with y 18 * 26 + 1 = 469, but have their own widths.
    t[n++] = {72, 20, 258, 269, 140, 66, 0};
    t[n++] = {36, 22, 0, 469, 256, 25, 0};
    return t;
}

constexpr std::array<SStaffRoleLine, kStaffRoleLineCount> kLines = BuildLines();

constexpr std::int32_t SumAdvances() {
    std::int32_t sum = 0;
    for (const SStaffRoleLine& l : kLines)
        sum += l.advance;
    return sum;
}
// Guards the total when counts or advances change: 288 for the title and its gap, 1584 for
// headings, 7488 for names, 2772 for section gaps and 468 for the ending.
static_assert(SumAdvances() == 12600);

// The timelines share one shape: a fade-in of picture 0, a hold, the first
// cross-fade, then five groups of two cross-fades, then a tail of the
// variant's own. 27 is no picture, 28 the variant picture.
struct STimelineShape {
    std::int32_t firstFade;  // the second key's duration
    std::int32_t fade;
    std::int32_t hold;
    std::int32_t stay;
};

constexpr SStaffRoleKey K(std::int32_t duration, std::int32_t a, std::int32_t alphaA,
                          std::int32_t b) {
    return {duration, a, 0, 0, alphaA, b, 0, 0, 255};
}

// Four opening keys plus five groups of four; BuildKeys must write exactly this many before the
// tail.
constexpr std::size_t kShapeKeys = 24;

template <std::size_t Tail>
constexpr std::array<SStaffRoleKey, kShapeKeys + Tail> BuildKeys(
    STimelineShape s, const std::array<SStaffRoleKey, Tail>& tail) {
    std::array<SStaffRoleKey, kShapeKeys + Tail> k{};
    std::size_t n = 0;
    k[n++] = K(100, 0, 0, 27);
    k[n++] = K(s.firstFade, 0, 255, 27);
    k[n++] = K(s.hold, 0, 255, 2);
    k[n++] = K(s.fade, 0, 0, 2);
    // Each group's second picture is the previous group's third. That way the first picture
    // changes only in a key where its alpha is 0, and the second only where the first's alpha is
    // 255.
    const std::int32_t groups[5][3] = {{3, 2, 4}, {5, 4, 6}, {7, 6, 8}, {9, 8, 10}, {28, 10, 13}};
    for (const auto& g : groups) {
        k[n++] = K(s.stay, g[0], 0, g[1]);
        k[n++] = K(s.fade, g[0], 255, g[1]);
        k[n++] = K(s.stay, g[0], 255, g[2]);
        k[n++] = K(s.fade, g[0], 0, g[2]);
    }
    for (const SStaffRoleKey& key : tail)
        k[n++] = key;
    return k;
}

constexpr auto kKeys0 = BuildKeys<0>({1000, 1000, 8000, 27900}, {});
// These durations add up to 180000, the time given to variant 1: 13800 for the opening, 128500 for
// the groups and 37700 for the tail.
constexpr auto kKeys1 = BuildKeys<5>(
    {850, 850, 12000, 12000}, {{K(12000, 11, 0, 13), K(850, 11, 255, 13), K(12000, 11, 255, 12),
                                K(850, 11, 0, 12), K(12000, 27, 0, 12)}});
constexpr auto kKeys2 = BuildKeys<1>({1000, 1000, 8696, 28000}, {{K(24217, 28, 0, 13)}});
constexpr auto kKeys3 = BuildKeys<1>({1000, 700, 7000, 19700}, {{K(19700, 28, 0, 13)}});
constexpr auto kKeys5 = BuildKeys<1>({1000, 600, 7000, 17000}, {{K(17000, 28, 0, 13)}});
constexpr auto kKeys7 = BuildKeys<5>(
    {1000, 1000, 8000, 28000}, {{K(8000, 11, 0, 13), K(1000, 11, 255, 13), K(6000, 11, 255, 12),
                                 K(1000, 11, 0, 12), K(10000, 27, 0, 12)}});

// The result keeps a pointer into keys, so the array passed must outlive the variant, as the
// constants at namespace scope do.
template <std::size_t N>
constexpr SStaffRoleVariant Variant(const std::array<SStaffRoleKey, N>& keys, std::int32_t time,
                                    std::int32_t music) {
    return {kLines.data(),
            kStaffRoleLineCount,
            keys.data(),
            static_cast<std::uint32_t>(N),
            440,
            0,
            time,
            1000,
            time - 10000,
            static_cast<std::uint32_t>(time),
            2000,
            music,
            1};
}

// The order is the variant index. Slot 6 is left empty and its null lines mark it as absent; slot
// 4 joins the keys of slot 2 to the time and music of slot 0.
const SStaffRoleVariant kVariants[8] = {
    Variant(kKeys0, 318000, 37),
    Variant(kKeys1, 180000, 68),
    Variant(kKeys2, 325000, 72),
    Variant(kKeys3, 225000, 63),
    Variant(kKeys2, 318000, 37),
    Variant(kKeys5, 201000, 64),
    {},
    Variant(kKeys7, 326000, 36),
};

constexpr std::int32_t kVariantPictures[8] = {0, 14, 1, 17, 16, 18, 0, 15};

bool InRange(std::int32_t variant) {
    if (variant < 0 || variant >= 8) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return true;
}

}  // namespace

const SStaffRoleVariant* GetStaffRoleVariant(std::int32_t variant) {
    if (!InRange(variant))
        return nullptr;
    const SStaffRoleVariant& v = kVariants[variant];
    // An empty slot answers null without a report, unlike an index out of range.
    return v.lines != nullptr ? &v : nullptr;
}

std::int32_t GetStaffRoleVariantPicture(std::int32_t variant) {
    // Only the range is checked here, so index 6 answers picture 0 although GetStaffRoleVariant
    // gives null for it.
    return InRange(variant) ? kVariantPictures[variant] : kStaffRoleNoPicture;
}

const SStaffRoleLine* GetStaffRoleLines() {
    return kLines.data();
}

}  // namespace talvenia::game

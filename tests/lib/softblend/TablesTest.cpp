// Every entry of the mode tables against the members tables.
#include <gtest/gtest.h>

#include <set>
#include <type_traits>

#include "lib/image/SoftSurface.h"
#include "lib/softblend/BlendLoops.h"
#include "lib/softblend/SoftBlend.h"

namespace talvenia::lib {

namespace {

using namespace talvenia::lib;
using namespace talvenia::lib::softblend;
using enum SoftBlendMode;

// Which operator set serves a row: for 2-byte pixels, for 3 and 4 bytes,
// and whether the packed table has packed sets there.
struct Members {
    // The two members differ in row 11 alone, which runs Lighten on 2-byte pixels and VividLight
    // on 3- and 4-byte ones.
    SoftBlendMode word, bytes;
    bool packed;
};
// Indexed by mode number, so the order is part of the expectation. Normal serves rows 0, 10, 12 to
// 15 and 20, but is marked packed in row 0 alone; the others must hold the plain byte set even in
// the packed table.
constexpr Members kRows[kSoftBlendTableRows] = {
    {Normal, Normal, true},          {Add, Add, true},
    {Multiply, Multiply, false},     {Screen, Screen, false},
    {SignedAdd, SignedAdd, true},    {Copy, Copy, false},  // the copies
    {dissolve, dissolve, false},     {Subtract, Subtract, false},
    {Overlay, Overlay, false},       {HardLight, HardLight, false},
    {Normal, Normal, false},         {Lighten, VividLight, false},
    {Normal, Normal, false},         {Normal, Normal, false},
    {Normal, Normal, false},         {Normal, Normal, false},
    {Darken, Darken, false},         {Lighten, Lighten, false},
    {Difference, Difference, false}, {Exclusion, Exclusion, false},
    {Normal, Normal, false},  // row 20
};

// Turns a runtime mode into a compile-time one: f gets an integral_constant whose type carries the
// mode, so c.value can be a template argument. f is instantiated for every case listed, and all
// instances must return the same type, which is why the callers' lambdas spell out their return
// type.
template <class F>
auto WithMode(SoftBlendMode m, F f) {
    switch (m) {
        case Normal:
            return f(std::integral_constant<SoftBlendMode, Normal>{});
        case Add:
            return f(std::integral_constant<SoftBlendMode, Add>{});
        case Multiply:
            return f(std::integral_constant<SoftBlendMode, Multiply>{});
        case Screen:
            return f(std::integral_constant<SoftBlendMode, Screen>{});
        case SignedAdd:
            return f(std::integral_constant<SoftBlendMode, SignedAdd>{});
        case dissolve:
            return f(std::integral_constant<SoftBlendMode, dissolve>{});
        case Subtract:
            return f(std::integral_constant<SoftBlendMode, Subtract>{});
        case Overlay:
            return f(std::integral_constant<SoftBlendMode, Overlay>{});
        case HardLight:
            return f(std::integral_constant<SoftBlendMode, HardLight>{});
        case VividLight:
            return f(std::integral_constant<SoftBlendMode, VividLight>{});
        case Darken:
            return f(std::integral_constant<SoftBlendMode, Darken>{});
        case Lighten:
            return f(std::integral_constant<SoftBlendMode, Lighten>{});
        case Difference:
            return f(std::integral_constant<SoftBlendMode, Difference>{});
        // Exclusion lands here, and so would Copy, which has no case of its own. Callers must deal
        // with Copy first: CheckTable skips to the next row, the fill check replaces it with
        // Normal.
        default:
            return f(std::integral_constant<SoftBlendMode, Exclusion>{});
    }
}

// Goes by operator set, not by row. A row marked packed in kRows must name one of these three,
// else Expected::Packed yields null and the comparison fails.
constexpr bool HasPacked(SoftBlendMode m) {
    return m == Normal || m == Add || m == SignedAdd;
}

// The entry a family's table holds for each operator set.
struct UnscaledFamily {
    using Fn = UnscaledBlendFn;
    template <class Ops>
    static Fn Of() {
        return &UnscaledEntry<Ops>;
    }
};
struct TransformedFamily {
    using Fn = TransformedBlendFn;
    template <class Ops>
    static Fn Of() {
        return &TransformedEntry<Ops>;
    }
};

// Gives the pointer a table should hold for a mode; Family supplies the pointer type and the entry
// template, so one set of rules serves both the unscaled and the transformed tables.
template <class Family>
struct Expected {
    using Fn = typename Family::Fn;
    static Fn Word(SoftBlendMode m) {
        return WithMode(m, [](auto c) -> Fn {
            // The branch is discarded at compile time, so WordOps is never instantiated for
            // VividLight. A row naming it as its word set would be compared with null.
            if constexpr (c.value == VividLight)
                return nullptr;
            else
                return Family::template Of<WordOps<c.value>>();
        });
    }
    static Fn Bytes(SoftBlendMode m) {
        return WithMode(m, [](auto c) -> Fn { return Family::template Of<ByteOps<c.value>>(); });
    }
    static Fn Packed(SoftBlendMode m, int lanes) {
        // lanes is a runtime value, so both the 3- and the 4-lane instances are compiled for each
        // packed mode and one is picked here.
        return WithMode(m, [lanes](auto c) -> Fn {
            if constexpr (!HasPacked(c.value))
                return nullptr;
            else if (lanes == 3)
                return Family::template Of<PackedOps<c.value, 3>>();
            else
                return Family::template Of<PackedOps<c.value, 4>>();
        });
    }
};

// Checks one table; copy is the Copy row's entry, empty the stub. Returns
// the distinct loop instances of entries 2, and of 3 and 4.
template <class E, class Fn>
std::pair<std::set<Fn>, std::set<Fn>> CheckTable(const SoftBlendRows<Fn>& table, bool packed,
                                                 Fn copy, Fn empty) {
    std::set<Fn> words, bytes;
    for (int mode = 0; mode < kSoftBlendTableRows; ++mode) {
        const Members m = kRows[mode];
        const auto& row = table[mode];
        SCOPED_TRACE(GetSoftBlendModeName(static_cast<std::uint32_t>(mode)));
        EXPECT_EQ(row[0], empty);
        if (m.word == Copy) {
            // The copy serves 1-byte pixels too, where every other row has the stub. These entries
            // stay out of the returned sets, so they do not affect the counts.
            for (int bpp = 1; bpp <= 4; ++bpp)
                EXPECT_EQ(row[bpp], copy) << bpp;
            continue;
        }
        EXPECT_EQ(row[1], empty);
        EXPECT_EQ(row[2], E::Word(m.word));
        if (packed && m.packed) {
            EXPECT_EQ(row[3], E::Packed(m.bytes, 3));
            EXPECT_EQ(row[4], E::Packed(m.bytes, 4));
        } else {
            EXPECT_EQ(row[3], E::Bytes(m.bytes));
            EXPECT_EQ(row[4], E::Bytes(m.bytes));
        }
        words.insert(row[2]);
        // Entries 3 and 4 are the same pointer in a plain row but two instances in a packed one,
        // so both go in.
        bytes.insert(row[3]);
        bytes.insert(row[4]);
    }
    return {words, bytes};
}

TEST(SoftBlendTables, EveryEntryIsItsMembersInstance) {
    using Unscaled = Expected<UnscaledFamily>;
    using Transformed = Expected<TransformedFamily>;
    std::set<UnscaledBlendFn> unscaledBytes;
    std::set<TransformedBlendFn> transformedBytes;
    for (int t : {kPlainSoftBlendTable, kPackedSoftBlendTable}) {
        const bool packed = t == kPackedSoftBlendTable;
        const auto [uw, ub] =
            CheckTable<Unscaled>(UnscaledBlendTable[t], packed, &CopyImageRows, &NoUnscaledBlend);
        const auto [tw, tb] = CheckTable<Transformed>(TransformedBlendTable[t], packed,
                                                      &CopyTransformed, &NoTransformedBlend);
        // Rows sharing a set collapse in the std::set: 20 rows besides Copy, seven of them Normal,
        // leave 14 modes, and the word column lacks VividLight, hence 13.
        EXPECT_EQ(uw.size(), 13u);
        EXPECT_EQ(tw.size(), 13u);
        // Merged over both tables because they overlap: the packed one alone holds 12 plain sets,
        // lacking plain Add and SignedAdd, plus 3 modes x 2 lane counts = 6 packed ones.
        unscaledBytes.insert(ub.begin(), ub.end());
        transformedBytes.insert(tb.begin(), tb.end());
    }
    // 13 sets for 2 bytes in both tables; 14 plain ones for 3 and 4 bytes
    // and 6 packed ones.
    EXPECT_EQ(unscaledBytes.size(), 14u + 6u);
    EXPECT_EQ(transformedBytes.size(), 14u + 6u);
    // The fill entries are the loops themselves.
    std::set<FillBlendFn> fw, fb;
    for (int mode = 0; mode < kSoftBlendTableRows; ++mode) {
        const Members m = kRows[mode];
        // A fill has no source image to copy, so the Copy row is expected to hold Normal's loops;
        // that adds no new instance to the counts below.
        const SoftBlendMode word = m.word == Copy ? Normal : m.word;
        const SoftBlendMode byteSet = m.bytes == Copy ? Normal : m.bytes;
        SCOPED_TRACE(GetSoftBlendModeName(static_cast<std::uint32_t>(mode)));
        const auto& row = FillBlendTable[mode];
        EXPECT_EQ(row[0], &NoFillBlend);
        EXPECT_EQ(row[1], &NoFillBlend);
        EXPECT_EQ(row[2], WithMode(word, [](auto c) -> FillBlendFn {
                      if constexpr (c.value == VividLight)
                          return nullptr;
                      else
                          return &BlendFillLoop<WordOps<c.value>>;
                  }));
        const FillBlendFn bytes = WithMode(
            byteSet, [](auto c) -> FillBlendFn { return &BlendFillLoop<ByteOps<c.value>>; });
        EXPECT_EQ(row[3], bytes);
        EXPECT_EQ(row[4], bytes);
        fw.insert(row[2]);
        // Entry 4 was just checked against the same pointer, so entry 3 is enough for the count.
        fb.insert(row[3]);
    }
    EXPECT_EQ(fw.size(), 13u);
    EXPECT_EQ(fb.size(), 14u);
}

}  // namespace

}  // namespace talvenia::lib

/*
 * Builds the table of unscaled blend loops at compile time, one row per mode in mode order, with
 * entries chosen by bytes per pixel. The plain and the packed table come from the same expansion
 * and differ only in the 3- and 4-byte entries of modes with a packed set.
 */
#include <utility>

#include "lib/softblend/BlendLoops.h"
#include "lib/softblend/TableRows.h"

namespace talvenia::lib {

namespace {

using namespace softblend;
using Row = std::array<UnscaledBlendFn, kSoftBlendTableEntries>;

template <int Mode>
constexpr Row UnscaledRow(bool packed) {
    if constexpr (IsCopyRow(Mode)) {
        return {&NoUnscaledBlend, &CopyImageRows, &CopyImageRows, &CopyImageRows, &CopyImageRows};
    } else {
        // Mode 11 (VividLight) gets Lighten's operators for 2-byte pixels but its own for 3 and 4;
        // mode 20 has no enumerator and falls to Normal in both.
        constexpr SoftBlendMode word = WordSetOf(Mode), bytes = ByteSetOf(Mode);
        Row row = {&NoUnscaledBlend, &NoUnscaledBlend, &UnscaledEntry<WordOps<word>>,
                   &UnscaledEntry<ByteOps<bytes>>, &UnscaledEntry<ByteOps<bytes>>};
        if constexpr (HasPackedSet(Mode))
            if (packed) {
                row[3] = &UnscaledEntry<PackedOps<bytes, 3>>;
                row[4] = &UnscaledEntry<PackedOps<bytes, 4>>;
            }
        return row;
    }
}

template <std::size_t... Mode>
constexpr SoftBlendRows<UnscaledBlendFn> UnscaledRows(bool packed, std::index_sequence<Mode...>) {
    return {UnscaledRow<static_cast<int>(Mode)>(packed)...};
}

}  // namespace

constexpr SoftBlendRows<UnscaledBlendFn> UnscaledBlendTable[2] = {
    UnscaledRows(false, std::make_index_sequence<kSoftBlendTableRows>()),
    UnscaledRows(true, std::make_index_sequence<kSoftBlendTableRows>()),
};

}  // namespace talvenia::lib

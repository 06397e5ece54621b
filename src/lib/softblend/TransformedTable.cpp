/*
 * Builds the table of transformed blend loops at compile time. An index sequence over the row
 * count expands into one row per mode, so a row's position is its mode number, and each row picks
 * its functions by bytes per pixel. The expansion runs twice, once for the plain table and once
 * for the packed one.
 */
#include <utility>

#include "lib/softblend/BlendLoops.h"
#include "lib/softblend/TableRows.h"

namespace talvenia::lib {

namespace {

using namespace softblend;
using Row = std::array<TransformedBlendFn, kSoftBlendTableEntries>;

template <int Mode>
constexpr Row TransformedRow(bool packed) {
    if constexpr (IsCopyRow(Mode)) {
        return {&NoTransformedBlend, &CopyTransformed, &CopyTransformed, &CopyTransformed,
                &CopyTransformed};
    } else {
        constexpr SoftBlendMode word = WordSetOf(Mode), bytes = ByteSetOf(Mode);
        Row row = {&NoTransformedBlend, &NoTransformedBlend, &TransformedEntry<WordOps<word>>,
                   &TransformedEntry<ByteOps<bytes>>, &TransformedEntry<ByteOps<bytes>>};
        // Tested with if constexpr so that PackedOps is instantiated only for modes that have a
        // packed set; packed itself is an ordinary argument.
        if constexpr (HasPackedSet(Mode))
            if (packed) {
                row[3] = &TransformedEntry<PackedOps<bytes, 3>>;
                row[4] = &TransformedEntry<PackedOps<bytes, 4>>;
            }
        return row;
    }
}

template <std::size_t... Mode>
constexpr SoftBlendRows<TransformedBlendFn> TransformedRows(bool packed,
                                                            std::index_sequence<Mode...>) {
    return {TransformedRow<static_cast<int>(Mode)>(packed)...};
}

}  // namespace

constexpr SoftBlendRows<TransformedBlendFn> TransformedBlendTable[2] = {
    TransformedRows(false, std::make_index_sequence<kSoftBlendTableRows>()),
    TransformedRows(true, std::make_index_sequence<kSoftBlendTableRows>()),
};

}  // namespace talvenia::lib

#include <utility>

#include "lib/softblend/BlendLoops.h"
#include "lib/softblend/TableRows.h"

namespace talvenia::lib {

namespace {

using namespace softblend;

// A Copy fill is a Normal fill (Copy has no operators of its own).
template <std::size_t... Mode>
constexpr SoftBlendRows<FillBlendFn> FillRows(std::index_sequence<Mode...>) {
    return {std::array<FillBlendFn, kSoftBlendTableEntries>{
        &NoFillBlend, &NoFillBlend, &BlendFillLoop<WordOps<WordSetOf(Mode)>>,
        &BlendFillLoop<ByteOps<ByteSetOf(Mode)>>, &BlendFillLoop<ByteOps<ByteSetOf(Mode)>>}...};
}

}  // namespace

constexpr SoftBlendRows<FillBlendFn> FillBlendTable =
    FillRows(std::make_index_sequence<kSoftBlendTableRows>());

}  // namespace talvenia::lib

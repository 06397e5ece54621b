#pragma once
// Names and identities of the product.
#include "lib/base/Namespaces.h"

namespace talvenia {

namespace product {

// Window title and message-box caption everywhere.
inline constexpr const char kTitle[] = "Talvenia";
// The internal name: the stem of the log, settings and save files.
inline constexpr const char kInternalName[] = "TalveniaKR4417";

}  // namespace product

}  // namespace talvenia

#pragma once
// Names and identities of the product.
#include "lib/base/Namespaces.h"

namespace talvenia {

namespace product {

// Window title and message-box caption everywhere.
inline constexpr const char kTitle[] = "Talvenia";
// The internal name: the stem of the log, settings and save files.
inline constexpr const char kInternalName[] = "TalveniaKR4417";
// The key of the installation-folder file below the config folder
// (os::CInstallConfig).
inline constexpr const char kInstallKey[] = "Dorv/TalveniaKR4417";

}  // namespace product

}  // namespace talvenia

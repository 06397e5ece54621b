#pragma once
// The MD5 of an input part as the program's lists write it: 32 hex digits.
#include <string>
#include <string_view>

#include "lib/hash/Md5.h"

namespace talvenia::lib {

inline std::string FuzzHexDigest(std::string_view bytes) {
    CMD5 md5;
    md5.Init();
    md5.Update(bytes.data(), bytes.size());
    return md5.GetHexDigest();
}

}  // namespace talvenia::lib

#pragma once
// The source location handed to every report.
#include <cstdint>

#include "lib/base/Namespaces.h"

namespace talvenia {

struct CSourceLocation {
    const char* file;
    std::uint32_t line;

    CSourceLocation& Set(const char* f, std::uint32_t l) {
        file = f;
        line = l;
        return *this;
    }
};

}  // namespace talvenia

// The location of the expression that uses it.
#define SRCLOC (::talvenia::CSourceLocation{__FILE__, static_cast<std::uint32_t>(__LINE__)})

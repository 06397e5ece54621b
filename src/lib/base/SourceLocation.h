#pragma once
// The source location handed to every report.
#include <cstdint>

struct CSourceLocation {
    const char* file;
    std::uint32_t line;

    CSourceLocation& Set(const char* f, std::uint32_t l) {
        file = f;
        line = l;
        return *this;
    }
};

// The location of the expression that uses it.
#define SRCLOC (CSourceLocation{__FILE__, static_cast<std::uint32_t>(__LINE__)})

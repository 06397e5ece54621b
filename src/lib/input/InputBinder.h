#pragma once
// What the input object offers for its command bindings. The key assignment
// (a higher layer) drives it; the input object implements it.
#include <cstdint>

namespace talvenia::lib {

class IInputBinder {
public:
    virtual ~IInputBinder() = default;
    virtual void ClearInputBindings() = 0;
    // Refuses (false) a device of 33 or more.
    virtual bool BindInputCode(std::uint32_t command, std::uint32_t device, std::uint32_t code) = 0;
};

}  // namespace talvenia::lib

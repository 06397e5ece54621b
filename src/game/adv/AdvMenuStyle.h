#pragma once
// The menu style of a story: bit 0 saving allowed, bit 1 loading allowed.
// A scene replay offers neither. The tray takes the same value.
#include <cstdint>

namespace talvenia::AdvPart {

constexpr std::uint32_t kAdvMenuSave = 0x1;
constexpr std::uint32_t kAdvMenuLoad = 0x2;

constexpr std::uint32_t AdvMenuStyleOfMode(bool sceneReplay) {
    return sceneReplay ? 0 : kAdvMenuSave | kAdvMenuLoad;
}

}  // namespace talvenia::AdvPart

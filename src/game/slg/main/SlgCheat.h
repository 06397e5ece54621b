#pragma once
// The developer key watcher: a child of the map that waits for a fixed
// sequence of four keys typed within 5000 ms of the first and then tells
// the map with code 4121 and ends. A wrong key does not reset the sequence;
// only the time limit does.
#include <cstdint>

#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

// The sequence's virtual keys.
constexpr std::uint8_t kDeveloperKeys[4] = {'T', 'V', 'D', 'K'};
constexpr int kDeveloperKeyMs = 5000;

class CWork_Cheat final : public CWork_SlgCommonPlace {
public:
    std::uint32_t m_nNext = 0;  // the index of the key awaited
};

// A filled slot returns 0 at once.
HRESULT TMakeSLGChead(CTaskInfo* parent, CTaskInfo** slot);
// One frame of the watcher with the keys typed and the elapsed ms.
TaskResult SlgCheatStep(CTaskInfo* node, CWork_Cheat& work, bool (*typed)(std::uint8_t key),
                        std::uint32_t elapsed);

}  // namespace talvenia::game::slg

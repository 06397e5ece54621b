// The map popups' outside input: briefing blocks and titles from the map's
// data, the count of listed entries, and the player's keys and pointer hits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/screens/BriefingWindow.h"
#include "game/screens/PickListPopup.h"
#include "game/screens/ScreenHelpers.h"

namespace talvenia::game {

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

void CheckPick(const CPickListInput& p) {
    const std::int32_t n = p.Count();
    Check(p.First() >= 0 && p.First() <= std::max(n - CPickListInput::kRows, 0));
    Check(p.Visible() == std::min(n - p.First(), CPickListInput::kRows));
    for (const std::int32_t row : {p.Hovered(), p.Selected(), p.Confirmed()})
        Check(row >= -1 && row < p.Visible());
    Check(p.ConfirmedEntry() < n);
    if (p.FocusArea() == CPickListInput::kAreaRows)
        Check(p.FocusIndex() < std::max(p.Visible(), 0) || p.FocusIndex() == -1);
}

}  // namespace

// Layout: entry count byte, block count byte, that many 256-byte blocks (a
// short last one zero-filled), then two bytes a frame: kind and value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetScreenSeHook([](std::int32_t) { return true; });
    if (size < 2)
        return 0;
    const std::int32_t count = data[0];
    std::size_t at = 2;
    slg::CBriefingDataList list;
    for (int b = 0; b < data[1] && at < size; ++b) {
        slg::CBriefingDataList::Entry block{};
        const std::size_t n = std::min(block.size(), size - at);
        std::memcpy(block.data(), data + at, n);
        at += n;
        (void)list.Push(block);
        Check(BriefingTitle(list.GetEntry(list.GetCount() - 1)).size() <= block.size());
        // The same bytes as a title keep a terminator inside the block.
        block.back() = '\0';
        (void)list.Push(block.data());
        const char* kept = list.GetEntry(list.GetCount() - 1);
        Check(kept[slg::CBriefingDataList::kEntrySize - 1] == '\0');
        Check(std::strlen(kept) <= std::strlen(block.data()));
    }
    CPickListInput pick;
    pick.Start(count);
    for (; at + 1 < size; at += 2) {
        const std::uint8_t kind = data[at], value = data[at + 1];
        pick.ResetStates();
        if (kind % 4 == 0) {
            const CPickListInput::SHit hit = pick.ReadKeys(std::uint32_t{value} << 3);
            if (hit.index >= 0)
                (void)pick.Act(hit);
        } else if (kind % 4 == 1) {
            (void)pick.Act(
                {(value >> 4) % 3, static_cast<std::int32_t>(value & 15) - 2, (kind & 4) != 0});
        } else if (kind % 4 == 2) {
            pick.Cancel();
        } else {
            pick.Scroll(static_cast<std::int8_t>(value));
        }
        CheckPick(pick);
        if (pick.Done())
            pick.Start(count);
    }
    SetScreenSeHook(nullptr);
    return 0;
}

}  // namespace talvenia::game

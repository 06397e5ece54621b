#pragma once
// The map's windows that other parts build, as the main task calls them.
// Until the briefing window lands its stand-in logs one line and ends with
// nothing chosen.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

// The titles the briefing window lists; the window writes the index chosen,
// -1 for none.
class CBriefingDataList {
public:
    static constexpr std::size_t kEntrySize = 256;
    using Entry = std::array<char, kEntrySize>;

    void Clear();
    // A longer title is cut at a whole character so that the entry keeps its
    // terminator.
    HRESULT Push(const char* title);
    std::size_t GetCount() const { return entries_.size(); }
    const char* GetEntry(std::size_t i) const {
        return i < entries_.size() ? entries_[i].data() : nullptr;
    }
    std::int32_t m_nResult = -1;

private:
    std::vector<Entry> entries_;
};

using BriefingWindowFunc = HRESULT (*)(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                                       CBriefingDataList* list, std::int32_t x, std::int32_t y,
                                       std::uint32_t movePriority, std::uint32_t drawPriority);
// Null restores the stand-in.
void SetBriefingWindow(BriefingWindowFunc func);
HRESULT TMakeBriefingWindow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                            CBriefingDataList* list, std::int32_t x, std::int32_t y,
                            std::uint32_t movePriority, std::uint32_t drawPriority);

}  // namespace talvenia::game::slg

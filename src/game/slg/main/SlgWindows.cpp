#include "game/slg/main/SlgWindows.h"

#include <cstring>

#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

BriefingWindowFunc g_briefingWindow = nullptr;

// The byte length of text that fits limit bytes without splitting a
// double-byte character.
std::size_t WholeCharacters(const char* text, std::size_t limit) {
    const char* p = text;
    while (*p != '\0') {
        const char* next = text::NextChar(p);
        if (static_cast<std::size_t>(next - text) > limit)
            break;
        p = next;
    }
    return static_cast<std::size_t>(p - text);
}

}  // namespace

void CBriefingDataList::Clear() {
    entries_.clear();
    m_nResult = -1;
}

HRESULT CBriefingDataList::Push(const char* title) {
    if (title == nullptr)
        return E_INVALIDARG;
    Entry entry{};
    std::memcpy(entry.data(), title, WholeCharacters(title, kEntrySize - 1));
    entries_.push_back(entry);
    return S_OK;
}

void SetBriefingWindow(BriefingWindowFunc func) {
    g_briefingWindow = func;
}

HRESULT TMakeBriefingWindow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                            CBriefingDataList* list, std::int32_t x, std::int32_t y,
                            std::uint32_t movePriority, std::uint32_t drawPriority) {
    if (g_briefingWindow != nullptr)
        return g_briefingWindow(slot, parent, list, x, y, movePriority, drawPriority);
    Report(SRCLOC, ReportLevel::Information, "The briefing window is not built yet.");
    if (list != nullptr)
        list->m_nResult = -1;
    return S_OK;
}

}  // namespace talvenia::game::slg

/*
 * Supplies the text rows of a pick-list popup. Load gathers the titles and requests the art, SetUp
 * places the parts once loading is over, and ShowRows fills the lines from the range that pick_
 * reports. WriteResult hands the choice back through the caller's list. The window keeps pointers
 * into that list's storage, so the list must outlive the popup and must not be changed while it is
 * open.
 */
#include "game/screens/BriefingWindow.h"

#include <cstring>

#include "engine/graphics/Graphics.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenTask.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

using engine::CTaskInfo;
using namespace briefing_layout;

namespace {

// The byte length of text that fits limit bytes without splitting a
// double-byte character.
std::size_t WholeCharacters(const char* text, std::size_t limit) {
    // p moves on only when the next character ends within the limit. With a limit of 255 and 128
    // double-byte characters, the last would end at 256, so the result is 254.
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

void slg::CBriefingDataList::Clear() {
    entries_.clear();
    m_nResult = -1;
}

HRESULT slg::CBriefingDataList::Push(const char* title) {
    if (title == nullptr)
        return E_INVALIDARG;
    Entry entry{};
    // The entry starts zero-filled and at most 255 bytes are copied, so a zero always remains at
    // the end.
    std::memcpy(entry.data(), title, WholeCharacters(title, kEntrySize - 1));
    entries_.push_back(entry);
    return S_OK;
}

// The block may lack a terminator, since nothing is checked here; BriefingTitle bounds the read
// instead.
HRESULT slg::CBriefingDataList::Push(const Entry& entry) {
    entries_.push_back(entry);
    return S_OK;
}

// strnlen stops at the block's end when there is no zero byte. A null block gives an empty title.
std::string BriefingTitle(const char* block) {
    return block ? std::string(block, strnlen(block, CBriefingDataList::kEntrySize))
                 : std::string();
}

HRESULT CBriefingWindowWork::Load() {
    if (!list_)
        return lib::ReportHr(E_POINTER, SRCLOC, ReportLevel::Error, "error");
    // Cleared first, so a repeated Load does not list the titles twice.
    entries_.clear();
    for (std::size_t i = 0; i < list_->GetCount(); ++i)
        entries_.push_back(list_->GetEntry(i));
    for (const std::int32_t member : {kBackMember, kPartsMember})
        if (const HRESULT hr = textures_.Add(kExclArchive, member, true); Failed(hr))
            return hr;
    if (const HRESULT hr = textures_.LoadAll(); Failed(hr))
        return hr;
    // The text objects are initialised here because ShowRows, called from SetUp, already sets text
    // on them.
    for (engine::CKelTextRenderBasic& t : texts_)
        if (const HRESULT hr = t.Initialize(&engine::g_Graphics); Failed(hr))
            return hr;
    return S_OK;
}

HRESULT CBriefingWindowWork::SetUp() {
    engine::SKelTextureRequest* back = textures_.Find(kExclArchive, kBackMember);
    engine::SKelTextureRequest* parts = textures_.Find(kExclArchive, kPartsMember);
    // A sheet that is missing or not done is passed as null, not treated as an error. PlaceParts
    // also takes the entry count, so it runs before ShowRows asks pick_ which entries are visible.
    PlaceParts(back && back->done ? back->entry.video : nullptr,
               parts && parts->done ? parts->entry.video : nullptr, kArt,
               static_cast<std::int32_t>(entries_.size()));
    return ShowRows();
}

HRESULT CBriefingWindowWork::ShowRows() {
    for (std::int32_t i = 0; i < CPickListInput::kRows; ++i) {
        // Every line is emptied before the visibility test, so a line past the visible count keeps
        // no old title.
        titles_[i].clear();
        texts_[i].Release();
        if (i >= pick_.Visible())
            continue;
        titles_[i] = BriefingTitle(entries_[pick_.EntryOf(i)]);
        if (const HRESULT hr = texts_[i].SetTextStyled(titles_[i].c_str(), kTextHeight, kTextWeight,
                                                       kTextFace, kTextAlign, false, false);
            Failed(hr))
            return hr;
        (void)texts_[i].SetPosition(RowX(), RowY(i));
        // A refilled line takes the window's current alpha, so it matches the other parts during a
        // fade.
        texts_[i].SetAlpha(GetAlpha());
    }
    return S_OK;
}

void CBriefingWindowWork::SetRowsAlpha(std::uint8_t alpha) {
    for (engine::CKelTextRenderBasic& t : texts_)
        t.SetAlpha(alpha);
}

void CBriefingWindowWork::DrawRows(gpu::Device*) {
    for (std::int32_t i = 0; i < pick_.Visible(); ++i)
        (void)texts_[i].Draw();
}

void CBriefingWindowWork::WriteResult() {
    // list_ can be null here if the popup was started without a list, the case Load refuses.
    if (list_)
        list_->m_nResult = pick_.ConfirmedEntry();
}

void CBriefingWindowWork::ReleaseResources() {
    // The pointers belong to the caller's list; clearing drops them and frees no title.
    entries_.clear();
    for (engine::CKelTextRenderBasic& t : texts_)
        t.Release();
    textures_.Release();
}

HRESULT TMakeBriefingWindow(CTaskInfo** slot, CTaskInfo* parent, CBriefingDataList* list,
                            std::int32_t x, std::int32_t y, std::uint32_t movePriority,
                            std::uint32_t drawPriority) {
    return MakeStartedScreenTask<CBriefingWindowWork>(slot, parent, movePriority, drawPriority,
                                                      list, x, y);
}

}  // namespace talvenia::game

#include "game/screens/BriefingWindow.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/Graphics.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenTask.h"
#include "game/screens/ExclScreenWork.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

using engine::CTaskInfo;
using namespace briefing_layout;

namespace {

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

std::uint8_t Alpha(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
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
    std::memcpy(entry.data(), title, WholeCharacters(title, kEntrySize - 1));
    entries_.push_back(entry);
    return S_OK;
}

HRESULT slg::CBriefingDataList::Push(const Entry& entry) {
    entries_.push_back(entry);
    return S_OK;
}

void CBriefingWindowWork::Start(CBriefingDataList* list, std::int32_t x, std::int32_t y) {
    list_ = list;
    x_ = x;
    y_ = y;
}

HRESULT CBriefingWindowWork::Move(CTaskInfo* node) {
    return state_ ? (this->*state_)(node) : S_OK;
}

HRESULT CBriefingWindowWork::StateLoad(CTaskInfo*) {
    if (!list_)
        return lib::ReportHr(E_POINTER, SRCLOC, ReportLevel::Error, "error");
    entries_.clear();
    for (std::size_t i = 0; i < list_->GetCount(); ++i)
        entries_.push_back(list_->GetEntry(i));
    for (const std::int32_t member : {kBackMember, kPartsMember})
        if (const HRESULT hr = textures_.Add(kExclArchive, member, true); Failed(hr))
            return hr;
    if (const HRESULT hr = textures_.LoadAll(); Failed(hr))
        return hr;
    for (engine::CKelTextRenderBasic& t : texts_)
        if (const HRESULT hr = t.Initialize(&engine::g_Graphics); Failed(hr))
            return hr;
    state_ = &CBriefingWindowWork::StateWaitLoad;
    return S_OK;
}

HRESULT CBriefingWindowWork::StateWaitLoad(CTaskInfo*) {
    if (!textures_.Poll())
        return S_OK;
    if (const HRESULT hr = Build(); Failed(hr))
        return hr;
    shown_ = true;
    state_ = &CBriefingWindowWork::StateFadeIn;
    return S_OK;
}

HRESULT CBriefingWindowWork::Build() {
    engine::SKelTextureRequest* back = textures_.Find(kExclArchive, kBackMember);
    engine::SKelTextureRequest* parts = textures_.Find(kExclArchive, kPartsMember);
    engine::CVTexture* backTexture = back && back->done ? back->entry.video : nullptr;
    engine::CVTexture* partsTexture = parts && parts->done ? parts->entry.video : nullptr;
    back_.SetTexture(backTexture);
    back_.SetSourceRectFromRect(kBack);
    back_.SetPos(x_, y_);
    pick_.Start(static_cast<std::int32_t>(entries_.size()));
    if (const HRESULT hr = ShowLines(); Failed(hr))
        return hr;
    fade_.StartMs(kFadeMs, 0.0f, 1.0f, 0);
    SetButtonImage(&buttons_[CPickListInput::kConfirm], partsTexture, kConfirmCells);
    SetButtonImage(&buttons_[CPickListInput::kClose], partsTexture, kCloseCells);
    SetButtonImage(&arrows_[CPickListInput::kArrowUp], partsTexture, kUpCells);
    SetButtonImage(&arrows_[CPickListInput::kArrowDown], partsTexture, kDownCells);
    buttons_[CPickListInput::kConfirm].SetPos(x_ + kConfirmX, y_ + kButtonY);
    buttons_[CPickListInput::kClose].SetPos(x_ + kCloseX, y_ + kButtonY);
    arrows_[CPickListInput::kArrowUp].SetPos(x_ + kUpX, y_ + kArrowY);
    arrows_[CPickListInput::kArrowDown].SetPos(x_ + kDownX, y_ + kArrowY);
    for (int c = 0; c < 3; ++c) {
        cursors_[c].SetTexture(partsTexture);
        cursors_[c].SetSourceRectFromRect(kCursors[c]);
    }
    SetAllAlpha(0);
    return S_OK;
}

HRESULT CBriefingWindowWork::ShowLines() {
    for (std::int32_t i = 0; i < CPickListInput::kRows; ++i) {
        titles_[i].clear();
        texts_[i].Release();
        if (i >= pick_.Visible())
            continue;
        // A block without a zero ends at its 256 bytes.
        const char* block = entries_[static_cast<std::size_t>(pick_.First() + i)];
        titles_[i].assign(block, strnlen(block, CBriefingDataList::kEntrySize));
        if (const HRESULT hr = texts_[i].SetTextStyled(titles_[i].c_str(), kTextHeight, kTextWeight,
                                                       kTextFace, kTextAlign, false, false);
            Failed(hr))
            return hr;
        (void)texts_[i].SetPosition(x_ + kLineX, y_ + kLineTop + kLineStep * i);
        texts_[i].SetAlpha(alpha_);
    }
    return S_OK;
}

void CBriefingWindowWork::SetAllAlpha(std::uint8_t alpha) {
    alpha_ = alpha;
    const std::uint32_t colour = std::uint32_t{alpha} << 24 | 0xFFFFFFu;
    back_.SetColour(colour);
    for (int b = 0; b < 2; ++b) {
        buttons_[b].SetColour(colour);
        arrows_[b].SetColour(colour);
    }
    for (engine::CKelTLSquareRender& q : cursors_)
        q.SetColour(colour);
    for (engine::CKelTextRenderBasic& t : texts_)
        t.SetAlpha(alpha);
}

HRESULT CBriefingWindowWork::StateFadeIn(CTaskInfo*) {
    const int running = StepScreenMotion(&fade_, lib::TheFrameTimer().GetFrameDelta());
    SetAllAlpha(Alpha(fade_.GetValue()));
    if (!running)
        state_ = &CBriefingWindowWork::StateIdle;
    return S_OK;
}

HRESULT CBriefingWindowWork::StateIdle(CTaskInfo*) {
    if (pick_.Done()) {
        state_ = &CBriefingWindowWork::StateClose;
        return S_OK;
    }
    const bool scrolled = pick_.ReadInput(
        [this](std::int32_t i) { return texts_[i].IsMouseOver(); }, arrows_, buttons_, true);
    return scrolled ? ShowLines() : S_OK;
}

HRESULT CBriefingWindowWork::StateClose(CTaskInfo*) {
    if (list_)
        list_->m_nResult = pick_.ConfirmedEntry();
    fade_.StartMs(kFadeMs, 1.0f, 0.0f, 0);
    state_ = &CBriefingWindowWork::StateFadeOut;
    return S_OK;
}

HRESULT CBriefingWindowWork::StateFadeOut(CTaskInfo*) {
    const int running = StepScreenMotion(&fade_, lib::TheFrameTimer().GetFrameDelta());
    SetAllAlpha(Alpha(fade_.GetValue()));
    if (!running)
        state_ = &CBriefingWindowWork::StateEnd;
    return S_OK;
}

HRESULT CBriefingWindowWork::StateEnd(CTaskInfo* node) {
    entries_.clear();
    for (engine::CKelTextRenderBasic& t : texts_)
        t.Release();
    textures_.Release();
    shown_ = false;
    state_ = nullptr;
    engine::EndTask(node);
    return S_OK;
}

void CBriefingWindowWork::PlaceCursor(engine::CKelTLSquareRender& cursor, std::int32_t line) {
    cursor.SetPos(x_ + kLineX, y_ + kLineTop + kLineStep * line);
    (void)cursor.Render(engine::g_Graphics.GetDevicePointer());
}

void CBriefingWindowWork::Draw() {
    if (!shown_)
        return;
    gpu::Device* device = engine::g_Graphics.GetDevicePointer();
    (void)back_.Render(device);
    pick_.DrawButtons(device, arrows_, buttons_);
    const std::int32_t lines[3] = {pick_.Hovered(), pick_.Selected(), pick_.Confirmed()};
    for (const int c : {2, 1, 0})
        if (lines[c] >= 0 && lines[c] < pick_.Visible())
            PlaceCursor(cursors_[c], lines[c]);
    for (std::int32_t i = 0; i < pick_.Visible(); ++i)
        (void)texts_[i].Draw();
}

HRESULT TMakeBriefingWindow(CTaskInfo** slot, CTaskInfo* parent, CBriefingDataList* list,
                            std::int32_t x, std::int32_t y, std::uint32_t movePriority,
                            std::uint32_t drawPriority) {
    auto* w = MakeScreenTaskNode<CBriefingWindowWork>(slot, parent, movePriority, drawPriority);
    if (!w)
        return E_FAIL;
    w->Start(list, x, y);
    return S_OK;
}

}  // namespace talvenia::game

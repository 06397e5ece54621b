#include "game/screens/EnergyJump.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenTask.h"
#include "game/slg/model/SlgPlace.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

using engine::CTaskInfo;
using namespace energy_jump_layout;

namespace {

std::uint8_t Alpha(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

void CEnergyJumpPlaceList::Clear() {
    places_.clear();
    m_pResult = nullptr;
}

HRESULT CEnergyJumpPlaceList::Push(slg::CSLGPlace* place) {
    if (!place)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    places_.push_back(place);
    return S_OK;
}

void CEnergyJumpWork::Start(CEnergyJumpPlaceList* list, std::int32_t x, std::int32_t y) {
    list_ = list;
    x_ = x;
    y_ = y;
}

HRESULT CEnergyJumpWork::Move(CTaskInfo* node) {
    return state_ ? (this->*state_)(node) : S_OK;
}

slg::CSLGPlace* CEnergyJumpWork::RowPlace(std::int32_t i) const {
    if (i < 0 || i >= pick_.Visible())
        return nullptr;
    return entries_[static_cast<std::size_t>(pick_.First() + i)].place;
}

std::int32_t CEnergyJumpWork::RowWidth(std::int32_t i) const {
    if (i < 0 || i >= pick_.Visible())
        return 0;
    return entries_[static_cast<std::size_t>(pick_.First() + i)].width;
}

HRESULT CEnergyJumpWork::StateLoad(CTaskInfo*) {
    if (!list_)
        return lib::ReportHr(E_POINTER, SRCLOC, ReportLevel::Error, "error");
    entries_.clear();
    for (std::size_t i = 0; i < list_->GetCount(); ++i) {
        slg::CSLGPlace* place = list_->GetAt(i);
        entries_.push_back({place, std::string(place->GetName()) + ".png"});
    }
    if (const HRESULT hr = textures_.Add(kExclArchive, kMember, true); Failed(hr))
        return hr;
    if (const HRESULT hr = textures_.LoadAll(); Failed(hr))
        return hr;
    names_.SetArchiveName(kNameArchive);
    for (const SEntry& e : entries_)
        if (const HRESULT hr = names_.AddByName(kNameContainer, e.picture.c_str(), true);
            Failed(hr))
            return hr;
    if (const HRESULT hr = names_.StartAll(); Failed(hr))
        return hr;
    state_ = &CEnergyJumpWork::StateWaitLoad;
    return S_OK;
}

HRESULT CEnergyJumpWork::StateWaitLoad(CTaskInfo*) {
    // Both lists are polled each frame: each closes its members once done.
    const int sheet = textures_.Poll();
    if (!names_.Poll() || !sheet)
        return S_OK;
    SetUp();
    shown_ = true;
    state_ = &CEnergyJumpWork::StateFadeIn;
    return S_OK;
}

void CEnergyJumpWork::SetUp() {
    engine::SKelTextureRequest* sheet = textures_.Find(kExclArchive, kMember);
    engine::CVTexture* texture = sheet && sheet->done ? sheet->entry.video : nullptr;
    plate_.SetTexture(texture);
    plate_.SetSourceRectFromRect(kPlate);
    plate_.SetPos(x_, y_);
    // A name picture that did not load is no picture: no texture, size 0.
    for (SEntry& e : entries_) {
        engine::SKelTextureRequest* r = names_.FindByName(kNameContainer, e.picture.c_str());
        const bool loaded = r && r->done && r->entry.video;
        e.texture = loaded ? r->entry.video : nullptr;
        e.width = loaded ? static_cast<std::int32_t>(r->entry.size.width) : 0;
        e.height = loaded ? static_cast<std::int32_t>(r->entry.size.height) : 0;
    }
    pick_.Start(static_cast<std::int32_t>(entries_.size()));
    FillRows();
    fade_.StartMs(kFadeMs, 0.0f, 1.0f, 0);
    SetButtonImage(&buttons_[CPickListInput::kConfirm], texture, kDecideCells);
    SetButtonImage(&buttons_[CPickListInput::kClose], texture, kCancelCells);
    SetButtonImage(&arrows_[CPickListInput::kArrowUp], texture, kUpCells);
    SetButtonImage(&arrows_[CPickListInput::kArrowDown], texture, kDownCells);
    buttons_[CPickListInput::kConfirm].SetPos(x_ + kDecideX, y_ + kButtonY);
    buttons_[CPickListInput::kClose].SetPos(x_ + kCancelX, y_ + kButtonY);
    arrows_[CPickListInput::kArrowUp].SetPos(x_ + kUpX, y_ + kArrowY);
    arrows_[CPickListInput::kArrowDown].SetPos(x_ + kDownX, y_ + kArrowY);
    for (int m = 0; m < 3; ++m) {
        marks_[m].SetTexture(texture);
        marks_[m].SetSourceRectFromRect(kMarks[m]);
    }
    SetAllAlpha(0);
}

void CEnergyJumpWork::FillRows() {
    for (std::int32_t i = 0; i < CPickListInput::kRows; ++i) {
        engine::CKelTLSquareRender& row = rows_[i];
        const bool shown = i < pick_.Visible();
        const SEntry* e = shown ? &entries_[static_cast<std::size_t>(pick_.First() + i)] : nullptr;
        row.SetTexture(e ? e->texture : nullptr);
        row.SetSourceRect(0, 0, e ? e->width : 0, e ? e->height : 0);
        row.SetPos(x_ + kRowX, y_ + kRowTop + kRowStep * i);
        row.SetVisible(e && e->texture);
    }
}

void CEnergyJumpWork::SetAllAlpha(std::uint8_t alpha) {
    alpha_ = alpha;
    const std::uint32_t colour = std::uint32_t{alpha} << 24 | 0xFFFFFFu;
    plate_.SetColour(colour);
    for (engine::CKelTLSquareRender& q : rows_)
        q.SetColour(colour);
    for (engine::CKelTLSquareRender& q : marks_)
        q.SetColour(colour);
    for (int b = 0; b < 2; ++b) {
        buttons_[b].SetColour(colour);
        arrows_[b].SetColour(colour);
    }
}

HRESULT CEnergyJumpWork::StateFadeIn(CTaskInfo*) {
    const int running = StepScreenMotion(&fade_, lib::TheFrameTimer().GetFrameDelta());
    SetAllAlpha(Alpha(fade_.GetValue()));
    if (!running)
        state_ = &CEnergyJumpWork::StateIdle;
    return S_OK;
}

HRESULT CEnergyJumpWork::StateIdle(CTaskInfo*) {
    if (pick_.Done()) {
        state_ = &CEnergyJumpWork::StateClose;
        return S_OK;
    }
    // A row without its picture has nothing to point at.
    if (pick_.ReadInput(
            [this](std::int32_t i) { return rows_[i].IsVisible() && rows_[i].IsMouseOver(); },
            arrows_, buttons_, false))
        FillRows();
    return S_OK;
}

HRESULT CEnergyJumpWork::StateClose(CTaskInfo*) {
    const std::int32_t entry = pick_.ConfirmedEntry();
    if (list_)
        list_->m_pResult = entry >= 0 ? entries_[static_cast<std::size_t>(entry)].place : nullptr;
    fade_.StartMs(kFadeMs, 1.0f, 0.0f, 0);
    state_ = &CEnergyJumpWork::StateFadeOut;
    return S_OK;
}

HRESULT CEnergyJumpWork::StateFadeOut(CTaskInfo* node) {
    const int running = StepScreenMotion(&fade_, lib::TheFrameTimer().GetFrameDelta());
    SetAllAlpha(Alpha(fade_.GetValue()));
    if (running)
        return S_OK;
    ReleaseResources();
    state_ = nullptr;
    engine::EndTask(node);
    return S_OK;
}

void CEnergyJumpWork::ReleaseResources() {
    shown_ = false;
    for (engine::CKelTLSquareRender& row : rows_)
        row.SetTexture(nullptr);
    entries_.clear();
    textures_.Release();
    names_.Release();
}

void CEnergyJumpWork::Draw() {
    if (!shown_)
        return;
    gpu::Device* device = engine::g_Graphics.GetDevicePointer();
    (void)plate_.Render(device);
    pick_.DrawButtons(device, arrows_, buttons_);
    const std::int32_t rows[3] = {pick_.Hovered(), pick_.Selected(), pick_.Confirmed()};
    for (const int m : {2, 1, 0})
        if (rows[m] >= 0 && rows[m] < pick_.Visible()) {
            marks_[m].SetPos(rows_[rows[m]].GetX(), rows_[rows[m]].GetY());
            (void)marks_[m].Render(device);
        }
    for (engine::CKelTLSquareRender& row : rows_)
        if (row.IsVisible())
            (void)row.Render(device);
}

HRESULT TMakeEnergyJumpWindow(CTaskInfo** slot, CTaskInfo* parent, CEnergyJumpPlaceList* list,
                              std::int32_t x, std::int32_t y, std::uint32_t movePriority,
                              std::uint32_t drawPriority) {
    auto* w = MakeScreenTaskNode<CEnergyJumpWork>(slot, parent, movePriority, drawPriority);
    if (!w)
        return E_FAIL;
    w->Start(list, x, y);
    return S_OK;
}

}  // namespace talvenia::game

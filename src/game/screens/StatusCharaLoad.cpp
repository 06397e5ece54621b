/*
 * Moves a character's portrait, face and decorations through loading, an entrance, fades and a
 * change of character. Move runs the step held in state_, and Draw runs the picture set held in
 * draw_, so a step changes both to change what happens and what shows. After the entrance the
 * machine rests in StateIdle, which a fade code in fade_ or the reload_ flag leaves and to which
 * each finished fade or cross-fade returns. The three pictures have a loader each, so one can fail
 * without the others, while the decoration sheets stay loaded across character changes. The face's
 * alpha also sets that of the frame, banner and badge.
 */
#include "game/screens/StatusCharaLoad.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/Graphics.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenTask.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/StatusValues.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

using engine::CTaskInfo;
using engine::SKelRect;

namespace {

constexpr std::int32_t kDecorMember = 15, kBadgeMember = 16;
constexpr std::int32_t kEntranceMs = 400, kFadeMs = 400, kCrossFadeMs = 600, kSlide = 80;
constexpr std::int32_t kFaceX = 520, kFaceY = 20, kBannerX = 520, kBannerY = 208;
constexpr std::int32_t kBadgeDx = 203, kBadgeDy = 65;
constexpr std::int64_t kBannerH = 121, kBadgeW = 36, kBadgeH = 28;
constexpr float kLowScale = 4.0f;
constexpr std::size_t kNameSize = 64;

// Bits of reported_, so each picture's failure is logged once per load.
enum Picture : std::uint32_t { kPortrait = 1, kFace = 2, kLow = 4 };

std::uint32_t StepMs() {
    return lib::TheFrameTimer().GetFrameDelta();
}

// Replaces only the top byte, so a quad keeps its grey while it fades. The clamp stops a negative
// or too large value from wrapping.
void SetAlpha(engine::CKelTLSquareRender& q, std::int32_t a) {
    const auto alpha = static_cast<std::uint32_t>(std::clamp(a, 0, 255));
    q.SetColour((q.GetColour() & 0xFFFFFFu) | alpha << 24);
}

std::uint32_t Grey(std::int32_t g, std::int32_t alpha) {
    const auto v = static_cast<std::uint32_t>(std::clamp(g, 0, 255));
    return static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24 | v << 16 | v << 8 | v;
}

// Takes 64-bit edges so that a large id times a cell size can't overflow before the test. A
// missing sheet has side 0, which no cell with a positive width fits.
bool FitsSheet(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
               std::uint32_t side) {
    return left >= 0 && top >= 0 && right <= side && bottom <= side;
}

SKelRect Rect(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
    return {static_cast<std::int32_t>(l), static_cast<std::int32_t>(t),
            static_cast<std::int32_t>(r), static_cast<std::int32_t>(b)};
}

// The member name of a character's picture: format over its data name.
void PictureName(CCharaInfo* chara, const char* format, char* out, std::size_t size) {
    // Without a character or a data name the result is the format with nothing filled in, such as
    // ".png". Names too long for the buffer are cut and still terminated.
    const char* name = chara ? chara->GetDataName() : nullptr;
    std::snprintf(out, size, format, name ? name : "");
}

}  // namespace

SStatusDecorCells StatusDecorCells(CCharaInfo& chara, std::uint32_t sheetSide,
                                   std::uint32_t badgeSheetSide) {
    SStatusDecorCells cells;
    const bool flag2 = chara.TestFlagsA(2) != 0;
    cells.frame = flag2 ? SKelRect{256, 256, 512, 512} : SKelRect{256, 0, 512, 256};
    // Row of the banner and column of the badge. Id 2 gives a banner from 242 to 363, which fits a
    // 512 sheet; id 4 would need 484 to 605 and gets none. A negative id fails on the top edge.
    const std::int64_t r = flag2 ? 3 : std::int64_t{chara.GetCharaId()};
    cells.banner = FitsSheet(0, kBannerH * r, 256, kBannerH * r + kBannerH, sheetSide);
    if (cells.banner)
        cells.bannerCell = Rect(0, kBannerH * r, 256, kBannerH * r + kBannerH);
    const std::int64_t k = StatusBadgeWord(chara);
    // A badge needs a banner to sit on. Badge words count from 1: with r = 2 and k = 3 the cell is
    // 72, 56 to 108, 84.
    cells.badge = cells.banner && chara.TestFlagsA(1) != 0 && k >= 1 &&
                  FitsSheet(kBadgeW * r, kBadgeH * (k - 1), kBadgeW * r + kBadgeW, kBadgeH * k,
                            badgeSheetSide);
    if (cells.badge)
        cells.badgeCell = Rect(kBadgeW * r, kBadgeH * (k - 1), kBadgeW * r + kBadgeW, kBadgeH * k);
    return cells;
}

CStatusCharaLoad::~CStatusCharaLoad() {
    ReleasePictures();
    decorations_.Release();
}

// Takes the textures off the quads before releasing the lists that supplied them, so no quad is
// left pointing at a released picture. The decorations are not touched, as a new character uses
// the same sheets.
void CStatusCharaLoad::ReleasePictures() {
    for (engine::CKelTLSquareRender* q : {&portrait_[0], &portrait_[1], &face_, &low_})
        q->SetTexture(nullptr);
    portraitList_.Release();
    faceList_.Release();
    lowList_.Release();
    w_ = h_ = 0;
}

// A step that sets state_ takes effect on the next call, not within this one.
HRESULT CStatusCharaLoad::Move(CTaskInfo* node) {
    return (this->*state_)(node);
}

HRESULT CStatusCharaLoad::LoadCharaPictures() {
    ReleasePictures();
    reported_ = 0;
    const struct {
        engine::CVoskMulTextureLoader* list;
        const char* format;
        char* name;
        std::uint32_t bit;
    } pictures[] = {{&portraitList_, "%s.png", portraitName_, kPortrait},
                    {&faceList_, "fc%s.png", faceName_, kFace},
                    {&lowList_, "%slow.png", lowName_, kLow}};
    // A failed picture doesn't stop the others, and the function still returns S_OK. The names are
    // kept in members because the set-up methods look the requests up by them. Data name "abc"
    // gives "abc.png", "fcabc.png" and "abclow.png".
    for (const auto& p : pictures) {
        PictureName(chara_, p.format, p.name, kNameSize);
        HRESULT hr = p.list->AddByName(kExclArchive, p.name, true);
        if (Succeeded(hr))
            hr = p.list->LoadAll();
        if (Failed(hr)) {
            // No picture: nothing of it is drawn.
            ReportHResultError(SRCLOC, hr);
            reported_ |= p.bit;
            p.list->Release();
        }
    }
    return S_OK;
}

HRESULT CStatusCharaLoad::StateStart(CTaskInfo*) {
    // An error leaves state_ unchanged, so another Move runs this step again; the Find keeps a
    // sheet that was already queued from being added twice.
    for (const std::int32_t member : {kDecorMember, kBadgeMember})
        if (!decorations_.Find(kExclArchive, member))
            if (const HRESULT hr = decorations_.Add(kExclArchive, member, true); Failed(hr)) {
                ReportHResultError(SRCLOC, hr);
                return hr;
            }
    if (const HRESULT hr = decorations_.LoadAll(); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    (void)LoadCharaPictures();
    // The load just begun already uses the current character, so an earlier reload request is met.
    reload_ = false;
    state_ = &CStatusCharaLoad::StateWaitLoaded;
    return S_OK;
}

HRESULT CStatusCharaLoad::StateWaitLoaded(CTaskInfo*) {
    // The set-up methods read sizes and textures together, so nothing is placed until all four
    // lists are done.
    if (!decorations_.Poll() || !portraitList_.Poll() || !faceList_.Poll() || !lowList_.Poll())
        return S_OK;
    SetUpPortrait();
    SetUpFaceAndDecorations();
    SetUpLow();
    StartEntrance();
    return S_OK;
}

// Gives a request only when it is done and holds a texture, else null. LoadCharaPictures may
// already have set the bit, in which case nothing more is logged.
engine::SKelTextureRequest* CStatusCharaLoad::Loaded(engine::CVoskMulTextureLoader& list,
                                                     const char* name, std::uint32_t bit) {
    engine::SKelTextureRequest* r = list.FindByName(kExclArchive, name);
    if (r && r->done && r->entry.video)
        return r;
    if (!(reported_ & bit)) {
        Report(SRCLOC, ReportLevel::Error, "error : %s", name);
        reported_ |= bit;
    }
    return nullptr;
}

// Reports side 0 when the sheet isn't there, which makes StatusDecorCells turn down the banner or
// badge.
engine::CVTexture* CStatusCharaLoad::Decoration(std::int32_t member, std::uint32_t* side) {
    engine::SKelTextureRequest* r = decorations_.Find(kExclArchive, member);
    engine::CVTexture* t = r && r->done ? r->entry.video : nullptr;
    *side = t ? t->GetSize() : 0;
    return t;
}

void CStatusCharaLoad::SetUpPortrait() {
    engine::SKelTextureRequest* r = Loaded(portraitList_, portraitName_, kPortrait);
    // The size is kept for the slide, the fades and the reveal. A missing portrait counts as 0 by
    // 0.
    w_ = r ? static_cast<std::int32_t>(r->entry.size.width) : 0;
    h_ = r ? static_cast<std::int32_t>(r->entry.size.height) : 0;
    for (engine::CKelTLSquareRender& q : portrait_) {
        q.SetTexture(r ? r->entry.video : nullptr);
        q.SetSourceRect(0, 0, w_, h_);
        q.SetPivotAtPosition(false);
        // Centres the portrait on (400, 300): a 512 by 600 picture goes to (144, 0).
        q.SetPos(400 - w_ / 2, 300 - h_ / 2);
    }
}

void CStatusCharaLoad::SetUpFaceAndDecorations() {
    engine::SKelTextureRequest* r = Loaded(faceList_, faceName_, kFace);
    face_.SetTexture(r ? r->entry.video : nullptr);
    face_.SetSourceRect(0, 0, r ? static_cast<std::int32_t>(r->entry.size.width) : 0,
                        r ? static_cast<std::int32_t>(r->entry.size.height) : 0);
    std::uint32_t side = 0, badgeSide = 0;
    engine::CVTexture* sheet = Decoration(kDecorMember, &side);
    engine::CVTexture* badges = Decoration(kBadgeMember, &badgeSide);
    decor_ = chara_ ? StatusDecorCells(*chara_, side, badgeSide) : SStatusDecorCells{};
    frame_.SetTexture(sheet);
    frame_.SetSourceRectFromRect(decor_.frame);
    banner_.SetTexture(sheet);
    banner_.SetSourceRectFromRect(decor_.bannerCell);
    badge_.SetTexture(badges);
    badge_.SetSourceRectFromRect(decor_.badgeCell);
    // Starts everything invisible. StateReload must therefore save the face's colour before
    // calling this method and put it back afterwards.
    for (engine::CKelTLSquareRender* q : {&face_, &frame_, &banner_, &badge_}) {
        q->SetPivotAtPosition(false);
        SetAlpha(*q, 0);
    }
    face_.SetPos(kFaceX, kFaceY);
    frame_.SetPos(kFaceX, kFaceY);
    banner_.SetPos(kBannerX, kBannerY);
    badge_.SetPos(kBannerX + kBadgeDx, kBannerY + kBadgeDy);
}

void CStatusCharaLoad::SetUpLow() {
    engine::SKelTextureRequest* r = lowList_.FindByName(kExclArchive, lowName_);
    const bool have = r && r->done && r->entry.video;  // a missing low image is no fault
    const auto lw = have ? static_cast<std::int32_t>(r->entry.size.width) : 0;
    const auto lh = have ? static_cast<std::int32_t>(r->entry.size.height) : 0;
    low_.SetTexture(have ? r->entry.video : nullptr);
    low_.SetSourceRect(0, 0, lw, lh);
    low_.SetPivotAtPosition(false);
    low_.SetScaleX(kLowScale);
    low_.SetScaleY(kLowScale);
    low_.SetColour(0xFFFFFFFFu);
    // At four times its size, half the drawn width is 2 * lw. A 128 by 150 image lands at (144, 0)
    // and covers the same area as a 512 by 600 portrait.
    low_.SetPos(400 - 2 * lw, 300 - 2 * lh);
}

void CStatusCharaLoad::StartEntrance() {
    const std::int32_t x = 400 - w_ / 2;
    // Two copies of the portrait start 80 to either side and meet at the centre: for a width of
    // 512, from 224 and 64 to 144.
    portraitX_[0].Start(kEntranceMs, x + kSlide, x);
    portraitX_[1].Start(kEntranceMs, x - kSlide, x);
    for (std::int32_t i = 0; i < 2; ++i) {
        portraitAlpha_[i].Start(kEntranceMs, 0, 255);
        portrait_[i].SetPos(portraitX_[i].GetValue(), 300 - h_ / 2);
        SetAlpha(portrait_[i], 0);
    }
    faceAlpha_.Start(kEntranceMs, 0, 255);
    // Holds the portraits back for 400 ms while the face fades in alone.
    entranceDelay_.StartMs(kEntranceMs, 0.0f, 1.0f, 0);
    state_ = &CStatusCharaLoad::StateEntrance;
    draw_ = &CStatusCharaLoad::DrawEntrance;
}

HRESULT CStatusCharaLoad::StateEntrance(CTaskInfo*) {
    const std::uint32_t ms = StepMs();
    const bool face = StepScreenCounter(&faceAlpha_, ms) != 0;
    SetAlpha(face_, faceAlpha_.GetValue());
    const bool delay = StepScreenMotion(&entranceDelay_, ms) != 0;
    bool moving = delay;
    if (!delay)
        for (std::int32_t i = 0; i < 2; ++i) {
            // The step stands before the || so that it runs even when moving is already true; the
            // other way round, a counter would stop advancing.
            moving = StepScreenCounter(&portraitX_[i], ms) != 0 || moving;
            moving = StepScreenCounter(&portraitAlpha_[i], ms) != 0 || moving;
            portrait_[i].SetX(portraitX_[i].GetValue());
            SetAlpha(portrait_[i], portraitAlpha_[i].GetValue());
        }
    // fade_ stays set, so StateIdle starts the fade again on the next Move, from the colours this
    // call leaves.
    if (fade_ != kFadeNone) {
        // A screen change cuts the entrance short; Idle plays the fade.
        StartFade();
        state_ = &CStatusCharaLoad::StateIdle;
        return S_OK;
    }
    if (face || moving)
        return S_OK;
    entered_ = ready_ = true;
    state_ = &CStatusCharaLoad::StateIdle;
    draw_ = &CStatusCharaLoad::DrawNormal;
    return S_OK;
}

HRESULT CStatusCharaLoad::StateIdle(CTaskInfo*) {
    // A reload goes before a fade. A fade asked for at the same time stays in fade_ until the
    // cross-fade is over and this step runs again.
    if (reload_) {
        state_ = &CStatusCharaLoad::StateReload;
        draw_ = &CStatusCharaLoad::DrawLow;
        return S_OK;
    }
    // Only the codes ApplyFade has a case for start a fade.
    if (fade_ >= 1 && fade_ <= 6) {
        StartFade();
        state_ = &CStatusCharaLoad::StateFade;
        draw_ = &CStatusCharaLoad::DrawNormal;
    }
    return S_OK;
}

void CStatusCharaLoad::StartFade() {
    // Fades 3 and 4 end with drawing off, so a later fade has to turn it back on.
    drawing_ = true;
    ready_ = false;
    // ApplyFade goes by this copy, so a change to fade_ during the fade can't switch its formula
    // midway.
    runningFade_ = fade_;
    fadeMotion_.StartMs(kFadeMs, 0.0f, 1.0f, 0);
    // Fades that begin at the present colour scale these snapshots, not the live colour, which
    // changes at each step and would compound.
    portraitSnapshot_ = portrait_[0].GetColour();
    faceSnapshot_ = face_.GetColour();
    // A fade may cut the entrance short while the portraits are still off centre.
    for (engine::CKelTLSquareRender& q : portrait_)
        q.SetPos(400 - w_ / 2, 300 - h_ / 2);
    ApplyFade(0.0f);
}

// Sets the portrait and face for progress t, from 0 to 1. Only the first portrait changes, as the
// second is drawn during the entrance alone. The grey is read from the red byte, since Grey gives
// the three channels one value.
void CStatusCharaLoad::ApplyFade(float t) {
    const auto G = static_cast<std::int32_t>(portraitSnapshot_ >> 16 & 0xFFu);
    const auto P = static_cast<std::int32_t>(portraitSnapshot_ >> 24);
    const auto A = static_cast<std::int32_t>(faceSnapshot_ >> 24);
    const auto Of = [t](std::int32_t v) {
        return static_cast<std::int32_t>(t * static_cast<float>(v));
    };
    std::uint32_t colour = portrait_[0].GetColour();
    std::int32_t face = A;
    switch (runningFade_) {
        case 1:
            // Dims from 255 to 128 while the face goes out. At t = 0.5, Of(127) truncates to 63
            // and the grey is 192.
            colour = Grey(255 - Of(127), 255);
            face = A - Of(A);
            break;
        case 2:
            // Brightens from 127 to 255 while the face comes in from nothing.
            colour = Grey(Of(128) + 127, 255);
            face = Of(255);
            break;
        case 3:
        case 4:
            // Takes both grey and alpha from the snapshot down to 0, so an already dimmed portrait
            // goes out without a jump.
            colour = Grey(G - Of(G), P - Of(P));
            face = A - Of(A);
            break;
        case 5:
            colour = Grey(255, Of(255));
            face = Of(255);
            break;
        case 6:
            // 0x80 is the grey that case 1 ends on, so the portrait appears already dimmed and
            // without its face.
            colour = Grey(0x80, Of(255));
            face = 0;
            break;
        default:
            break;
    }
    portrait_[0].SetColour(colour);
    SetAlpha(face_, face);
}

HRESULT CStatusCharaLoad::StateFade(CTaskInfo*) {
    const bool running = StepScreenMotion(&fadeMotion_, StepMs()) != 0;
    // Applied before the running test, so the final values are set on the last step too.
    ApplyFade(fadeMotion_.GetValue());
    if (running)
        return S_OK;
    // These two end fully transparent, so drawing can stop until StartFade turns it on.
    if (runningFade_ == 3 || runningFade_ == 4)
        drawing_ = false;
    fade_ = runningFade_ = kFadeNone;
    // entered_ is set here as well, because a fade that cut the entrance short skipped the place
    // where it is otherwise set.
    ready_ = entered_ = true;
    state_ = &CStatusCharaLoad::StateIdle;
    return S_OK;
}

HRESULT CStatusCharaLoad::StateReload(CTaskInfo*) {
    // A request that arrives while the pictures are still loading restarts the load from here. One
    // that arrives during the cross-fade waits for StateIdle.
    if (reload_) {
        // The newest character: what was loading for another one is dropped.
        reload_ = false;
        busy_ = false;
        (void)LoadCharaPictures();
        return S_OK;
    }
    if (!portraitList_.Poll() || !faceList_.Poll() || !lowList_.Poll())
        return S_OK;
    busy_ = true;
    // The new pictures take the colours the last fade left (dimmed, or
    // faded out), not those of a fresh opening.
    const std::uint32_t portraitColour = portrait_[0].GetColour();
    const std::uint32_t faceColour = face_.GetColour();
    SetUpPortrait();
    SetUpFaceAndDecorations();
    SetUpLow();
    face_.SetColour(faceColour);
    portrait_[0].SetColour(portraitColour);
    // A source height of 0 shows nothing of the new portrait yet; StateCrossFade lets it grow
    // downwards from the top.
    portrait_[0].SetSourceRect(0, 0, w_, 0);
    lowFade_.Start(kCrossFadeMs, 0, 255);
    reveal_.Start(kCrossFadeMs, 0, h_);
    state_ = &CStatusCharaLoad::StateCrossFade;
    draw_ = &CStatusCharaLoad::DrawLowAndPortrait;
    return S_OK;
}

// The low image fades out while the portrait is uncovered over it. With a height of 600 and
// reveal_ at 300, the top half of the portrait is drawn.
HRESULT CStatusCharaLoad::StateCrossFade(CTaskInfo*) {
    const std::uint32_t ms = StepMs();
    const bool fading = StepScreenCounter(&lowFade_, ms) != 0;
    const bool revealing = StepScreenCounter(&reveal_, ms) != 0;
    SetAlpha(low_, 255 - lowFade_.GetValue());
    portrait_[0].SetSourceRect(0, 0, w_, reveal_.GetValue());
    if (fading || revealing)
        return S_OK;
    busy_ = false;
    state_ = &CStatusCharaLoad::StateIdle;
    draw_ = &CStatusCharaLoad::DrawNormal;
    return S_OK;
}

void CStatusCharaLoad::Draw() {
    if (draw_ && drawing_)
        (this->*draw_)();
}

// Copies the face's alpha to the other three at each draw, so the steps only have to animate the
// face. The frame goes over the face and the badge over the banner, so the order matters.
void CStatusCharaLoad::DrawDecorations() {
    gpu::Device* d = engine::g_Graphics.GetDevicePointer();
    const auto a = static_cast<std::int32_t>(face_.GetColour() >> 24);
    for (engine::CKelTLSquareRender* q : {&frame_, &banner_, &badge_})
        SetAlpha(*q, a);
    (void)face_.Render(d);
    (void)frame_.Render(d);
    if (decor_.banner)
        (void)banner_.Render(d);
    if (decor_.badge)
        (void)badge_.Render(d);
}

void CStatusCharaLoad::DrawEntrance() {
    gpu::Device* d = engine::g_Graphics.GetDevicePointer();
    (void)portrait_[0].Render(d);
    (void)portrait_[1].Render(d);
    DrawDecorations();
}

void CStatusCharaLoad::DrawNormal() {
    (void)portrait_[0].Render(engine::g_Graphics.GetDevicePointer());
    DrawDecorations();
}

void CStatusCharaLoad::DrawLow() {
    (void)low_.Render(engine::g_Graphics.GetDevicePointer());
    DrawDecorations();
}

void CStatusCharaLoad::DrawLowAndPortrait() {
    DrawLow();
    (void)portrait_[0].Render(engine::g_Graphics.GetDevicePointer());
    // DrawLow has already drawn the decorations, but the portrait drawn since then would cover
    // them where they overlap.
    DrawDecorations();
}

HRESULT TMakeStatusCharaLoad(CTaskInfo** slot, CExclScreenManager* manager, CCharaInfo* chara,
                             CTaskInfo* parent) {
    // On failure the slot is not read, and the error goes back to the caller.
    if (const HRESULT hr = MakeExclScreenTask<CStatusCharaLoad>(
            slot, manager, parent, excl_priority::kPortraitMove, excl_priority::kPortraitDraw);
        Failed(hr))
        return hr;
    // The character is handed over after creation; StateStart builds the picture names from it. If
    // the work object is of another type, the cast gives null and no character is set.
    auto* w = dynamic_cast<CStatusCharaLoad*>((*slot)->GetWork());
    if (w)
        w->SetCharaOnly(chara);
    return S_OK;
}

}  // namespace talvenia::game

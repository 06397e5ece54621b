/*
 * Shows the left panel with the current character's numbers, gauges and name plate, plus the icon
 * row, the tabs and the title, and animates it all through a chain of states. StateStart asks for
 * the plate and the portrait, StateWaitReady waits for the textures and runs Setup, and
 * StateOpening plays the entrance. StateIdle then waits for a code from SetMode, which
 * StateTransition plays as a fade that ends the panel for code 3. The values come from request_,
 * the manager's request, so after the current character changes ChangeChara must be called to
 * refresh them. Other code waits on IsReady, which joins opened_ with the portrait's own state.
 */
#include "game/screens/ScreenStatusLeft.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/graphics/Graphics.h"
#include "game/screens/ExclScreenTask.h"
#include "engine/task/TaskUtility.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/StatusCharaLoad.h"
#include "game/screens/StatusValues.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

using engine::CTaskInfo;
using engine::SKelRect;
using engine::TaskResult;

namespace {

constexpr std::int32_t kGlyphSheet = 1, kGlyphSize = 20, kGlyphRow = 2;
constexpr std::int32_t kSeparatorGlyph = 13, kSeparatorX = 220, kSeparatorY = 190;
constexpr std::int32_t kIconW = 33, kIconH = 34, kIconsPerRow = 15, kIconY = 537;
constexpr std::int32_t kTabY = 570;
// The same width as the cells in kHpRows, so a full stat bar is as long as a full HP bar.
constexpr std::int32_t kBarWidth = 230;

struct SPlace {
    std::int32_t x, y;
};
struct SNumberSlot {
    SPlace at;
    std::int32_t align;
    std::uint32_t style;
};
// Listed in the order of the values in FillNumbers; the two must change together. Entries 1 and 2
// are maximum and current HP, with the separator glyph at x 220 between them. Each place is the
// middle of the number, which Setup turns into a corner position.
constexpr SNumberSlot kNumberSlots[CScreenStatusLeftWork::kNumbers] = {
    {{155, 128}, 0, 0}, {{235, 190}, 1, 0}, {{216, 190}, 0, 0}, {{193, 227}, 0, 2},
    {{193, 269}, 0, 2}, {{193, 313}, 0, 2}, {{193, 356}, 0, 2}, {{170, 411}, 1, 0},
    {{170, 440}, 1, 0}, {{170, 490}, 1, 0}, {{170, 522}, 1, 0}};
// Entry i is drawn at entry i of kLabelPlaces.
constexpr SKelRect kLabelCells[CScreenStatusLeftWork::kLabels] = {
    {0, 140, 139, 178},   {0, 180, 135, 212},   {0, 213, 135, 248},   {141, 100, 276, 134},
    {142, 142, 279, 176}, {141, 177, 278, 211}, {141, 213, 278, 247}, {284, 99, 423, 136},
    {284, 139, 423, 176}, {284, 175, 421, 209}};
constexpr SPlace kLabelPlaces[CScreenStatusLeftWork::kLabels] = {
    {0, 120},  {12, 175}, {12, 218}, {12, 258}, {12, 303},
    {12, 348}, {18, 483}, {0, 403},  {0, 433},  {18, 512}};
constexpr std::int32_t kGaugeY[CScreenStatusLeftWork::kGauges] = {190, 234, 278, 322, 366};
// Indexed by StatusGaugeRow: the first row is for HP above 80 percent, the second above 30, the
// third for the rest.
constexpr SKelRect kHpRows[3] = {{0, 68, 230, 75}, {0, 75, 230, 82}, {0, 82, 230, 89}};
constexpr std::int32_t kTabX[CScreenStatusLeftWork::kTabs] = {276, 349, 425, 515, 650, 730};
constexpr std::int32_t kTabLeft[CScreenStatusLeftWork::kTabs] = {0, 81, 157, 244, 109, 387};
constexpr std::int32_t kTabRight[CScreenStatusLeftWork::kTabs] = {81, 157, 244, 387, 187, 465};
// Indexed by tab, not by height in the sheet: tab 3 has the topmost row. The back tab has no
// title.
constexpr SKelRect kTitleRows[5] = {
    {0, 48, 242, 96}, {0, 144, 242, 192}, {0, 96, 242, 144}, {0, 0, 242, 48}, {0, 192, 242, 240}};
constexpr SKelRect kArrowCells[2][4] = {
    {{0, 360, 10, 376}, {0, 375, 10, 391}, {0, 390, 10, 406}, {0, 390, 10, 406}},
    {{82, 360, 92, 376}, {82, 375, 92, 391}, {82, 390, 92, 406}, {82, 390, 92, 406}}};

// The state picks the row, so the order of the tab states must match the sheet. Tab 4 has taller
// cells in a block of its own: tab 2 in state 1 gives {157, 270, 244, 300}, tab 4 in state 1 gives
// {109, 408, 187, 442}.
SKelRect TabCell(std::int32_t tab, std::int32_t state) {
    const std::int32_t top = tab == 4 ? 374 + 34 * state : 240 + 30 * state;
    return {kTabLeft[tab], top, kTabRight[tab], top + (tab == 4 ? 34 : 30)};
}

// The tab of a request code: screens 0-3 are tabs 0-3, 5 tab 4, 6 tab 5.
std::int32_t TabOfScreen(std::int32_t code) {
    // Code 4 and codes outside the list give -1, which SelectTab takes as no selection.
    return code >= 0 && code <= 3 ? code : code == 5 ? 4 : code == 6 ? 5 : -1;
}

// Clamped first, because converting a float outside the unsigned range is undefined. 0.5 gives
// 127.
std::uint32_t Alpha(float v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

// Replaces the top byte and keeps the colour, so a part can be faded without knowing its tint.
void SetAlpha(engine::CKelTLSquareRender& q, std::uint32_t a) {
    q.SetColour((q.GetColour() & 0xFFFFFFu) | (a & 0xFFu) << 24);
}

// Null until the texture has finished loading, so a part set up too early would stay without one.
engine::CVTexture* Shared(CExclScreenManager* m, std::int32_t member) {
    engine::SKelTextureRequest* r = m->FindSharedTexture(kExclArchive, member);
    return r && r->done ? r->entry.video : nullptr;
}

std::uint32_t StepMs() {
    return lib::TheFrameTimer().GetFrameDelta();
}

}  // namespace

// The tint is set at every draw from the state, while the alpha byte is kept for the fades.
// Unselected icons without hover are drawn at half brightness.
HRESULT CExclCharaIconRender::DrawQuad(gpu::Device* device) {
    if (!chara_)
        return S_OK;
    const std::uint32_t rgb = state_ == kNormal ? 0x808080u : 0xFFFFFFu;
    SetBlendMode(engine::kKelBlendAlpha);
    SetColour((GetColour() & 0xFF000000u) | rgb);
    return CKelTLSquareRender::DrawQuad(device);
}

// The selected icon is drawn 3 pixels higher. Its y is put back whatever the result, or the icon
// would climb at each frame.
HRESULT CExclCharaIconRender::Render(gpu::Device* device) {
    if (state_ != kSelected)
        return CKelTLSquareRender::Render(device);
    const std::int32_t y = GetY();
    SetY(y - 3);
    const HRESULT hr = CKelTLSquareRender::Render(device);
    SetY(y);
    return hr;
}

// Finds an icon's cell in rows of 15, numbers counting from 1. Number 17 gives k = 16, column 1 of
// row 1, so {33, 34, 66, 68}. A cell reaching past the sheet is refused and *cell is left
// untouched; with a side of 0 that holds for every number.
bool StatusIconCell(std::uint32_t number, std::uint32_t sheetSide, SKelRect* cell) {
    if (number == 0 || !cell)
        return false;  // no column for number 0
    // In 64 bits, since the top of a very large number would not fit in 32.
    const std::int64_t k = std::int64_t{number} - 1;
    const std::int64_t left = k % kIconsPerRow * kIconW, top = k / kIconsPerRow * kIconH;
    if (left + kIconW > sheetSide || top + kIconH > sheetSide)
        return false;
    *cell = {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
             static_cast<std::int32_t>(left + kIconW), static_cast<std::int32_t>(top + kIconH)};
    return true;
}

// The percentage is cut to a whole number before it is compared: 809 of 1000 is 80 and falls in
// row 1, 810 is 81 and gets row 0. A maximum of 0 or less takes the lowest row instead of
// dividing.
std::int32_t StatusGaugeRow(std::int32_t current, std::int32_t maximum) {
    if (maximum <= 0)
        return 2;
    const std::int64_t p = std::int64_t{current} * 100 / maximum;
    return p > 80 ? 0 : p > 30 ? 1 : 2;
}

// The right edge of the HP cell cut to the share of HP and to the growth of the opening: 50 of 200
// at growth 1 gives 57 on a row 230 wide. The clamp only keeps the conversion within int; it does
// not hold the edge inside the row.
std::int32_t StatusHpBarRight(const engine::SKelRect& row, std::int32_t hp, std::int32_t maxHp,
                              float growth) {
    if (maxHp <= 0)
        return row.left;
    const double right =
        row.left + (row.right - row.left) * static_cast<double>(hp) / maxHp * growth;
    return static_cast<std::int32_t>(
        std::clamp(right, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// A value of 999 fills the 230 pixels, 500 gives 115 at growth 1.
std::int32_t StatusStatBarWidth(std::int32_t value, float growth) {
    return static_cast<std::int32_t>(static_cast<double>(value) / 999.0 * kBarWidth * growth);
}

CScreenStatusLeftWork::~CScreenStatusLeftWork() {
    ReleaseAll();
}

// Runs from Move when the panel has ended and again from the destructor, so loader_ is cleared to
// keep its task from being ended twice. Numbers and separator let go of the glyphs before digits_
// is released, and the plate lets go of its texture before plateList_.
void CScreenStatusLeftWork::ReleaseAll() {
    for (engine::CKelNumberRender& n : numbers_)
        n.Release();
    separator_.ClearGlyph();
    separator_.SetTexture(nullptr);
    digits_.Release();
    plate_.SetTexture(nullptr);
    plateList_.Release();
    if (loader_) {
        engine::EndTask(loader_);
        loader_ = nullptr;
    }
}

// Looked up anew at each use because the portrait's task can end on its own. Callers must be ready
// for null.
CStatusCharaLoad* CScreenStatusLeftWork::Portrait() const {
    return loader_ && engine::IsTaskAlive(loader_)
               ? dynamic_cast<CStatusCharaLoad*>(loader_->GetWork())
               : nullptr;
}

// The portrait gets the code at once, while the panel keeps it until StateIdle next runs.
// StateTransition clears transition_ when it finishes, so a new code belongs after that. 1 and 2
// reach only the portrait, 3 fades everything out and ends the panel, 4 hides the upper part, 5
// and 6 bring it back.
void CScreenStatusLeftWork::SetMode(std::int32_t code) {
    transition_ = code;
    if (CStatusCharaLoad* p = Portrait())
        p->SetFade(code);
}

// A missing portrait does not hold the panel back. opened_ falls only when StateIdle picks up a
// code, not already in SetMode.
bool CScreenStatusLeftWork::IsReady() const {
    const CStatusCharaLoad* p = Portrait();
    return opened_ && (!p || p->IsReady());
}

// Only starts the load; SetUpNamePlate takes the result once plateList_.Poll() succeeds.
// plateName_ must stay unchanged until then, as it is the key for finding the texture. A data name
// of abc asks for stnabc.png.
HRESULT CScreenStatusLeftWork::LoadNamePlate(CCharaInfo* chara) {
    plate_.SetTexture(nullptr);
    plateList_.Release();
    const char* name = chara ? chara->GetDataName() : nullptr;
    std::snprintf(plateName_, sizeof plateName_, "stn%s.png", name ? name : "");
    HRESULT hr = plateList_.AddByName(kExclArchive, plateName_, true);
    if (Succeeded(hr))
        hr = plateList_.LoadAll();
    if (Failed(hr)) {
        // No name plate: nothing is drawn, and the panel opens without it.
        ReportHResultError(SRCLOC, hr);
        // The emptied list tells SetUpNamePlate that the failure has been reported already.
        plateList_.Release();
    }
    return S_OK;
}

// Without a texture the size becomes 0 and the plate is simply not drawn.
void CScreenStatusLeftWork::SetUpNamePlate() {
    engine::SKelTextureRequest* r = plateList_.FindByName(kExclArchive, plateName_);
    const bool have = r && r->done && r->entry.video;
    if (!have && plateList_.GetCount() > 0)
        Report(SRCLOC, ReportLevel::Error, "error : %s", plateName_);
    plateW_ = have ? static_cast<std::int32_t>(r->entry.size.width) : 0;
    plateH_ = have ? static_cast<std::int32_t>(r->entry.size.height) : 0;
    plate_.SetTexture(have ? r->entry.video : nullptr);
    plate_.SetPivotAtPosition(false);
    UnrollNamePlate(0.0f);
}

// Opens the plate from its middle for d from 0 to 1, moving the source and the screen position
// together so that the picture stands still. For a width of 200 and d = 0.5 the source runs from
// 50 to 150 and is drawn at x 91.
void CScreenStatusLeftWork::UnrollNamePlate(float d) {
    const std::int32_t a = plateW_ / 2, half = static_cast<std::int32_t>(d * static_cast<float>(a));
    plate_.SetSourceRect(a - half, 0, a + half, plateH_);
    plate_.SetPos(41 + a - half, 48);
}

HRESULT CScreenStatusLeftWork::Move(CTaskInfo* node) {
    // StateTransition clears state_ after code 3, so the textures are given up one move after the
    // panel stopped drawing.
    if (!state_) {
        ReleaseAll();
        engine::EndTask(node);
        return S_OK;
    }
    return (this->*state_)(node);
}

HRESULT CScreenStatusLeftWork::StateStart(CTaskInfo* node) {
    CExclScreenManager* m = GetManager();
    // Without a request the panel still opens, only with no character, numbers or icons.
    request_ = m ? m->GetRequest() : nullptr;
    CCharaInfo* c = request_ ? request_->GetCurrentChara() : nullptr;
    (void)LoadNamePlate(c);
    if (const HRESULT hr = TMakeStatusCharaLoad(&loader_, m, c, node); Failed(hr))
        return hr;
    // The code of the screen being opened decides how the panel enters. For kExclSkillShow the 6
    // stays in transition_, and StateIdle plays it once the opening is over.
    const std::int32_t code = request_ ? request_->code : 0;
    if (code == kExclSkillShow)
        SetMode(6);
    else if (code == kExclSorvane || code == kExclSkillSwap) {
        SetMode(4);
        transition_ = 0;  // the panel itself waits for the screen's code 5 or 6
        quick_ = true;
    }
    state_ = &CScreenStatusLeftWork::StateWaitReady;
    return S_OK;
}

HRESULT CScreenStatusLeftWork::StateWaitReady(CTaskInfo*) {
    // The plate is polled only after the shared resources are ready, as the tests stop at the
    // first that fails.
    CExclScreenManager* m = GetManager();
    if (!m || !m->IsResourceReady() || !plateList_.Poll())
        return S_OK;
    request_ = m->GetRequest();
    SetUpNamePlate();
    if (const HRESULT hr = Setup(); Failed(hr))
        return hr;
    SetWorkStatus(kExclWorkRunning);
    drawing_ = true;
    state_ = &CScreenStatusLeftWork::StateOpening;
    return S_OK;
}

// Gives every part its texture, place and starting alpha, then starts the motions that the opening
// states step later. It needs the shared textures to be loaded, because parts take their texture
// pointer here once.
HRESULT CScreenStatusLeftWork::Setup() {
    CExclScreenManager* m = GetManager();
    engine::SKelTextureRequest* sheet = m->FindSharedTexture(kExclArchive, kGlyphSheet);
    if (sheet && sheet->done)
        (void)digits_.LoadSize(sheet->entry.system, kGlyphSize,
                               kGlyphRow);  // no glyphs: no numbers
    for (std::int32_t i = 0; i < kNumbers; ++i) {
        numbers_[i].SetResource(&digits_);
        numbers_[i].SetAlign(kNumberSlots[i].align);
        numbers_[i].SetStyle(kNumberSlots[i].style);
    }
    // Must come before the measuring below, since a number's size depends on its digits.
    FillNumbers();
    for (std::int32_t i = 0; i < kNumbers; ++i) {
        // Centred on its place, so that it grows about its middle.
        std::int32_t w = 0, h = 0;
        numbers_[i].Measure(&w, &h);
        // The anchor undoes the shift of the position. A number 40 by 20 at (235, 190) is placed
        // at (215, 200) with its anchor at (-20, 10).
        numbers_[i].SetAnchor(-w / 2, h / 2);
        numbers_[i].SetPosition(kNumberSlots[i].at.x - w / 2, kNumberSlots[i].at.y + h / 2);
        numbers_[i].SetScale(0, 0);
        numbers_[i].SetAlpha(0);
        // The motions are started together, but StateOpening steps number i only when the one
        // before is far enough along.
        numberMotions_[i].StartMs(200, 0.0f, 1.0f, 0);
    }
    SetUpSeparator();
    engine::CVTexture* tabsSheet = Shared(m, kExclMemberTabs);
    const std::int32_t ownTab = TabOfScreen(request_ ? request_->code : 0);
    title_.SetTexture(Shared(m, kExclMemberTitles));
    // The clamp covers a code without a tab, which shows row 0, and the back tab, which shows row
    // 4.
    title_.SetSourceRectFromRect(kTitleRows[std::clamp(ownTab, 0, 4)]);
    title_.SetPivotAtPosition(false);
    title_.SetPos(-242, 552);
    // The title slides in from just outside the left edge, as -242 is its own width.
    titleCounter_.Start(400, -242, 0);
    for (std::int32_t i = 0; i < kGauges; ++i) {
        frames_[i].SetTexture(tabsSheet);
        frames_[i].SetSourceRect(0, i == 0 ? 0 : 32, 256, i == 0 ? 32 : 64);
        frames_[i].SetPivotAtPosition(false);
        frames_[i].SetPos(19, kGaugeY[i]);
        frames_[i].SetColour(0x00FFFFFF);
        bars_[i].SetTexture(tabsSheet);
        bars_[i].SetPivotAtPosition(false);
        bars_[i].SetPos(19 + 24, kGaugeY[i] + 20);
        bars_[i].SetColour(0x00FFFFFF);
    }
    SetBars(0);
    for (std::int32_t i = 0; i < kLabels; ++i) {
        labels_[i].SetTexture(tabsSheet);
        labels_[i].SetSourceRectFromRect(kLabelCells[i]);
        labels_[i].SetPivotAtPosition(false);
        labels_[i].SetPos(kLabelPlaces[i].x, kLabelPlaces[i].y);
        labels_[i].SetColour(0x00FFFFFF);
    }
    engine::CVTexture* iconSheet = Shared(m, kExclMemberIcons);
    // A side of 0 makes StatusIconCell refuse each number, so without a sheet no icon gets a
    // character.
    iconSheetSide_ = iconSheet ? iconSheet->GetSize() : 0;
    for (CExclCharaIconRender& icon : icons_) {
        icon.SetTexture(iconSheet);
        icon.SetPivotAtPosition(false);
        icon.SetColour(0x00FFFFFF);
    }
    // FillIcons reads the offset and the sheet side, so both are set first.
    offset_ = 0;
    FillIcons();
    StartIconFades();
    for (std::int32_t i = 0; i < 2; ++i) {
        SetButtonImage(&arrows_[i], tabsSheet, kArrowCells[i]);
        arrows_[i].SetPivotAtPosition(false);
        arrows_[i].SetState(0);
    }
    for (std::int32_t i = 0; i < kTabs; ++i) {
        tabs_[i].SetTexture(tabsSheet);
        tabs_[i].SetPivotAtPosition(false);
        tabs_[i].SetPos(kTabX[i], kTabY);
        tabs_[i].SetColour(0x00FFFFFF);
        // Bit i of the request's flags switches tab i off.
        const bool off = request_ && request_->TestFlags(1u << i);
        SetTabState(i, off ? kTabOff : kTabNormal);
    }
    // Comes after the loop because it skips tabs that are off and would otherwise be overwritten
    // by the states set there.
    SelectTab(ownTab);
    frameCounter_.Start(200, 0, 255);
    gaugeMotion_.StartMs(400, 0.0f, 1.0f, 0);
    tabMotion_.StartMs(400, 0.0f, 1.0f, 0);
    plateMotion_.StartMs(400, 0.0f, 1.0f, 0);
    // OpenQuick never steps these motions. Left running, gaugeMotion_ would make ChangeChara draw
    // the bars at the growth of its start, which is 0.
    if (quick_) {
        plateMotion_.Finish();
        frameCounter_.Finish();
        gaugeMotion_.Finish();
        for (engine::CAccelMotion& n : numberMotions_)
            n.Finish();
    }
    if (request_)
        request_->param = -1;
    return S_OK;
}

// Without a character the old numbers stay.
void CScreenStatusLeftWork::FillNumbers() {
    CCharaInfo* c = request_ ? request_->GetCurrentChara() : nullptr;
    if (!c)
        return;
    const std::int32_t values[kNumbers] = {static_cast<std::int32_t>(c->GetLevel()),
                                           c->GetMaxHp(),
                                           c->GetHp(),
                                           c->GetAttack(),
                                           c->GetDefence(),
                                           c->GetIntellect(),
                                           c->GetResistance(),
                                           c->GetIp(),
                                           c->GetMana(),
                                           StatusPointsA(*c),
                                           StatusPointsB(*c)};
    for (std::int32_t i = 0; i < kNumbers; ++i)
        numbers_[i].SetNumber(values[i]);
}

// The HP row is chosen from the real HP and not from the growth, so the bar does not change its
// look while it grows.
void CScreenStatusLeftWork::SetBars(float growth) {
    CCharaInfo* c = request_ ? request_->GetCurrentChara() : nullptr;
    if (!c)
        return;
    const std::int32_t hp = c->GetHp(), maxHp = c->GetMaxHp();
    const SKelRect row = kHpRows[StatusGaugeRow(hp, maxHp)];
    bars_[0].SetSourceRect(row.left, row.top, StatusHpBarRight(row, hp, maxHp, growth), row.bottom);
    const std::int32_t stats[4] = {c->GetAttack(), c->GetDefence(), c->GetIntellect(),
                                   c->GetResistance()};
    for (std::int32_t i = 0; i < 4; ++i)
        bars_[i + 1].SetSourceRect(0, 89, StatusStatBarWidth(stats[i], growth), 96);
}

// After scrolling, icon i stands for character offset_ + i; this is the number of icons that have
// one.
std::int32_t CScreenStatusLeftWork::ShownIcons() const {
    return request_ ? std::min(request_->GetCount() - offset_, kIcons) : 0;
}

// From the middle outward: the two middle icons take 200 ms, each further
// one 100 ms more.
void CScreenStatusLeftWork::StartIconFades() {
    // With 4 icons shown the middle is 2, and the times are 300, 200, 200 and 300 ms.
    const std::int32_t middle = ShownIcons() / 2;
    for (std::int32_t i = 0; i < kIcons; ++i) {
        const std::int32_t away = i >= middle ? i - middle : middle - 1 - i;
        iconCounters_[i].Start(200 + 100 * away, 0, 255);
    }
}

// True while a shown icon still fades.
bool CScreenStatusLeftWork::StepIconFades(std::uint32_t ms) {
    const std::int32_t shown = ShownIcons();
    bool running = false;
    for (std::int32_t i = 0; i < kIcons; ++i) {
        // Stepped into a variable first: inside the condition below, one running icon would keep
        // the later ones from advancing. Icons past the shown ones are stepped but do not hold up
        // the caller.
        const bool step = StepScreenCounter(&iconCounters_[i], ms) != 0;
        running = running || (step && i < shown);
        SetAlpha(icons_[i], static_cast<std::uint32_t>(iconCounters_[i].GetValue()));
    }
    return running;
}

// Run after each change of offset_ as well as at the start. It sets the states afresh, so a hover
// is lost, but it leaves the alphas alone.
void CScreenStatusLeftWork::FillIcons() {
    const std::int32_t shown = ShownIcons();
    const std::int32_t count = request_ ? std::min(request_->GetCount(), kIcons) : 0;
    for (std::int32_t i = 0; i < kIcons; ++i) {
        CExclCharaIconRender& icon = icons_[i];
        CCharaInfo* c = i < shown ? request_->GetChara(offset_ + i) : nullptr;
        SKelRect cell;
        const bool drawn = c && StatusIconCell(c->GetNumber(), iconSheetSide_, &cell);
        // Such an icon keeps its place in the row, but the mouse test passes over it as well.
        icon.SetChara(drawn ? c : nullptr);  // a cell outside the sheet draws nothing
        if (drawn)
            icon.SetSourceRectFromRect(cell);
        // Centres the row about a fixed point: 4 characters start at x 472 and follow every 34
        // pixels.
        icon.SetPos(536 - 16 * count + 34 * i, kIconY);
        icon.SetState(CExclCharaIconRender::kNormal);
        if (c && request_ && c == request_->GetCurrentChara())
            icon.SetState(CExclCharaIconRender::kSelected);
    }
    PlaceArrows();
}

void CScreenStatusLeftWork::PlaceArrows() {
    const std::int32_t shown = ShownIcons();
    arrows_[0].SetPos(icons_[0].GetX() - 15, kIconY + 9);
    // The max keeps the index valid when no icon is shown.
    arrows_[1].SetPos(icons_[std::max(shown - 1, 0)].GetX() + 35, kIconY + 9);
}

void CScreenStatusLeftWork::SetTabState(std::int32_t i, std::int32_t state) {
    tabStates_[i] = state;
    tabs_[i].SetSourceRectFromRect(TabCell(i, state));
}

// Also lifts a tab out of the off state, which HoverTab and SelectTab never do.
void CScreenStatusLeftWork::EnableTab(std::int32_t i) {
    if (i >= 0 && i < kTabs)
        SetTabState(i, kTabNormal);
}

// Takes the hover off the old tab before giving it to the new one. Off and selected tabs keep
// their state, and a negative index only clears.
void CScreenStatusLeftWork::HoverTab(std::int32_t i) {
    for (std::int32_t k = 0; k < kTabs; ++k) {
        if (tabStates_[k] == kTabOff || tabStates_[k] == kTabSelected)
            continue;
        if (i < 0 || tabStates_[k] == kTabHover)
            SetTabState(k, kTabNormal);
    }
    if (i >= 0 && i < kTabs && tabStates_[i] == kTabNormal)
        SetTabState(i, kTabHover);
}

void CScreenStatusLeftWork::SelectTab(std::int32_t i) {
    // An index outside the tabs clears the hover but keeps the selected tab.
    if (i < 0 || i >= kTabs) {
        HoverTab(-1);
        return;
    }
    for (std::int32_t k = 0; k < kTabs; ++k)
        if (tabStates_[k] != kTabOff)
            SetTabState(k, kTabNormal);
    if (tabStates_[i] != kTabOff)
        SetTabState(i, kTabSelected);
    // The back tab has no title, so the last one stays.
    if (i <= 4)
        title_.SetSourceRectFromRect(kTitleRows[i]);
}

// A negative index clears the hover and spares the selected icon, but an index past the shown
// icons resets the selected one too.
void CScreenStatusLeftWork::HoverIcon(std::int32_t i) {
    const std::int32_t shown = ShownIcons();
    for (std::int32_t k = 0; k < kIcons; ++k) {
        const std::int32_t s = icons_[k].GetState();
        if (i >= shown || (s != CExclCharaIconRender::kSelected && (i < 0 || s == 1)))
            icons_[k].SetState(CExclCharaIconRender::kNormal);
    }
    if (i >= 0 && i < shown && icons_[i].GetState() == CExclCharaIconRender::kNormal)
        icons_[i].SetState(CExclCharaIconRender::kHovered);
}

// Changes only the icons and hands back the character; the request is not written here. A negative
// index keeps the selected icon and gives null, and so does an icon whose character had no cell.
CCharaInfo* CScreenStatusLeftWork::SelectIcon(std::int32_t i) {
    const std::int32_t shown = ShownIcons();
    for (std::int32_t k = 0; k < kIcons; ++k)
        if (i >= 0 || icons_[k].GetState() != CExclCharaIconRender::kSelected)
            icons_[k].SetState(CExclCharaIconRender::kNormal);
    if (i < 0 || i >= shown)
        return nullptr;
    icons_[i].SetState(CExclCharaIconRender::kSelected);
    return icons_[i].GetChara();
}

void CScreenStatusLeftWork::HoverArrow(std::int32_t i) {
    arrows_[0].SetState(0);
    arrows_[1].SetState(0);
    if (i == 0 || i == 1)
        arrows_[i].SetState(1);
}

CCharaInfo* CScreenStatusLeftWork::GetIconChara(std::int32_t i) const {
    return i >= 0 && i < kIcons ? icons_[i].GetChara() : nullptr;
}

bool CScreenStatusLeftWork::CanScrollLeft() const {
    return request_ && request_->GetCount() > kIcons && offset_ > 0;
}

// Together with CanScrollLeft this keeps offset_ between 0 and the count less kIcons. With two
// characters too many, offsets 0 and 1 can scroll right and 2 cannot.
bool CScreenStatusLeftWork::CanScrollRight() const {
    return request_ && request_->GetCount() > kIcons && request_->GetCount() - offset_ > kIcons;
}

void CScreenStatusLeftWork::ScrollLeft() {
    if (CanScrollLeft()) {
        --offset_;
        FillIcons();
    }
}

void CScreenStatusLeftWork::ScrollRight() {
    if (CanScrollRight()) {
        ++offset_;
        FillIcons();
    }
}

// Reads the new character from the request, so the request must have been changed first.
void CScreenStatusLeftWork::ChangeChara() {
    FillNumbers();
    CCharaInfo* c = request_ ? request_->GetCurrentChara() : nullptr;
    if (CStatusCharaLoad* p = Portrait())
        p->SetChara(c);
    (void)LoadNamePlate(c);
    plateDrawn_ = false;
    // During the opening the bars take the growth reached so far, afterwards their full length.
    SetBars(gaugeMotion_.IsRunning() ? gaugeMotion_.GetValue() : 1.0f);
    // Replacing an opening or a transition here would cut its fades short.
    if (state_ == &CScreenStatusLeftWork::StateIdle)
        state_ = &CScreenStatusLeftWork::StateReload;
}

// While the new plate loads, a code from SetMode waits, since only StateIdle starts transitions.
HRESULT CScreenStatusLeftWork::StateReload(CTaskInfo*) {
    if (!plateList_.Poll())
        return S_OK;
    SetUpNamePlate();
    // Shown at full width at once; the unrolling belongs to the opening.
    UnrollNamePlate(1.0f);
    // The alpha stays: a plate hidden under the sorvane or the skill swap
    // stays hidden until a transition brings it in.
    plateDrawn_ = true;
    state_ = &CScreenStatusLeftWork::StateIdle;
    return S_OK;
}

void CScreenStatusLeftWork::SetUpSeparator() {
    separator_.SetGlyph(&digits_, kSeparatorGlyph);
    engine::SKelGlyphRecord g = separator_.GetGlyph();
    separator_.SetSourceRect(g.OffsetX(), g.OffsetY(), g.OffsetX() + g.Width(),
                             g.OffsetY() + g.Height());
    // The glyph's own offset lowers it to line up with the digits.
    separator_.SetPos(kSeparatorX, kSeparatorY + g.OffsetY());
    // Scale and alpha 0 hide it until StateOpening brings it in with number 1.
    SetSeparator(0, 0);
}

void CScreenStatusLeftWork::SetSeparator(float scale, std::uint32_t alpha) {
    separator_.SetScaleX(scale);
    separator_.SetScaleY(scale);
    SetAlpha(separator_, alpha);
}

// The parts that codes 4 to 6 fade. The portrait is not among them: it fades by itself on the code
// SetMode gave it.
void CScreenStatusLeftWork::SetUpperAlpha(std::uint32_t alpha) {
    for (engine::CKelNumberRender& n : numbers_)
        n.SetAlpha(static_cast<std::uint8_t>(alpha));
    SetAlpha(separator_, alpha);
    SetAlpha(plate_, alpha);
    for (std::int32_t i = 0; i < kGauges; ++i) {
        SetAlpha(frames_[i], alpha);
        SetAlpha(bars_[i], alpha);
    }
    for (engine::CKelTLSquareRender& l : labels_)
        SetAlpha(l, alpha);
}

// Used only for code 3, so icons, tabs and title remain while another screen hides the upper part.
// The scroll arrows follow the icons, since Draw copies their alpha.
void CScreenStatusLeftWork::SetLowerAlpha(std::uint32_t alpha) {
    for (engine::CScreenNameJumpRender& t : tabs_)
        SetAlpha(t, alpha);
    for (CExclCharaIconRender& i : icons_)
        SetAlpha(i, alpha);
    SetAlpha(title_, alpha);
}

// Opens for a screen that covers the upper part: numbers, bars and separator get their final form
// at alpha 0, so a later code 5 or 6 has only to raise the alpha. Tabs, icons and title come in at
// the same time.
void CScreenStatusLeftWork::OpenQuick(std::uint32_t ms) {
    SetUpperAlpha(0);
    SetBars(1.0f);
    for (engine::CKelNumberRender& n : numbers_)
        n.SetScale(1, 1);
    SetSeparator(1, 0);
    // Each result is stored before the common test, so that every motion advances in each frame.
    const bool tabs = StepScreenMotion(&tabMotion_, ms) != 0;
    for (engine::CScreenNameJumpRender& t : tabs_)
        SetAlpha(t, Alpha(tabMotion_.GetValue()));
    const bool icons = StepIconFades(ms);
    const bool title = StepScreenCounter(&titleCounter_, ms) != 0;
    title_.SetX(titleCounter_.GetValue());
    SetAlpha(title_, 255);
    const CStatusCharaLoad* p = Portrait();
    // Ending before the icons and the tabs have faded in would leave them
    // half seen for good.
    if (tabs || icons || title || (p && !p->IsReady()))
        return;
    opened_ = true;
    quick_ = false;
    state_ = &CScreenStatusLeftWork::StateIdle;
}

// Plays the entrance in stages, each returning until its motion is over: frames and labels, bars,
// tabs with icons, the plate, then numbers with the title. On later frames the finished stages are
// stepped again without effect and control falls through to the current one.
HRESULT CScreenStatusLeftWork::StateOpening(CTaskInfo*) {
    const std::uint32_t ms = StepMs();
    if (quick_) {
        OpenQuick(ms);
        return S_OK;
    }
    const bool frames = StepScreenCounter(&frameCounter_, ms) != 0;
    for (std::int32_t i = 0; i < kGauges; ++i)
        SetAlpha(frames_[i], static_cast<std::uint32_t>(frameCounter_.GetValue()));
    for (engine::CKelTLSquareRender& l : labels_)
        SetAlpha(l, static_cast<std::uint32_t>(frameCounter_.GetValue()));
    if (frames)
        return S_OK;
    const bool gauges = StepScreenMotion(&gaugeMotion_, ms) != 0;
    SetBars(gaugeMotion_.GetValue());
    // The bars appear by growing, so their alpha goes straight to full.
    for (engine::CKelTLSquareRender& b : bars_)
        SetAlpha(b, 255);
    if (gauges)
        return S_OK;
    const bool tabs = StepScreenMotion(&tabMotion_, ms) != 0;
    for (engine::CScreenNameJumpRender& t : tabs_)
        SetAlpha(t, Alpha(tabMotion_.GetValue()));
    const bool icons = StepIconFades(ms);
    // One of the two being finished is enough to begin the plate; the other is still waited for
    // before the panel counts as open.
    if (tabs && icons)
        return S_OK;
    const bool plate = StepScreenMotion(&plateMotion_, ms) != 0;
    UnrollNamePlate(plateMotion_.GetValue());
    SetAlpha(plate_, 255);
    if (plate)
        return S_OK;
    bool numbers = false;
    for (std::int32_t i = 0; i < kNumbers; ++i) {
        // Staggers the numbers: each starts once the one before has passed 0.4 of its growth, so
        // several grow at once.
        if (i > 0 && numberMotions_[i - 1].GetValue() <= 0.4f)
            break;
        numbers = StepScreenMotion(&numberMotions_[i], ms) != 0 || numbers;
        const float v = numberMotions_[i].GetValue();
        numbers_[i].SetScale(v, v);
        numbers_[i].SetAlpha(static_cast<std::uint8_t>(Alpha(v)));
        if (i == 1)
            SetSeparator(v, Alpha(v));
    }
    // The last motion has been running since Setup, so the opening cannot end before that number
    // has been played.
    numbers = numbers || numberMotions_[kNumbers - 1].IsRunning();
    const bool title = StepScreenCounter(&titleCounter_, ms) != 0;
    title_.SetX(titleCounter_.GetValue());
    SetAlpha(title_, 255);
    const CStatusCharaLoad* p = Portrait();
    if (numbers || title || tabs || icons || (p && !p->IsReady()))
        return S_OK;
    opened_ = true;
    state_ = &CScreenStatusLeftWork::StateIdle;
    return S_OK;
}

HRESULT CScreenStatusLeftWork::StateIdle(CTaskInfo*) {
    if (transition_ < 3 || transition_ > 6)
        return S_OK;  // 1 and 2 steer only the portrait
    runningTransition_ = transition_;
    const bool in = transition_ >= 5;
    // The fade scales the alphas the parts have now: a fade-out after
    // another one keeps them hidden instead of flashing them back.
    plateSnapshot_ = in ? 255u : plate_.GetColour() >> 24;
    // The first tab stands for the whole lower part. After code 4 the plate's alpha is 0, so a
    // following code 3 keeps the upper part hidden and fades only the lower one.
    tabSnapshot_ = tabs_[0].GetColour() >> 24;
    transitionMotion_.StartMs(800, in ? 0.0f : 1.0f, in ? 1.0f : 0.0f, 0);
    // Makes IsReady false until the transition is over, which is what a leaving screen waits on.
    opened_ = false;
    state_ = &CScreenStatusLeftWork::StateTransition;
    return S_OK;
}

HRESULT CScreenStatusLeftWork::StateTransition(CTaskInfo*) {
    const bool running = StepScreenMotion(&transitionMotion_, StepMs()) != 0;
    const float v = transitionMotion_.GetValue();
    // Multiplied before the division, as dividing first would leave 0 for every value below 255.
    SetUpperAlpha(Alpha(v) * plateSnapshot_ / 255);
    if (runningTransition_ == 3)
        SetLowerAlpha(Alpha(v) * tabSnapshot_ / 255);
    if (running)
        return S_OK;
    opened_ = true;
    // Without this StateIdle would start the same transition again.
    transition_ = 0;
    if (runningTransition_ == 3) {
        SetWorkStatus(kExclWorkEnded);
        drawing_ = false;
        state_ = nullptr;  // the next move ends the task
        return S_OK;
    }
    state_ = &CScreenStatusLeftWork::StateIdle;
    return S_OK;
}

void CScreenStatusLeftWork::Draw() {
    if (!drawing_)
        return;
    gpu::Device* d = engine::g_Graphics.GetDevicePointer();
    for (engine::CKelNumberRender& n : numbers_)
        (void)n.Render(d);
    // plateDrawn_ is false while a changed character's plate is loading.
    if (plateDrawn_ && plate_.GetTexture())
        (void)plate_.Render(d);
    (void)title_.Render(d);
    (void)separator_.Render(d);
    const std::int32_t shown = ShownIcons();
    for (std::int32_t i = 0; i < shown; ++i)
        (void)icons_[i].Render(d);
    if (request_ && request_->GetCount() > kIcons) {
        // The arrows have no fade of their own and take the alpha of the icon beside them.
        const std::uint32_t first = icons_[0].GetColour() >> 24;
        const std::uint32_t last = icons_[std::max(shown - 1, 0)].GetColour() >> 24;
        SetAlpha(arrows_[0], first);
        SetAlpha(arrows_[1], last);
        if (CanScrollLeft())
            (void)arrows_[0].Render(d);
        if (CanScrollRight())
            (void)arrows_[1].Render(d);
    }
    for (engine::CKelTLSquareRender& f : frames_)
        (void)f.Render(d);
    for (engine::CKelTLSquareRender& b : bars_)
        (void)b.Render(d);
    for (engine::CScreenNameJumpRender& t : tabs_)
        (void)t.Render(d);
    for (engine::CKelTLSquareRender& l : labels_)
        (void)l.Render(d);
}

HRESULT TMakeScreenStatusLeft(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent) {
    return MakeExclScreenTask<CScreenStatusLeftWork>(
        slot, manager, parent, excl_priority::kLeftPanelMove, excl_priority::kLeftPanelDraw);
}

}  // namespace talvenia::game

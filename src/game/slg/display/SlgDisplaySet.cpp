/*
 * Connects the map code to its displays through one object that implements ISlgDisplays. Its
 * methods forward to the displays' own make, control and kill functions, with a slot given by the
 * caller or one from the shared table SlgChildSlots(). The object itself remembers two things: the
 * place last asked for in the info window and the parties offered by the gauge chooser. A choice
 * among several parties takes two steps, PickFromGauge to open the chooser and TakeGaugeChoice to
 * collect the unit later. InstallSlgDisplays registers the object together with the function that
 * measures unit marks.
 */
#include "game/slg/display/SlgDisplaySet.h"

#include <algorithm>
#include <array>

#include "engine/animation/MMD3DCamera.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Texture.h"
#include "engine/render3d/RenderUtilities.h"
#include "game/slg/display/ArtifactDraw.h"
#include "game/slg/display/Azimuth.h"
#include "game/slg/display/BattleIn.h"
#include "game/slg/display/BloomTest.h"
#include "game/slg/display/InfoDraw.h"
#include "game/slg/display/IpGauge.h"
#include "game/slg/display/PlaceDraw.h"
#include "game/slg/display/PlaceInfo.h"
#include "game/slg/display/PlaneFilter.h"
#include "game/slg/display/ReservePlace.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/display/SlgEsoPlay.h"
#include "game/slg/display/SlgWarning.h"
#include "game/slg/display/StatePanel.h"
#include "game/slg/display/UnitDraw.h"
#include "game/slg/display/UnitMove.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgSlots.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

class CSlgDisplaySet final : public ISlgDisplays {
public:
    HRESULT MakePlaneFilter(CTaskInfo** slot, CTaskInfo* parent) override {
        return TMakePlaneFilter(parent, slot);
    }
    // Black, full strength; a fade in clears the filter away.
    HRESULT FilterFade(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t ms,
                       bool fadeIn) override {
        // The fade call below names no task, so the filter is made first; if that fails, no fade
        // is asked for.
        if (const HRESULT hr = TMakePlaneFilter(parent, slot); Failed(hr))
            return hr;
        // Direction 1 takes the filter away and 0 brings it on, which is why FilterClear passes 1
        // as well.
        return mcrSLGFilterFade(ms, fadeIn ? 1 : 0, 0xFF000000, 255);
    }
    bool IsFilterFading(CTaskInfo* filter) override {
        // An empty slot counts as not fading, so a caller that waits for the fade to end does not
        // wait for a filter that was never made.
        return filter != nullptr && !IsPlaneFilterSettled(filter);
    }
    void FinishFilterFade(CTaskInfo* filter) override { (void)FinishPlaneFilter(filter); }
    HRESULT FilterTint(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t ms, std::uint32_t colour,
                       std::uint8_t alpha, bool squares) override {
        if (const HRESULT hr = TMakePlaneFilter(parent, slot); Failed(hr))
            return hr;
        // Both forms run in direction 0 with the same time, colour and alpha; squares changes just
        // the way the tint comes on.
        return squares ? mcrSLGFilterScaleSquare(ms, 0, colour, alpha)
                       : mcrSLGFilterFade(ms, 0, colour, alpha);
    }
    HRESULT FilterClear(CTaskInfo** slot, CTaskInfo*, std::uint32_t ms) override {
        CTaskInfo* filter = *slot;
        // Only a filter that was brought on (direction 0) is cleared. With no filter, or one
        // already on its way out, the call succeeds and leaves things alone, so a second clear
        // does not restart the first.
        if (filter == nullptr || GetPlaneFilterDirection(filter) != 0)
            return S_OK;
        // The filter's own colour and alpha are read back, so a red tint clears from red at its
        // strength and not from full black.
        return mcrSLGFilterFade(ms, 1, GetPlaneFilterColour(filter), GetPlaneFilterAlpha(filter));
    }
    HRESULT MakeWaitDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        return TMakeWaitDraw(parent, slot);
    }
    bool IsWaitShowing(CTaskInfo* wait) override {
        return wait != nullptr && IsSLGWaitShowing(wait);
    }
    // Shown at once, the ribbon style: it draws nothing until the camera is
    // placed.
    HRESULT MakePlaceDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        if (const HRESULT hr = TMakePlaceDraw(parent, slot); Failed(hr))
            return hr;
        // Both settings work on *slot, so they have to follow the make. Visibility comes last: if
        // the style fails, the display is not switched on here.
        if (const HRESULT hr = TCtrlChild_PlaceDraw_SetRouteStyle(*slot, kRouteRibbon); Failed(hr))
            return hr;
        return TCtrlChild_PlaceDraw_SetVisible(*slot, true);
    }
    // Drawn at once: it draws nothing before the camera is placed.
    HRESULT MakeUnitDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        if (const HRESULT hr = TMakeUnitDraw(parent, slot); Failed(hr))
            return hr;
        engine::EnableTask(*slot);
        return S_OK;
    }
    // The compass comes with the map's other 3D displays, shown at once.
    HRESULT MakeArtifactDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        if (const HRESULT hr = TMakeArtifactDraw(parent, slot); Failed(hr))
            return hr;
        // The compass goes into its own shared slot, not the caller's, so ShowCompass, HideCompass
        // and KillCompass can find it later without being given a task.
        CTaskInfo** compass = &SlgChildSlots()[slot::kCompass];
        if (const HRESULT hr = TMakeAzimuth(parent, compass); Failed(hr))
            return hr;
        return TCtrlChild_Azimuth_Show(*compass);
    }
    HRESULT ShowCompass() override {
        return TCtrlChild_Azimuth_Show(SlgChildSlots()[slot::kCompass]);
    }
    HRESULT MakeCompass(CTaskInfo* parent) override {
        CTaskInfo** compass = &SlgChildSlots()[slot::kCompass];
        // A compass that already exists is kept as it is. Unlike MakeArtifactDraw, this does not
        // show it; ShowCompass does.
        return *compass != nullptr ? S_OK : TMakeAzimuth(parent, compass);
    }
    HRESULT HideCompass() override;
    HRESULT KillCompass() override {
        return TCtrlChild_Azimuth_Kill(SlgChildSlots()[slot::kCompass]);
    }
    HRESULT StartBattleIn(CTaskInfo** transition, CTaskInfo** effect, CTaskInfo* parent,
                          bool heavy) override;
    HRESULT EndBattleIn(CTaskInfo* transition, CTaskInfo* effect) override {
        (void)TCtrlChild_BattleInKill(transition, 0);
        // The effect is killed whatever came of the transition, and its result alone goes back to
        // the caller.
        return TCtrlChild_BattleInEffectKill(effect);
    }
    bool IsBattleInShowing(CTaskInfo* transition) override { return IsBattleInAlive(transition); }
    CSLGPlace* PickPlace(std::int32_t windowX, std::int32_t windowY, std::int32_t size) override;
    HRESULT ShowPlaceInfo(CTaskInfo* parent, CSLGPlace* place, std::int32_t windowX,
                          std::int32_t windowY) override;
    HRESULT PlaceDrawTextures(SlgTextureStep step) override {
        return TextureStep(
            SlgChildSlots()[slot::kPlaceDraw], step,
            {&TCtrlChild_PlaceDraw_SurrenderReleaseTestureOrder,
             &TCtrlChild_PlaceDraw_SurrenderReleaseTesture, &TCtrlChild_PlaceDraw_RestorTexture});
    }
    HRESULT ArtifactDrawTextures(SlgTextureStep step) override {
        return TextureStep(SlgChildSlots()[slot::kArtifactDraw], step,
                           {&TCtrlChild_ArtifactDraw_SurrenderReleaseTestureOrder,
                            &TCtrlChild_ArtifactDraw_SurrenderReleaseTesture,
                            &TCtrlChild_ArtifactDraw_RestorTexture});
    }
    void ReleaseShared() override {
        // The shared set goes first, then the remembered place is forgotten, so that the next
        // ShowPlaceInfo cannot take a place for the one already on show.
        SlgPlaceDrawInfoRelease();
        shown_ = nullptr;
    }
    HRESULT ReleasePlaceInfoTextures() override { return SlgPlaceDrawInfoSurrender(); }
    HRESULT SetupPlaceInfoTextures() override { return SlgPlaceDrawInfoRestore(); }
    HRESULT MakeUnitMove(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t mode, CSLGUnit* unit,
                         CSLGPlace* destination) override {
        return TMakeUnitMove(parent, slot, mode, unit, destination);
    }
    HRESULT ShowGauge(CTaskInfo* parent, bool show, bool atOnce) override {
        CTaskInfo** at = &SlgChildSlots()[slot::kIPGauge];
        // Showing calls the maker each time, even with a gauge in the slot; atOnce matters only
        // for hiding.
        return show ? TMakeIPGauge(parent, at, 0) : TCtrlChild_IPGauge_Kill(*at, atOnce);
    }
    HRESULT ShowInfoText(CTaskInfo* parent, const char* text, std::int32_t ms) override {
        return TMakeSLGInfoDraw(parent, &SlgChildSlots()[slot::kInfoDraw], text, ms);
    }
    HRESULT MakeWarningString(CTaskInfo** slot, CTaskInfo* parent, const char* text1,
                              const char* text2) override {
        return TMakeSLGWarningString(parent, slot, text1, text2, true);
    }
    HRESULT KillWarningString(CTaskInfo* banner) override {
        return TCtrlChild_SLGWarningStringKill(banner, true);
    }
    HRESULT EndInfoText(CTaskInfo*) override {
        // The task argument is ignored: the text lives in the shared slot that ShowInfoText fills.
        return TCtrlChild_InfoDrawKill(SlgChildSlots()[slot::kInfoDraw], false);
    }
    HRESULT ShowTargetMarker(CTaskInfo* placeDraw, CSLGPlace* place) override {
        return TCtrlChild_PlaceDraw_TargetPoint(placeDraw, place);
    }
    bool IsTargetMarkerShown(CTaskInfo* placeDraw) override {
        return TCtrlChild_PlaceDraw_IsTargetPointAlive(placeDraw);
    }
    HRESULT ShowStatePanel(CTaskInfo* parent, bool show, bool atOnce) override {
        CTaskInfo** at = &SlgChildSlots()[slot::kStatePanel];
        // The panel's kill takes the flag the other way round from the gauge's: here atOnce is
        // negated, in ShowGauge it is passed as it is.
        if (!show)
            return TCtrlChild_StatePanel_Kill(*at, !atOnce);
        // A panel already in its slot is kept, so repeated show calls make it once.
        return *at != nullptr ? S_OK : TMvMakeStatePanel(parent, at);
    }
    HRESULT ShowReserveMarks(CTaskInfo* parent, CSLGUnit* unit) override {
        CTaskInfo** at = &SlgChildSlots()[slot::kReservePlaces];
        // A null unit is the request to take the marks down.
        if (unit == nullptr)
            return TCtrlChild_ReservePlaceDraw_Kill(*at);
        // With marks in the slot the call succeeds without looking at unit. To mark another unit,
        // the old marks must first be gone from the slot.
        return *at != nullptr ? S_OK : TMakeReservePlaceDraw(parent, at, unit);
    }
    HRESULT ShowNextPlaces(CTaskInfo* parent, CSLGUnit* unit) override;
    HRESULT ShowUnitInfo(CTaskInfo* parent, CSLGUnit* unit) override {
        CTaskInfo** at = &SlgChildSlots()[slot::kUnitDrawInfo];
        // A unit that stands on no place has nothing to show, so it closes the info just as a null
        // unit does.
        if (unit == nullptr || unit->GetPlace(kCurrent) == nullptr)
            return TCtrlChild_UnitDrawInfo_Kill(*at);
        // Called even when the slot is filled, unlike the reserve marks, so the maker gets every
        // new unit.
        return TMakeUnitDrawInfo(parent, at, unit);
    }
    HRESULT SetBloomTask(CTaskInfo* parent, bool on, std::int32_t radius, std::int32_t addAlpha,
                         std::int32_t baseAlpha) override {
        CTaskInfo** at = &SlgChildSlots()[slot::kBloom];
        if (on)
            return TMakeBloomTest(parent, at, kBloomTestPriority, radius, addAlpha, baseAlpha);
        // The kill comes before the clearing, and its result is kept for the return, since a
        // refused fill below does not count as a failure.
        const HRESULT hr = TCtrlChild_BloomTest_Kill(*at);
        // What the last bloom left in the shared targets must not show again.
        for (engine::CVTexture* texture : {engine::g_BloomTexture0, engine::g_BloomTexture1})
            if (texture != nullptr)
                (void)texture->FillColorARGB(0xFF000000);  // a render target may refuse a lock
        return hr;
    }
    HRESULT ShowArtifact(CSLGPlace* place) override {
        return TCtrlChild_PlaceDraw_ArtifactDraw(SlgChildSlots()[slot::kArtifactDraw], place);
    }
    HRESULT BreakArtifact(CSLGPlace* place) override {
        return TCtrlChild_PlaceDraw_ArtifactBrakeDraw(SlgChildSlots()[slot::kArtifactDraw], place);
    }
    HRESULT DeleteArtifact(CSLGPlace* place) override {
        return TCtrlChild_PlaceDraw_ArtifactDelete(SlgChildSlots()[slot::kArtifactDraw], place);
    }
    bool IsArtifactEffectFinished() override {
        CTaskInfo* node = SlgChildSlots()[slot::kArtifactDraw];
        // S_FALSE is the answer for a finished effect. It is a success code, so Failed() could not
        // tell it from S_OK and it is compared directly. Without the display nothing can be
        // running, which also counts as finished.
        return node == nullptr || TCtrlChild_ArtifactDraw_IsEffectFinished(node) == S_FALSE;
    }

    HRESULT RebuildGaugeList(std::int32_t bonus) override {
        const HRESULT hr = RebuildGaugeUnitList(bonus);
        // Any success code comes out as plain S_OK, so a count returned as an HRESULT, the way
        // BuildUnitIPInfoList does it, would not reach the caller.
        return Failed(hr) ? hr : S_OK;
    }
    void FreeGaugeList() override { FreeGaugeUnitList(); }
    HRESULT PickFromGauge(CTaskInfo* parent, std::int32_t x, std::int32_t y,
                          CSLGUnit** chosen) override;
    std::int32_t HitGauge(std::int32_t x, std::int32_t y, CSLGUnit** front) override {
        // The hits go into a local list, not candidates_, because a chooser may be reading that
        // one at this moment. The caller must pass a valid front; it becomes null when nothing is
        // hit.
        SGaugeCandidates hits;
        CollectGaugeHits(x, y, &hits);
        *front = hits.count > 0 ? hits.entries[0].unit : nullptr;
        return hits.count;
    }
    CSLGUnit* TakeGaugeChoice() override {
        // While the chooser still has its slot, no answer is given. Null therefore means either
        // still open or nothing chosen.
        if (SlgChildSlots()[slot::kGaugeChooser] != nullptr)
            return nullptr;
        // Taking the choice clears it, so one choice is handed out once even if this is asked
        // again on the next frame.
        CSLGUnit* unit = candidates_.chosen;
        candidates_.chosen = nullptr;
        return unit;
    }
    HRESULT InitEsoControl() override { return InitESOCtrl(); }
    void ReleaseEsoControl() override { ReleaseESOCtrl(); }
    // Paused, reporting its camera, played once.
    HRESULT MakeEsoScene(CTaskInfo** slot, CTaskInfo* parent, const char* file,
                         const char* composition) override {
        return TMakeSlgEsoPlayer(parent, slot, false, file, composition, true, true);
    }
    HRESULT StartEsoScene(CTaskInfo* scene) override { return TCtrlChild_EsoPlayer_Start(scene); }
    bool IsEsoSceneAlive(CTaskInfo* scene) override { return TCtrlChild_EsoPlayer_IsAlive(scene); }
    HRESULT MakeDamageEffect(CTaskInfo** slot, CTaskInfo* parent) override {
        return TMakeSlgEsoPlayerById(parent, slot, true, ESLGESO_Damage);
    }
    HRESULT StopEsoScene(CTaskInfo* scene) override { return TCtrlChild_EsoPlayer_Stop(scene); }

private:
    // A display's controls for the three steps, in their order; nothing
    // without the display.
    using TextureControl = HRESULT (*)(CTaskInfo*);
    static HRESULT TextureStep(CTaskInfo* display, SlgTextureStep step,
                               const std::array<TextureControl, 3>& controls) {
        // The step's numeric value is the index, so the values of SlgTextureStep must stay 0 to 2
        // in the order of the lists given above: order the release, release, restore.
        return display != nullptr ? controls[static_cast<std::size_t>(step)](display) : S_OK;
    }
    static void CollectGaugeHits(std::int32_t x, std::int32_t y, SGaugeCandidates* hits);

    // Compared by address only. It tells whether the open window already belongs to a place, and
    // counts only while that window is running.
    CSLGPlace* shown_ = nullptr;
    // The chooser reads its rows from here while it runs.
    SGaugeCandidates candidates_;
};

CSLGPlace* CSlgDisplaySet::PickPlace(std::int32_t windowX, std::int32_t windowY,
                                     std::int32_t size) {
    engine::CMMD3DCamera* camera = GetSLGCurrentCamera();
    // There is no camera until the map camera has a far plane, and then nothing can be picked.
    if (camera == nullptr)
        return nullptr;
    CSLGPlace* place = SLGPickPlace(SLGPlaceCtrl().GetPlaces(), SLGPlaceCtrl().GetPlaceCount(),
                                    *camera, windowX, windowY, size);
    // The pick compares screen positions, which CalcPlaceWorldToScreen also writes for places
    // behind the camera, so inFront has the last word.
    return place != nullptr && place->inFront != 0 ? place : nullptr;
}

HRESULT CSlgDisplaySet::ShowPlaceInfo(CTaskInfo* parent, CSLGPlace* place, std::int32_t windowX,
                                      std::int32_t windowY) {
    // Called again and again as the pointer moves: the highlight is renewed each time, while the
    // window is opened anew only for another place or when none is running. A null place closes
    // both.
    CTaskInfo** slots = SlgChildSlots();
    if (place == nullptr) {
        (void)TCtrlChild_PlaceDrawInfo_Kill(slots[slot::kPlaceHighlight]);
        (void)TCtrlChild_PlaceInfoWnd_Kill(slots[slot::kPlaceInfoWnd]);
        shown_ = nullptr;
        return S_OK;
    }
    // The shared set is loaded at the first place shown of the run.
    if (const HRESULT hr = SlgPlaceDarwInfoInit((SLGCtrl().controlFlags & 64) != 0); Failed(hr))
        return hr;
    // A window that is closing still fills its slot and may still be alive, but its move function
    // is already SlgTaskClose. It must not count as running, or pointing at the same place again
    // would open no new window.
    const bool running = slots[slot::kPlaceInfoWnd] != nullptr &&
                         engine::IsTaskAlive(slots[slot::kPlaceInfoWnd]) &&
                         slots[slot::kPlaceInfoWnd]->GetMoveFunc() != &SlgTaskClose;
    if (const HRESULT hr = TMakePlaceDrawInfo(parent, &slots[slot::kPlaceHighlight], place);
        Failed(hr))
        return hr;
    // The same place with its window running: the window stays where it opened and does not follow
    // the pointer.
    if (running && place == shown_)
        return S_OK;
    shown_ = place;
    std::int32_t x = windowX, y = windowY;
    // The conversion changes x and y in place. If it refuses the point, no window is made, which
    // is not an error.
    if (!engine::CVFS::WindowToScreen(&x, &y))
        return S_OK;
    if (const HRESULT hr = TMakePlaceInfoWnd(parent, &slots[slot::kPlaceInfoWnd], place, x, y);
        Failed(hr))
        return hr;
    return S_OK;
}

// Gone at once, as it is made: the next show fades it in from nothing.
HRESULT CSlgDisplaySet::HideCompass() {
    CTaskInfo* node = SlgChildSlots()[slot::kCompass];
    auto* work = node != nullptr ? dynamic_cast<CWork_SLGAzimuth*>(node->GetWork()) : nullptr;
    // An empty slot and a task with another kind of work both end here with E_FAIL, before
    // anything is changed.
    if (work == nullptr)
        return E_FAIL;
    // The fade to 0 is started and then finished within the same call, so no frame shows it on its
    // way. The vertices get alpha 0 directly as well, and the show motion is brought to its end.
    work->Fade(0, false);
    work->m_alpha.Finish();
    work->SetVertexAlpha(0);
    work->m_show.Finish();
    // Only the drawing is switched off. The task stays in its slot, so ShowCompass can bring it
    // back; KillCompass is what removes it.
    engine::DisableTaskDraw(node);
    return S_OK;
}

// The list of places the unit may go to is filled before the rings start:
// the destinations the unit may be sent to (SearchNextPlace), null after the last.
HRESULT CSlgDisplaySet::ShowNextPlaces(CTaskInfo* parent, CSLGUnit* unit) {
    CTaskInfo** at = &SlgChildSlots()[slot::kNextPlaces];
    CSLGPlace** list = SLGNextPlaces();
    // Cleared on every path, so hiding the rings, a unit without a place or a failed search all
    // leave an empty list and no places of the previous unit.
    std::fill(list, list + kNextPlaceSlots, nullptr);
    if (unit == nullptr)
        return TCtrlChild_PlaceDrawNext_Kill(*at);
    if (CSLGPlace* from = unit->GetPlace(kCurrent); from != nullptr) {
        SSlgDestinations found;
        // A failed search returns before the rings are made; the list stays empty.
        if (const HRESULT hr = SearchNextPlace(from, &found); Failed(hr))
            return hr;
        // At most 64 places are copied: a count of 70 would copy the first 64. nextPlaces has one
        // entry more than that, which is not written here and so stays null as the end mark.
        std::copy(found.places, found.places + std::min(found.count, kNextPlaceSlots), list);
    }
    return TMakePlaceDrawNext(parent, at);
}

// The parties of the first mark under the point, the player's row first.
void CSlgDisplaySet::CollectGaugeHits(std::int32_t x, std::int32_t y, SGaugeCandidates* hits) {
    // Set before the early return, so the caller can read count even when there is no gauge.
    hits->count = 0;
    CTaskInfo* gauge = SlgChildSlots()[slot::kIPGauge];
    auto* work = gauge != nullptr ? dynamic_cast<CWork_IpGauge*>(gauge->GetWork()) : nullptr;
    if (work == nullptr)
        return;
    // Side 0 is searched first, and side 1 only if nothing was hit there, so one result never
    // mixes both sides.
    for (const int side : {0, 1}) {
        const std::vector<SGaugeMark> marks = LayoutGaugeSide(
            work->GetSideEntries(side), work->GetSideEntryCount(side), side == 1, 255);
        // The front mark first: the deeper marks of a fan are drawn before it.
        for (auto m = marks.rbegin(); m != marks.rend() && hits->count < kGaugeMenuRows; ++m) {
            // The unselected mark gives the size to hit. The left and top edges belong to it, the
            // right and bottom ones do not: a mark of kind 1 is 23 by 34, so at x 100 it is hit
            // from 100 to 122.
            const gpu::Rect& r = SLGUnitMarkRect(static_cast<std::uint32_t>(m->kind), false);
            if (m->entry->unit == nullptr || x < m->x || x >= m->x + (r.right - r.left) ||
                y < m->y || y >= m->y + (r.bottom - r.top))
                continue;
            hits->entries[hits->count++] = *m->entry;
        }
        if (hits->count > 0)
            return;
    }
}

HRESULT CSlgDisplaySet::PickFromGauge(CTaskInfo* parent, std::int32_t x, std::int32_t y,
                                      CSLGUnit** chosen) {
    // Cleared first, so that the caller sees null both for no hit and for several.
    if (chosen != nullptr)
        *chosen = nullptr;
    SGaugeCandidates hits;
    CollectGaugeHits(x, y, &hits);
    // S_FALSE tells a click beside the marks from S_OK, which means that a unit was found or the
    // chooser was opened.
    if (hits.count == 0)
        return S_FALSE;
    // A single party needs no menu and is returned straight away; candidates_ stays untouched.
    if (hits.count == 1) {
        if (chosen != nullptr)
            *chosen = hits.entries[0].unit;
        return S_OK;
    }
    // The chooser keeps a pointer to its rows and runs on after this method returns, so they are
    // copied from the local list into the member. The chosen unit is collected later with
    // TakeGaugeChoice.
    candidates_ = hits;
    if (const HRESULT hr =
            TMakeITGaugeUnit(parent, &SlgChildSlots()[slot::kGaugeChooser], false, &candidates_);
        Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("TMakeITGaugeUnit() の実行に失敗。"));
        return hr;
    }
    return S_OK;
}

// The transition is made in any case, the effect only for a heavy entry; otherwise *effect is not
// written. If the effect fails, the transition already made remains and the caller gets the error.
HRESULT CSlgDisplaySet::StartBattleIn(CTaskInfo** transition, CTaskInfo** effect, CTaskInfo* parent,
                                      bool heavy) {
    if (const HRESULT hr = TMakeBattleIn(parent, transition); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s", text::Cp932("TMakeBattleIn() の実行に失敗。"));
        return hr;
    }
    if (!heavy)
        return S_OK;
    const HRESULT hr = TMakeBattleInEffect(parent, effect, kBattleInEffectMs);
    if (Failed(hr))
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("TMakeBattleInEffect() の実行に失敗。"));
    return hr;
}

// Has static storage, so the pointer handed to SetSlgDisplays stays valid while the program runs.
CSlgDisplaySet g_set;

// The unit menu and the pointing take a unit's mark as these displays draw it.
HRESULT UnitMarkSize(std::int32_t* width, std::int32_t* height, const CSLGUnit* unit, float scale) {
    // The unit must not be null. A kind outside the table falls back to 0, the one-pixel dummy,
    // because GetScaledRectSize would reject it. A marked unit is measured with the taller
    // selected picture: kind 3 at scale 0.5 is 23 by 38, halved and cut to 11 by 19.
    const int kind = SLGGetUnitMarkType(unit);
    SSize size;
    if (const HRESULT hr =
            GetScaledRectSize(&size,
                              kind >= 0 && static_cast<std::uint32_t>(kind) < kMarkKinds
                                  ? static_cast<std::uint32_t>(kind)
                                  : 0,
                              unit, unit->IsMarked(), scale);
        Failed(hr))
        return hr;
    *width = size.cx;
    *height = size.cy;
    return S_OK;
}

}  // namespace

HRESULT InstallSlgDisplays() {
    // Only pointers are registered and no display is made yet, so installing twice simply sets the
    // same pointers again.
    SetSlgDisplays(&g_set);
    SetSlgMarkSizeFunc(&UnitMarkSize);
    return S_OK;
}

}  // namespace talvenia::game::slg

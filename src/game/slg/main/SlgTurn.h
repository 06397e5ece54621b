#pragma once
// The procedures of the map's turn loop that the main task's files share:
// the player's command phase, the walk and visit of a unit, the battles
// from the map, and the events, phases and time between them. Each is a
// move function of the main task's node and installs the next.
#include <cstdint>
#include <optional>

#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgSlots.h"

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGUnit;

// Unit command menu codes.
namespace command {
constexpr std::uint32_t kStay = 14;
constexpr std::uint32_t kMove = 15;
constexpr std::uint32_t kMoveOn = 16;
constexpr std::uint32_t kReturn = 17;
constexpr std::uint32_t kStayToo = 18;
constexpr std::uint32_t kBuild = 19;
constexpr std::uint32_t kTrain = 20;
constexpr std::uint32_t kEnergyJump = 21;
constexpr std::uint32_t kSkillSwap = 22;
constexpr std::uint32_t kPartyEdit = 23;
constexpr std::uint32_t kUnitInfo = 24;
constexpr std::uint32_t kArtifactReturn = 25;
}  // namespace command

constexpr std::uint32_t kTickMs = 66;
constexpr std::uint32_t kAutoSaveSlot = 700;
constexpr std::uint32_t kHoldManaFlag = 0x1;
constexpr std::uint32_t kCameraMoveMs = 500;
constexpr std::uint32_t kPauseMs = 200;
constexpr std::uint32_t kCaptureShowMs = 1500;
// The map's announcements stay a little longer than the map pauses over them.
constexpr std::int32_t kAnnounceShowMs = 2000;

// The pointed unit and place: what the mouse (or a script) points at.
CSLGUnit*& SlgPointedUnit();
CSLGPlace*& SlgPointedPlace();

// Shared helpers of the procedures.
TaskResult SlgRunNow(CTaskInfo* node, engine::TaskFunc proc);
std::uint32_t SlgFrameMs();
std::uint32_t SlgSpeed();
bool SlgKeyPressed(std::uint32_t mask);
bool SlgKeyHeld(std::uint32_t mask);
// The camera flies to the place over kCameraMoveMs, then the follow-up
// runs; without a place the follow-up runs in the next frame.
TaskResult SlgMoveCameraTo(CTaskInfo* node, CSLGPlace* place, engine::TaskFunc follow);
// Whether other-side units that the player does not leave to the AI stand
// on the unit's place.
bool SlgOtherSideHere(const CSLGUnit& unit);
// The first unit whose IP has reached its place's requirement, the player's
// side first; null when none is ready.
CSLGUnit* SlgFindReadyUnit();
// The turn advance's arithmetic: ms (already scaled by the speed) added to
// the remainder; the whole 66 ms ticks come out, the rest stays.
std::uint32_t SlgTakeTicks(std::uint32_t* remainderMs, std::uint32_t ms);
// The capture's yield credited unless a script holds the mana.
void SlgCreditYield(int yield);
// The battle pair read with a leading attacker (bit 28) swapped to defend.
void SlgReadBattlePair(CSLGUnit** attacker, CSLGUnit** defender);
// What the automatic pairing stores; false when there is no pair.
bool SlgAutoPair(CSLGUnit* acting, CSLGPlace* place, CSLGUnit** first, CSLGUnit** second);
// The n-th (from 1) player unit at the place for an enemy's battle; a
// failure has been reported.
HRESULT SlgChoosePlayerDefender(CSLGPlace* place, int n, CSLGUnit** out);
// A defeated unit of a pair removed; *deleted says whether it left the map
// as the acting unit.
HRESULT mcrDeleteEnemyUnit(CWork_SlgMain& work, CSLGUnit* unit, int* deleted);

// The IP gauge: entries as the gauge draws them and its hit test.
struct SUnitIPEntry {
    CSLGUnit* unit = nullptr;
    float position = 0.0f;  // 0 to 1 along the row
    bool hasIcon = false;
    std::int32_t iconSize = 32;
    std::int32_t kind = 0;
};
struct SUnitIPRow {
    const SUnitIPEntry* entries = nullptr;
    std::int32_t count = 0;
};
// rows[0] the player's, rows[1] the enemy's; the hit entries (the icon and
// those sharing it) go into hits (capacity entries); the icon's kind or -1.
std::int32_t ITGaugeHitTest(CSLGUnit** hits, std::int32_t capacity, std::int32_t* hitCount,
                            bool top, std::int32_t x, std::int32_t y, const SUnitIPRow (&rows)[2]);

// Player command phase.
HRESULT PlayerUnitMoveInitCommon(CTaskInfo* node, CWork_SlgMain& work, bool withUnitWindow);
HRESULT mcrSetNextPlace(CTaskInfo* node, CSLGPlace* place);
HRESULT mcrFreeCamera(CTaskInfo* node, bool placeTest, bool placePointing, bool unitPointing);
// The pointing checks of a frame of free look: the unit whose mark is under
// the mouse (its highlight and window), then the place under it (with
// onlyDestinations only one the acting unit may go to next; none while a
// unit is pointed), each snapping the cursor onto what it found when the
// settings ask; both the clicks and the windows take what they point at.
HRESULT CheckUnitOnMouse(CTaskInfo* node, CWork_SlgMain& work);
HRESULT CheckPlaceOnMouse(CTaskInfo* node, CWork_SlgMain& work, bool onlyDestinations);
// Forgets the pointed place and ends its highlight and window.
HRESULT SLGHidePlaceInfo(CTaskInfo* node);
// The cursor put on a virtual-screen point: within the key cursor's band
// and held there for a moment when keys moved it last, else anywhere on
// the screen; nothing while the cursor cannot be read.
void SLGMouseSnap(float x, float y);
// Whether a snap still holds the cursor.
bool SlgSnapPending();
// The look-around's camera step of an idle procedure: with
// "カメラを初期位置に戻す" held the reset (resetStep, then resetFollow), else
// mcrFreeCamera, a camera out of the allowed area bringing the notice and
// then back. The frame's result when either took the frame.
struct SFreeLook {
    bool placeTest, placePointing, unitPointing;
};
std::optional<TaskResult> SlgFreeLook(CTaskInfo* node, SFreeLook look, engine::TaskFunc back,
                                      engine::TaskFunc resetStep, engine::TaskFunc resetFollow);
TaskResult TMvSlgMain_CommandStart(CTaskInfo* node);
TaskResult TMvSlgMain_UnitCommandMenu(CTaskInfo* node);
TaskResult TMvSlgMain_UnitCommandWait(CTaskInfo* node);
TaskResult TMvSlgMain_UnitCommandDispatch(CTaskInfo* node);
TaskResult TMvSlgMain_UnitClick(CTaskInfo* node);
TaskResult TMvSlgMain_Stay(CTaskInfo* node);
TaskResult TMvSlgMain_CommandResume(CTaskInfo* node);
TaskResult TMvSlgMain_ShowPointedMenu(CTaskInfo* node);
TaskResult TMvSlgMain_PlaceMenu(CTaskInfo* node);
TaskResult TMvSlgMain_PlaceMenuWait(CTaskInfo* node);
TaskResult TMvSlgMain_PlaceMenuDispatch(CTaskInfo* node);
TaskResult TMvSlgMain_UnitShowMenu(CTaskInfo* node);
TaskResult TMvSlgMain_UnitShowMenuWait(CTaskInfo* node);
TaskResult TMvSlgMain_UnitShowMenuDispatch(CTaskInfo* node);

// Moves, visits and captures.
HRESULT mctPlayerUnitAutoMove(CTaskInfo* node, CSLGUnit* unit, CSLGPlace* from, CSLGPlace* to);
TaskResult TMvSlgMain_DestinationStart(CTaskInfo* node);
TaskResult TMvSlgMain_DestinationChoice(CTaskInfo* node);
TaskResult TMvSlgMain_DestinationChosen(CTaskInfo* node);
TaskResult TMvSlgMain_AutoMoveNext(CTaskInfo* node);
TaskResult TMvSlgMain_AutoMoveOrigin(CTaskInfo* node);
TaskResult TMvSlgMain_WalkStart(CTaskInfo* node);
TaskResult TMvSlgMain_Walk(CTaskInfo* node);
TaskResult TMvSlgMain_WalkCamera(CTaskInfo* node);
TaskResult TMvSlgMain_WalkCameraReset(CTaskInfo* node);
TaskResult TMvSlgMain_WalkCameraResetArrived(CTaskInfo* node);
TaskResult TMvSlgMain_Arrival(CTaskInfo* node);
TaskResult TMvSlgMain_ArrivalDispatch(CTaskInfo* node);
TaskResult TMvSlgMain_Visit(CTaskInfo* node);
TaskResult TMvSlgMain_CaptureCheck(CTaskInfo* node);
TaskResult TMvSlgMain_CaptureMessage(CTaskInfo* node);
TaskResult TMvSlgMain_CaptureArtifact(CTaskInfo* node);
TaskResult TMvSlgMain_CaptureYield(CTaskInfo* node);
TaskResult TMvSlgMain_PauseReturn(CTaskInfo* node);
TaskResult TMvSlgMain_VisitLayout(CTaskInfo* node);

// Battles from the map.
TaskResult TMvSlgMain_BattleCheck(CTaskInfo* node);
TaskResult TMvSlgMain_BattleAutoPair(CTaskInfo* node);
TaskResult TMvSlgMain_BattleChoice(CTaskInfo* node);
TaskResult TMvSlgMain_BattleRetreat(CTaskInfo* node);
TaskResult TMvSlgMain_BattleRetreatMove(CTaskInfo* node);
TaskResult TMvSlgMain_BattleIn(CTaskInfo* node);
TaskResult TMvSlgMain_BattleInEnd(CTaskInfo* node);
TaskResult TMvSlgMain_BattleInWait(CTaskInfo* node);
TaskResult TMvSlgMain_BattleStart(CTaskInfo* node);
TaskResult TMvSlgMain_BattleDrawStart(CTaskInfo* node);
TaskResult TMvSlgMain_BattleResultWait(CTaskInfo* node);
TaskResult TMvSlgMain_BattleAfter(CTaskInfo* node);
TaskResult TMvSlgMain_BattleEvents(CTaskInfo* node);
TaskResult mcrBattleUnitDelete(CTaskInfo* node);
TaskResult TMvSlgMain_DriveOut(CTaskInfo* node);
TaskResult TMvSlgMain_DriveOutRelease(CTaskInfo* node);

// Status screens and map windows.
HRESULT MakeScreenParam_UnitInfo(CTaskInfo* node, CWork_SlgMain* work, engine::TaskFunc after,
                                 CSLGUnit* unit);
HRESULT MakeScreenParam_SkillSwap(CTaskInfo* node, CWork_SlgMain* work, engine::TaskFunc after,
                                  CSLGPlace* place);
HRESULT mcrSLGScreen_TeamEdit(CTaskInfo* node, CWork_SlgMain* work);
// The party edit screen opened; after runs once it is gone.
TaskResult SlgOpenPartyEdit(CTaskInfo* node, engine::TaskFunc after);
HRESULT TCtrlChild_SlgMain_SurrenderTexture(CTaskInfo* node, std::uint32_t requested, bool ordered);
HRESULT TCtrlChild_SlgMain_RecoverTexture(CTaskInfo* node, CWork_SlgMain* work);
// A training the window applied: the training-done flag and the trainee's start.
HRESULT SlgApplyTraining(CWork_SlgMain& work, const STrainingReport& report);
TaskResult TMvSlgMain_SurrenderRelease(CTaskInfo* node);
TaskResult TMvSlgMain_ScreenSurrender(CTaskInfo* node);
TaskResult TMvSlgMain_ScreenRecover(CTaskInfo* node);
TaskResult TMvSlgMain_RestoreAfterScreen(CTaskInfo* node);
TaskResult TMvSlgMain_RestoreWaitWindow(CTaskInfo* node);
TaskResult TMvSlgMain_CommandAfterScreen(CTaskInfo* node);
TaskResult TMvSlgMain_UnitInfoAfterScreen(CTaskInfo* node);
TaskResult TMvSlgMain_SkillSwapAfterScreen(CTaskInfo* node);
TaskResult TMvSlgMain_UnitShowMenuAfterScreen(CTaskInfo* node);
TaskResult TMvSlgMain_BattleAfterScreen(CTaskInfo* node);
// The enemy of the place that leads its side (bit 28), its first enemy.
CSLGUnit* SlgPlaceLeader(CSLGPlace* place);
CSLGUnit* SlgFirstEnemyAt(CSLGPlace* place);
// Not moved by the AI, and someone in it standing.
bool SlgCanDefend(CSLGUnit* unit);
// Back from a status screen: the battle choice goes on once its window does.
TaskResult TMvSlgMain_BattleChoiceAfterScreen(CTaskInfo* node);
TaskResult TMvSlgMain_ViewModeAfterEdit(CTaskInfo* node);
TaskResult TMvSlgMain_PartyEditAfterScreen(CTaskInfo* node);
TaskResult TMvSlgMain_UnitInfoFromMenu(CTaskInfo* node);
TaskResult TMvSlgMain_SkillSwapFromMenu(CTaskInfo* node);
TaskResult TMvSlgMain_PartyEditFromMenu(CTaskInfo* node);
TaskResult TMvSlgMain_Training(CTaskInfo* node);
TaskResult TMvSlgMain_TrainingEnd(CTaskInfo* node);
TaskResult TMvSlgMain_Construction(CTaskInfo* node);
TaskResult TMvSlgMain_ConstructionEnd(CTaskInfo* node);

// Energy jump.
TaskResult TMvSlgMain_EnergyJumpWindow(CTaskInfo* node);
TaskResult TMvSlgMain_EnergyJumpWait(CTaskInfo* node);
TaskResult TMvSlgMain_EnergyJumpQuestion(CTaskInfo* node);
TaskResult TMvSlgMain_EnergyJumpAnswer(CTaskInfo* node);
TaskResult TMvSlgMain_EnergyJumpStart(CTaskInfo* node);
TaskResult TMvSlgMain_EnergyJumpVanish(CTaskInfo* node);
TaskResult TMvSlgMain_EnergyJumpCamera(CTaskInfo* node);
TaskResult TMvSlgMain_EnergyJumpAppear(CTaskInfo* node);
TaskResult TMvSlgMain_EnergyJumpLand(CTaskInfo* node);

// Artifacts and level-ups.
TaskResult TMvSlgMain_SummonQuestion(CTaskInfo* node);
TaskResult TMvSlgMain_SummonAnswerCancel(CTaskInfo* node);
TaskResult TMvSlgMain_SummonAnswerReplace(CTaskInfo* node);
TaskResult TMvSlgMain_ApplyConstruction(CTaskInfo* node);
TaskResult TMvSlgMain_ReturnQuestion(CTaskInfo* node);
TaskResult TMvSlgMain_ReturnAnswer(CTaskInfo* node);
TaskResult TMvSlgMain_ReleaseArtifact(CTaskInfo* node);
TaskResult TMvSlgMain_ReleaseWait(CTaskInfo* node);
TaskResult TMvSlgMain_ReleaseEffectWait(CTaskInfo* node);
TaskResult TMvSlgMain_ReleaseApply(CTaskInfo* node);
TaskResult TMvSlgMain_SummonFinished(CTaskInfo* node);
TaskResult TMvSlgMain_SummonAnnounce(CTaskInfo* node);
TaskResult TMvSlgMain_SummonAnnounceWait(CTaskInfo* node);
TaskResult TMvSlgMain_SummonEffectWait(CTaskInfo* node);
TaskResult TMvSlgMain_SummonNext(CTaskInfo* node);
TaskResult TMvSlgMain_LevelUpStart(CTaskInfo* node);
TaskResult TMvSlgMain_LevelUp(CTaskInfo* node);
TaskResult TMvSlgMain_LevelUpWait(CTaskInfo* node);
TaskResult TMvSlgMain_LevelUpNext(CTaskInfo* node);

// Events, phases and time.
TaskResult TMvSlgMain_RunNextEvent(CTaskInfo* node);
TaskResult TMvSlgMain_ResumeMove(CTaskInfo* node);
TaskResult TMvSlgMain_PhaseDecision(CTaskInfo* node);
TaskResult TMvSlgMain_ViewMode(CTaskInfo* node);
TaskResult TMvSlgMain_ViewModeAnswer(CTaskInfo* node);
TaskResult TMvSlgMain_MissionStart(CTaskInfo* node);
TaskResult TMvSlgMain_TurnAdvance(CTaskInfo* node);
TaskResult TMvSlgMain_UnitStep(CTaskInfo* node);
TaskResult TMvSlgMain_UnitStepDispatch(CTaskInfo* node);
TaskResult TMvSlgMain_AIPause(CTaskInfo* node);
TaskResult TMvSlgMain_AIPauseWait(CTaskInfo* node);
TaskResult TMvSlgMain_UnitActionEnd(CTaskInfo* node);
TaskResult TMvSlgMain_NextUnit(CTaskInfo* node);

// The IP gauge: made again when missing (a failure is reported), and the
// look-around over its strip at the bottom of the screen.
HRESULT SLGRecoverGauge(CTaskInfo* node);
bool SlgGaugeHovered(const CWork_SlgMain& work);
TaskResult TMvSlgMain_ITGaugeHover(CTaskInfo* node);
TaskResult TMvSlgMain_ITGaugeChooseWait(CTaskInfo* node);
TaskResult TMvSlgMain_ITGaugeReturn(CTaskInfo* node);

}  // namespace talvenia::game::slg

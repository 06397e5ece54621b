#pragma once
// The skill card a battle shows over itself: one skill of one character on
// a card (CSkillInfoPanel) that spins open, lets the player turn its
// description pages and spins closed on cancel. It loads its own sheets
// (members 9 and 10 of "SG000.vosk", the digit sheets 0-2) and tells its
// parent nothing: the parent waits until the node is no longer alive.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/kelpori/KelNumberRender.h"
#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskInfo.h"
#include "game/data/CharaInfo.h"
#include "game/screens/ExclScreenWork.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/SkillPanel.h"
#include "lib/base/HResult.h"

namespace talvenia::game {

namespace skill_card_layout {
// The card by the character's flag 1 (the player's side) and otherwise.
inline constexpr std::int32_t kFlaggedX = 20, kOtherX = 422, kY = 26;
inline constexpr std::uint32_t kSpinMs = 350;
inline constexpr float kStartAngle = -270.0f;
inline constexpr std::uint32_t kMovePriority = 9002;
}  // namespace skill_card_layout

class CBattleSkillShowWork : public CExclScreenTaskWork {
public:
    const char* GetClassName() const override { return "CBattleSkillShowWork"; }
    ~CBattleSkillShowWork() override { ReleaseResources(); }

    HRESULT RequestPictures();
    // Fails (nothing set up) when a picture did not load.
    HRESULT SetUp();
    void StartOpenClose(bool opening);
    // 1 while the motion runs.
    int StepOpenClose();
    int StepPageTurn();
    void ShowFirstPage();
    // 1 when the player asked to close the card.
    int HandleInput();
    void ReleaseResources();

    bool ArePicturesLoaded() { return pictures.Poll() != 0; }
    bool ArePagesLoaded() { return panel.IsLoaded(); }
    bool HasSkill() const { return skill && skill->GetSkill(); }
    const CSkillInfoPanel& Panel() const { return panel; }

    engine::CVoskMulTextureLoader pictures;
    engine::CKelNumTexResouce digits16, digits20, digits24;
    CSkillInfoPanel panel;
    engine::CAccelMotion openMotion;
    CCursorSeTracker arrowSound;
    const CSkillRef* skill = nullptr;
    CCharaInfo* character = nullptr;
    std::int32_t pageTurning = 0;

private:
    // (index, commit): -1 for no arrow.
    std::int32_t ReadKeys(bool* commit);
    std::int32_t ReadPointer(bool* commit);
    void ApplyArrow(std::int32_t index, bool commit);
};

// The card's move states, its draw and its release callback.
engine::TaskResult SkillShowFirstState(engine::CTaskInfo* node);
engine::TaskResult SkillShowWaitPictures(engine::CTaskInfo* node);
engine::TaskResult SkillShowWaitPages(engine::CTaskInfo* node);
engine::TaskResult SkillShowOpening(engine::CTaskInfo* node);
engine::TaskResult SkillShowInput(engine::CTaskInfo* node);
engine::TaskResult SkillShowPageTurn(engine::CTaskInfo* node);
engine::TaskResult SkillShowClose(engine::CTaskInfo* node);
engine::TaskResult SkillShowClosing(engine::CTaskInfo* node);
engine::TaskResult SkillShowEnd(engine::CTaskInfo* node);
engine::TaskResult SkillShowDraw(engine::CTaskInfo* node);
engine::TaskResult SkillShowRelease(engine::CTaskInfo* node);

// The card of the character's skill under parent in slot, drawn at
// drawPriority (the battle: one above its cockpit's). E_FAIL ("error") when
// the node or its work cannot be made.
HRESULT TMakeBattleSkillShow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                             CCharaInfo* character, const CSkillRef* skill,
                             std::uint32_t drawPriority);

}  // namespace talvenia::game

#pragma once
// Screen 0, the status screen: the input of the whole status screen (the
// left panel's icons, tabs and arrows by mouse; back by right click or
// cancel), the current character's sword abilities and the notice of a
// newly obtained sorvane. A tab asks the manager for its screen and fades
// out; back with no exit target keeps the screen open.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelTextRender.h"
#include "engine/task/TaskInfo.h"
#include "game/data/CharaInfo.h"
#include "game/screens/ExclScreenWork.h"
#include "game/screens/ScreenHelpers.h"

namespace talvenia::game {

// One line of the sword-ability list, drawn while shown.
class CSwordAbilityRender {
public:
    virtual ~CSwordAbilityRender() = default;
    engine::CKelTextRenderBasic text;
    std::int32_t shown = 0;
    std::int32_t x = 0, y = 0;
};

class CScreenStatusInputWork : public CExclScreenTaskWork {
public:
    static constexpr std::int32_t kAbilityLines = 5;
    ~CScreenStatusInputWork() override;

    using State = HRESULT (CScreenStatusInputWork::*)(engine::CTaskInfo* node);

    HRESULT Move(engine::CTaskInfo* node);
    void Draw();
    // The number of sword abilities the character has (entries naming one).
    static std::int32_t CountSwordAbilities(CCharaInfo* chara);
    std::int32_t GetRequestedTab() const { return requestedTab_; }
    std::int32_t GetFadeValue() const { return fade_.GetValue(); }
    bool IsHeadingVisible() const { return heading_.IsVisible(); }
    const CSwordAbilityRender& AbilityLine(std::int32_t i) const { return abilities_[i]; }
    // The notice of a newly obtained sorvane while it is open.
    engine::CTaskInfo* GetNotice() const { return notice_; }
    std::int32_t GetCursor() const { return cursor_; }
    std::int32_t GetSection() const { return section_; }
    // Asks the manager for the screen of a tab (5: back) and fades out;
    // false when the back tab has no exit target and the screen stays.
    bool RequestTab(std::int32_t tab);

    static std::int32_t PanelCodeFor(std::int32_t code);
    enum Section : std::int32_t {
        kSectionIcons = 0,
        kSectionTabs = 1,
        kSectionLeftArrow = 2,
        kSectionRightArrow = 3
    };

private:
    HRESULT StateWaitReady(engine::CTaskInfo* node);
    HRESULT StateInput(engine::CTaskInfo* node);
    HRESULT StateLeave(engine::CTaskInfo* node);
    HRESULT StateNotice(engine::CTaskInfo* node);
    void StepFade();
    // The lines of the current character's abilities, without gaps, and the
    // heading when there is one.
    void FillSwordAbilities(CCharaInfo* chara);
    // After the fade-in, for a request that brings a sorvane: its notice,
    // then the skill screen. False when there is nothing to announce.
    bool StartNotice();
    // The mouse over the shown icons, the enabled tabs, then the arrows that
    // can scroll; hovers cleared first.
    bool HitTest(std::int32_t* section, std::int32_t* index);
    // Decided: whether a sound of this frame's choice is still to be made.
    void Act(std::int32_t section, std::int32_t index, bool decided, bool sound = true);
    // Key focus: moves the cursor and section, gives the cursor and whether
    // the choice was decided.
    std::int32_t Navigate(bool* decided);
    std::int32_t NavigateIcons(std::uint32_t keys, bool* decided);
    std::int32_t NavigateTabs(std::uint32_t keys, bool* decided);
    std::int32_t NavigateArrow(bool right, std::uint32_t keys, bool* decided);
    // Refused: tab 3 without a god beast picture, tab 4 for an entry of flag
    // 0; a tab disabled by the request.
    bool TabRefused(std::int32_t tab) const;
    State state_ = &CScreenStatusInputWork::StateWaitReady;
    engine::CLinearCounter fade_;
    engine::CKelTLSquareRender heading_;
    CCursorSeTracker tracker_;
    std::int32_t requestedTab_ = -1;
    std::int32_t cursor_ = 0;
    std::int32_t section_ = kSectionIcons;
    std::int32_t panelCode_ = 0;
    bool drawing_ = false;
    CSwordAbilityRender abilities_[kAbilityLines];
    engine::CTaskInfo* notice_ = nullptr;
    char noticeMouse_ = 0;
    bool noticeChecked_ = false;
};

HRESULT TMakeScreenStatus(engine::CTaskInfo** slot, CExclScreenManager* manager,
                          engine::CTaskInfo* parent);

}  // namespace talvenia::game

#pragma once
// Screen 0, the status screen: the current character's sword-ability
// heading on the right, and the player's way back. It fades in, waits for
// the back command (right click or cancel), asks the manager for the exit
// target and fades out; with no exit target it stays open.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/task/TaskInfo.h"
#include "game/data/CharaInfo.h"
#include "game/screens/ExclScreenWork.h"

namespace talvenia::game {

class CScreenStatusInputWork : public CExclScreenTaskWork {
public:
    using State = HRESULT (CScreenStatusInputWork::*)(engine::CTaskInfo* node);

    HRESULT Move(engine::CTaskInfo* node);
    void Draw();
    // The number of sword abilities the character has (entries naming one).
    static std::int32_t CountSwordAbilities(CCharaInfo* chara);
    std::int32_t GetRequestedTab() const { return requestedTab_; }
    std::int32_t GetFadeValue() const { return fade_.GetValue(); }
    bool IsHeadingVisible() const { return heading_.IsVisible(); }
    // Asks the manager for the screen of a tab (5: back) and fades out;
    // false when the back tab has no exit target and the screen stays.
    bool RequestTab(std::int32_t tab);

private:
    HRESULT StateWaitReady(engine::CTaskInfo* node);
    HRESULT StateInput(engine::CTaskInfo* node);
    HRESULT StateLeave(engine::CTaskInfo* node);
    State state_ = &CScreenStatusInputWork::StateWaitReady;
    engine::CLinearCounter fade_;
    engine::CKelTLSquareRender heading_;
    std::int32_t requestedTab_ = -1;
    bool drawing_ = false;
};

HRESULT TMakeScreenStatus(engine::CTaskInfo** slot, CExclScreenManager* manager,
                          engine::CTaskInfo* parent);

}  // namespace talvenia::game

#pragma once
// Screen 3, the sorvane screen: the current character's large picture with
// its god beast's name plate, the beast's profile pictures, the sorvanes it
// holds and the skill it learns from the chosen one. It changes no game
// data; the left panel's icons, arrows and tabs change the character or
// leave.
#include <cstdint>
#include <string>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelNumTexResource.h"
#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskInfo.h"
#include "game/screens/ExclScreenWork.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/SorvaneWindows.h"

namespace talvenia::game {

class CScrSorvaneWork : public CExclScreenTaskWork {
public:
    using State = HRESULT (CScrSorvaneWork::*)(engine::CTaskInfo* node);
    enum Mode : std::int32_t {
        kFocusIcons = 0,
        kFocusTabs = 1,
        kFocusList = 2,
        kFocusListArrows = 3,
        kFocusProfArrows = 4,
        kFocusScrollArrows = 5,
    };

    const char* GetClassName() const override { return "CScrSorvaneWork"; }
    ~CScrSorvaneWork() override { ReleaseAll(); }
    HRESULT Move(engine::CTaskInfo* node);
    void Draw();
    void ReleaseAll();

    bool IsIdle() const { return state_ == &CScrSorvaneWork::StateIdle; }
    std::int32_t GetMode() const { return mode_; }
    std::int32_t GetIndex() const { return index_; }
    const CSorvProfWindow& ProfWindow() const { return prof_; }
    const CSorvListWindow& ListWindow() const { return list_; }
    const CSorvSkillWindow& SkillWindow() const { return skill_; }
    const engine::CKelTLSquareRender& Picture() const { return picture_; }
    const engine::CKelTLSquareRender& NamePlate() const { return plate_; }

private:
    HRESULT StateLoad(engine::CTaskInfo* node);
    HRESULT StateWaitLoad(engine::CTaskInfo* node);
    HRESULT StateWaitWindows(engine::CTaskInfo* node);
    HRESULT StateSlideIn(engine::CTaskInfo* node);
    HRESULT StateIdle(engine::CTaskInfo* node);
    HRESULT StateCharaWait(engine::CTaskInfo* node);
    HRESULT StateCharaRebuild(engine::CTaskInfo* node);
    HRESULT StateListPageWait(engine::CTaskInfo* node);
    HRESULT StateSkillWait(engine::CTaskInfo* node);
    HRESULT StateProfPageWait(engine::CTaskInfo* node);
    HRESULT StateLeave(engine::CTaskInfo* node);
    HRESULT StateLeaveFade(engine::CTaskInfo* node);
    HRESULT StateLeaveWait(engine::CTaskInfo* node);

    void QueuePictures(CCharaInfo* chara);
    void Build();
    // The picture and the name plate from the loaded members; revealed
    // says whether they unroll or stand whole at once.
    void BuildHeader(bool reveal);
    void FillWindows();
    bool StepHeader(std::uint32_t ms);
    std::int32_t ReadInput(bool* decided);
    bool HitTest(bool* decided);
    void Navigate(std::uint32_t keys, bool* decided);
    void Act(std::int32_t index, bool decided, bool sound);
    void ChangeChara(std::int32_t icon);
    void SetAlpha(std::uint8_t alpha);

    State state_ = &CScrSorvaneWork::StateLoad;
    bool drawing_ = false;
    std::int32_t pendingTab_ = -1;
    // The windows' sheets apart from the pictures: a picture that fails to
    // load drops only its own list, never the textures the windows draw.
    engine::CVoskMulTextureLoader parts_;
    engine::CVoskMulTextureLoader pictures_;
    std::string pictureName_, plateName_;
    engine::CKelTLSquareRender picture_, plate_;
    engine::SKelTextureEntry pictureEntry_, plateEntry_;
    std::int32_t plateWidth_ = 0, plateHeight_ = 0;
    engine::CLinearCounter reveal_;
    engine::CAccelMotion plateMotion_, fade_;
    CSorvProfWindow prof_;
    CSorvSkillWindow skill_;
    CSorvListWindow list_;
    engine::CAccelMotion profSlide_, skillSlide_, listSlide_;
    std::int32_t mode_ = kFocusIcons;
    std::int32_t index_ = 0;
    bool charaChange_ = false, listPage_ = false, skillShow_ = false, profPage_ = false;
    engine::CKelNumTexResouce digitsA_, digitsB_;
    CCursorSeTracker tracker_;
    bool reported_ = false;
};

HRESULT TMakeSorvane(engine::CTaskInfo** slot, CExclScreenManager* manager,
                     engine::CTaskInfo* parent);

}  // namespace talvenia::game

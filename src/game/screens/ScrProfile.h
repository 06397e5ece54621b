#pragma once
// Screen 2, the profile screen: one panel sliding in from the right with the
// current character's profile image, its sword-ability names and its
// profile pictures, paged with two arrows and a wipe. It reads the left
// panel's icons, arrows and tabs like the other screens.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelMsgBox.h"
#include "engine/kelpori/KelNumTexResource.h"
#include "engine/kelpori/KelNumberRender.h"
#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskInfo.h"
#include "game/data/CharaInfo.h"
#include "game/screens/ExclScreenWork.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/WipedPages.h"

namespace talvenia::engine {
class CGraphics;
}  // namespace talvenia::engine

namespace talvenia::game {

class CProfilePanel {
public:
    static constexpr std::int32_t kLines = 5;
    enum Arrow : std::int32_t { kBack = 0, kForward = 1 };

    CProfilePanel() = default;
    virtual ~CProfilePanel() { Release(); }

    void Setup(engine::CVTexture* arrows, engine::CKelNumTexResouce* digits);
    // Queues the character's image and pages; the same image and pages as
    // the character before keep what is loaded.
    void SetChara(CCharaInfo* chara);
    bool IsLoaded();
    void ShowFirstPage();
    void TurnPage(std::int32_t direction);
    // 0 once the wipe has finished.
    int StepWipe(std::uint32_t milliseconds);
    void SetArrowHover(std::int32_t i);
    void SetArrowPressed(std::int32_t i);
    void ResetArrows();
    // The arrow under the mouse (-1: none) and whether a left click may act.
    std::int32_t HitArrows(bool* decided);
    std::int32_t GetPage() const { return page_; }
    std::int32_t GetPageCount() const { return pageCount_; }
    std::int32_t GetWidth() const { return imageWidth_; }
    std::int32_t GetArrowState(std::int32_t i) const {
        return static_cast<std::int32_t>(arrows_[i].GetState());
    }
    bool IsPictureShown(std::int32_t quad) const { return pictures_.Quad(quad).IsVisible(); }
    bool HasPicture(std::int32_t quad) const { return pictures_.HasPicture(quad); }
    // The member page n is shown from (own or generic).
    const std::string& PageName(std::int32_t n) const { return pages_[n - 1]; }
    std::int32_t LineCount() const { return lineCount_; }
    // How many loads the last SetChara started (0: all kept).
    std::size_t QueuedLoads() const { return queued_; }
    void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    std::int32_t GetX() const { return x_; }
    HRESULT Draw(engine::CGraphics* graphics);
    void Release();

private:
    engine::SKelTextureRequest* FindPicture(std::int32_t n);
    void PlaceArrows();

    engine::CKelTLSquareRender back_;
    CWipedPages pictures_;
    engine::CKelNumberRender pageCountNumber_, pageNumber_;
    engine::CKelNumberDigitRender separator_;
    std::int32_t x_ = 0, y_ = 0;
    engine::SKelTextureEntry imageEntry_;
    std::int32_t imageWidth_ = 0;
    CCharaInfo* chara_ = nullptr;
    engine::CVoskMulTextureLoader list_;
    std::unique_ptr<engine::IKelLineText> lines_[kLines];
    std::int32_t lineCount_ = 0;
    engine::CKelButtonRender<long> arrows_[2];
    std::int32_t page_ = 1;
    std::int32_t pageCount_ = 0;
    std::string image_;
    std::vector<std::string> pages_;
    std::vector<std::string> generic_;
    std::size_t queued_ = 0;
};

class CKelProfileWork : public CExclScreenTaskWork {
public:
    using State = HRESULT (CKelProfileWork::*)(engine::CTaskInfo* node);
    enum Mode : std::int32_t { kModeIcons = 0, kModeTabs = 1, kModeArrows = 2, kModeScroll = 3 };

    const char* GetClassName() const override { return "CKelProfileWork"; }
    ~CKelProfileWork() override { ReleaseResources(); }
    HRESULT Move(engine::CTaskInfo* node);
    void Draw();
    void ReleaseResources();

    bool IsIdle() const { return state_ == &CKelProfileWork::StateIdle; }
    std::int32_t GetMode() const { return mode_; }
    std::int32_t GetIndex() const { return index_; }
    const CProfilePanel& Panel() const { return panel_; }

private:
    HRESULT StateBuild(engine::CTaskInfo* node);
    HRESULT StateWaitLoad(engine::CTaskInfo* node);
    HRESULT StateShow(engine::CTaskInfo* node);
    HRESULT StateSlideIn(engine::CTaskInfo* node);
    HRESULT StateIdle(engine::CTaskInfo* node);
    HRESULT StatePageWait(engine::CTaskInfo* node);
    HRESULT StateCharaWait(engine::CTaskInfo* node);
    HRESULT StateLeave(engine::CTaskInfo* node);
    HRESULT StateLeaveSlide(engine::CTaskInfo* node);
    HRESULT StateLeaveWait(engine::CTaskInfo* node);

    std::int32_t ReadInput(bool* decided);
    bool HitTest(bool* decided);
    void Navigate(std::uint32_t keys, bool* decided);
    void Act(std::int32_t index, bool decided, bool sound);
    void PlaceSlide();

    State state_ = &CKelProfileWork::StateBuild;
    bool drawing_ = false;
    CProfilePanel panel_;
    engine::CAccelMotion slide_;
    std::int32_t mode_ = kModeIcons;
    std::int32_t index_ = 0;
    std::int32_t pendingTab_ = -1;
    bool charaChanged_ = false;
    engine::CKelNumTexResouce digits_;
    bool paging_ = false;
    CCursorSeTracker tracker_;
};

HRESULT TMakeProfile(engine::CTaskInfo** slot, CExclScreenManager* manager,
                     engine::CTaskInfo* parent);

}  // namespace talvenia::game

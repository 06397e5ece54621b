/*
 * Ties a window to the task system, with its texture atlas in a separate resource object that a
 * thread job can fill beforehand. The window's work class keeps one number for the state it is in,
 * an array of item pointers indexed by item id, and the current selection. The job and the work
 * refer to the resource by plain pointer, so whoever creates it has to keep it alive while either
 * may still use it. The work also carries a resource object of its own as a member.
 */
#pragma once
// The construction window: the unit's architects as tabs, the buildings the
// chosen one can summon with level, cost and time, the explanation pages and
// the summon question. It changes nothing in the model; the caller reads
// SConstructionResult (buildingType 0: nothing chosen) once the task is gone.
#include <atomic>
#include <cstdint>

#include "engine/draw2d/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/picture/TextureArray.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "engine/ui/UIFItem.h"
#include "game/slg/windows/ConstructionLayout.h"
#include "game/slg/windows/ConstructionModel.h"
#include "game/slg/windows/WindowTask.h"
#include "lib/base/HResult.h"
#include "lib/thread/ThreadJob.h"

namespace talvenia::game::slg {

// The atlas "Construction.4ag", loadable on the worker ahead of the window.
class CConstructionWndRes : public CWindowJobHolder {
public:
    CConstructionWndRes() = default;
    virtual ~CConstructionWndRes();
    // Copying is deleted, so the atlas has a single holder and the others share it by pointer.
    CConstructionWndRes(const CConstructionWndRes&) = delete;
    CConstructionWndRes& operator=(const CConstructionWndRes&) = delete;

    HRESULT Initialize();
    void Release();

    engine::CSTextureArray atlas;
};

// The job stores the pointer without owning it: destroying the job leaves the resource alone, and
// the resource must outlive a running job.
class CJob_ConstructionWndInit final : public lib::IThreadJob {
public:
    explicit CJob_ConstructionWndInit(CConstructionWndRes* res) : res_(res) {}
    const char* GetTypeName() override { return "CJob_ConstructionWndInit"; }
    std::uint32_t Run(lib::IThreadJobHandlerInterface* handler) override;
    // Cancelling just raises a flag, so the work in progress stops when it next looks at the flag,
    // not at once.
    void OnCancel() override { cancelled_ = true; }

private:
    // Static, with the object passed as an untyped pointer, so that it can be handed over as a
    // plain function pointer.
    static int IsCancelled(void* self);
    CConstructionWndRes* res_;
    // Atomic because the cancel may come from a different thread than the one running the job.
    std::atomic<bool> cancelled_{false};
};

// The values have a gap: 19 and 20 are unnamed. kConstructStateCount is therefore one past the
// highest value, 24, and not the number of named states, which is 22.
enum EConstructionState : std::int32_t {
    kConstructIdle = 0,
    kConstructStart = 1,
    kConstructLoadWait = 2,
    kConstructTextures = 3,
    kConstructUpload = 4,
    kConstructBuild = 5,
    kConstructShow = 6,
    kConstructFadeIn = 7,
    kConstructOpened = 8,
    kConstructInput = 9,
    kConstructArchitectChanged = 10,
    kConstructBuildingChanged = 11,
    kConstructLevelUpState = 12,
    kConstructLevelDownState = 13,
    kConstructNextPageState = 14,
    kConstructPrevPageState = 15,
    kConstructAsk = 16,
    kConstructAskWait = 17,
    kConstructCloseState = 18,
    kConstructFadeOutStart = 21,
    kConstructFadeOut = 22,
    kConstructEnd = 23,
    kConstructStateCount = 24,
};

class CTWork_ConstructionWnd final : public engine::ITaskWork {
public:
    CTWork_ConstructionWnd() = default;
    ~CTWork_ConstructionWnd() override;
    const char* GetClassName() const override { return "CTWork_ConstructionWnd"; }

    HRESULT Init(engine::CTaskInfo* node, CConstructionWndRes* res,
                 const CConstructionWndParam* param, std::uint32_t mana);
    HRESULT Move();
    HRESULT Draw();
    HRESULT SetState(std::int32_t state);
    std::int32_t OnItem(engine::GsUIF::CItem* item, std::int32_t code);
    void ReleaseAll();

    std::int32_t GetState() const { return state_; }
    std::uint8_t GetAlpha() const { return alpha_; }
    const CConstructionSelection& Selection() const { return sel_; }
    // The item a direction key focuses when nothing has the focus.
    engine::GsUIF::CItem* DefaultFocusItem() const { return Item(kConstructFirstTab); }
    // Gives null for an id outside the array, -1 and kConstructItemCount included, and also for a
    // slot not filled yet, so callers have to test the result.
    engine::GsUIF::CItem* Item(std::int32_t id) const {
        return id >= 0 && id < kConstructItemCount ? items_[id].item : nullptr;
    }
    // Returns 0 for an id out of range, which is also the look a fresh slot starts with.
    std::int32_t Look(std::int32_t id) const {
        return id >= 0 && id < kConstructItemCount ? items_[id].look : 0;
    }

private:
    struct SItem {
        engine::GsUIF::CItem* item = nullptr;
        std::int32_t look = 0;
    };

    HRESULT RunState(std::uint32_t elapsed);
    HRESULT CreateTextures();
    HRESULT ShowSelection();
    HRESULT CopyPicture(const char* member, std::int32_t picture, const construction::SCut& area);
    HRESULT ShowPage();
    HRESULT CreateItems();
    void UpdateNavigation();
    void FocusItem(std::int32_t id);
    HRESULT Ask();
    HRESULT AskWait();
    bool Fade(std::uint32_t elapsed, bool in);
    bool CanSummon() const;
    void Quad(const construction::SCut& cut, std::int32_t x, std::int32_t y);
    void Number(std::int32_t x, std::int32_t y, std::int64_t value, bool large,
                std::uint32_t flags = 0);
    HRESULT DrawButtons();

    engine::CTaskInfo* task_ = nullptr;
    engine::CTaskInfo* dialog_ = nullptr;
    CConstructionWndRes* res_ = nullptr;
    // Destroyed together with the work, while res_ is a plain pointer that destruction does not
    // touch.
    CConstructionWndRes ownRes_;
    // The result is read after the task has gone, so this has to point at storage that outlives
    // the work.
    SConstructionResult* result_ = nullptr;
    std::uint8_t* resultByte_ = nullptr;
    std::uint32_t mana_ = 0;
    CConstructionSelection sel_;
    SItem items_[kConstructItemCount];
    engine::CVideoTextureHandle atlasTex_;
    engine::CGsSprite sprite_;
    std::int32_t state_ = kConstructIdle;
    engine::GsUIF::CItem* root_ = nullptr;
    std::uint32_t drawPriority_ = 0;
    char usedMouse_ = 0;
    std::uint8_t alpha_ = 0;
    std::int32_t slideX_ = -10;
    SWindowFade fade_;
    std::int32_t selectedArchitectItem_ = kConstructFirstTab;
    std::int32_t confirmed_ = 0;
};

HRESULT TMakeConstructionWnd(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                             const CConstructionWndParam* param, CConstructionWndRes* res);

}  // namespace talvenia::game::slg

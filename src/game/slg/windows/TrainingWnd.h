#pragma once
// The training window: the player picks a trainer, then one of the
// trainees it can train, and answers the question; each confirmed training
// goes to the parent as an STrainingReport (task message 13), and the
// window keeps offering trainings until none is possible or the player
// leaves. It ends by disabling its task.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/draw2d/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/kelpori/KelNumberRender.h"
#include "engine/picture/TextureArray.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "engine/ui/UIFItem.h"
#include "game/slg/windows/ConstructionModel.h"
#include "game/slg/windows/TrainingLayout.h"
#include "game/slg/windows/TrainingModel.h"
#include "game/slg/windows/WindowTask.h"
#include "lib/base/HResult.h"
#include "lib/thread/ThreadJob.h"

namespace talvenia::game::slg {

// "training.4ag" (the sheet and the portraits) and the digit sheet,
// loadable on the worker ahead of the window.
class CTrainingWndRes : public CWindowJobHolder {
public:
    CTrainingWndRes() = default;
    virtual ~CTrainingWndRes();
    CTrainingWndRes(const CTrainingWndRes&) = delete;
    CTrainingWndRes& operator=(const CTrainingWndRes&) = delete;

    HRESULT Initialize();
    void Release();

    engine::CSTextureArray pictures;
    std::unique_ptr<engine::CSTexture> digits;  // member 1 of "SG000.vosk"
};

class CJob_TrainingWndInit final : public lib::IThreadJob {
public:
    explicit CJob_TrainingWndInit(CTrainingWndRes* res) : res_(res) {}
    const char* GetTypeName() override { return "CJob_TrainingWndInit"; }
    std::uint32_t Run(lib::IThreadJobHandlerInterface* handler) override;
    void OnCancel() override { cancelled_ = true; }

private:
    static int IsCancelled(void* self);
    CTrainingWndRes* res_;
    std::atomic<bool> cancelled_{false};
};

enum ETrainingState : std::int32_t {
    kTrainIdle = 0,
    kTrainStart = 1,
    kTrainLoadWait = 2,
    kTrainTextures = 3,
    kTrainUpload = 4,
    kTrainDigits = 5,
    kTrainShowPage = 6,
    kTrainOpen = 7,
    kTrainFadeIn = 8,
    kTrainOpened = 9,
    kTrainTrainerInput = 11,
    kTrainTraineeBack = 12,
    kTrainTraineeInput = 13,
    kTrainConfirm = 14,
    kTrainConfirmWait = 15,
    kTrainFadeOutStart = 16,
    kTrainFadeOut = 17,
    kTrainHidden = 18,
    kTrainStateCount = 19,
};

// Item ids: the arrows, then the rows.
inline constexpr std::int32_t kTrainArrowUp = 0, kTrainArrowDown = 1;
inline constexpr std::int32_t kTrainItemCount = 16;

class CTWork_TrainingWnd final : public engine::ITaskWork {
public:
    CTWork_TrainingWnd() = default;
    ~CTWork_TrainingWnd() override;
    const char* GetClassName() const override { return "CTWork_TrainingWnd"; }

    HRESULT Init(engine::CTaskInfo* node, CTrainingWndRes* res, const CTrainingWndParam* param,
                 std::uint32_t mana);
    HRESULT Move();
    HRESULT Draw();
    HRESULT SetState(std::int32_t state);
    std::int32_t OnItem(engine::GsUIF::CItem* item, std::int32_t code);
    // A direction key on a row: the focus moves, or the list scrolls at
    // its ends; E_INVALIDARG for an id that is no row.
    HRESULT OnRowKey(std::int32_t id, bool upwards);
    // The row a direction key focuses when nothing has the focus.
    engine::GsUIF::CItem* InitialFocus(bool backwards) const;
    engine::GsUIF::CItem* DefaultFocusItem() const { return InitialFocus(false); }
    void ReleaseAll();
    // A row's own procedure, kept when the window wrapped it.
    std::int32_t ForwardRow(engine::GsUIF::CItem* item, std::uint32_t message, void* payload,
                            void* user);

    // Rows are item ids 2-10, the arrows 0 and 1.
    engine::GsUIF::CItem* Item(std::int32_t id) const {
        return id >= 0 && id < kTrainItemCount ? rows_[id].item : nullptr;
    }
    std::int32_t ItemState(std::int32_t id) const {
        return id >= 0 && id < kTrainItemCount ? rows_[id].state : 0;
    }
    bool IsGrey(std::int32_t id) const {
        return id >= 0 && id < kTrainItemCount && rows_[id].grey != 0;
    }
    std::int32_t GetState() const { return state_; }
    std::int32_t GetPage() const { return page_; }
    std::int32_t GetFirst() const { return list_.first; }
    std::int32_t GetVisible() const { return list_.visible; }
    std::int32_t GetHovered() const { return hovered_; }
    std::uint32_t GetMana() const { return mana_; }
    std::uint8_t GetAlpha() const { return alpha_; }
    std::int32_t GetSlide() const { return slide_; }
    std::uint32_t GetTrainerCount() const { return trainerCount_; }
    std::uint32_t GetTraineeCount() const { return traineeCount_; }
    const STraineeRecord& Trainee(std::uint32_t i) const { return trainees_[i]; }
    // Colours of the hovered trainee's next level and cost (ARGB).
    std::uint32_t NextLevelColour() const;
    std::uint32_t CostColour() const;

private:
    struct SRow {
        engine::GsUIF::CItem* item = nullptr;
        std::int32_t state = 0;  // 0 normal, 1 selected, 2 held, 3 disabled
        std::uint8_t grey = 0;
        GsUIFFormProc proc = nullptr;
        void* user = nullptr;
    };

    HRESULT RunState(std::uint32_t elapsed);
    HRESULT CreateTextures();
    HRESULT CreateDigits();
    HRESULT BuildRows(std::int32_t first);
    void Refresh();
    void Scroll(std::int32_t n, bool sound);
    HRESULT ShowPreview(std::int32_t id);
    HRESULT ShowPage();
    HRESULT TrainerInput();
    HRESULT TraineeInput();
    void ScrollByWheel();
    void Hover(engine::GsUIF::CItem* item);
    void Click(std::int32_t id);
    HRESULT Confirm();
    HRESULT ConfirmWait();
    void TraineeBack();
    bool Fade(std::uint32_t elapsed, bool in);
    void FocusRow(std::int32_t id);
    const STrainerRecord* ChosenTrainer() const;
    const STraineeRecord* HoveredTrainee() const;
    void Quad(const training::SCut& cut, std::int32_t x, std::int32_t y, std::uint16_t alpha);
    void Number(std::int32_t x, std::int32_t y, std::int32_t value, std::uint32_t style = 0,
                std::uint32_t colour = 0xFFFFFFFFu);
    void DrawRows();
    HRESULT DrawNumbers();

    engine::CTaskInfo* task_ = nullptr;
    engine::CTaskInfo* dialog_ = nullptr;
    CTrainingWndRes* res_ = nullptr;
    CTrainingWndRes ownRes_;
    std::uint32_t mana_ = 0;
    STrainerRecord trainers_[kTrainingMaxEntries];
    std::uint32_t trainerCount_ = 0;
    STraineeRecord trainees_[kTrainingMaxEntries];
    std::uint32_t traineeCount_ = 0;
    SRow rows_[kTrainItemCount];
    engine::CVideoTextureHandle sheetTex_;
    engine::CVideoTextureHandle portraitTex_;
    std::int32_t portraitShown_ = -1;
    engine::CGsSprite batch_;
    engine::CKelNumTexResouce digits_;
    engine::CKelNumberRender number_;
    // The numbers of a frame, drawn after the quads beneath them.
    struct SNumber {
        std::int32_t x, y, value;
        std::uint32_t style, colour;
    };
    SNumber numbers_[24] = {};
    std::int32_t numberCount_ = 0;
    engine::GsUIF::CItem* root_ = nullptr;
    bool layerPushed_ = false;
    std::int32_t drawPriority_ = 0;
    char mouseMode_ = 0;
    CTrainingRowList list_;
    std::int32_t hovered_ = -1, savedHovered_ = -1;
    std::int32_t state_ = kTrainIdle;
    std::uint8_t alpha_ = 0;
    std::int32_t slide_ = -10;
    SWindowFade fade_;
    std::int32_t page_ = 0, nextPage_ = 0;
    std::int32_t chosenTrainerRow_ = -1;
    std::int32_t chosenTrainer_ = -1;  // index into trainers_
    std::int32_t chosenTraineeRow_ = -1;
    std::int32_t chosenTrainee_ = -1;  // index into trainees_
    std::int32_t savedFirst_ = 0;
    std::int32_t confirmed_ = 0;
    std::uint8_t hoverSound_ = 1;
    std::uint8_t choosing_ = 0;
};

// reserved must be 0, param must hold an entry.
HRESULT TMakeTrainingWnd(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                         CTrainingWndParam* param, CTrainingWndRes* res, int reserved);

}  // namespace talvenia::game::slg

#pragma once
// The party information window: one or two parties side by side, each
// member with face, name, level, HP, IP or mana, training gauge and the skill
// of its position. Modes: 0 a player unit, 1 an enemy unit, 2 the choice of
// the party that fights (tabs, OK, cancel), 3 both battle sides. The parent
// hears the player's requests through message 13 (SPartyInfoRequest) and
// steers the window with the TCtrlPartyInfoWnd_ functions.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/draw2d/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/picture/TextureArray.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "engine/ui/UIFItem.h"
#include "game/battle/logic/PartyInfoRequest.h"
#include "game/screens/ExclScreenCall.h"
#include "game/slg/windows/WindowTask.h"
#include "lib/base/HResult.h"
#include "lib/thread/ThreadJob.h"

namespace talvenia::game::battle {
class CFlowChar;
}

namespace talvenia::game::slg {

class CSLGUnit;

enum EPartyInfoMode : std::int32_t {
    kPartyModeUnitList = 0,
    kPartyModeEnemyUnit = 1,
    kPartyModeBattleChoice = 2,
    kPartyModeBattleSides = 3,
};

inline constexpr std::size_t kPartyMaxCandidates = 6;
// Unit option bit shown by item 3; a member with this flag keeps its place.
inline constexpr std::uint32_t kPartyUnitOptionBit = 1u << 18;
inline constexpr std::uint32_t kPartyFixedMember = 0x20000;
inline constexpr std::uint32_t kPartyNoSwap = 4;  // `options`

// One side as the window shows it.
struct PartySideView {
    CCharaInfo* member[3] = {};
    // In a battle, the side's flow characters (positions 1 to 3, the
    // set-up): the mana and maximum HP shown are theirs, not the copies'.
    battle::CFlowChar* flow[4] = {};
    CCharaInfo* singleChara = nullptr;
    CCharaInfo* extraChara = nullptr;
    std::uint8_t isSingle = 0;
    std::uint8_t showNumber = 0;
    std::int32_t number = 0;
    CSLGUnit* unit = nullptr;
    std::int32_t unitOption = 0;

    static PartySideView FromUnit(CSLGUnit* unit);
};

class CPartyInfoWndParam {
public:
    virtual ~CPartyInfoWndParam() = default;

    HRESULT AddUnit(CSLGUnit* unit);
    HRESULT AddOpponent(CSLGUnit* unit);
    HRESULT SetFirstSide(CCharaInfo* m0, CCharaInfo* m1, CCharaInfo* m2, CCharaInfo* extra,
                         bool single);
    HRESULT SetSecondSide(CCharaInfo* m0, CCharaInfo* m1, CCharaInfo* m2, CCharaInfo* extra,
                          bool single, std::int32_t number);
    // The battle's flow characters of a side set above, by position.
    void SetSideFlows(bool first, battle::CFlowChar* const (&flows)[4]);
    CSLGUnit* GetUnit(std::size_t i) const;
    CSLGUnit* GetOpponent(std::size_t i) const;
    std::size_t GetUnitCount() const { return units.size(); }
    std::size_t GetOpponentCount() const { return opponents.size(); }
    std::int32_t GetMode() const { return mode; }
    std::int32_t GetTurn() const { return turn; }

    std::vector<CSLGUnit*> units;
    std::vector<CSLGUnit*> opponents;
    PartySideView firstSide;
    PartySideView secondSide;
    engine::GsUIF::CItem* parentItem = nullptr;
    std::uint16_t rootItemId = 0;
    std::uint32_t movePriority = 0;
    std::uint32_t drawPriority = 0;
    std::int32_t mode = kPartyModeUnitList;
    std::int32_t placement = 0;
    std::int32_t turn = 0;
    std::int32_t selectedUnit = 0;
    std::uint8_t leftIsFirst = 1;
    std::uint8_t noCancel = 0;
    std::uint8_t cancelWaits = 0;
    std::uint32_t options = 0;
    const std::uint8_t* mouseMode = nullptr;
    std::int32_t* result = nullptr;
    std::int32_t reserved = 0;
};

// The pictures of "PartyInfo.4ag" and the face sheet, loadable on the worker
// so that a caller that keeps the holder loads them once.
class CPartyInfoWndRes {
public:
    CPartyInfoWndRes() = default;
    ~CPartyInfoWndRes();
    CPartyInfoWndRes(const CPartyInfoWndRes&) = delete;
    CPartyInfoWndRes& operator=(const CPartyInfoWndRes&) = delete;

    HRESULT Initialize();
    // 0 loaded (or nothing queued), 1 still loading, else the failure.
    HRESULT GetResult(bool wait);
    void CancelLoad();
    void Release();
    bool IsLoading() const { return jobId_ != kNoWindowJob; }

    engine::CSTextureArray parts;
    engine::CSTexture faces;

private:
    std::uint32_t jobId_ = kNoWindowJob;
};

class CJob_PartyInfoWndInit final : public lib::IThreadJob {
public:
    explicit CJob_PartyInfoWndInit(CPartyInfoWndRes* res) : res_(res) {}
    const char* GetTypeName() override { return "CJob_PartyInfoWndInit"; }
    std::uint32_t Run(lib::IThreadJobHandlerInterface* handler) override;
    void OnCancel() override { cancelled_ = true; }

private:
    static int IsCancelled(void* self);
    CPartyInfoWndRes* res_;
    std::atomic<bool> cancelled_{false};
};

enum EPartyInfoState : std::int32_t {
    kPartyIdle = 0,
    kPartyStart = 1,
    kPartyLoadWait = 2,
    kPartyTextures = 3,
    kPartyUpload = 4,
    kPartyBuild = 5,
    kPartyShow = 6,
    kPartyReady = 9,
    kPartyInput = 10,
    kPartySwapBegin = 11,
    kPartySwapInput = 12,
    kPartySwap = 13,
    kPartySwapEnded = 14,
    kPartyCandidateChanged = 15,
    kPartyCandidateRebuilt = 16,
    kPartyConfirmed = 17,
    kPartyCancelled = 18,
    kPartySkillRequest = 19,
    kPartyStatusRequest = 20,
    kPartyClosed = 21,
    kPartyRequestWait = 24,
    kPartyInfoWait = 25,
    kPartyStateCount = 26,
};

// HP colour (0xBBGGRR) of value against maximum; a maximum of 0 counts as
// none left.
std::uint32_t PartyHpColour(std::int32_t value, std::int32_t maximum, bool grey);
// Width of the training bar in pixels (0-134); progress past the goal fills it.
std::int32_t PartyGaugeWidth(std::int32_t progress, std::int32_t goal);
// The cell of face n (1-based) in a face sheet of that edge; E_INVALIDARG for
// 0 or a face outside the sheet.
HRESULT PartyFaceCell(std::int32_t face, std::uint32_t sheetEdge, std::int32_t* x, std::int32_t* y);

class CTWork_PartyInfoWnd final : public engine::ITaskWork {
public:
    CTWork_PartyInfoWnd() = default;
    ~CTWork_PartyInfoWnd() override;
    const char* GetClassName() const override { return "CTWork_PartyInfoWnd"; }

    HRESULT Init(engine::CTaskInfo* node, const CPartyInfoWndParam& param, CPartyInfoWndRes* res);
    HRESULT Move();
    HRESULT Draw();
    HRESULT SetState(std::int32_t state);
    std::int32_t OnItem(engine::GsUIF::CItem* item, std::int32_t code);
    void ReleaseAll();
    HRESULT SurrenderRelease();
    HRESULT SurrenderRestore();
    HRESULT WaitEnd();
    void UpdatePartyInfo();
    void EnableInput(bool enable);
    // The item a direction key focuses when nothing has the focus.
    engine::GsUIF::CItem* DefaultFocusItem() const;

    std::int32_t GetState() const { return state_; }
    std::int32_t GetCurrent() const { return current_; }
    std::size_t GetCandidateCount() const { return candidates_.size(); }
    const PartySideView& Left() const { return left_; }
    const PartySideView& Right() const { return right_; }
    std::uint8_t GetAlpha() const { return alpha_; }
    bool IsWaiting() const { return state_ == kPartyRequestWait || state_ == kPartyInfoWait; }
    bool IsSwapping() const { return swapFrom_ != -1; }
    bool IsOnLeft() const { return onLeft_ != 0; }
    bool IsInputBlocked() const { return inputBlocked_ != 0; }
    bool IsTexturesReleased() const { return texturesReleased_ != 0; }
    engine::GsUIF::CItem* Item(std::uint16_t id) const {
        return id < std::size(items_) ? items_[id].item : nullptr;
    }
    std::int32_t ItemState(std::uint16_t id) const {
        return id < std::size(items_) ? items_[id].state : 0;
    }
    const engine::CVTexture* PartSheet(std::uint32_t i) const {
        return i < 2 ? partTex_[i].Get() : nullptr;
    }
    // What the window loaded itself when no holder was given.
    const CPartyInfoWndRes& OwnResources() const { return ownRes_; }
    std::int32_t GetPlaceX() const { return placeX_; }
    std::int32_t GetNameNumber(int view) const { return views_[view].name; }

private:
    struct SItem {
        engine::GsUIF::CItem* item = nullptr;
        std::int32_t state = 0;
    };
    struct SMemberView {
        CCharaInfo* chara = nullptr;
        const CSkillRef* skill = nullptr;
        std::int32_t name = -1;
    };

    HRESULT StepStates();
    HRESULT RunState();
    HRESULT CreateTextures();
    HRESULT Build();
    HRESULT Compose(bool right);
    HRESULT BuildItems();
    HRESULT MakeItem(std::uint16_t id, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h, bool reverseLinks);
    void MakeSideItems(const PartySideView& side, std::uint16_t base, std::int32_t x,
                       std::int32_t y);
    void SetNeighbours();
    HRESULT Input();
    void Act(std::uint16_t id);
    void ChooseSwapTarget(std::uint16_t id);
    HRESULT BeginSwap();
    HRESULT DoSwap();
    HRESULT SendScreenRequest(bool status);
    void SetRootEnabled();
    void ResetItemStates();
    void AutoFocus();
    CCharaInfo* CharaOfItem(std::uint16_t id, std::int32_t* position, bool* row) const;
    HRESULT Notify(std::uint32_t code, std::uintptr_t a1, std::intptr_t* a2, HRESULT* answer);

    HRESULT DrawSide(const PartySideView& side, bool right, std::int32_t x, std::int32_t y);
    HRESULT DrawHeader(CCharaInfo* c, int slot, std::int32_t a, std::int32_t b, bool single);
    HRESULT DrawSkillRow(CCharaInfo* owner, const CSkillRef* skill, std::int32_t a, std::int32_t b,
                         bool extra);
    HRESULT DrawTurn(const PartySideView& side, std::int32_t x, std::int32_t y);
    HRESULT DrawCut(engine::CTexture* tex, std::int32_t x, std::int32_t y, std::int32_t sx,
                    std::int32_t sy, std::int32_t w, std::int32_t h, std::uint32_t colour,
                    std::uint16_t opacity, std::uint32_t blend = 0, float scaleX = 1.0f);
    HRESULT DrawDigits(std::int32_t x, std::int32_t y, std::int64_t value, bool large,
                       std::uint32_t colour, std::uint32_t flags);
    HRESULT DrawItemHighlight(std::uint16_t id, bool status);
    HRESULT DrawButton(std::uint16_t id, std::int32_t sx, std::int32_t sy, std::int32_t w,
                       std::int32_t h, engine::CTexture* tex);

    engine::CTaskInfo* task_ = nullptr;
    CPartyInfoWndRes* res_ = nullptr;
    CPartyInfoWndRes ownRes_;
    std::uint32_t options_ = 0;
    std::int32_t* result_ = nullptr;
    std::int32_t state_ = kPartyIdle;
    engine::GsUIF::CItem* root_ = nullptr;
    SItem items_[25];
    std::uint32_t sections_ = 0;
    std::uint8_t mouseMode_ = 0;
    bool focusLocked_ = false;
    std::int32_t rememberedFocus_ = -1;
    engine::CVideoTextureHandle partTex_[2];
    engine::CSTexture composeSys_;
    engine::CVideoTextureHandle composeTex_;
    engine::CSTexture fvtSys_;
    engine::CVideoTextureHandle fvtTex_;
    std::uint8_t alpha_ = 0;
    engine::CGsSprite batch_;
    std::uint32_t timer_ = 0;
    std::int32_t mode_ = 0;
    std::int32_t turn_ = 0;
    std::uint8_t noCancel_ = 0;
    std::uint8_t cancelWaits_ = 0;
    std::uint8_t leftIsFirst_ = 1;
    std::vector<CSLGUnit*> candidates_;
    std::int32_t current_ = 0;
    PartySideView left_;
    PartySideView right_;
    SMemberView views_[8];
    CExclScreenCall statusCall_;
    std::uint16_t clickedItem_ = 0;
    std::uint8_t clickedLeft_ = 0;
    std::uint32_t clickedCharaNumber_ = 0;
    std::int32_t clickedPosition_ = 0;
    std::uint8_t texturesReleased_ = 0;
    std::int32_t swapFrom_ = -1;
    std::int32_t swapTo_ = -1;
    std::int32_t placeX_ = 0;
    std::int32_t placeY_ = 0;
    std::uint8_t onLeft_ = 1;
    std::uint8_t inputOff_ = 1;
    std::uint8_t inputBlocked_ = 0;
    std::uint16_t defaultFocus_[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    bool badTabReported_ = false;
};

// Where the window's interface sounds go (null: RequestSystemSe).
using PartyInfoSeFunc = bool (*)(std::int32_t index);
void SetPartyInfoSe(PartyInfoSeFunc func);

HRESULT TMakePartyInfoWnd(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                          const CPartyInfoWndParam* param, CPartyInfoWndRes* res);
HRESULT TCtrlPartyInfoWnd_WaitEnd(engine::CTaskInfo* node);
HRESULT TCtrlPartyInfoWnd_UpdatePartyInfo(engine::CTaskInfo* node);
HRESULT TCtrlPartyInfoWnd_SurrenderRelease(engine::CTaskInfo* node);
HRESULT TCtrlPartyInfoWnd_SurrenderRestore(engine::CTaskInfo* node);
HRESULT TCtrlPartyInfoWnd_EnableInput(engine::CTaskInfo* node, bool enable);
bool TCtrlPartyInfoWnd_IsInputEnabled(engine::CTaskInfo* node);
bool TCtrlPartyInfoWnd_IsWaiting(engine::CTaskInfo* node);
bool TCtrlPartyInfoWnd_IsSwapping(engine::CTaskInfo* node);
bool TCtrlPartyInfoWnd_IsOnLeft(engine::CTaskInfo* node);

}  // namespace talvenia::game::slg

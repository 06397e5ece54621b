#pragma once
// The mission result screen: after a mission the board counts up the
// places taken, the mana gained, the enemies beaten and the turns, shows
// the rank and the MVP with three battle figures, waits, fades out and ends.
// The script gets the MVP's story index (0: none, nothing shown). The 21
// elements are works the screen moves and draws itself, never tasks of
// their own.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/render3d/TextureList.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "game/slg/windows/MissionResultLayout.h"
#include "game/slg/windows/MissionResultModel.h"
#include "lib/base/HResult.h"
#include "lib/sound/OVlist.h"

namespace talvenia::game::slg {

// What an element's move step is: none yet, a start routine pending (the
// fade-out's), the running motions, or settled.
enum EMrSubMove : std::int32_t {
    kMrSubNone = 0,
    kMrSubFadeOutStart = 1,
    kMrSubMotion = 2,
    kMrSubIdle = 3,
};

class CWork_MissionResultSub final : public engine::ITaskWork {
public:
    const char* GetClassName() const override { return "CTWork_MissionResultSub"; }

    void Reset(bool additiveBlend, engine::CSLGQuadDrawer* quad, lib::COVlist* lists);
    // The start routine of a timeline kind (picture, figure A, figure B,
    // rank) or of the fade-out (kind 0, draw flags kept).
    void StartRoutine(std::int32_t kind);
    // One move step of elapsed ms; fast forward finishes every motion.
    void Move(std::uint32_t elapsed, bool fastForward);
    void FinishMotions();
    HRESULT Draw() const;
    // The figure the count-up shows now.
    std::int32_t ShownFigure() const;

    std::int32_t done = 0;
    std::int32_t drawFlags = 0;
    std::int32_t additive = 0;
    engine::CSLGQuadDrawer* drawer = nullptr;
    lib::COVlist* soundLists = nullptr;
    engine::CTexture* texture = nullptr;
    const SMrRect* destRect = nullptr;
    const SMrRect* srcRect = nullptr;
    engine::CTexture* digitTexture = nullptr;
    std::int32_t figureX = 0, figureY = 0;
    std::int32_t figure = 0;
    std::int32_t params[4] = {};
    engine::CAccelMotion moveX, moveY;
    engine::CLinearCounter pictureAlpha, figureAlpha;
    engine::CAccelMotion countUp;

    // The element's node flags and move function, kept by the screen.
    bool canMove = false, canDraw = false;
    EMrSubMove move = kMrSubNone;
};

class CWork_MissionResult final : public engine::ITaskWork {
public:
    CWork_MissionResult() = default;
    ~CWork_MissionResult() override;
    CWork_MissionResult(const CWork_MissionResult&) = delete;
    CWork_MissionResult& operator=(const CWork_MissionResult&) = delete;
    const char* GetClassName() const override { return "CTWork_MissionResult"; }

    HRESULT Init(std::int32_t forcedRank, const char* mvpName, std::int32_t jingle,
                 std::int32_t restore);
    HRESULT LoadTexture(bool queued);
    HRESULT LoadSE();
    HRESULT StartElement(std::int32_t step, std::int32_t late);
    HRESULT Action(std::uint32_t elapsed);
    HRESULT ActionSkip();
    bool AllDone() const;
    void StartFadeOut();
    HRESULT StopBGM();
    HRESULT RestertBGM(bool fast);
    void PlaySingle();
    void StopSingle();
    HRESULT DrawAction();
    void Release();

    // Plays the next voice of sound list k when effects are on; counted
    // whether or not sound output lets it sound.
    void PlayListSe(std::int32_t k);

    std::int32_t clock = 0;
    std::array<CWork_MissionResultSub, kMissionResultElements> elements;
    engine::CTalveniaTextureList textures;
    std::int32_t mvp = 0;
    std::array<std::int32_t, kMissionResultElements> values{};
    std::int32_t playJingle = 1, bgmStopped = 0, restoreBgm = 1, skipping = 0;
    std::array<lib::COVlist, 4> soundLists;
    engine::CLinearCounter waitCounter;
    std::array<bool, 73> bgmWasPlaying{};  // music numbers 1-72
    engine::CSLGQuadDrawer drawer;
    // Voices asked of each sound list, and whether the jingle was started.
    std::array<std::int32_t, 4> sePlays{};
    std::int32_t jinglePlays = 0;
};

// Creates the screen under parent in *slot (a node there is reused) and
// gives the MVP's story index in *mvp; 0 ends the screen unseen.
HRESULT TMakeMissionResult(engine::CTaskInfo* parent, engine::CTaskInfo** slot, std::int32_t jingle,
                           std::int32_t restore, std::int32_t forcedRank, const char* mvpName,
                           std::int32_t* mvp);

// The move functions of the screen's node, in their order.
engine::TaskResult TMvMissionResult_WaitLoad(engine::CTaskInfo* node);
engine::TaskResult TMvMissionResult_Init(engine::CTaskInfo* node);
engine::TaskResult TMvMissionResult_Main(engine::CTaskInfo* node);
engine::TaskResult TMvMissionResult_Main010(engine::CTaskInfo* node);
engine::TaskResult TMvMissionResult_Main020(engine::CTaskInfo* node);
engine::TaskResult TMvMissionResult_End(engine::CTaskInfo* node);
engine::TaskResult TDrMissionResult_Main(engine::CTaskInfo* node);

}  // namespace talvenia::game::slg

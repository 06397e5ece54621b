/*
 * Plays eso animations as map child tasks that work through one player kept in SlgDisplayState.
 * TMakeSlgEsoPlayer loads a play into that player; the move step then advances it and the draw
 * step draws it between scene begin and end. A stop flag or the end of an unlooped play swaps the
 * move function for the closing one. As the player is shared, starting a second task replaces the
 * first one's play, and releasing either task stops whatever is playing. InitESOCtrl has to run
 * before a task is made.
 */
#include "game/slg/display/SlgEsoPlay.h"

#include <cstring>
#include <memory>
#include <new>

#include "engine/eso/EsoCamera.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/display/SlgDisplayState.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

CWork_SLGEsoPlay* EsoWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_SLGEsoPlay*>(node->GetWork()) : nullptr;
}

// Takes at most 260 characters, so the terminator still fits at index 260; a null name gives an
// empty string.
void CopyName(char (&out)[261], const char* name) {
    const std::size_t n = name != nullptr ? strnlen(name, sizeof out - 1) : 0;
    std::memcpy(out, name, n);
    out[n] = '\0';
}

void ReportCamera(CTaskInfo* node, CWork_SLGEsoPlay& work) {
    const engine::EsoCamera& camera = engine::TheEsoCamera();
    const float values[6] = {camera.eye.x,    camera.eye.y,    camera.eye.z,
                             camera.lookAt.x, camera.lookAt.y, camera.lookAt.z};
    std::memcpy(work.m_camera, values, sizeof values);
    // The report carries the address of m_camera, not the values, which is why they are copied
    // into the work and not left in the local array.
    PostChildNotify(node, kEsoCameraReport, reinterpret_cast<std::uintptr_t>(work.m_camera));
}

TaskResult TMvEso_End(CTaskInfo* node) {
    return SlgTaskClose(node);
}

TaskResult TMvEso_Play(CTaskInfo* node) {
    CWork_SLGEsoPlay* work = EsoWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // The stop is seen before the play runs on: no frame after a stop.
    if (work->m_bStop != 0) {
        node->SetMoveFunc(&TMvEso_End, nullptr);
    } else if (SlgDisplayState().esoPlayer != nullptr && SlgDisplayState().esoPlayer->Step()) {
        // Step returning true is taken as the end of the play: a loop starts over, a single play
        // closes.
        if (work->m_bLoop != 0)
            SlgDisplayState().esoPlayer->Restart();
        else
            node->SetMoveFunc(&TMvEso_End, nullptr);
    }
    // No branch above returns, so the camera is also reported in the step that sees the stop or
    // the end.
    if (work->m_bReportCamera != 0)
        ReportCamera(node, *work);
    return TaskResult::Continue;
}

TaskResult TDrEso(CTaskInfo* node) {
    CWork_SLGEsoPlay* work = EsoWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    if (Failed(engine::SLGBeginScene(work)))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    if (SlgDisplayState().esoPlayer != nullptr)
        SlgDisplayState().esoPlayer->Draw(g_Graphics.GetDevicePointer());
    if (Failed(engine::SLGEndScene(work)))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

TaskResult EsoRelease(CTaskInfo* node) {
    // ReleaseESOCtrl may already have dropped the player while tasks still stand, hence the null
    // test.
    if (SlgDisplayState().esoPlayer != nullptr)
        SlgDisplayState().esoPlayer->Stop();
    return SlgTaskRelease(node);
}

}  // namespace

HRESULT InitESOCtrl() {
    // The old player is stopped and destroyed before the new one is built; if that allocation
    // fails, the state is left without a player.
    ReleaseESOCtrl();
    SlgDisplayState().esoPlayer.reset(new (std::nothrow) engine::CTestESOPlay);
    if (SlgDisplayState().esoPlayer == nullptr)
        return E_OUTOFMEMORY;
    SlgDisplayState().esoPlayer->Setup();
    return S_OK;
}

// The state keeps ownership; the pointer dangles after the next InitESOCtrl or ReleaseESOCtrl.
engine::CTestESOPlay* SLGEsoPlayer() {
    return SlgDisplayState().esoPlayer.get();
}

void ReleaseESOCtrl() {
    if (SlgDisplayState().esoPlayer != nullptr)
        SlgDisplayState().esoPlayer->Stop();
    SlgDisplayState().esoPlayer.reset();
}

HRESULT TMakeSlgEsoPlayer(CTaskInfo* parent, CTaskInfo** slot, bool loop, const char* file,
                          const char* composition, bool reportCamera, bool startPaused) {
    CWork_SLGEsoPlay* work = nullptr;
    const HRESULT made = MakeSlgTask(
        slot, parent,
        SSlgTaskSpec{nullptr, kSlgEsoMovePriority, startPaused ? &engine::NullMove : &TMvEso_Play,
                     kSlgEsoMovePriority + 10, &TDrEso},
        &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    if (made == S_OK) {
        // The release stops the shared play before the work goes.
        (*slot)->SetReleaseCallback(&EsoRelease);
        if (!startPaused)
            engine::EnableTask(*slot);
    }
    work->m_bReportCamera = reportCamera ? 1 : 0;
    // A new work has m_bStop at 1 and this return leaves it so, which makes TMvEso_Play close the
    // task at its first step.
    if (SlgDisplayState().esoPlayer == nullptr) {
        Report(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    SlgDisplayState().esoPlayer->SetFolders(kSlgEsoArchive, kSlgEsoFolder);
    SlgDisplayState().esoPlayer->SetBaseScale(1, 1, 1);
    SlgDisplayState().esoPlayer->SetBasePosition(0, 0, 0);
    work->m_bLoop = loop ? 1 : 0;
    CopyName(work->m_file, file);
    CopyName(work->m_composition, composition);
    // A missing file is the player's own report; the map goes on without it.
    (void)SlgDisplayState().esoPlayer->Play(work->m_file, work->m_composition);
    SlgDisplayState().esoPlayer->SetBasePosition(0, 0, 0);
    SlgDisplayState().esoPlayer->SetBaseScale(1, 1, 1);
    engine::ResetEsoCamera();
    work->m_bStop = 0;
    return S_OK;
}

HRESULT TMakeSlgEsoPlayerById(CTaskInfo* parent, CTaskInfo** slot, bool loop, std::int32_t id) {
    if (id != ESLGESO_Damage) {
        Report(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    return TMakeSlgEsoPlayer(parent, slot, loop, "DamageEf.eso", text::Cp932("出力"), false, false);
}

HRESULT TCtrlChild_EsoPlayer_Start(CTaskInfo* node) {
    if (node == nullptr)
        return E_INVALIDARG;
    // NullMove doubles as the paused mark: a task already playing or closing is left alone, and
    // the call still gives S_OK.
    if (node->GetMoveFunc() == &engine::NullMove) {
        node->SetMoveFunc(&TMvEso_Play, nullptr);
        engine::EnableTask(node);
    }
    return S_OK;
}

// Sets just the flag, which TMvEso_Play reads. A paused task does not see it until it is started,
// and then closes without playing.
HRESULT TCtrlChild_EsoPlayer_Stop(CTaskInfo* node) {
    if (CWork_SLGEsoPlay* work = EsoWork(node))
        work->m_bStop = 1;
    return S_OK;
}

bool TCtrlChild_EsoPlayer_IsAlive(CTaskInfo* node) {
    return node != nullptr && engine::IsTaskAlive(node);
}

}  // namespace talvenia::game::slg

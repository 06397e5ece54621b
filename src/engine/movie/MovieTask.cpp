#include "engine/movie/MovieTask.h"

#include <cstdio>
#include <new>

#include "engine/draw2d/VirtualScreen.h"
#include "engine/movie/DShowRender.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundUtility.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ProductInfo.h"
#include "lib/input/Input.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

DShowRender* g_pMoviePlayer = nullptr;

namespace {

platform::WindowHandle g_movieOwner = nullptr;

SMovieRect FitRect(const SScreenFit& fit) {
    return {fit.x, fit.y, fit.width, fit.height};
}

void ShowSkipBox(const char* text) {
    MsgBox(g_movieOwner, dialog::MB_ICONSTOP, product::kInternalName, "%s", text);
}

// The task's work, or a fatal record.
CTWork_Movie* TakeWork(CTaskInfo* task, const CSourceLocation& where) {
    CTWork_Movie* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(where, hr);
        return nullptr;
    }
    return work;
}

}  // namespace

void SetMovieOwnerWindow(platform::WindowHandle window) {
    g_movieOwner = window;
}

HRESULT CreateMovieTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t number, bool skippable) {
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTWork_Movie> alloc;
    auto* work =
        node ? dynamic_cast<CTWork_Movie*>(AttachWork(node, &MovieRelease, alloc)) : nullptr;
    if (!node || !work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    work->number = number;
    work->skippable = skippable ? 1 : 0;
    node->SetMoveFunc(&MovieOpen, nullptr);
    node->SetMovePriority(0);
    LinkTask(parent, node);
    return S_OK;
}

TaskResult MovieOpen(CTaskInfo* task) {
    CTWork_Movie* work = TakeWork(task, SRCLOC);
    if (!work)
        return TaskResult::Error;
    char path[260];
    std::snprintf(path, sizeof path, "%smv%04u.bin", lib::HdDataFolder(), work->number);
    CloseMoviePlayer();
    g_pMoviePlayer = new (std::nothrow) DShowRender();
    const HRESULT init =
        g_pMoviePlayer ? g_pMoviePlayer->Init(g_movieOwner, FitRect(g_ScreenFit)) : E_OUTOFMEMORY;
    if (Failed(init)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, init);
        delete g_pMoviePlayer;
        g_pMoviePlayer = nullptr;
        return TaskResult::Error;
    }
    HRESULT hr = g_pMoviePlayer->Open(path, SoundOutputAvailable);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        ShowSkipBox(text::Cp932("ムービーファイルを開くことができませんでした。スキップします。"));
        task->SetMoveFunc(&MovieEnd, nullptr);
        return TaskResult::Continue;
    }
    const auto volume = static_cast<std::int32_t>(g_SystemInf.GetVolume(kVolumeBgm));
    (void)g_pMoviePlayer->SetVolume(
        VolumeToAttenuation(volume));  // 1 without sound; reports failures
    hr = g_pMoviePlayer->Play();
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        ShowSkipBox(text::Cp932("ムービーファイルの再生に失敗しました。スキップします。"));
        task->SetMoveFunc(&MovieEnd, nullptr);
        return TaskResult::Continue;
    }
    task->SetMoveFunc(&MoviePlaying, nullptr);
    return TaskResult::Continue;
}

TaskResult MoviePlaying(CTaskInfo* task) {
    CTWork_Movie* work = TakeWork(task, SRCLOC);
    if (!work)
        return TaskResult::Error;
    if (!g_pMoviePlayer) {
        task->SetMoveFunc(&MovieEnd, nullptr);
        return TaskResult::Continue;
    }
    if (work->skippable && GlobalInput().KeyTriggered(kMovieSkipMask) != 0) {
        (void)g_pMoviePlayer->Stop();  // bounded, reports itself
        task->SetMoveFunc(&MovieSkipped, nullptr);
    } else if (g_pMoviePlayer->IsComplete()) {
        (void)g_pMoviePlayer->Stop();
        task->SetMoveFunc(&MovieEnd, nullptr);
    }
    return TaskResult::Continue;
}

TaskResult MovieSkipped(CTaskInfo* task) {
    if (!TakeWork(task, SRCLOC))
        return TaskResult::Error;
    task->SetMoveFunc(&MovieEnd, nullptr);
    return TaskResult::Continue;
}

TaskResult MovieEnd(CTaskInfo* task) {
    if (!TakeWork(task, SRCLOC))
        return TaskResult::Error;
    CloseMoviePlayer();
    EndTask(task);
    return TaskResult::Continue;
}

TaskResult MovieRelease(CTaskInfo* task) {
    CTWork_Movie* work = TakeWork(task, SRCLOC);
    if (!work)
        return TaskResult::Error;
    delete work;
    task->SetWork(nullptr);
    CloseMoviePlayer();
    return TaskResult::Continue;
}

bool IsMoviePlaying() {
    return g_pMoviePlayer && g_pMoviePlayer->IsPlaying();
}

void CloseMoviePlayer() {
    if (!g_pMoviePlayer)
        return;
    if (g_pMoviePlayer->IsPlaying())
        (void)g_pMoviePlayer->Stop();  // bounded, reports itself
    g_pMoviePlayer->Close();
    delete g_pMoviePlayer;
    g_pMoviePlayer = nullptr;
}

void PauseMoviePlayer() {
    if (g_pMoviePlayer && g_pMoviePlayer->IsPlaying())
        (void)g_pMoviePlayer->Stop();
}

void ResumeMoviePlayer() {
    if (g_pMoviePlayer && g_pMoviePlayer->IsOpen() && !g_pMoviePlayer->IsPlaying())
        (void)g_pMoviePlayer->Play();  // reports its failure; the task ends the movie then
}

void MovieBeforeModeSwitch() {
    if (g_pMoviePlayer)
        g_pMoviePlayer->Suspend();
}

HRESULT MovieSetScreenFit(const SScreenFit& fit) {
    if (!g_pMoviePlayer)
        return S_OK;
    const SMovieRect rect = FitRect(fit);
    return g_pMoviePlayer->Resume(&rect);
}

HRESULT DrawMoviePlayer(gpu::Device* device, std::uint32_t frameMs) {
    if (!g_pMoviePlayer)
        return S_OK;
    g_pMoviePlayer->Update(frameMs);
    return g_pMoviePlayer->Draw(device);
}

}  // namespace talvenia::engine

/*
 * Runs the extras as a chain of move steps on one hub task: close the old screen, dispatch on the
 * mode, then idle until a message asks for another mode. Requests from the screens arrive in
 * AppendixOnMessage through NotifyParent; a mode request just stores the mode and sets the move
 * step back to closing. Mode 4 leads to the leave step instead, which waits for the cross-fade.
 * The hub's work owns the shared picture and lends a pointer to it to the screen it creates.
 */
#include "game/extras/AppendixPartWork.h"

#include "engine/effect/Transition.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskFailure.h"
#include "game/extras/AppendixBgm.h"
#include "game/extras/AppendixCg.h"
#include "game/extras/AppendixRm.h"
#include "game/extras/AppendixScreen.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

namespace {

HRESULT StartFade(CTWork_Appendix& work) {
    // With interface animation off this succeeds without making a task, so callers go on as if the
    // fade had started.
    if (!g_SystemInf.IsUiAnimation())
        return S_OK;
    const HRESULT hr =
        CreateTransCrossFade(&work.fadeTask, work.node, kAppendixFadeMs, kAppendixFadeDrawPriority);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

template <class Step>
TaskResult WithHub(CTaskInfo* node, const CSourceLocation& where, Step&& step) {
    CTWork_Appendix* work = nullptr;
    if (const HRESULT hr = GetTaskWork(node, &work); Failed(hr)) {
        return FatalTask(where, hr, nullptr);
    }
    return step(*work);
}

HRESULT SendToHub(CTaskInfo* node, std::uint32_t code, std::int32_t value) {
    if (!node) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // The cast through intptr_t extends the sign, so a negative number survives the trip: -1 goes
    // out as all one bits and AppendixOnMessage casts it back to -1.
    TaskReport report{node, code, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(value))};
    return node->NotifyParent(TaskMessage::ChildReport, &report);
}

}  // namespace

CTWork_Appendix::~CTWork_Appendix() {
    // The screen ends first because it was given a pointer to res, which is released last.
    FinishTask(screenTask);
    FinishTask(fadeTask);
    res.Release();
}

HRESULT CTWork_Appendix::SetUp(CTaskInfo* hub, std::int32_t wanted) {
    if (!hub || wanted < 0 || wanted >= 3) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // The chain starts at the close step although there is no screen yet: screenTask is still
    // null, and the step leads on to the dispatch.
    hub->SetMoveFunc(&AppendixStepCloseScreen, nullptr);
    hub->SetDrawFunc(&AppendixDraw, nullptr);
    hub->SetNotifyFunc(&AppendixOnMessage);
    // StartFade below creates its task under work.node, so this must be set before that call.
    node = hub;
    mode = wanted;
    if (const HRESULT hr = res.Load(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = StartFade(*this); Failed(hr))
        return hr;
    TheFrameTimer().SetStarted();
    return S_OK;
}

HRESULT TMakeAppendix(CTaskInfo** hubSlot, CTaskInfo* partNode, std::int32_t mode) {
    if (const HRESULT hr = MakeWorkTask<CTWork_Appendix>(hubSlot, partNode, 10, 0, mode);
        Failed(hr))
        return hr;
    // The extras open with their music looping.
    TaskReport music{*hubSlot, appendix_code::kBgm, kAppendixMusic};
    (void)(*hubSlot)->Notify(TaskMessage::ChildReport, &music);  // always 0
    return S_OK;
}

TaskResult AppendixStepCloseScreen(CTaskInfo* node) {
    return WithHub(node, SRCLOC, [node](CTWork_Appendix& work) {
        TheFrameTimer().SetStarted();
        FinishTask(work.screenTask);
        work.screenTask = nullptr;
        node->SetMoveFunc(&AppendixModeDispatch, nullptr);
        return TaskResult::Repeat;  // the next screen comes in this frame
    });
}

TaskResult AppendixModeDispatch(CTaskInfo* node) {
    return WithHub(node, SRCLOC, [node](CTWork_Appendix& work) {
        TheFrameTimer().SetStarted();
        HRESULT hr = S_OK;
        switch (work.mode) {
            case 0:
                hr = TMakeAppendixCg(&work.screenTask, node, &work.res);
                break;
            case 1:
                hr = TMakeAppendixRm(&work.screenTask, node, &work.res);
                break;
            case 2:
                hr = TMakeAppendixBgm(&work.screenTask, node, &work.res);
                break;
            case 4:
                // Drawing stops at once, but the hub keeps moving so that AppendixStepLeave can
                // wait for the fade, which is a child of this node.
                node->SetMoveFunc(&AppendixStepLeave, nullptr);
                DisableTaskDraw(node);
                return TaskResult::Continue;
            default:
                hr = E_INVALIDARG;
                break;
        }
        if (Failed(hr)) {
            TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return TaskResult::Error;
        }
        node->SetMoveFunc(&AppendixStepIdle, nullptr);
        return TaskResult::Continue;
    });
}

TaskResult AppendixStepIdle(CTaskInfo*) {
    return TaskResult::Continue;
}

TaskResult AppendixStepLeave(CTaskInfo* node) {
    return WithHub(node, SRCLOC, [node](CTWork_Appendix& work) {
        if (!IsTaskAlive(work.fadeTask))
            DisableTask(node);
        return TaskResult::Continue;
    });
}

TaskResult AppendixDraw(CTaskInfo*) {
    return TaskResult::Continue;
}

HRESULT AppendixOnMessage(CTaskInfo* node, std::uint32_t message, void* payload) {
    if (message != TaskMessage::ChildReport)
        return S_OK;
    CTWork_Appendix* work = nullptr;
    if (const HRESULT hr = GetTaskWork(node, &work); Failed(hr))
        return S_OK;  // reported by the lookup
    const auto* report = static_cast<const TaskReport*>(payload);
    if (!report || !report->sender)
        return S_OK;
    const auto value = static_cast<std::int32_t>(static_cast<std::intptr_t>(report->value));
    // Handled ahead of the sender check because TMakeAppendix sends its music request in the hub's
    // own name, not a screen's. A value of 33 is stored and played; 0 keeps the stored number and
    // starts it again.
    if (report->kind == appendix_code::kBgm) {
        if (value > 0)
            work->bgm = value;
        StartBgm(work->bgm, true);
        return S_OK;
    }
    if (report->sender != work->screenTask)
        return S_OK;
    switch (report->kind) {
        case appendix_code::kMode:
            if (value < 0 || (value > 2 && value != 4))
                Report(SRCLOC, ReportLevel::Error, "error");  // ends the program at the dispatch
            if (node->GetMoveFunc() != &AppendixStepIdle)
                Report(SRCLOC, ReportLevel::Error, "error");
            // The sending screen is still inside its own call, so it is not ended here; the close
            // step does that when the hub next moves.
            work->mode = value;
            node->SetMoveFunc(&AppendixStepCloseScreen, nullptr);
            return S_OK;
        case appendix_code::kFade:
            if (const HRESULT hr = StartFade(*work); Failed(hr))
                return hr;
            TheFrameTimer().SetStarted();
            return S_OK;
        case appendix_code::kIsFading:
            // Both answers are success codes, so Failed() cannot tell them apart; AppendixIsFading
            // compares with S_FALSE, and an error such as a null node reads as not fading.
            return IsTaskAlive(work->fadeTask) ? S_FALSE : S_OK;  // 1 while it runs
        default:
            return S_OK;
    }
}

HRESULT AppendixRequestMode(CTaskInfo* screenNode, std::int32_t mode) {
    return SendToHub(screenNode, appendix_code::kMode, mode);
}

HRESULT AppendixRequestFade(CTaskInfo* screenNode) {
    return SendToHub(screenNode, appendix_code::kFade, 0);
}

bool AppendixIsFading(CTaskInfo* screenNode) {
    return SendToHub(screenNode, appendix_code::kIsFading, 0) == S_FALSE;
}

HRESULT AppendixRequestBgm(CTaskInfo* node, std::int32_t number) {
    return SendToHub(node, appendix_code::kBgm, number);
}

}  // namespace talvenia::game

/*
 * Lets the script load, show, animate and close a 3D scene through the adventure's single 3D
 * object task. Opening comes first, since the other commands work on the task it leaves in the
 * adventure work. Loading may go on over several frames: the script can wait inside the open
 * command, poll with command 155, or leave it to the show command, which finishes the loading
 * itself. An animation is started by one command and may then be awaited by a handler or ended
 * early by another command.
 */
#include "game/adv/Object3DCommands.h"

#include <new>

#include "engine/gamecmd/ObjectCommands.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/scenario/SkipState.h"
#include "game/adv/AdvWedObject.h"
#include "game/adv/AdvWork.h"
#include "game/adv/CommandSupport.h"
#include "game/adv/CommandWorks.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kTypeCount = 5;
// The largest value that fits in 24 bits. The priority is joined to the base of its type by OR, so
// a larger one would reach into the bits above.
constexpr std::uint32_t kMaxPriority = 0xFFFFFF;
// Type 0 stands for the background's layer.
constexpr std::uint32_t kDefaultType = 1;

HRESULT Advance(CTaskInfo* node, std::uint8_t* proceed) {
    return StepPast(node, proceed);
}

// The parameters are type, priority within the type, scene name and whether to wait for loading.
HRESULT CmdObject3DOpen(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 4);
    if (Failed(args.Status()))
        return args.Status();
    const auto type = static_cast<std::uint32_t>(args.params.GetValue(0));
    const auto priority = static_cast<std::uint32_t>(args.params.GetValue(1));
    const char* scene = args.params.GetString(2);
    const bool wait = args.params.GetValue(3) != 0;
    // Both values are unsigned here, so a negative parameter shows up as too large and is reported
    // as well.
    if (type >= kTypeCount || priority > kMaxPriority)
        Report(SRCLOC, ReportLevel::Error, "error");  // drawn all the same
    CTWork_Adventure& adv = args.Adventure();
    const std::uint32_t drawPriority = GetObjectTypePriorityBase(type, kDefaultType) | priority;
    if (const HRESULT hr = adv.Open3DObject(drawPriority, scene); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Without the wait the command ends while the scene may still be loading, and the script can
    // do other things before asking with command 155.
    if (wait)
        (void)TCtrlChild_AdvWedObject_WaitLoading(adv.m_pObject3DTask);  // reports, gives 0
    return Advance(node, proceed);
}

HRESULT CmdObject3DWaitLoad(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    // Only S_FALSE holds the script here. Any other result lets it go on, so an error cannot block
    // the story.
    if (TCtrlChild_AdvWedObject_IsLoading(args.Adventure().m_pObject3DTask) == S_FALSE)
        return S_OK;  // again next frame
    return Advance(node, proceed);
}

HRESULT CmdObject3DShow(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 1);
    if (Failed(args.Status()))
        return args.Status();
    CTWork_Adventure& adv = args.Adventure();
    const bool show = args.params.GetValue(0) != 0;
    // Noted before the task is asked, so the adventure keeps the wanted state even if the call
    // below fails.
    adv.m_b3DVisible = show ? 1 : 0;
    // A scene still loading is finished inside this call, for hiding as well as for showing, so
    // the task is not asked to change a half-loaded scene.
    if (TCtrlChild_AdvWedObject_IsLoading(adv.m_pObject3DTask) == S_FALSE)
        (void)TCtrlChild_AdvWedObject_WaitLoading(adv.m_pObject3DTask);  // reports, gives 0
    if (const HRESULT hr = TCtrlChild_AdvWedObject_Show(adv.m_pObject3DTask, show); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return Advance(node, proceed);
}

HRESULT CmdObject3DClose(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    args.Adventure().Close3DObject();
    // The scenario task stops for this frame.
    return StepPastFrom(node, 0);
}

using CameraSetter = HRESULT (*)(CTaskInfo*, float, float, float);

// One body for the position and look-at commands. The setter is a template argument, which makes
// each instance a plain function that fits the command table. The whole numbers of the script
// become floats without scaling: 100 is passed as 100.0.
template <CameraSetter Set>
HRESULT CmdCameraVector(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 3);
    if (Failed(args.Status()))
        return args.Status();
    if (const HRESULT hr =
            Set(args.Adventure().m_pObject3DTask, static_cast<float>(args.params.GetValue(0)),
                static_cast<float>(args.params.GetValue(1)),
                static_cast<float>(args.params.GetValue(2)));
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return Advance(node, proceed);
}

HRESULT CmdObject3DCameraFov(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 1);
    if (Failed(args.Status()))
        return args.Status();
    // Passed on unscaled, so a script can give whole numbers only: 45 becomes 45.0.
    if (const HRESULT hr = TCtrlChild_AdvWedObject_SetFov(
            args.Adventure().m_pObject3DTask, static_cast<float>(args.params.GetValue(0)));
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return Advance(node, proceed);
}

HRESULT CmdObject3DPlayAnimation(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 2);
    if (Failed(args.Status()))
        return args.Status();
    CTWork_Adventure& adv = args.Adventure();
    // A failed load ends the command, as there would be nothing to start. A failed start does not:
    // the script goes on.
    if (const HRESULT hr =
            adv.Load3DAnimation(args.params.GetString(0), args.params.GetValue(1) != 0);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    (void)TCtrlChild_AdvWedObject_StartAnimation(adv.m_pObject3DTask);  // reported inside
    return Advance(node, proceed);
}

// Waits for the running animation to end. Parameter 0 says whether the player may cut it short.
HRESULT CmdObject3DWaitAnimation(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 1);
    if (Failed(args.Status()))
        return args.Status();
    // A looping animation does not end by itself, so waiting for it would hold the script for
    // good; it is stepped past at once.
    if (TCtrlChild_AdvWedObject_IsLooping(args.Adventure().m_pObject3DTask))
        return Advance(node, proceed);
    auto* wait = new (std::nothrow) CLumoWork_Object3DSubAnimWait;
    if (wait == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    // Object3DAnimWaitHandler reads the setting from this work and fails with E_POINTER without
    // it, so it has to be set along with the handler.
    args.context.pScenario->SetCommandWork(wait);
    wait->skippable = args.params.GetValue(0) != 0 ? 1 : 0;
    args.context.pScenario->SetHandler(&Object3DAnimWaitHandler, nullptr);
    *proceed = 1;
    return S_OK;
}

HRESULT CmdObject3DUnused(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    return Advance(node, proceed);
}

// Takes the same two steps, in the same order, as the skip branch of Object3DAnimWaitHandler; a
// change to one belongs in the other too.
HRESULT CmdObject3DEndAnimation(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    CTWork_Adventure& adv = args.Adventure();
    (void)TCtrlChild_AdvWedObject_FinishAnimation(adv.m_pObject3DTask);  // reported inside
    adv.Clear3DAnimation();
    return Advance(node, proceed);
}

}  // namespace

HRESULT Object3DAnimWaitHandler(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    auto* wait =
        dynamic_cast<CLumoWork_Object3DSubAnimWait*>(args.context.pScenario->GetCommandWork());
    if (wait == nullptr)
        return ReportErrorHr(SRCLOC, E_POINTER);
    CTWork_Adventure& adv = args.Adventure();
    // The player's advance input counts here as well as skipping, whereas the window waits react
    // to skipping only.
    if (wait->skippable != 0 && (IsSkipping() || IsAdvanceInput())) {
        (void)TCtrlChild_AdvWedObject_FinishAnimation(adv.m_pObject3DTask);  // reported inside
        adv.Clear3DAnimation();
    }
    // Asked again even after the animation was cut short: if it still plays, the handler stays and
    // tries again in the next frame.
    if (TCtrlChild_AdvWedObject_IsPlaying(adv.m_pObject3DTask))
        return S_OK;
    return Advance(node, proceed);
}

HRESULT RegisterObject3DCommands() {
    // 158 and 159 are two instances of the same template. 163 and 164 share a function that does
    // nothing but step past, so scripts containing them still run.
    static constexpr SCommandEntry kCommands[] = {
        {154, &CmdObject3DOpen},
        {155, &CmdObject3DWaitLoad},
        {156, &CmdObject3DShow},
        {157, &CmdObject3DClose},
        {158, &CmdCameraVector<&TCtrlChild_AdvWedObject_SetPosition>},
        {159, &CmdCameraVector<&TCtrlChild_AdvWedObject_SetLookAt>},
        {160, &CmdObject3DCameraFov},
        {161, &CmdObject3DPlayAnimation},
        {162, &CmdObject3DWaitAnimation},
        {163, &CmdObject3DUnused},
        {164, &CmdObject3DUnused},
        {165, &CmdObject3DEndAnimation},
    };
    return RegisterCommandList(kCommands);
}

}  // namespace talvenia::AdvPart

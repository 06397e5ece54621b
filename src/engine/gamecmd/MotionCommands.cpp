/*
 * Runs the script commands that animate objects of the shared object manager, and the one that
 * waits for such an animation. Move, fade and scale-rotate-fade share one path that decodes the
 * parameters, checks the target, builds two key frames and has SetKeyFrameMotion attach and start
 * a module. A motion is found again by object id and module id, so the wait command derives both
 * from the same script numbers. While a wait lasts, its ids sit in the scenario's command work and
 * MotionWaitHandler tests them.
 */
#include <new>

#include "engine/advobject/Manager.h"
#include "engine/advobject/MotionModules.h"
#include "engine/gamecmd/ObjectCommands.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/scenario/SkipState.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using AdvObject::CManager;
using AdvObject::CModule;
using AdvObject::CObject;
using AdvObject::SKeyFrameMotionKey;
namespace motion = AdvObject::motion;

// Both values have the top bit set, which SetKeyFrameMotion tests before it treats an option as
// channel bits.
constexpr std::uint32_t kRemoveMotion = 0x80000001u;
constexpr std::uint32_t kPresetMotion = 0x80000002u;

void Box(const CSourceLocation& where, const char* text) {
    (void)ReportBox(where, nullptr, 0, nullptr, "%s", text);  // the box only reports
}

// Type, local id, motion, duration, relative, then the command's values.
HRESULT MotionCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed,
                      std::uint32_t n, std::uint32_t channels,
                      void (*fill)(SKeyFrameMotionKey& key, CParamCtrl3& params)) {
    UpdateSkipState();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, n, n); Failed(hr))
        return hr;
    const auto type = static_cast<std::uint32_t>(params.GetValue(0));
    const auto localId = static_cast<std::uint32_t>(params.GetValue(1));
    const auto motionId = static_cast<std::uint32_t>(params.GetValue(2));
    std::uint32_t duration = static_cast<std::uint32_t>(params.GetValue(3));
    // The two keys need different times; a duration of 0 would put both at time 0.
    if (duration == 0)
        duration = 1;
    std::uint32_t objectId = 0, moduleId = 0;
    // A bad target drops the command, not the script: it is reported and the script moves on, as
    // for a missing object below. Motion number 0 is refused here, so these commands do not reach
    // the remove-all form of SetKeyFrameMotion.
    if (const HRESULT hr = ValidateMotionTarget(type, localId, motionId, &objectId, &moduleId);
        Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return AdvanceAndContinue(node, proceed);
    }
    CManager& manager = AdvObject::GetObjectManager();
    CObject* o = manager.FindObject(objectId);
    if (o == nullptr) {
        (void)ReportBox(SRCLOC, nullptr, 0, nullptr,
                        text::Cp932("id=%u (type=%u, local-id=%u) の AdvObject は存在していませ"
                                    "ん。\nスクリプトを無視します。\n"),
                        objectId, type, localId);
        return AdvanceAndContinue(node, proceed);
    }
    // Key 0 stays all zero at time 0, and only key 1 gets values. A duration of 500 gives keys at
    // 0 and 500.
    SKeyFrameMotionKey keys[2]{};
    keys[1].time = static_cast<std::int32_t>(duration);
    fill(keys[1], params);
    // Parameter 4 selects relative values and fill reads from 5 on, so n is 5 plus the number of
    // values: 7 for a move, 6 for a fade.
    const std::uint32_t option = channels | (params.GetValue(4) != 0 ? motion::kRelative : 0);
    if (const HRESULT hr = SetKeyFrameMotion(&manager, o, motionId, option, 2, keys); Failed(hr)) {
        // Unlike a bad target, a failed set-up is returned and the script is not advanced.
        ReportHResultError(SRCLOC, hr);
        (void)ReportBox(SRCLOC, nullptr, 0, nullptr,
                        text::Cp932("モーション追加/停止失敗。: id=%u (type=%u, local-id=%u)\n"),
                        objectId, type, localId);
        return hr;
    }
    return AdvanceAndContinue(node, proceed);
}

HRESULT MotionWaitHandler(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    auto* wait = dynamic_cast<CLumoWork_ObjectMoveWait*>(work->GetCommandWork());
    // The cast gives null both for an empty slot and for work of another kind.
    if (wait == nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // Looked up by id on each call instead of keeping pointers, because the object or module may
    // go away during the wait. A module that is gone counts as finished.
    CObject* o = AdvObject::GetObjectManager().FindObject(wait->objectId);
    CModule* module = o != nullptr ? o->FindModule(wait->moduleId) : nullptr;
    // The skip flag, or screen effects set to 0, cuts the motion short even when the wait is not
    // skippable. Input and IsSkipping count only for a skippable one.
    bool skip = GetSkipFlag() || g_SystemInf.GetScreenEffects(false) == 0;
    if (wait->skippable) {
        if (IsAdvanceInput()) {
            skip = true;
            SetSkipFlag(true);
        }
        skip = skip || IsSkipping();
    }
    // Returning without advancing leaves this handler in place to test the motion again.
    if (module != nullptr && module->IsPlaying() && !skip)
        return S_OK;
    // A skipped motion is still playing at this point, so Finish ends it instead of letting it run
    // on behind the script.
    if (module != nullptr)
        (void)module->Finish();  // always true
    return AdvanceAndContinue(node, proceed);
}

}  // namespace

// Makes every check before failing, so one bad command can bring up several boxes. Both ids are
// written even on failure, which CmdObjectMotionWait relies on for its lookup. Type 2 with local
// id 3 gives object id 13.
HRESULT ValidateMotionTarget(std::uint32_t type, std::uint32_t localId, std::uint32_t motionId,
                             std::uint32_t* objectId, std::uint32_t* moduleId) {
    bool bad = false;
    if (localId == 0) {
        Box(SRCLOC, text::Cp932("ID の指定が不正です。"));
        bad = true;
    }
    if (type > kObjectTypeEnvironment) {
        Box(SRCLOC, text::Cp932("Type の指定が不正です。"));
        bad = true;
    }
    if (motionId == 0 || motionId > kMotionCount) {
        Box(SRCLOC, text::Cp932("MotionID の指定が不正です。"));
        bad = true;
    }
    *objectId = MakeObjectId(type, localId);
    // Tested on the finished id, because a valid type with a very large local id can also land on
    // the reserved value.
    if (*objectId == kNoObjectId) {
        Box(SRCLOC, text::Cp932("Type と ID の組み合わせが不正です。"));
        bad = true;
    }
    *moduleId = motionId + kMotionModuleBase;
    if (bad)
        return ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// Touches only the module ids from kMotionModuleBase + 1 to kMotionModuleBase + kMotionCount;
// modules under other ids stay on the object.
void RemoveAllMotions(CObject* object) {
    for (std::uint32_t n = 1; n <= kMotionCount; ++n)
        (void)object->RemoveModuleById(n + kMotionModuleBase);  // a free number is fine
}

// Leaves a module of the wanted type under moduleId and returns it, or returns null. A module of
// that type already there is reused, and one of another type is replaced.
CModule* AttachModule(CManager* manager, CObject* object, std::uint32_t moduleId,
                      std::uint32_t type, std::uint32_t filterOrder) {
    CModule* m = object->FindModule(moduleId);
    if (m != nullptr) {
        // A detached module stays usable and is added again below. A removed one must not be
        // touched any more, so its pointer is cleared and a new module is made.
        if (m->GetTypeId() == type) {
            (void)object->DetachModule(m);  // found on it just now
        } else {
            (void)object->RemoveModule(m);  // found on it just now
            m = nullptr;
        }
    }
    if (m == nullptr) {
        m = manager->CreateModule(type);
        if (m == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return nullptr;
        }
    }
    m->SetFilterOrder(filterOrder);
    if (!object->AddModule(moduleId, m)) {
        // A module the object did not take has no owner, so it is destroyed here, even if it was
        // the reused one.
        m->DestroyViaFactory();
        return nullptr;
    }
    return m;
}

// Motion number 0 clears all motions of the object. Otherwise the option either removes this one
// motion or names the channels to animate from the keys, which the caller need only keep until
// this returns.
HRESULT SetKeyFrameMotion(CManager* manager, CObject* object, std::uint32_t motionId,
                          std::uint32_t option, std::uint32_t keyCount,
                          const SKeyFrameMotionKey* keys) {
    using AdvObject::CModule_Animation_KeyFrameMotion;
    if (motionId == 0) {
        RemoveAllMotions(object);
        return S_OK;
    }
    if (motionId > kMotionCount)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    const std::uint32_t moduleId = motionId + kMotionModuleBase;
    // Done ahead of the option test, so an old key frame motion is ended whether it is then
    // removed, replaced or left.
    if (CModule* old = object->FindModule(moduleId);
        old != nullptr && old->GetTypeId() == CModule_Animation_KeyFrameMotion::kTypeId)
        (void)old->Finish();  // always true
    if ((option & 0x80000000u) != 0) {
        if (option == kRemoveMotion) {
            (void)object->RemoveModuleById(moduleId);  // a free number is fine
        } else if (option == kPresetMotion) {
            Box(SRCLOC, text::Cp932("priset オプションは現在未サポートです。\n"));
            return E_NOTIMPL;
        }
        return S_OK;
    }
    CModule* m =
        AttachModule(manager, object, moduleId, CModule_Animation_KeyFrameMotion::kTypeId, 0);
    if (m == nullptr) {
        Box(SRCLOC, text::Cp932("モジュールの作成に失敗しました。\n"));
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    }
    AdvObject::SKeyFrameMotionParams params;
    params.count = static_cast<std::uint16_t>(keyCount);
    params.option = option & ~motion::kBaseTaken;
    params.keys = const_cast<SKeyFrameMotionKey*>(keys);  // copied by SetParams
    // The limit is tested on keyCount and not on params.count, where 65537 has already become 1.
    if (keyCount > motion::kMaxKeys || !m->SetParams(&params, sizeof params))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    if (const HRESULT hr = m->Start(); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        Box(SRCLOC, text::Cp932("モジュール初期化に失敗しました。\n"));
        return hr;
    }
    return S_OK;
}

HRESULT CmdObjectMove(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return MotionCommand(node, work, proceed, 7, motion::kPosition,
                         [](SKeyFrameMotionKey& k, CParamCtrl3& p) {
                             k.x = p.GetValue(5);
                             k.y = p.GetValue(6);
                             k.positionKind = motion::kLinear;
                         });
}

HRESULT CmdObjectFade(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return MotionCommand(node, work, proceed, 6, motion::kOpacity,
                         [](SKeyFrameMotionKey& k, CParamCtrl3& p) {
                             k.opacity = static_cast<std::int16_t>(p.GetValue(5));
                             k.opacityKind = motion::kLinear;
                         });
}

// All three channels run linearly to the same end time, as they share key 1.
HRESULT CmdObjectScaleRotateFade(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return MotionCommand(node, work, proceed, 9,
                         motion::kScale | motion::kRotation | motion::kOpacity,
                         [](SKeyFrameMotionKey& k, CParamCtrl3& p) {
                             k.scaleX = p.GetValue(5);
                             k.scaleY = p.GetValue(6);
                             k.rotation = p.GetValue(7);
                             k.opacity = static_cast<std::int16_t>(p.GetValue(8));
                             k.scaleKind = k.rotationKind = k.opacityKind = motion::kLinear;
                         });
}

HRESULT CmdObjectMotionWait(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    UpdateSkipState();
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 4, 4); Failed(hr))
        return hr;
    const auto type = static_cast<std::uint32_t>(params.GetValue(0));
    const auto localId = static_cast<std::uint32_t>(params.GetValue(1));
    const auto motionId = static_cast<std::uint32_t>(params.GetValue(2));
    std::uint32_t objectId = 0, moduleId = 0;
    const HRESULT valid = ValidateMotionTarget(type, localId, motionId, &objectId, &moduleId);
    // No return here, unlike in MotionCommand: the wait work is installed first, and the test
    // further down moves the script on.
    if (Failed(valid))
        ReportHResultError(SRCLOC, valid);
    CObject* o = AdvObject::GetObjectManager().FindObject(objectId);
    CModule* module = o != nullptr ? o->FindModule(moduleId) : nullptr;
    auto* wait =
        new (std::nothrow) CLumoWork_ObjectMoveWait(objectId, moduleId, params.GetValue(3) != 0);
    if (wait == nullptr)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    work->SetCommandWork(wait);
    if (module == nullptr || Failed(valid))
        return AdvanceAndContinue(node, proceed);
    work->SetHandler(&MotionWaitHandler, nullptr);
    // The handler still makes its own tests afterwards, in which IsSkipping counts only for a
    // skippable wait.
    if (IsSkipping() || g_SystemInf.GetScreenEffects(false) == 0)
        *proceed = 1;
    return S_OK;
}

}  // namespace talvenia::engine

/*
 * Handles the script commands that show, change and remove the bustup pictures of a story scene.
 * Command 151 reads its entries into a work object kept by the scenario, and PrepareBustup
 * requests the images. Without a fade the pictures are placed in that same call; with one, the
 * scenario steps through BustupImageWait, BustupApply and BustupTransitionWait, each setting the
 * next. The transition starts before the pictures change, and the last wait watches it through the
 * adventure's m_pTransitionTask. Command 152 takes a shorter route of the same shape and makes no
 * work object.
 */
#include <cstdio>
#include <new>

#include "engine/advobject/Manager.h"
#include "engine/effect/Transition.h"
#include "engine/gamecmd/ObjectCommands.h"
#include "engine/picture/DataPictures.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/scenario/ParamAccess3.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskUtility.h"
#include "game/adv/AdvWork.h"
#include "game/adv/CommandSupport.h"
#include "game/adv/CommandWorks.h"
#include "game/adv/FigureCommands.h"
#include "game/adv/PictureCommands.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;
using AdvObject::CManager;
using AdvObject::CObject;

namespace {

// Buffers count from 1, so 100 itself is valid and 0 is not; loops over them include kBufferCount.
constexpr std::uint32_t kBufferCount = 100;
constexpr std::uint32_t kMaxPictureSide = 1024;
constexpr std::uint32_t kBustupObjectFlags = 0x210;  // reuse, the bustup layer
// An object's image number carries its bank in the ten-millions: picture 1000 is requested as
// 20001000, and dividing by kImageBankStep gives the bank 2 with the remainder 1000.
constexpr std::int32_t kBustupImageBase = 20'000'000;
constexpr std::uint32_t kImageBankStep = 10'000'000;
constexpr std::uint32_t kEntryParams = 6;

std::uint32_t U(CParamCtrl3& p, std::uint32_t i) {
    return static_cast<std::uint32_t>(p.GetValue(i));
}

// A negative time turns into a huge unsigned one and is therefore cut to kMaxFadeMs as well. 0
// stays 0 and means no fade.
std::uint32_t ReadFadeTime(CParamCtrl3& params) {
    std::uint32_t ms = U(params, 0);
    if (ms > CLumoWork_Bustup::kMaxFadeMs) {
        Report(SRCLOC, ReportLevel::Warning, "warning");
        ms = CLumoWork_Bustup::kMaxFadeMs;
    }
    return ms;
}

// The handlers after the first: the skip input polled, the work found.
HRESULT BustupContext(CTaskInfo* node, SAdvCommandContext* context, CLumoWork_Bustup** work) {
    // Polled first, because the handlers read the skip flag right after this call.
    UpdateSkipState();
    if (const HRESULT hr = GetAdvCommandContext(node, context); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    *work = dynamic_cast<CLumoWork_Bustup*>(context->pScenario->GetCommandWork());
    // The cast gives null both for a missing work and for the work of a different command, so
    // neither can be read as bustup entries.
    if (*work == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

// The id follows from the buffer number alone. An entry can thus find its object again in a later
// handler, and a deletion in between shows up as null instead of a stale pointer.
std::uint32_t BufferId(std::uint32_t buffer) {
    return MakeObjectId(kObjectTypeBustup, buffer);
}

void DeleteBuffer(CManager& manager, std::uint32_t buffer) {
    (void)manager.DeleteObjectById(BufferId(buffer));  // false: already gone
}

// The cross-fade, or the pictures changed at once: the transition or fade
// already running keeps the screen.
bool MayCrossFade(CTWork_Adventure& adv, std::uint32_t fadeMs, bool reportFade) {
    if (fadeMs == 0)
        return false;
    // Both commands keep their transition in this one handle, so starting a second one would
    // overwrite the handle of the first while it still runs.
    if (IsTaskAlive(adv.m_pTransitionTask)) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("既にトランジションが動作中の為、フェードを行いません。"));
        return false;
    }
    // reportFade decides more than the message: with false, as command 152 passes it, a running
    // fade is not looked at and does not refuse the cross-fade.
    if (reportFade && IsTaskAlive(adv.m_pFadeTask)) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("既にフェードが動作中の為、フェードを行いません。"));
        return false;
    }
    return true;
}

// A failure goes up to the callers, which return before they set the handler that would change the
// pictures.
HRESULT StartCrossFade(CTWork_Adventure& adv, std::uint32_t fadeMs) {
    if (const HRESULT hr = CreateTransCrossFade(&adv.m_pTransitionTask, adv.m_pTask, fadeMs,
                                                kBustupCrossFadePriority);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// The wait of 151 and 152 once the pictures have changed under the fade.
HRESULT FinishUnderCrossFade(CTaskInfo* node, CTWork_Adventure& adv, std::uint32_t paramCount) {
    // Read once, because it decides both whether the transition is cut and whether the skip flag
    // is set.
    const bool advance = IsAdvanceInput();
    if (advance || GetSkipFlag()) {
        DisableTask(adv.m_pTransitionTask);
        if (advance)
            SetSkipFlag(true);
    }
    // With no live transition, as when BustupImageWait left it out, the command ends on the first
    // call.
    if (IsTaskAlive(adv.m_pTransitionTask))
        return S_OK;
    if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, paramCount); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT BustupTransitionWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    SAdvCommandContext context;
    CLumoWork_Bustup* work = nullptr;
    if (const HRESULT hr = BustupContext(node, &context, &work); Failed(hr))
        return hr;
    return FinishUnderCrossFade(node, *context.pAdventure, work->paramCount);
}

HRESULT ClearAllTransitionWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    // Command 152 leaves no work object behind, so this wait gets the adventure from the node and
    // shares the rest with 151.
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    return FinishUnderCrossFade(node, args.Adventure(), 0);
}

HRESULT BustupApply(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    SAdvCommandContext context;
    CLumoWork_Bustup* work = nullptr;
    if (const HRESULT hr = BustupContext(node, &context, &work); Failed(hr))
        return hr;
    CManager& manager = AdvObject::GetObjectManager();
    for (std::uint32_t i = 0; i < work->entryCount; ++i) {
        SBustupEntry& entry = work->entries[i];
        // The object can be missing because PrepareBustup failed and deleted it, or because a
        // buffer to be hidden was empty from the start. Neither leaves anything to change.
        if (manager.FindObject(BufferId(entry.buffer)) == nullptr)
            continue;
        if ((entry.flags & kBustupShow) == 0) {
            DeleteBuffer(manager, entry.buffer);
        } else if (const HRESULT hr = PlaceBustupAfterLoad(manager, entry); Failed(hr)) {
            // A picture that cannot be placed loses its buffer, and the remaining entries still
            // get their turn.
            ReportHResultError(SRCLOC, hr);
            DeleteBuffer(manager, entry.buffer);
        }
    }
    context.pScenario->SetHandler(&BustupTransitionWait, nullptr);
    return S_OK;
}

HRESULT BustupImageWait(CTaskInfo* node, CTWork_Scenario*, std::uint8_t*) {
    SAdvCommandContext context;
    CLumoWork_Bustup* work = nullptr;
    if (const HRESULT hr = BustupContext(node, &context, &work); Failed(hr))
        return hr;
    CManager& manager = AdvObject::GetObjectManager();
    // While skipping, the poll gets true, the value that PrepareBustup uses when it has to place a
    // picture within the same call.
    const bool hurry = GetSkipFlag();
    bool pending = false;
    // The loop does not stop at the first picture still loading, so each shown entry is polled in
    // the same round unless a poll fails.
    for (std::uint32_t i = 0; i < work->entryCount; ++i) {
        const SBustupEntry& entry = work->entries[i];
        CObject* o = manager.FindObject(BufferId(entry.buffer));
        if ((entry.flags & kBustupShow) == 0 || o == nullptr || !o->IsLoading())
            continue;
        if (const HRESULT hr = o->PollImageLoad(hurry); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // Asked again after the poll, so an image that finished just now does not cost another
        // round.
        pending = pending || o->IsLoading();
    }
    if (pending)
        return S_OK;
    // Skipping or disabled effects leave out the transition but not the handlers after it:
    // BustupApply still runs and the pictures simply change at once.
    if (!GetSkipFlag() && ScreenEffectsOn())
        if (const HRESULT hr = StartCrossFade(*context.pAdventure, work->fadeMs); Failed(hr))
            return hr;
    // The change is left to the next handler, so that the transition has been started while the
    // old pictures were still in place.
    context.pScenario->SetHandler(&BustupApply, nullptr);
    return S_OK;
}

// Every problem of the entries is reported; any fails the command.
bool ReadEntries(CParamCtrl3& params, CLumoWork_Bustup& work) {
    bool good = true;
    for (std::uint32_t i = 0; i < work.entryCount; ++i) {
        SBustupEntry& e = work.entries[i];
        // Parameter 0 is the fade time, so the first entry starts at 1, the second at 7 and the
        // tenth at 55. PrepareBustup settles created, keep and fade later.
        const std::uint32_t base = 1 + kEntryParams * i;
        e = SBustupEntry{U(params, base),
                         U(params, base + 1),
                         U(params, base + 2),
                         U(params, base + 3),
                         params.GetValue(base + 4),
                         params.GetValue(base + 5),
                         0,
                         0,
                         0};
        const std::uint32_t n = i + 1;
        if (e.buffer == 0 || e.buffer > kBufferCount) {
            Report(SRCLOC, ReportLevel::Error,
                   text::Cp932("第 %u バストアップのバッファ番号の指定が間違っています。\n"
                               "バッファ番号は 1 ～ %u の範囲で指定してください。"),
                   n, kBufferCount);
            good = false;
        }
        // The image is checked for shown entries alone, so an entry that hides a buffer may carry
        // any image number. Number 0 is caught before GetBustupSize is asked, and a side of
        // exactly 1024 is still accepted.
        if ((e.flags & kBustupShow) != 0) {
            SPictureSize size{};
            if (e.image == 0) {
                Report(SRCLOC, ReportLevel::Error,
                       text::Cp932("第 %u バストアップの画像番号の指定が間違っています。\n"
                                   "バッファ番号は 1 以上の範囲で指定してください。"),
                       n);
                good = false;
            } else if (!GetBustupSize(e.image, false, &size)) {
                Report(SRCLOC, ReportLevel::Error,
                       text::Cp932("第 %u バストアップの画像番号 %u "
                                   "の画像が存在していないか、破損しています。\n"),
                       n, e.image);
                good = false;
            } else if (static_cast<std::int32_t>(size.width) >
                           static_cast<std::int32_t>(kMaxPictureSide) ||
                       static_cast<std::int32_t>(size.height) >
                           static_cast<std::int32_t>(kMaxPictureSide)) {
                Report(SRCLOC, ReportLevel::Error,
                       text::Cp932("第 %u バストアップの画像番号 %u の画像のサイズが %u "
                                   "を超えています。\nw=%u, h=%u"),
                       n, e.image, kMaxPictureSide, size.width, size.height);
                good = false;
            }
        }
        // The script counts images from 1, the files from 0. The shift comes after the checks so
        // that the messages show the script's number. A hidden entry with image 0 wraps around
        // here, but nothing reads its image afterwards.
        e.image -= 1;
    }
    return good;
}

HRESULT CmdBustup(CTaskInfo* node, CTWork_Scenario*, std::uint8_t* proceed) {
    CCommandArgs args(node, 0);
    if (Failed(args.Status()))
        return args.Status();
    auto* work = new (std::nothrow) CLumoWork_Bustup;
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    // The scenario gets the work before the first check that can fail, and none of the error
    // returns below deletes it.
    args.context.pScenario->SetCommandWork(work);
    const std::uint32_t count = args.context.pParams->GetUnitHalf(1);
    const std::uint32_t pictures = args.context.pParams->GetUnitHalf(2);
    // Two pictures need 6 * 2 + 1 = 13 parameters. The upper limit keeps ReadEntries inside the
    // entries of the work, so it must hold before entryCount is set.
    if (count != kEntryParams * pictures + 1 || pictures > CLumoWork_Bustup::kMaxEntries)
        return ReportErrorHr(SRCLOC, E_FAIL);
    CParamCtrl3 params(args.context.pParams);
    if (const HRESULT hr = params.Setup(count); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    work->fadeMs = ReadFadeTime(params);
    work->entryCount = pictures;
    if (!ReadEntries(params, *work))
        return ReportErrorHr(SRCLOC, E_FAIL);
    // Kept for BustupTransitionWait, which steps past the command in a later call and needs the
    // count for it.
    work->paramCount = count;
    CTWork_Adventure& adv = args.Adventure();
    // MayCrossFade is asked first, so its messages appear even while skipping. The screen effects
    // are not asked here: with them off the waiting route is still taken, and only the transition
    // is missing.
    const bool fade = MayCrossFade(adv, work->fadeMs, true) && !IsSkipping();
    CManager& manager = AdvObject::GetObjectManager();
    for (std::uint32_t i = 0; i < work->entryCount; ++i) {
        SBustupEntry& entry = work->entries[i];
        const bool show = (entry.flags & kBustupShow) != 0;
        if (!show && fade)
            continue;  // goes under the cross-fade
        // One bad picture does not fail the command; the loop goes on with the next entry.
        if (const HRESULT hr =
                PrepareBustup(manager, show, (entry.flags & kBustupKeepLook) != 0, fade, entry);
            Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
    if (!fade) {
        if (const HRESULT hr = AdvanceToNextCommand(node, nullptr, count); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        *proceed = 1;
        return S_OK;
    }
    args.context.pScenario->SetHandler(&BustupImageWait, nullptr);
    return S_OK;
}

HRESULT DeleteAllBustupsThenWait(CTaskInfo*, CTWork_Scenario* work, std::uint8_t*) {
    CManager& manager = AdvObject::GetObjectManager();
    // This runs in a later call than the start of the transition, so the pictures vanish under it.
    // Buffers are not tracked, so all 100 are tried.
    for (std::uint32_t b = 1; b <= kBufferCount; ++b)
        DeleteBuffer(manager, b);
    work->SetHandler(&ClearAllTransitionWait, nullptr);
    return S_OK;
}

HRESULT CmdBustupClearAll(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    SAdvCommandContext context;
    if (const HRESULT hr = GetAdvCommandContext(node, &context); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    CParamCtrl3 params(context.pParams);
    if (const HRESULT hr = DecodeParams(work, params, 1, 1); Failed(hr))
        return hr;
    const std::uint32_t fadeMs = ReadFadeTime(params);
    CTWork_Adventure& adv = *context.pAdventure;
    // There is no image to wait for, so skipping and the effects setting are tested right here,
    // while command 151 tests the setting after loading.
    if (MayCrossFade(adv, fadeMs, false) && !GetSkipFlag() && ScreenEffectsOn()) {
        if (const HRESULT hr = StartCrossFade(adv, fadeMs); Failed(hr))
            return hr;
        work->SetHandler(&DeleteAllBustupsThenWait, nullptr);
        return S_OK;
    }
    CManager& manager = AdvObject::GetObjectManager();
    for (std::uint32_t b = 1; b <= kBufferCount; ++b)
        DeleteBuffer(manager, b);
    return AdvanceAndContinue(node, proceed);
}

// Gives an object of any type the anchoring of a bustup, provided that it shows a bustup picture.
// Once the parameters are decoded, each problem is reported at most and the script goes on; an
// object that does not exist passes without a message.
HRESULT CmdObjectBustupMode(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 2, 2); Failed(hr))
        return hr;
    const std::uint32_t type = U(params, 0), localId = U(params, 1);
    const std::uint32_t id = MakeObjectId(type, localId);
    if (localId == 0) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("ID に 0 を指定することはできません。"));
    } else if (CObject* o = AdvObject::GetObjectManager().FindObject(id); o != nullptr) {
        const auto image = static_cast<std::uint32_t>(o->Param().imageId);
        // The bank tells where the picture comes from: 20001000 / 10000000 = 2. A negative image
        // number becomes a huge unsigned one, -1 giving 429, and does not match.
        if (image / kImageBankStep != kObjectTypeBustup) {
            Report(SRCLOC, ReportLevel::Error,
                   text::Cp932("オブジェクト %u( %u, %u ) の画像はバストアップ用ではありません。"),
                   id, type, localId);
        } else {
            // Set before the origin is read, so the object keeps this anchor mode even if its
            // picture has no origin.
            o->SetAnchorMode(AdvObject::kFlagAnchorMask);
            const std::uint32_t picture = image % kImageBankStep;
            const HRESULT hr = ApplyBustupOrigin(o, picture);
            if (hr == HR_DAMAGED_DATA)
                Report(SRCLOC, ReportLevel::Error,
                       text::Cp932("画像に原点情報が添付されていないようです。: index=%u"),
                       picture);
        }
    }
    return AdvanceAndContinue(node, proceed);
}

HRESULT CmdSetPictureArrangement(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeParams(work, params, 2, 2); Failed(hr))
        return hr;
    LocalSceneParam().SetPictureArrangement(PictureArrangement(U(params, 0), U(params, 1)));
    return AdvanceAndContinue(node, proceed);
}

}  // namespace

// Each argument is cut to its low byte before the range test, so 257 counts as 1 while 3 becomes
// 0. With a = 1 and b = 2 the result is 1 | 8 = 9.
std::uint32_t PictureArrangement(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t low = a & 0xFF, high = b & 0xFF;
    return (low <= 2 ? low : 0) | (high <= 2 ? high << 2 : 0);
}

// Takes the number counted from 0 and without the bank: 1000 >> 9 = 1 gives bu0001.4ag, and the
// cell in it is 1000 & 0x1FF = 488. Even the largest number has seven digits here and fits the
// buffer.
std::string BustupFileName(std::uint32_t image) {
    char name[32];
    std::snprintf(name, sizeof name, "bu%04u.4ag", image >> 9);
    return name;
}

// Clears what earlier commands may have left on a reused buffer: modules, blend, opacity and
// colour. Image, position and visibility are the business of the callers.
void ResetBustupObject(CObject* o) {
    o->DeleteAllModules();
    (void)o->SetBlend(0);  // 0 is always a blend
    o->SetOpacity(255);
    o->SetColour(0xFFFFFF);
    o->SetAnchorMode(AdvObject::kFlagAnchorMask);
    o->SetTrim(true, true);
}

HRESULT ApplyBustupOrigin(CObject* o, std::uint32_t image) {
    SPictureOrigin origin{};
    // A failed read returns before the object is touched, which lets the placing methods ignore
    // the error and keep the old anchor. The temporary file name lives until the call is over.
    if (const HRESULT hr = Read4agOriginFromFile(&origin, BustupFileName(image).c_str(),
                                                 image & 0x1FF, nullptr, 0);
        Failed(hr))
        return hr;
    o->MutableParam().anchorX = origin.x;
    o->MutableParam().anchorY = origin.y;
    o->SetTrim(true, true);
    return S_OK;
}

CObject* GetOrCreateBustupObject(CManager& manager, const SBustupEntry& entry) {
    char name[32];
    std::snprintf(name, sizeof name, "bustup-%u", entry.buffer);
    // An object that already exists is also asked for through this call, which the reuse flag
    // allows, with the priority of the new entry.
    return manager.CreateObject(BufferId(entry.buffer), entry.priority, kBustupObjectFlags, name);
}

namespace {

// Shared by both placings: the object of the entry with its look and origin.
CObject* TakeBustupObject(CManager& manager, const SBustupEntry& entry) {
    // An object that PrepareBustup has just made is only looked up, so null comes back if it was
    // deleted since. One that existed before goes through the creating call.
    CObject* o = entry.created != 0 ? manager.FindObject(BufferId(entry.buffer))
                                    : GetOrCreateBustupObject(manager, entry);
    // keep is 1 only for an object that existed before and whose entry asked for it, so a new
    // object is reset here once more.
    if (o != nullptr && entry.keep == 0)
        ResetBustupObject(o);
    return o;
}

}  // namespace

HRESULT PlaceBustup(CManager& manager, const SBustupEntry& entry) {
    CObject* o = TakeBustupObject(manager, entry);
    if (o == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    (void)ApplyBustupOrigin(o, entry.image);  // a picture without an origin keeps the old one
    o->SetPosition(entry.x, entry.y);
    // Comes last, so that a new object, hidden since its creation, appears with its look, origin
    // and position complete.
    o->SetVisible(true);
    return S_OK;
}

HRESULT PlaceBustupAfterLoad(CManager& manager, const SBustupEntry& entry) {
    if (entry.fade != 0)
        if (CObject* o = manager.FindObject(BufferId(entry.buffer)); o != nullptr) {
            // With a fade the image was requested but not committed. Loading is completed and the
            // image committed before the object takes its new look and origin.
            if (const HRESULT hr = o->PollImageLoad(true); Failed(hr))
                return hr;
            if (const HRESULT hr = o->CommitImage(); Failed(hr))
                return hr;
        }
    CObject* o = TakeBustupObject(manager, entry);
    if (o == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    o->SetPosition(entry.x, entry.y);
    (void)ApplyBustupOrigin(o, entry.image);  // a picture without an origin keeps the old one
    if ((o->Param().flags & AdvObject::kFlagVisible) == 0)
        o->SetVisible(true);
    return S_OK;
}

HRESULT PrepareBustup(CManager& manager, bool show, bool keep, bool fade, SBustupEntry& entry) {
    // Repeated although ReadEntries has checked it, because the method is declared in the header
    // and can be called without that check.
    if (entry.buffer == 0 || entry.buffer > kBufferCount) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("不正なバストアップバッファ番号です。: bustup-id=%u"), entry.buffer);
        return E_INVALIDARG;
    }
    CObject* o = manager.FindObject(BufferId(entry.buffer));
    if (!show) {
        // Under a fade the object has to stay on screen for now; BustupApply deletes it once the
        // transition runs.
        if (!fade && o != nullptr)
            DeleteBuffer(manager, entry.buffer);
        return S_OK;
    }
    // Settled before the creation below, after which old and new objects could no longer be told
    // apart. A new object has no look to keep, so the request is dropped for it.
    entry.created = o == nullptr ? 1 : 0;
    entry.keep = o != nullptr && keep ? 1 : 0;
    if (o == nullptr) {
        o = GetOrCreateBustupObject(manager, entry);
        if (o == nullptr)
            return ReportErrorHr(SRCLOC, E_FAIL);
        ResetBustupObject(o);
        // Hidden until it is placed; otherwise it could show before its image has loaded.
        o->SetVisible(false);
    }
    entry.fade = fade ? 1 : 0;
    o->SetImage(kBustupImageBase + static_cast<std::int32_t>(entry.image), fade);
    // A failure empties the buffer even if it held a picture before. The method returns right
    // after each deletion, so o is not used again.
    if (const HRESULT hr = o->RequestImage(); Failed(hr)) {
        DeleteBuffer(manager, entry.buffer);
        return hr;
    }
    // Without a fade no later handler will finish the work, so loading and placing both happen in
    // this call.
    if (!fade) {
        HRESULT hr = o->PollImageLoad(true);
        if (Succeeded(hr))
            hr = PlaceBustup(manager, entry);
        if (Failed(hr)) {
            DeleteBuffer(manager, entry.buffer);
            return hr;
        }
    }
    if ((o->GetState() & AdvObject::kStateDirty) != 0)
        o->RebuildDirtyArea();
    return S_OK;
}

std::span<const SCommandEntry> FigureCommandRows() {
    // Static, because the returned span only points at the rows and must stay valid after the
    // return.
    static constexpr SCommandEntry kRows[] = {{146, &CmdObjectBustupMode},
                                              {151, &CmdBustup},
                                              {152, &CmdBustupClearAll},
                                              {153, &CmdSetPictureArrangement}};
    return kRows;
}

}  // namespace talvenia::AdvPart

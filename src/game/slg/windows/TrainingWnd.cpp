// The training window's task: its picture job, creation, the 19 states,
// the rows and their focus wrapper, the question and the drawing.
#include "game/slg/windows/TrainingWnd.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/dialog/QueryDialog.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/PngPicture.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/sound/SystemSe.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFFormProc.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using engine::CTaskInfo;
namespace GsUIF = engine::GsUIF;
namespace tl = training;

namespace {

constexpr const char* kArchive = "gd.arc";
constexpr const char* kSheetMember = "training.4ag";
constexpr const char* kDigitArchive = "SG000.vosk";
constexpr std::uint32_t kDigitMember = 1;
constexpr std::int32_t kDigitSize = 1, kDigitColour = 2;
// The cancel mask 0x102 includes the right button's 0x2, so a right click also cancels; the input
// states test kRightButton separately to learn whether the mouse was used.
constexpr std::uint32_t kCancelKeys = 0x102, kRightButton = 0x2;
constexpr std::uint32_t kSwitchLeft = 0x400, kSwitchRight = 0x800;
// Upper bound for the time one Move may count, see Move.
constexpr std::uint32_t kMaxElapsed = 100;
constexpr std::uint32_t kConfirmTraining = 16;
constexpr std::uint32_t kBatchQuads = 100;
constexpr std::uint32_t kOrange = 0xFFFFA000u, kWhite = 0xFFFFFFFFu;
// With nine rows from id 2 this is 2 + 9 - 1 = 10.
constexpr std::int32_t kLastRowId = kTrainingFirstRowId + kTrainingVisibleRows - 1;

void PlaySe(std::int32_t n) {
    (void)engine::RequestSystemSe(n);  // silence is no failure
}

// Turns origin and size into two corners: a cut at x 10 with width 30 gives left 10 and right 40.
gpu::Rect RectOf(const tl::SCut& c) {
    return {c.x, c.y, c.x + c.w, c.y + c.h};
}

bool IsRow(std::int32_t id) {
    return id >= kTrainingFirstRowId && id <= kLastRowId;
}

// Keeps direction keys on the rows for the window; the rest goes to the
// row's own procedure.
std::int32_t RowProc(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user);

// Answers the request for an initial focus itself, because only the window knows how many rows are
// shown. The remaining messages take the common window path.
std::int32_t RootProc(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user) {
    auto* work = static_cast<CTWork_TrainingWnd*>(user);
    if (message == GsUIF::kMsgInitialFocus && payload != nullptr && work != nullptr) {
        auto* p = static_cast<GsUIF::SInitialFocusPayload*>(payload);
        p->target = work->InitialFocus(p->backwards != 0);
        return 0;
    }
    return WindowItemProc<CTWork_TrainingWnd>(item, message, payload, user);
}

}  // namespace

// --- the picture job ---

CTrainingWndRes::~CTrainingWndRes() {
    Release();
}

// An earlier load is cancelled and its pictures dropped before the new job is queued, so two jobs
// never fill the same members.
HRESULT CTrainingWndRes::Initialize() {
    Release();
    return QueueWindowJob(&jobId, new (std::nothrow) CJob_TrainingWndInit(this));
}

// The load is cancelled before anything is freed, since a running job writes into these same
// pictures and digits.
void CTrainingWndRes::Release() {
    CancelLoad();
    pictures.Release();
    digits.reset();
}

// Handed to the sheet loader as a callback with the job as its argument, so that a long load can
// stop midway and not just between the two files.
int CJob_TrainingWndInit::IsCancelled(void* self) {
    return static_cast<CJob_TrainingWndInit*>(self)->cancelled_ ? 1 : 0;
}

// Loads the sheet with the portraits first and the digit picture second. The cancel flag is looked
// at on entry, inside the sheet load and once more between the two loads.
std::uint32_t CJob_TrainingWndInit::Run(lib::IThreadJobHandlerInterface* handler) {
    const auto cancel = [] { return WindowJobCancelled(); };
    const auto fail = [handler](HRESULT hr) { return WindowJobFailed(handler, hr); };
    if (cancelled_)
        return cancel();
    {
        lib::CArchiveReader file;
        HRESULT hr = lib::OpenArchiveMember(&file, kArchive, kSheetMember, nullptr);
        if (Succeeded(hr))
            hr = res_->pictures.Load4agContents(&file, kSheetMember, &IsCancelled, this);
        // Tested ahead of the general failure check, so a cancelled load ends as cancelled and is
        // not reported as an error.
        if (hr == HR_CANCELLED)
            return cancel();
        if (Failed(hr))
            return fail(hr);
        (void)file.Close();  // only read
    }
    if (cancelled_)
        return cancel();
    // The digit picture stays in a local owner until it is fully loaded; a failure on the way
    // frees it and leaves the resource's digits untouched.
    auto digits = std::unique_ptr<engine::CSTexture>(new (std::nothrow) engine::CSTexture);
    if (digits == nullptr)
        return fail(E_OUTOFMEMORY);
    lib::CArchiveReader reader;
    HRESULT hr = lib::OpenArchiveMemberByIndex(&reader, kDigitArchive, kDigitMember, nullptr);
    if (Succeeded(hr)) {
        engine::SPictureSize size{0, 0};
        hr = engine::LoadPngFromHandle(digits.get(), &size, reader.GetHandle(), gpu::Format{}, true,
                                       nullptr, nullptr);
        (void)reader.Close();  // only read
    }
    if (Failed(hr))
        return fail(hr);
    // Ownership passes to the resource as the job's last step, so digits are present only after
    // the sheet has loaded too.
    res_->digits = std::move(digits);
    return lib::WorkerResult::Done;
}

// --- the window ---

namespace {

// Left counts as up and right as down, and up wins when both directions are held. A handled key
// returns 0 without reaching the button's own procedure, so the item links, which wrap around, do
// not act on it.
std::int32_t RowProc(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user) {
    // The window comes from the owner data that BuildRows stores in each item. The user argument
    // still belongs to the button's own procedure and is passed on unchanged.
    auto* work = static_cast<CTWork_TrainingWnd*>(item->GetOwnerData());
    if (message == GsUIF::kMsgInput && payload != nullptr && work != nullptr) {
        const auto* in = static_cast<const GsUIF::SInputPayload*>(payload);
        const bool up = (in->repeat & (GsUIF::kCmdUp | GsUIF::kCmdLeft)) != 0;
        const bool down = (in->repeat & (GsUIF::kCmdDown | GsUIF::kCmdRight)) != 0;
        if (up || down) {
            (void)work->OnRowKey(item->GetId(), up);  // a bad id is reported there
            return 0;
        }
    }
    return work != nullptr ? work->ForwardRow(item, message, payload, user)
                           : GsUIF::ItemFormProc(item, message, payload, user);
}

}  // namespace

CTWork_TrainingWnd::~CTWork_TrainingWnd() {
    ReleaseAll();
}

// Passes a message to the procedure the button had before RowProc replaced it. The id is checked
// against the table first, then the item itself against the entry, so an item that is no longer
// the registered one gets the default procedure.
std::int32_t CTWork_TrainingWnd::ForwardRow(GsUIF::CItem* item, std::uint32_t message,
                                            void* payload, void* user) {
    const std::int32_t id = item->GetId();
    const SRow* row = id < kTrainItemCount && rows_[id].item == item ? &rows_[id] : nullptr;
    if (row == nullptr || row->proc == nullptr)
        return GsUIF::ItemFormProc(item, message, payload, user);
    return row->proc(item, message, payload, user);
}

// Undoes whatever part of Init and the loading states has run. The destructor and Init both call
// it, so it must also work on an empty or half-built window, and each pointer or flag is cleared
// once its object is gone.
void CTWork_TrainingWnd::ReleaseAll() {
    if (dialog_ != nullptr)
        engine::DetachTaskFromOwner(dialog_, SRCLOC);
    dialog_ = nullptr;
    // Pictures the caller lent stay its own, loading or not.
    ownRes_.CancelLoad();
    if (root_ != nullptr)
        (void)GsUIF::g_UIControl.DestroyItem(root_);  // false only for an unknown item
    root_ = nullptr;
    // Popped after the root has been destroyed, and only if the push succeeded; otherwise another
    // window's layer would be taken away.
    if (layerPushed_)
        (void)GsUIF::g_UIControl.PopLayer();  // pushed by this window
    layerPushed_ = false;
    for (SRow& row : rows_)
        row = SRow{};
    // The GPU textures have pictures of the resource attached, so they go before ownRes_ is
    // released further down.
    sheetTex_.Reset();
    portraitTex_.Reset();
    portraitShown_ = -1;
    // The number renderer was given a pointer to digits_, so it is released first.
    number_.Release();
    digits_.Release();
    batch_.Destroy();
    ownRes_.Release();
    // Only the pointer is dropped: it may name the caller's resource, which outlives this window.
    res_ = nullptr;
    task_ = nullptr;
    for (STrainerRecord& t : trainers_)
        t = STrainerRecord{};
    for (STraineeRecord& e : trainees_)
        e = STraineeRecord{};
    trainerCount_ = traineeCount_ = 0;
}

// Sorts the entries into trainers and trainees, creates the root and leaves the window in its
// first state; pictures and rows follow in RunState. On failure it returns with what it has built
// so far, which the next ReleaseAll clears away.
HRESULT CTWork_TrainingWnd::Init(CTaskInfo* node, CTrainingWndRes* res, const CTrainingWndParam* p,
                                 std::uint32_t mana) {
    if (node == nullptr || p == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Comes before any member is set, because it also resets task_, res_ and both lists.
    ReleaseAll();
    node->SetMoveFunc(&MoveWindowWork<CTWork_TrainingWnd>, nullptr);
    node->SetMovePriority(p->movePriority);
    node->SetDrawFunc(&DrawWindowWork<CTWork_TrainingWnd>, nullptr);
    node->SetDrawPriority(p->drawPriority);
    task_ = node;
    drawPriority_ = p->drawPriority;
    mouseMode_ = static_cast<char>(p->mouseMode);
    layerPushed_ = GsUIF::g_UIControl.PushLayer();

    // A count above 30 is cut to the size of the entries array.
    const std::uint32_t count = std::min(p->count, kTrainingMaxEntries);
    for (std::uint32_t i = 0; i < count; ++i) {
        const STrainingEntry& e = p->entries[i];
        // A null entry is reported and skipped, so an index into trainees_ may differ from the
        // index in the parameter.
        if (e.character == nullptr) {
            lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
            continue;
        }
        CSLGCharacter& c = *e.character;
        // A character with a trainer level and a positive trainer number goes into both lists:
        // here as a trainer and below as a trainee like everybody else.
        if (c.GetTrainerLevel() != 0 && c.GetTrainerNumber() > 0) {
            STrainerRecord& t = trainers_[trainerCount_];
            t.character = &c;
            // Both flags must agree: available 1 with used 0 gives 0, while available 1 with used
            // 1, or available 0, gives 1.
            t.unavailable = e.used != 0 || e.available == 0 ? 1 : 0;
            t.number = c.GetTrainerNumber();
            // The number has to be set already, since it selects the file to load. The count grows
            // only after success, so a record that failed to load is never counted.
            if (const HRESULT hr = LoadTrainerRecord(&t); Failed(hr))
                return lib::ReportFailedCall(SRCLOC, hr);
            ++trainerCount_;
        }
        STraineeRecord& r = trainees_[traineeCount_++];
        r.character = &c;
        r.trained = e.inTraining != 0 ? 1 : 0;
    }
    // Tells the player why the window does not open and hands back the failure code for Init to
    // return.
    const auto refuse = [](const char* why) {
        lib::ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, "", "%s", why);
        return E_FAIL;
    };
    if (trainerCount_ == 0)
        return refuse(text::Cp932("訓練能力を持つキャラクターが存在していません。"));
    if (traineeCount_ == 0)
        return refuse(text::Cp932("訓練生が存在していません。"));

    root_ = CreateWindowRoot(p->parentItem, p->rootItemId, this);
    if (root_ == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    root_->SetProc(&RootProc);

    // Without lent pictures the window uses its own set. RunState later compares res_ with
    // &ownRes_ to decide whether it has to start the load.
    res_ = res != nullptr ? res : &ownRes_;
    mana_ = mana;
    alpha_ = 0;
    list_ = CTrainingRowList{};
    savedFirst_ = 0;
    nextPage_ = page_ = 0;
    hoverSound_ = 1;
    choosing_ = 0;
    // Two kinds of value are kept here, with -1 for none in both. The hovered and ...Row_ members
    // hold item ids such as 2-10, while chosenTrainer_ and chosenTrainee_ hold list indices. With
    // the list scrolled to first = 5, row id 4 stands for index 7.
    hovered_ = savedHovered_ = -1;
    chosenTrainerRow_ = chosenTraineeRow_ = -1;
    chosenTrainer_ = chosenTrainee_ = -1;
    state_ = kTrainStart;
    return S_OK;
}

// An unknown state is refused and the current one stays in force.
HRESULT CTWork_TrainingWnd::SetState(std::int32_t state) {
    if (state < 0 || state >= kTrainStateCount)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    state_ = state;
    return S_OK;
}

// A long frame counts as 100 at most: a delta of 450 advances the fade by 100, so it stays visible
// after a slow load.
HRESULT CTWork_TrainingWnd::Move() {
    return RunState(std::min(TheFrameTimer().GetFrameDelta(), kMaxElapsed));
}

// Returns true once the fade has finished, which is what moves RunState on; until then alpha_ and
// slide_ change a little on each call.
bool CTWork_TrainingWnd::Fade(std::uint32_t elapsed, bool in) {
    return RunWindowFade(&fade_, elapsed, in, &alpha_, &slide_);
}

// Runs one state per Move. Loading goes from Start through LoadWait, Textures, Upload and Digits
// to Open, then FadeIn, Opened and ShowPage. ShowPage leads to trainer or trainee input. A chosen
// trainee goes through Confirm and ConfirmWait, then back to the trainees, to the trainer page or
// to the fade out, which ends in Hidden and Idle. Idle falls to the default and waits for a state
// set from elsewhere.
HRESULT CTWork_TrainingWnd::RunState(std::uint32_t elapsed) {
    switch (state_) {
        case kTrainStart:
            // Lent pictures are not loaded here; the next state just waits for their result.
            if (res_ == &ownRes_)
                if (const HRESULT hr = ownRes_.Initialize(); Failed(hr))
                    return hr;
            return SetState(kTrainLoadWait);
        case kTrainLoadWait: {
            const HRESULT hr = res_->GetResult();
            if (Failed(hr))
                return hr;
            // S_FALSE means the job is still running. It is a success code, so the Failed test
            // above lets it through and it needs its own check.
            return hr == S_FALSE ? S_OK : SetState(kTrainTextures);
        }
        case kTrainTextures:
            if (const HRESULT hr = CreateTextures(); Failed(hr))
                return hr;
            return SetState(kTrainUpload);
        case kTrainUpload:
            if (const HRESULT hr = sheetTex_->UpdateFromSystemTexture(true); Failed(hr))
                return lib::ReportFailedCall(SRCLOC, hr);
            return SetState(kTrainDigits);
        case kTrainDigits:
            if (const HRESULT hr = CreateDigits(); Failed(hr))
                return hr;
            return SetState(kTrainOpen);
        case kTrainShowPage:
            return ShowPage();
        case kTrainOpen:
            alpha_ = 0;
            fade_ = {};
            slide_ = -10;
            // The trainer page reopens at the scroll position it was left at, the trainee page at
            // the top. BuildRows leaves the root disabled, so no row reacts during the fade in.
            if (const HRESULT hr = BuildRows(page_ == 0 ? savedFirst_ : 0); Failed(hr))
                return hr;
            engine::EnableTask(task_);
            return SetState(kTrainFadeIn);
        case kTrainFadeIn:
            return Fade(elapsed, true) ? SetState(kTrainOpened) : S_OK;
        case kTrainOpened:
            // ShowPage builds the rows once more, but it also enables the root, sets the focus and
            // picks the input state for the page.
            return SetState(kTrainShowPage);
        case kTrainTrainerInput:
            return TrainerInput();
        case kTrainTraineeBack:
            TraineeBack();
            return SetState(kTrainTraineeInput);
        case kTrainTraineeInput:
            return TraineeInput();
        case kTrainConfirm:
            return Confirm();
        case kTrainConfirmWait:
            return ConfirmWait();
        case kTrainFadeOutStart:
            // The fade out starts from full opacity with a fresh fade record, whatever the last
            // fade left behind.
            alpha_ = 255;
            fade_ = {};
            return SetState(kTrainFadeOut);
        case kTrainFadeOut:
            return Fade(elapsed, false) ? SetState(kTrainHidden) : S_OK;
        case kTrainHidden:
            engine::DisableTaskDraw(task_);
            engine::DisableTask(task_);
            return SetState(kTrainIdle);
        default:
            return S_OK;
    }
}

// Makes one texture for the sheet, picture 0, and one that all portraits share in turn. Each step
// runs only if the one before succeeded. The sheet's pixels are uploaded in the following state.
HRESULT CTWork_TrainingWnd::CreateTextures() {
    engine::CSTexture* sheet = res_->pictures.GetTexture(0);
    if (sheet == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    const auto format = static_cast<std::int32_t>(sheet->GetFormat());
    HRESULT hr = engine::g_Graphics.CreateTexture(sheetTex_.Receive(engine::g_Graphics),
                                                  sheet->GetSize(), 1, format, false, "");
    if (Succeeded(hr))
        hr = sheetTex_->AttachSystemTexture(sheet);
    if (Succeeded(hr))
        hr = engine::g_Graphics.CreateTexture(portraitTex_.Receive(engine::g_Graphics),
                                              tl::kPortraitEdge, 1, format, false, "");
    // A new portrait texture holds no picture yet; a stale number here would make ShowPreview skip
    // the upload.
    portraitShown_ = -1;
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CTWork_TrainingWnd::CreateDigits() {
    if (const HRESULT hr = batch_.Create(kBatchQuads); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (res_->digits == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    if (const HRESULT hr = digits_.LoadSize(res_->digits.get(), kDigitSize, kDigitColour);
        Failed(hr))
        return hr;
    // The renderer keeps working from digits_, so digits_ must stay loaded as long as numbers are
    // drawn.
    number_.SetResource(&digits_);
    return S_OK;
}

// Rebuilds the items for the current page_, with the list starting near the wanted first entry. It
// runs on opening and on each page change, whereas scrolling keeps the items and only changes
// which entries they stand for.
HRESULT CTWork_TrainingWnd::BuildRows(std::int32_t first) {
    root_->DestroyChildren();
    for (SRow& row : rows_)
        row = SRow{};
    const std::uint32_t count = page_ == 0 ? trainerCount_ : traineeCount_;
    list_.Reset(count, first);
    const std::int32_t v = list_.visible;
    // The id doubles as the index into rows_, which is how OnItem and ForwardRow find the row
    // again.
    const auto make = [&](std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t w,
                          std::int32_t h, std::int32_t prev, std::int32_t next) {
        GsUIFItemDesc desc{};
        desc.id = static_cast<std::uint16_t>(id);
        desc.flags = GsUIF::kFocusable | GsUIF::kGroupHead;
        desc.x = x;
        desc.y = y;
        desc.width = w;
        desc.height = h;
        desc.linkUp = desc.linkLeft = static_cast<std::uint32_t>(prev);
        desc.linkDown = desc.linkRight = static_cast<std::uint32_t>(next);
        desc.ownerData = this;
        rows_[id].item = GsUIF::g_UIControl.CreateItem(root_, "Button", &desc, nullptr);
        return rows_[id].item != nullptr;
    };
    for (std::int32_t j = 0; j < v; ++j) {
        const std::int32_t id = kTrainingFirstRowId + j;
        // The links form a ring over the shown rows. With nine rows, id 2 has 10 before it and 3
        // after it, and id 10 leads on to 2. A single row links to itself.
        const std::int32_t prev = kTrainingFirstRowId + (j + v - 1) % v;
        const std::int32_t next = kTrainingFirstRowId + (j + 1) % v;
        if (!make(id, tl::kRowX, tl::kRowY + tl::kRowPitch * j, tl::kRowW, tl::kRowH, prev, next))
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        SRow& row = rows_[id];
        // The button's procedure must be saved before SetProc; read afterwards it would be
        // RowProc, and ForwardRow would call it endlessly.
        row.proc = row.item->GetProc();
        row.user = row.item->GetUserData();
        row.item->SetProc(&RowProc);
    }
    // The arrows keep their own procedure, so their links count: up leads to the last shown row,
    // down to the first. With four rows the last one is id 5.
    const std::int32_t lastRow = kTrainingFirstRowId + v - 1;
    for (const std::int32_t a : {kTrainArrowUp, kTrainArrowDown})
        if (!make(a, tl::kArrowX[a], tl::kArrowY, tl::kArrowW, tl::kArrowH, lastRow,
                  kTrainingFirstRowId))
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
    root_->SetEnable(false);  // the caller enables it
    // Growth records are read afresh each time the trainee page is built, ahead of Refresh, which
    // judges these trainees, and of the drawing that shows their next level.
    if (page_ == 1)
        for (std::uint32_t i = 0; i < traineeCount_; ++i)
            if (const HRESULT hr = LoadTraineeGrowth(&trainees_[i]); Failed(hr))
                return hr;
    Refresh();
    return S_OK;
}

// Gives null when no trainer is chosen or the index lies outside the list, so callers test the
// pointer and not the index.
const STrainerRecord* CTWork_TrainingWnd::ChosenTrainer() const {
    return chosenTrainer_ >= 0 && static_cast<std::uint32_t>(chosenTrainer_) < trainerCount_
               ? &trainers_[chosenTrainer_]
               : nullptr;
}

// Works out the grey flag of each shown row. A trainer is grey when unavailable or when no trainee
// can be trained by it; a trainee is grey when already trained, when no trainer is chosen or when
// CheckTraining gives any reason against it.
void CTWork_TrainingWnd::Refresh() {
    for (std::int32_t j = 0; j < list_.visible; ++j) {
        const std::int32_t id = kTrainingFirstRowId + j;
        // The flags belong to rows and not to entries: with first = 3, row id 2 takes its flag
        // from entry 3. They therefore have to be renewed after every scroll.
        const auto i = static_cast<std::uint32_t>(list_.IndexOf(id));
        bool grey = false;
        if (page_ == 0) {
            const STrainerRecord& t = trainers_[i];
            grey = t.unavailable != 0 || !CanTrainSomeone(t, trainees_, traineeCount_, mana_);
        } else {
            const STrainerRecord* t = ChosenTrainer();
            grey = trainees_[i].trained != 0 || t == nullptr ||
                   CheckTraining(*t, trainees_[i], mana_) != kTrainable;
        }
        rows_[id].grey = grey ? 1 : 0;
    }
}

// Does nothing, not even a sound, when the list is already at its end. Arrow clicks pass sound =
// false because Click plays a sound of its own.
void CTWork_TrainingWnd::Scroll(std::int32_t n, bool sound) {
    if (!list_.Scroll(n))
        return;
    Refresh();
    if (sound)
        PlaySe(0);
    // The hovered row keeps its id but now stands for another entry, so the portrait has to
    // follow.
    if (IsRow(hovered_))
        (void)ShowPreview(hovered_);  // a portrait that fails to show keeps the old one
}

// Moves the focus while there is a shown row in that direction; at the edge the focus stays and
// the list scrolls under it. With 12 entries, first = 0 and the focus on id 10, a down key makes
// first 1, and id 10 then stands for entry 9.
HRESULT CTWork_TrainingWnd::OnRowKey(std::int32_t id, bool upwards) {
    if (!IsRow(id) || rows_[id].item == nullptr) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const std::int32_t row = id - kTrainingFirstRowId;
    if (upwards ? row > 0 : row < list_.visible - 1) {
        PlaySe(0);
        FocusRow(upwards ? id - 1 : id + 1);
    } else if (upwards ? list_.CanUp() : list_.CanDown()) {
        Scroll(upwards ? -1 : 1, true);
    }
    return S_OK;
}

// Entering backwards starts at the last shown row, forwards at the first; an empty list offers no
// item.
GsUIF::CItem* CTWork_TrainingWnd::InitialFocus(bool backwards) const {
    if (list_.visible <= 0)
        return nullptr;
    return Item(backwards ? kTrainingFirstRowId + list_.visible - 1 : kTrainingFirstRowId);
}

void CTWork_TrainingWnd::FocusRow(std::int32_t id) {
    if (GsUIF::CItem* item = Item(id))
        (void)GsUIF::g_UIControl.SetFocusItem(item, false);
}

// Null on the trainer page and when no row is hovered. The index is looked up through the scrolled
// list on each call, so the result changes with a scroll even if the pointer rests.
const STraineeRecord* CTWork_TrainingWnd::HoveredTrainee() const {
    if (page_ != 1 || !IsRow(hovered_))
        return nullptr;
    const std::int32_t i = list_.IndexOf(hovered_);
    return i >= 0 && static_cast<std::uint32_t>(i) < traineeCount_ ? &trainees_[i] : nullptr;
}

// Puts the trainee's portrait into the shared texture. It does nothing on the trainer page, for an
// id outside the shown rows or before the texture exists.
HRESULT CTWork_TrainingWnd::ShowPreview(std::int32_t id) {
    if (page_ != 1)
        return S_OK;
    const std::int32_t i = list_.IndexOf(id);
    if (i < 0 || portraitTex_.Get() == nullptr)
        return S_OK;
    const std::uint32_t n = trainees_[i].character->GetDataNumber();
    std::int32_t p = 1;
    // Picture 0 is the sheet, so data number n takes picture n directly. A number outside 1 to
    // kPortraits is reported and shows portrait 1.
    if (n >= 1 && n <= static_cast<std::uint32_t>(tl::kPortraits))
        p = static_cast<std::int32_t>(n);
    else
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
    // Avoids another upload when the hover returns to the same character.
    if (p == portraitShown_)
        return S_OK;
    engine::CSTexture* picture = res_->pictures.GetTexture(static_cast<std::uint32_t>(p));
    if (picture == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    HRESULT hr = portraitTex_->AttachSystemTexture(picture);
    if (Succeeded(hr))
        hr = portraitTex_->UpdateFromSystemTexture(true);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // Set only after the upload has worked, so a failed portrait is tried again on the next hover.
    portraitShown_ = p;
    return S_OK;
}

// Makes nextPage_ the current page, rebuilds the rows, sets the input state and restores a focus.
// Callers set nextPage_ beforehand.
HRESULT CTWork_TrainingWnd::ShowPage() {
    page_ = nextPage_;
    // A row is focused automatically only if the system setting asks for it and the last input was
    // not the mouse.
    const bool autoFocus = engine::g_SystemInf.GetAutoSelectDefault() && mouseMode_ == 0;
    std::int32_t focus = -1;
    if (page_ == 1) {
        // The trainee page starts at the top with no row chosen; the trainer page below returns to
        // its saved position and, if there is one, to the row of the last chosen trainer.
        chosenTraineeRow_ = -1;
        if (const HRESULT hr = BuildRows(0); Failed(hr))
            return hr;
        (void)SetState(kTrainTraineeInput);
        if (autoFocus)
            focus = kTrainingFirstRowId;
    } else if (page_ == 0) {
        if (const HRESULT hr = BuildRows(savedFirst_); Failed(hr))
            return hr;
        (void)SetState(kTrainTrainerInput);
        if (autoFocus)
            focus = chosenTrainerRow_ >= 0 ? chosenTrainerRow_ : kTrainingFirstRowId;
    } else {
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    }
    root_->SetEnable(true);
    // The old id belonged to the page just replaced. It is cleared before focusing, because Hover
    // then sets the new one.
    hovered_ = -1;
    if (focus >= 0) {
        // Focus set by the program must not sound like a move of the player, so Hover is silenced
        // around it.
        hoverSound_ = 0;
        FocusRow(focus);
        // Keeps the block below from moving the focus away again to the row remembered from
        // before.
        savedHovered_ = -1;
    }
    hoverSound_ = 1;
    // Without automatic focus the row under the last hover is taken up again, if the new page has
    // it. Coming from id 9 to a page with three rows, ids 2-4, there is no such item and nothing
    // is focused.
    if (IsRow(savedHovered_) && Item(savedHovered_) != nullptr) {
        hoverSound_ = 0;
        FocusRow(savedHovered_);
        hoverSound_ = 1;
    }
    return S_OK;
}

// Wheel notches and scroll steps have opposite signs: 2 notches become Scroll(-2), which is
// upwards. While the control has the pointer captured the wheel is ignored.
void CTWork_TrainingWnd::ScrollByWheel() {
    const std::int32_t w = engine::SkipStateHost().GetWheelNotches();
    if (w != 0 && !GsUIF::g_UIControl.IsCaptured())
        Scroll(-w, true);
}

HRESULT CTWork_TrainingWnd::TrainerInput() {
    lib::CInputPlus& in = lib::GlobalInput();
    if (in.KeyTriggered(kCancelKeys) != 0) {
        // Remembered before the root is disabled, while the hover is still known, so that a later
        // ShowPage can return to it.
        savedHovered_ = hovered_;
        // A right click counts as mouse use, which suppresses the automatic focus on the next
        // page; the other cancel key allows it.
        mouseMode_ = in.KeyTriggered(kRightButton) != 0 ? 1 : 0;
        root_->SetEnable(false);
        PlaySe(2);
        return SetState(kTrainFadeOutStart);
    }
    ScrollByWheel();
    return S_OK;
}

// Cancel goes back to the trainers and returns at once, so no scroll input of the same frame
// reaches the new page. Otherwise the wheel and the two switch buttons scroll, the latter by nine
// rows, left before right.
HRESULT CTWork_TrainingWnd::TraineeInput() {
    lib::CInputPlus& in = lib::GlobalInput();
    if (in.KeyTriggered(kCancelKeys) != 0) {
        savedHovered_ = hovered_;
        mouseMode_ = in.KeyTriggered(kRightButton) != 0 ? 1 : 0;
        nextPage_ = 0;
        root_->SetEnable(false);
        PlaySe(2);
        return ShowPage();
    }
    ScrollByWheel();
    if (in.TestButtonMask(kSwitchLeft) != 0)
        Scroll(-kTrainingVisibleRows, true);
    else if (in.TestButtonMask(kSwitchRight) != 0)
        Scroll(kTrainingVisibleRows, true);
    return S_OK;
}

void CTWork_TrainingWnd::Hover(GsUIF::CItem* item) {
    // While the question is open hovered_ stays frozen, so the chosen trainee's values and
    // portrait remain on screen.
    if (choosing_ == 0) {
        hovered_ = item->GetId();
        if (IsRow(hovered_))
            (void)ShowPreview(hovered_);  // reported there; the old portrait stays
    }
    if (hoverSound_ != 0)
        PlaySe(0);
}

// Turns the control's notifications into the row states used for drawing: 0 at rest, 1 focused, 2
// held. A click or a decide key goes on to Click.
std::int32_t CTWork_TrainingWnd::OnItem(GsUIF::CItem* item, std::int32_t code) {
    const std::int32_t id = item->GetId();
    // An item that is not the one registered under its id, such as one from before a rebuild, is
    // ignored.
    if (id >= kTrainItemCount || rows_[id].item != item)
        return 0;
    SRow& row = rows_[id];
    switch (code) {
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            // Records which device was used last; ShowPage and TraineeBack base the automatic
            // focus on it.
            mouseMode_ = code == GsUIF::kNotifyFocusByPointer ? 1 : 0;
            row.state = 1;
            Hover(item);
            return 0;
        case GsUIF::kNotifyPressed:
            row.state = 2;
            return 0;
        case GsUIF::kNotifyPointerOff:
            row.state = 0;
            return 0;
        case GsUIF::kNotifyFocusLost:
            row.state = 0;
            // Losing the focus to the question must not clear the preview.
            if (choosing_ == 0)
                hovered_ = -1;
            return 0;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            break;
        default:
            return 0;
    }
    // Clicks count in the two input states only, so one that arrives during a fade or an open
    // question starts nothing.
    if (state_ != kTrainTrainerInput && state_ != kTrainTraineeInput)
        return 0;
    // A grey trainee is refused here. A grey trainer may still be opened, which lets the player
    // look through the trainees without being able to start a training.
    if (page_ == 1 && IsRow(id) && row.grey != 0) {
        row.state = 1;
        PlaySe(0);
        return 0;
    }
    mouseMode_ = code == GsUIF::kNotifyClicked ? 1 : 0;
    row.state = 2;
    Click(id);
    return 0;
}

// An arrow scrolls by one, a trainer row leads to the trainee page and a trainee row to the
// question.
void CTWork_TrainingWnd::Click(std::int32_t id) {
    if (id == kTrainArrowUp || id == kTrainArrowDown) {
        const bool up = id == kTrainArrowUp;
        if (up ? list_.CanUp() : list_.CanDown()) {
            Scroll(up ? -1 : 1, false);
            PlaySe(1);
        }
        // The page stays after an arrow click, so the arrow goes back from held to focused by
        // hand.
        rows_[id].state = 1;
        return;
    }
    if (!IsRow(id))
        return;
    // The row id is turned into a list index now, because the same id stands for another entry
    // after a scroll or a page change.
    const std::int32_t index = list_.IndexOf(id);
    if (index < 0)
        return;
    savedHovered_ = hovered_;
    // The trainee stays the preview while the question is open.
    choosing_ = page_ == 1 ? 1 : 0;
    root_->SetEnable(false);
    PlaySe(1);
    if (page_ == 0) {
        chosenTrainerRow_ = id;
        chosenTrainer_ = index;
        // The scroll position is kept for the way back, since the trainee page reuses list_.
        savedFirst_ = list_.first;
        nextPage_ = 1;
        (void)SetState(kTrainShowPage);
        return;
    }
    chosenTraineeRow_ = id;
    chosenTrainee_ = index;
    (void)SetState(kTrainConfirm);
}

// Opens the question with both names and clears the focus behind it. Both choices are checked
// first, as their records are read for the text.
HRESULT CTWork_TrainingWnd::Confirm() {
    const STrainerRecord* t = ChosenTrainer();
    if (t == nullptr || chosenTrainee_ < 0 ||
        static_cast<std::uint32_t>(chosenTrainee_) >= traineeCount_)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    // Cleared before asking, so an answer left from an earlier question cannot count for this one.
    confirmed_ = 0;
    (void)GsUIF::g_UIControl.SetFocusItem(nullptr, false);
    char message[1024];
    std::snprintf(message, sizeof message,
                  text::Cp932("以下の内容で神性強化をします。よろしいですか？\n\n"
                              "リーンフォーサ：%s\n対象者：%s"),
                  t->character->GetName(), trainees_[chosenTrainee_].character->GetName());
    // The question is drawn at the window's priority plus 10: with the default of -1 that is 9.
    if (const HRESULT hr =
            AskWindowQuestion(&dialog_, task_, static_cast<std::uint32_t>(drawPriority_ + 10),
                              &confirmed_, &mouseMode_, message, kConfirmTraining);
        Failed(hr))
        return hr;
    return SetState(kTrainConfirmWait);
}

// Waits until the question's task has ended, then reads the answer from confirmed_. A refusal
// returns to the same trainee page; a consent reports the training and picks the next page.
HRESULT CTWork_TrainingWnd::ConfirmWait() {
    if (dialog_ != nullptr && engine::IsTaskAlive(dialog_))
        return S_OK;
    // The task has ended by itself, so only the pointer is dropped; ReleaseAll would otherwise try
    // to detach it.
    dialog_ = nullptr;
    choosing_ = 0;
    if (confirmed_ == 0)
        return SetState(kTrainTraineeBack);
    const STrainerRecord* t = ChosenTrainer();
    CSLGCharacter* e = trainees_[chosenTrainee_].character;
    // The record lives on the stack and is valid only during the NotifyParent call; a parent that
    // needs it later has to copy it.
    STrainingReport report = MakeTrainingReport(task_, *t, e);
    (void)task_->NotifyParent(engine::TaskMessage::ChildReport, &report);  // the parent applies it
    const std::int32_t cost = e->GetTrainingCost();
    // The window keeps its own mana figure in step. The amount is bounded on both sides: with 50
    // mana a cost of 80 leaves 0 rather than wrapping around, and a negative cost takes nothing.
    mana_ -= std::min(mana_, static_cast<std::uint32_t>(std::max(cost, 0)));
    // The trainee is marked here as well, so the check below and the next Refresh already count it
    // as trained.
    for (std::uint32_t i = 0; i < traineeCount_; ++i)
        if (trainees_[i].character == e)
            trainees_[i].trained = 1;
    // As long as some pair can still train, the trainer page comes back; otherwise the window
    // closes.
    if (IsTrainingPossible(trainers_, trainerCount_, trainees_, traineeCount_, mana_)) {
        nextPage_ = 0;
        return SetState(kTrainShowPage);
    }
    return SetState(kTrainFadeOutStart);
}

// Resumes the trainee page after a refusal without rebuilding it, so scroll position and grey
// flags stay. With keys the chosen row is focused silently; with the mouse the control is asked to
// look again at what lies under the pointer.
void CTWork_TrainingWnd::TraineeBack() {
    root_->SetEnable(true);
    if (engine::g_SystemInf.GetAutoSelectDefault() && mouseMode_ == 0) {
        hoverSound_ = 0;
        FocusRow(chosenTraineeRow_ >= 0 ? chosenTraineeRow_ : kTrainingFirstRowId);
        hoverSound_ = 1;
    } else {
        GsUIF::g_UIControl.RequestPointerRefresh();
    }
}

// CheckTraining gives a single reason, so a used trainer or missing mana could hide a level limit.
// Copies with those conditions lifted and the largest possible mana leave just the level and class
// reasons.
std::uint32_t CTWork_TrainingWnd::NextLevelColour() const {
    const STrainerRecord* t = ChosenTrainer();
    const STraineeRecord* e = HoveredTrainee();
    if (t == nullptr || e == nullptr)
        return kWhite;
    // Only the level rules colour the next level; mana colours the cost.
    STrainerRecord levelOnly = *t;
    levelOnly.unavailable = 0;
    STraineeRecord untrained = *e;
    untrained.trained = 0;
    const ETrainingVerdict v = CheckTraining(levelOnly, untrained, 0xFFFFFFFFu);
    return v == kLevelCapped || v == kBadBeastClass ? kOrange : kWhite;
}

// Mana equal to the cost is enough: for a cost of 100, 100 mana stays white and 99 turns orange.
// The cost is tested for being positive before the cast, as a negative one would become a huge
// unsigned number.
std::uint32_t CTWork_TrainingWnd::CostColour() const {
    const STraineeRecord* e = HoveredTrainee();
    if (e == nullptr)
        return kWhite;
    const std::int32_t cost = e->character->GetTrainingCost();
    return cost > 0 && mana_ < static_cast<std::uint32_t>(cost) ? kOrange : kWhite;
}

// --- drawing ---

void CTWork_TrainingWnd::Quad(const tl::SCut& cut, std::int32_t x, std::int32_t y,
                              std::uint16_t alpha) {
    const gpu::Rect src = RectOf(cut);
    (void)batch_.AddQuad(x, y, &src, alpha);  // a full batch drops the quad
}

// Queues the number instead of drawing it, because the quads are drawn as one batch later and
// would cover it. Numbers beyond the array's size are dropped.
void CTWork_TrainingWnd::Number(std::int32_t x, std::int32_t y, std::int32_t value,
                                std::uint32_t style, std::uint32_t colour) {
    if (numberCount_ < static_cast<std::int32_t>(std::size(numbers_)))
        numbers_[numberCount_++] = {x, y, value, style, colour};
}

// Draws the focus or held bar, the name of each shown entry and the two arrows. All of it goes
// into the batch, so the bar has to be added before the name that lies on it.
void CTWork_TrainingWnd::DrawRows() {
    for (std::int32_t j = 0; j < list_.visible; ++j) {
        const std::int32_t id = kTrainingFirstRowId + j;
        const std::int32_t x = tl::kRowX, y = tl::kRowY + tl::kRowPitch * j;
        if (rows_[id].state == 1)
            Quad(tl::kRowSelected, x + 4, y + 1, alpha_);
        else if (rows_[id].state == 2)
            Quad(tl::kRowHeld, x + 4, y + 1, alpha_);
        const std::int32_t i = list_.IndexOf(id);
        CSLGCharacter* c = page_ == 0 ? trainers_[i].character : trainees_[i].character;
        // Name pictures count from 0 and story indices from 1: index 1 takes picture 0. An index
        // out of range is reported and shows picture 0.
        std::int32_t k = static_cast<std::int32_t>(c->GetStoryIndex()) - 1;
        if (k < 0 || k >= tl::kNames) {
            lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
            k = 0;
        }
        tl::SCut name = tl::NamePicture(k);
        if (rows_[id].grey != 0)
            name.x += tl::kGreyOffset;
        Quad(name, x + 20, y - 2, alpha_);
    }
    for (const std::int32_t a : {kTrainArrowUp, kTrainArrowDown}) {
        const bool can = a == kTrainArrowUp ? list_.CanUp() : list_.CanDown();
        std::int32_t s = std::clamp(rows_[a].state, 0, 3);
        // An arrow that cannot scroll does not look held and is drawn at half opacity, 127 when
        // the window is at 255.
        if (!can && s == 2)
            s = 1;
        Quad(tl::Arrow(a, s), tl::kArrowX[a], tl::kArrowY,
             can ? alpha_ : static_cast<std::uint16_t>(alpha_ / 2));
    }
}

// A number that fails does not stop the others; the last failure is returned. The queue is emptied
// in either case, so the next frame starts from none.
HRESULT CTWork_TrainingWnd::DrawNumbers() {
    HRESULT result = S_OK;
    for (std::int32_t k = 0; k < numberCount_; ++k) {
        const SNumber& n = numbers_[k];
        // One renderer serves all numbers, so every setting is made again for each of them.
        number_.SetAlign(0);
        number_.SetStyle(n.style);
        number_.SetColour(n.colour);
        number_.SetAlpha(alpha_);
        number_.SetPosition(n.x, n.y);
        number_.SetAnchor(0, 0);
        number_.SetNumber(n.value);
        if (const HRESULT hr = number_.Render(engine::g_Graphics.GetDevicePointer()); Failed(hr))
            result = hr;
    }
    numberCount_ = 0;
    return result;
}

// Draws in three layers: the batch from the sheet, then the portrait from its own texture, then
// the numbers on top.
HRESULT CTWork_TrainingWnd::Draw() {
    // The comparison depends on the order of the state values: whatever is numbered below
    // kTrainShowPage is not drawn, so the place of a new state in the enum matters.
    if (sheetTex_.Get() == nullptr || state_ < kTrainShowPage || state_ == kTrainIdle)
        return S_OK;
    engine::g_Graphics.ApplyDefaultStateBlock();
    engine::g_Graphics.ResetViewport();
    if (Failed(engine::g_Graphics.BeginScene()))
        return S_OK;  // a lost device draws nothing this frame
    HRESULT hr = batch_.SetTexture(sheetTex_.Get());
    if (Succeeded(hr)) {
        (void)batch_.SetBlendMode(0);  // 0 is always known
        numberCount_ = 0;
        Quad(tl::kBody, tl::kBodyX, tl::kBodyY, alpha_);
        Quad(tl::kBar, slide_, tl::kBarY, alpha_);
        if (page_ == 0) {
            for (const tl::SSprite& s : tl::kTrainerPage)
                Quad(s.cut, s.dx, s.dy, alpha_);
            DrawRows();
            const std::int32_t i = IsRow(hovered_) ? list_.IndexOf(hovered_) : -1;
            if (i >= 0) {
                const STrainerRecord& t = trainers_[i];
                const std::int32_t k = static_cast<std::int32_t>(t.character->GetStoryIndex()) - 1;
                Quad(tl::NamePicture(k >= 0 && k < tl::kNames ? k : 0), 430, 120, alpha_);
                Number(672, 163, t.character->GetTrainerLevel());
                Number(672, 189, t.duration);
                // One line for each god-beast class: class 3 is index 2 and stands at y = 346.
                static constexpr std::int32_t kLimitY[5] = {263, 306, 346, 387, 427};
                for (std::int32_t c = 0; c < 5; ++c)
                    Number(699, kLimitY[c], t.maxLevel[c]);
            }
        } else {
            for (const tl::SSprite& s : tl::kTraineePage)
                Quad(s.cut, s.dx, s.dy, alpha_);
            DrawRows();
            // Number takes a signed value, so larger mana is shown as INT32_MAX instead of turning
            // negative.
            Number(707, 445, static_cast<std::int32_t>(std::min<std::uint32_t>(mana_, INT32_MAX)));
            if (const STraineeRecord* e = HoveredTrainee()) {
                CSLGCharacter& c = *e->character;
                const std::int32_t k = static_cast<std::int32_t>(c.GetStoryIndex()) - 1;
                Quad(tl::NamePicture(k >= 0 && k < tl::kNames ? k : 0), 430, 120, alpha_);
                const std::int32_t beast = c.GetBeastClass();
                if (beast >= 1 && beast <= 5)
                    Quad(tl::BeastIcon(beast), 556, 126, alpha_);
                Number(659, 128, static_cast<std::int32_t>(c.GetLevel()));
                Number(707, 128, e->growthNext.GetLevel(), 0, NextLevelColour());
                const CGrowthInfo& now = e->growthNow;
                const CGrowthInfo& next = e->growthNext;
                // Adds the growth between the two levels to the character's present value, so
                // anything it has beyond the growth table is kept: 120 now, with table values 100
                // and 110, gives 130. The sum is formed in 64 bits and clamped, so it cannot
                // overflow.
                const auto after = [](std::int32_t v, std::int32_t a, std::int32_t b) {
                    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
                        std::int64_t{v} + a - b, INT32_MIN + 1, INT32_MAX));
                };
                Number(601, 184, c.GetMaxHp());
                Number(707, 184, after(c.GetMaxHp(), next.GetMaxHp(), now.GetMaxHp()));
                const struct {
                    std::int32_t y, value, grow;
                } stats[4] = {
                    {222, c.GetAttack(), next.GetAttack() - now.GetAttack()},
                    {249, c.GetDefence(), next.GetDefence() - now.GetDefence()},
                    {276, c.GetIntellect(), next.GetIntellect() - now.GetIntellect()},
                    {303, c.GetResistance(), next.GetResistance() - now.GetResistance()},
                };
                // The second field already holds the difference between the levels, hence the 0 as
                // the last argument.
                for (const auto& s : stats) {
                    Number(601, s.y, s.value, engine::CKelNumberRender::kSuffix);
                    Number(707, s.y, after(s.value, s.grow, 0), engine::CKelNumberRender::kSuffix);
                }
                Number(707, 388, c.GetTrainingCost(), 0, CostColour());
            }
        }
        hr = batch_.Draw(&engine::g_Graphics, nullptr);
    }
    if (Succeeded(hr)) {
        // portraitShown_ is positive only after a successful upload, so an empty texture is never
        // drawn.
        if (const STraineeRecord* e = HoveredTrainee(); e != nullptr && portraitShown_ > 0) {
            const gpu::Rect src{0, 0, tl::kPortraitEdge, tl::kPortraitEdge};
            hr = engine::draw2d::DrawSprite(&engine::g_Graphics, nullptr, 435, 360,
                                            portraitTex_.Get(), &src, 0, 0, 1, 1, 0, 0xFFFFFF,
                                            alpha_, 0);
        }
    }
    if (Succeeded(hr))
        hr = DrawNumbers();
    (void)engine::g_Graphics.EndScene();
    // The first failure of batch, portrait or numbers is returned, but only after EndScene has
    // closed the scene that was begun.
    return hr;
}

// Creates the task, reads the mana and initialises the window. The parameter must hold at least
// one entry and reserved must be 0.
HRESULT TMakeTrainingWnd(CTaskInfo** slot, CTaskInfo* parent, CTrainingWndParam* param,
                         CTrainingWndRes* res, int reserved) {
    if (param == nullptr || param->GetCount() == 0 || reserved != 0)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (slot == nullptr || parent == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    CTaskInfo* node = nullptr;
    CTWork_TrainingWnd* work = CreateWindowTask<CTWork_TrainingWnd>(slot, &node);
    if (work == nullptr)
        return E_FAIL;
    int pending = 0, mana = 0, rate = 0;
    SLGCtrl().GetManaValues(&pending, &mana, &rate);
    // Negative mana is raised to 0 before the cast: -5 would otherwise become more than four
    // billion.
    if (const HRESULT hr =
            work->Init(node, res, param, static_cast<std::uint32_t>(std::max(mana, 0)));
        Failed(hr)) {
        // The node was created here and is not linked to the parent yet, so a failed Init has to
        // release it on the spot.
        engine::ReleaseTask(node, SRCLOC);
        return hr;
    }
    // Drawing stays off while the pictures load; the Open state enables the task. Linking comes
    // last, so the parent never receives a window whose Init failed.
    engine::DisableTaskDraw(node);
    engine::LinkTask(parent, node);
    return S_OK;
}

}  // namespace talvenia::game::slg

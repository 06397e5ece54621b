/*
 * Plays the credits: loads the pictures a variant uses, scrolls its lines over keyed backgrounds,
 * then fades out and disables its task. Init works out the scroll distances, queues the picture
 * loads and builds the timeline. StaffRoleMove then steps the states from kStart to kRoll,
 * kFadeRequest, kFade and back to kIdle, filling places and current, which StaffRoleDraw only
 * reads. A picture goes from a worker job to a system texture and, when drawn, to a video texture,
 * which the move side drops again for backgrounds.
 */
#include "game/staffroll/StaffRoleWork.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/Load4ag.h"
#include "engine/scenario/SkipState.h"
#include "game/title/TitlePartWork.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ScreenSize.h"
#include "lib/report/Report.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Math.h"
#include "platform/os/Clock.h"

namespace talvenia::game {

namespace {

constexpr const char* kArchive = "gd.arc";
constexpr const char* kMember = "StaffRole.4ag";
constexpr std::uint32_t kLoadBoost = 1000;
constexpr std::uint32_t kMovePriority = 10;
constexpr std::uint32_t kDrawPriority = 100;

// The drum the echoes lie on, and the camera that looks at it.
constexpr float kPi = 3.1415927f;
// A line's height on the screen picks its angle on the drum: -25 degrees at the bottom edge and 10
// degrees at the top edge, a span of 35 degrees.
const float kMinAngle = -25.0f * kPi / 180.0f;
const float kMaxAngle = 10.0f * kPi / 180.0f;
const float kAngleRange = kMaxAngle - kMinAngle;
constexpr float kDrumRadius = 1800.0f;
constexpr gpu::Vector3 kEye{250.0f, 100.0f, -2400.0f};
// A direction, not a point: StaffRoleDrumCamera adds it to kEye, which gives the look-at point
// (245, 95, -2390).
constexpr gpu::Vector3 kLookTowards{-5.0f, -5.0f, 10.0f};
// Red, green and blue of an echo at full, half and no strength; StaffRoleEchoColour blends between
// neighbouring rows.
constexpr std::int32_t kEchoFull[3] = {100, 60, 40};
constexpr std::int32_t kEchoHalf[3] = {50, 30, 20};
constexpr std::int32_t kEchoNone[3] = {0, 0, 0};
constexpr std::uint32_t kEchoFvf = 0x142;

// The field order has to agree with kEchoFvf, and the size is the stride handed to
// DrawPrimitiveUP: 12 bytes of position, 4 of colour and 8 of texture coordinates.
struct SEchoVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(SEchoVertex) == 24);

}  // namespace

void SetStaffRoleClock(StaffRoleClock clock) {
    StaffRollState().clock = clock;
}

// --- CSRImage ---------------------------------------------------------------

CSRImage::~CSRImage() {
    Release();
}

HRESULT CSRImage::Load(const char* archive, const char* member, std::uint32_t picture) {
    if (IsLoading())
        return ReportHr(HR_OBJECT_ALREADY_EXISTS, SRCLOC, ReportLevel::Error, "error");
    Release();
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, archive, member, nullptr);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The job gets the addresses of systemTexture and size, so the slot must stay where it is
    // until the job has ended or been removed.
    hr = engine::Load4agAsync(&systemTexture, &size, file.GetHandle(), picture, true, 0, 0, 0,
                              member, nullptr, 0, &job, kLoadBoost);
    if (Failed(hr)) {
        job = kNoJob;
        return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;  // the job reads through its own duplicate of the handle
}

// After a failed job the slot no longer counts as loading, so later calls return S_OK. Callers
// learn whether there is a picture from IsLoaded or EnsureVideoTexture, not from this result
// alone.
HRESULT CSRImage::WaitLoaded() {
    if (!IsLoading())
        return S_OK;
    HRESULT hr = lib::WaitJobChecked(job);
    if (hr == S_OK)
        hr = lib::WaitJobResult(job);
    if (Failed(hr)) {
        job = kNoJob;  // the worker has forgotten it
        return ReportFailedCall(SRCLOC, hr);
    }
    // On S_FALSE the job number is kept, so the next call asks again. S_FALSE also passes
    // Succeeded, and callers then go on to EnsureVideoTexture, which refuses while the job is set.
    if (hr == S_OK)
        job = kNoJob;
    return hr;  // S_FALSE: a paused worker has not started it yet
}

HRESULT CSRImage::EnsureVideoTexture() {
    if (!IsLoaded())
        return E_FAIL;
    if (HasVideoTexture())
        return S_OK;
    HRESULT hr =
        g_Graphics.CreateTexture(videoTexture.Receive(g_Graphics), systemTexture.GetSize(), 1,
                                 static_cast<std::int32_t>(systemTexture.GetFormat()), false, "");
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = videoTexture->AttachSystemTexture(&systemTexture);
    if (Succeeded(hr))
        hr = videoTexture->UpdateFromSystemTexture(true);
    if (Failed(hr)) {
        // A texture without its pixels must not stay in the handle: HasVideoTexture would be true,
        // and the next call would return S_OK instead of trying again.
        ReleaseVideoTexture();
        return ReportFailedCall(SRCLOC, hr);
    }
    // Set only when a texture is really made, not when an existing one is found;
    // RecycleBackgrounds reads and clears it.
    created = true;
    return S_OK;
}

// The decoded system texture stays, so EnsureVideoTexture can build the video texture again
// without another load.
void CSRImage::ReleaseVideoTexture() {
    videoTexture.Reset();
}

void CSRImage::Release() {
    // The job has to go first, since it may still be writing to the system texture and the size
    // that are cleared below.
    if (IsLoading()) {
        if (lib::CThreadWorker* worker = lib::GetAppWorker())
            (void)worker->RemoveJob(job, 0);  // cancels and awaits a running job
        job = kNoJob;
    }
    ReleaseVideoTexture();
    systemTexture.Term();
    size = {0, 0};
    created = false;
}

// --- timeline ---------------------------------------------------------------

bool StaffRoleInterpolate(void* destination, const engine::SKeyFrame keys[4], std::int32_t fraction,
                          std::uint32_t valueSize) {
    // keys[1] is the key already reached and keys[2] the next one. The size test ties the buffer
    // to SStaffRoleKey, because the whole result is written through that type.
    if (!destination || valueSize != sizeof(SStaffRoleKey) || !keys[1].value)
        return false;
    const auto& from = *static_cast<const SStaffRoleKey*>(keys[1].value);
    // With no next key, the last key is mixed with itself, so its values hold.
    const auto& to = keys[2].value ? *static_cast<const SStaffRoleKey*>(keys[2].value) : from;
    const auto mix = [fraction](std::int32_t a, std::int32_t b) {
        // The fraction is in 1/65536ths: from 0 to 200 at 32768 gives 200 * 32768 >> 16 = 100. The
        // product is taken in 64 bits because a difference times the fraction can pass 32 bits.
        return static_cast<std::int32_t>(
            a + ((static_cast<std::int64_t>(b - a) * static_cast<std::int64_t>(fraction)) >> 16));
    };
    auto& out = *static_cast<SStaffRoleKey*>(destination);
    // Pictures and duration come from the reached key unmixed: a picture number halfway between
    // two others would name an unrelated picture.
    out.duration = from.duration;
    out.pictureA = from.pictureA;
    out.pictureB = from.pictureB;
    out.ax = mix(from.ax, to.ax);
    out.ay = mix(from.ay, to.ay);
    out.alphaA = mix(from.alphaA, to.alphaA);
    out.bx = mix(from.bx, to.bx);
    out.by = mix(from.by, to.by);
    out.alphaB = mix(from.alphaB, to.alphaB);
    return true;
}

HRESULT BuildStaffRoleTimeline(engine::CKeyFrameSequence* sequence,
                               engine::CKeyFrameSequencer* sequencer,
                               const SStaffRoleVariant& record) {
    auto frames = std::unique_ptr<engine::SKeyFrameSource[]>(
        new (std::nothrow) engine::SKeyFrameSource[record.keyCount]);
    if (!frames)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // Each frame's value points straight at the record's key, and StaffRoleInterpolate reads
    // through that pointer, so the record's keys must outlive the sequence.
    for (std::uint32_t i = 0; i < record.keyCount; ++i)
        frames[i] = {record.keys[i].duration, 0, &record.keys[i]};
    // One track is allocated, with values the size of a whole SStaffRoleKey; EvaluateTimeline
    // relies on this when it passes current as the destination.
    if (!sequence->SetFrames(record.keyCount, frames.get(), engine::kKeyFrameFrame0MayBeEmpty) ||
        !sequencer->Allocate(1, sizeof(SStaffRoleKey)) || !sequencer->SetSequence(0, sequence))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    sequencer->SetInterpolator(&StaffRoleInterpolate);
    if (!sequencer->Start(0))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// --- echo colour ------------------------------------------------------------

bool StaffRoleEchoColour(float y, std::uint32_t* argb) {
    const float height = static_cast<float>(kVirtualScreenHeight);
    // With a height of 600, y = 600 gives -25 degrees, y = 300 gives -7.5 and y = 0 gives 10.
    const float angle = kMinAngle - ((y - height) / height) * kAngleRange;
    // A line whose top is above or below the screen has no echo, and argb is left unwritten.
    if (angle < kMinAngle || angle > kMaxAngle)
        return false;
    const float t = (angle - kMinAngle) / kAngleRange;
    // The sine is 0 at both edges of the screen and peaks in the middle; the factor 1.5 takes it
    // past 1, so a broad middle band has full strength. With a height of 600, y = 500 gives t =
    // 1/6 and s = 0.75, halfway between the half and full rows: about 75, 45 and 30.
    const float s = std::sin(t * kPi) * 1.5f;
    std::uint32_t colour = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        float v;
        if (s > 1.0f)
            v = static_cast<float>(kEchoFull[c]);
        else if (s > 0.5f)
            v = static_cast<float>(kEchoHalf[c]) +
                static_cast<float>(kEchoFull[c] - kEchoHalf[c]) * (s - 0.5f) * 2.0f;
        else if (s > 0.0f)
            v = static_cast<float>(kEchoNone[c]) +
                static_cast<float>(kEchoHalf[c] - kEchoNone[c]) * 2.0f * s;
        else
            v = static_cast<float>(kEchoNone[c]);
        // Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7, so full strength is
        // 0xFF643C28.
        colour |= (static_cast<std::uint32_t>(v) & 0xFF) << (16 - 8 * c);
    }
    *argb = colour;
    return true;
}

// --- the credits work -------------------------------------------------------

CTWork_StaffRole::~CTWork_StaffRole() {
    for (CSRImage& p : pictures)
        p.Release();
}

std::int32_t CTWork_StaffRole::MapPicture(std::int32_t picture) const {
    if (picture >= 0 && picture < kStaffRolePictureCount)
        return picture;
    if (picture == kStaffRoleVariantPicture)
        return GetStaffRoleVariantPicture(variant);
    return kStaffRoleNoPicture;
}

HRESULT CTWork_StaffRole::LoadPicture(std::int32_t picture) {
    const std::int32_t slot = MapPicture(picture);
    // A key or line without a picture is normal and must not stop the loading of the others.
    if (slot == kStaffRoleNoPicture)
        return S_OK;
    // MapPicture has already limited ordinary numbers, so this test concerns the number that
    // GetStaffRoleVariantPicture returns.
    if (slot < 0 || slot >= kStaffRolePictureCount)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    CSRImage& image = pictures[slot];
    // Many lines and keys name the same picture; the first one queues it and the rest find it
    // here.
    if (image.IsLoading() || image.IsLoaded())
        return S_OK;
    // The slot number is also the picture's number inside the archive member.
    return image.Load(kArchive, kMember, static_cast<std::uint32_t>(slot));
}

HRESULT CTWork_StaffRole::LoadPictures() {
    // Queued with the worker paused, so the jobs start together afterwards.
    lib::CThreadWorker* worker = lib::GetAppWorker();
    // A missing worker counts as paused, and a worker someone else paused stays paused. The resume
    // below also runs after a failed load, so an error here does not leave the worker stopped.
    const bool wasPaused = worker == nullptr || worker->IsPaused();
    if (worker)
        (void)worker->Pause();
    HRESULT hr = S_OK;
    for (std::uint32_t i = 0; i < record->lineCount && Succeeded(hr); ++i)
        hr = LoadPicture(record->lines[i].picture);
    for (std::uint32_t i = 0; i < record->keyCount && Succeeded(hr); ++i) {
        hr = LoadPicture(record->keys[i].pictureA);
        if (Succeeded(hr))
            hr = LoadPicture(record->keys[i].pictureB);
    }
    if (worker && !wasPaused)
        (void)worker->Resume();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CTWork_StaffRole::Init(CTaskInfo* task, std::int32_t number) {
    // The old pictures go before the new record is set, so a repeated Init does not find the
    // previous variant's slots still filled.
    for (CSRImage& p : pictures)
        p.Release();
    places.reset();
    record = nullptr;
    node = nullptr;
    if (!task)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    task->SetMovePriority(kMovePriority);
    task->SetDrawPriority(kDrawPriority);
    task->SetMoveFunc(&StaffRoleMove, nullptr);
    task->SetDrawFunc(&StaffRoleDraw, nullptr);
    DisableTaskDraw(task);  // nothing is drawn before the start
    node = task;
    record = GetStaffRoleVariant(number);
    variant = number;
    if (!record)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // One place for each line, at the same index as in record->lines; the drawing loops depend on
    // that.
    places.reset(new (std::nothrow) SStaffRolePlace[record->lineCount]());
    if (!places)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    current = {};

    double sum = 0;
    for (std::uint32_t i = 0; i < record->lineCount; ++i) {
        const SStaffRoleLine& l = record->lines[i];
        // Advances, not picture heights, make up the length, so the spacing between lines is part
        // of it. The source rectangle is fixed here once; later only x and y change.
        sum += l.advance;
        places[i].left = l.srcX;
        places[i].top = l.srcY;
        places[i].right = l.srcX + l.srcWidth;
        places[i].bottom = l.srcY + l.srcHeight;
    }
    screenHeight = kVirtualScreenHeight;
    travel = sum + screenHeight;
    // The text has to cross its own length plus one screen between leadIn and scrollEnd; the
    // lead-in adds distance at the same speed. With lines of 2400 in all, a height of 600, leadIn
    // 2000 and scrollEnd 12000, the rate is 0.3, lead 600, travel 3600 and startY 1200. If
    // timeBase is also 12000, the first line reaches the bottom edge at 2000 ms and the end of the
    // last leaves the top at 12000 ms. scrollEnd must differ from leadIn.
    const double rate = travel / static_cast<double>(record->scrollEnd - record->leadIn);
    const double lead = record->leadIn * rate;
    travel += lead;
    startY = static_cast<std::int32_t>(lead) + screenHeight;

    if (const HRESULT hr = LoadPictures(); Failed(hr))
        return hr;
    if (const HRESULT hr = BuildStaffRoleTimeline(&timeline, &sequencer, *record); Failed(hr))
        return hr;
    skip = false;
    // Set last, after every step that can fail; the first move then runs kStart.
    return SetState(kStart);
}

HRESULT CTWork_StaffRole::SetState(std::int32_t n) {
    if (n < 0 || n >= kStateCount)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    state = n;
    return S_OK;
}

std::uint32_t CTWork_StaffRole::Tick() {
    const StaffRoleClock clock = StaffRollState().clock;
    const std::uint32_t now = clock ? clock() : os::GetTickCount();
    // The unsigned difference stays right when the millisecond count wraps: from 0xFFFFFFF0 to
    // 0x10 it is 32.
    const std::uint32_t delta = now - lastTick;
    lastTick = now;
    elapsed += delta;
    return delta;
}

void CTWork_StaffRole::ReadSkipInput() {
    namespace cmd = engine::input_cmd;
    const engine::ISkipStateHost& input = engine::SkipStateHost();
    skip = engine::IsAdvanceInput();
    // Fast-forward held on from the story does not end the credits.
    if (input.IsHeld(cmd::kFastForward) && !input.IsPressed(cmd::kFastForward))
        skip = false;
    // Only the low byte is tested, so a value of 0x100 still refuses the skip.
    if ((record->skippable & 0xFF) == 0)
        skip = false;
    // Comes after the refusals above on purpose of order: holding left click and decide together
    // skips even a variant that is not skippable.
    if (input.IsHeld(cmd::kLeftClick) && input.IsHeld(cmd::kDecide))
        skip = true;
}

void CTWork_StaffRole::UpdatePositions() {
    // Worked out afresh from the total time rather than added up frame by frame, so rounding does
    // not build up and the frame rate does not change the speed. The cast keeps the division from
    // being done in integers.
    const double scrolled = (static_cast<double>(elapsed) / record->timeBase) * travel;
    double y = startY - scrolled;
    for (std::uint32_t i = 0; i < record->lineCount; ++i) {
        const SStaffRoleLine& l = record->lines[i];
        SStaffRolePlace& p = places[i];
        switch (record->align) {
            case 0:
                p.x = static_cast<float>(record->columnX + l.indent);
                break;
            case 1: {
                // The indent counts as part of the width, so a positive one moves the line left by
                // half of it: column 400, width 200 and indent 40 give 400 - 120 = 280.
                const int half = (l.srcWidth + l.indent) / 2;  // centred on whole pixels
                p.x = static_cast<float>(record->columnX - half);
                break;
            }
            case 2:
                // The column is the last pixel the line covers, hence the minus 1: column 500 and
                // width 100 give x = 401. The indent plays no part in this alignment.
                p.x = static_cast<float>(record->columnX - (l.srcWidth - 1));
                break;
            default:
                break;
        }
        // The running y stays a double and is narrowed only for storing, so a long list does not
        // gather float error.
        p.y = static_cast<float>(y);
        y += l.advance;
    }
}

void CTWork_StaffRole::EvaluateTimeline() {
    if (!sequencer.Evaluate(&current, nullptr, nullptr))
        Report(SRCLOC, ReportLevel::Error, "error");
}

// Runs one state per call; a SetState inside takes effect on the next move. Scrolling and
// backgrounds follow the staff roll clock through Tick, while the fade follows the frame delta
// passed in.
HRESULT CTWork_StaffRole::RunState(std::uint32_t frameDelta) {
    switch (state) {
        case kIdle:
            return S_OK;
        case kStart:
            // Without this reading, the first Tick would count all the time since the last one,
            // loading included, as running time.
            lastTick = StaffRollState().clock ? StaffRollState().clock() : os::GetTickCount();
            elapsed = 0;
            fade = 0;
            // Places and background values are filled before the task is enabled, so the first
            // draw does not meet empty ones.
            UpdatePositions();
            EvaluateTimeline();
            EnableTask(node);
            if (const HRESULT hr = TitleSound().bgmControl(1, record->music, false, 0, 256);
                Failed(hr))
                ReportHResultError(SRCLOC, hr);  // the credits run without music
            return SetState(kRoll);
        case kRoll: {
            const std::uint32_t delta = Tick();
            ReadSkipInput();
            HRESULT hr = S_OK;
            // The state changes here, but the rest of the frame still runs, so the positions and
            // backgrounds end at the same moment. They are not updated after that, and the picture
            // stands still during the fade.
            if (elapsed >= record->runTime || skip)
                hr = SetState(kFadeRequest);
            (void)sequencer.Advance(static_cast<std::int32_t>(delta));
            UpdatePositions();
            EvaluateTimeline();
            return hr;
        }
        case kFadeRequest:
            (void)Tick();
            fade = 0;
            // The music is given the same length as the fade to black, so both end together.
            if (TitleSound().isBgmPlaying(0)) {
                if (const HRESULT hr = TitleSound().bgmControl(0, 0, false, record->fadeOut, 256);
                    Failed(hr))
                    ReportHResultError(SRCLOC, hr);
            }
            return SetState(kFade);
        case kFade:
            (void)Tick();
            fade += frameDelta;
            if (fade >= record->fadeOut) {
                // Capped so that Draw does not compute past the full fade; with a fadeOut of 0,
                // fade stays 0 and Draw skips its division.
                fade = record->fadeOut;
                DisableTask(node);
                return SetState(kIdle);
            }
            return S_OK;
        default:
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    }
}

void CTWork_StaffRole::RecycleBackgrounds() {
    // A background not recreated in the last frame leaves video memory.
    for (std::int32_t i = 0; i < kStaffRoleBackgroundCount; ++i) {
        // Credit atlases lie above this range and keep their video textures until Release.
        if (!pictures[i].created)
            pictures[i].ReleaseVideoTexture();
        pictures[i].created = false;
    }
}

void CTWork_StaffRole::DrawBackground(std::int32_t picture, std::int32_t x, std::int32_t y,
                                      std::int32_t alpha) {
    const std::int32_t slot = MapPicture(picture);
    if (slot < 0 || slot >= kStaffRolePictureCount)
        return;
    CSRImage& image = pictures[slot];
    if (const HRESULT hr = image.WaitLoaded(); Failed(hr))
        ReportHResultError(SRCLOC, hr);
    else if (const HRESULT made = image.EnsureVideoTexture(); Failed(made) && image.IsLoaded())
        ReportHResultError(SRCLOC, made);
    // Covers a slot that is still waiting, one that failed to load and one whose upload failed:
    // the background is left out and the credits go on. The size below is read only past this
    // point.
    if (!image.HasVideoTexture())
        return;
    const gpu::Rect source{0, 0, static_cast<std::int32_t>(image.size.width),
                           static_cast<std::int32_t>(image.size.height)};
    (void)engine::draw2d::DrawSprite(&g_Graphics, nullptr, x, y, image.videoTexture.Get(), &source,
                                     0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF,
                                     static_cast<std::uint16_t>(alpha), 0);
}

void StaffRoleDrumCamera(gpu::Matrix* view, gpu::Matrix* projection) {
    const gpu::Vector3 at{kEye.x + kLookTowards.x, kEye.y + kLookTowards.y,
                          kEye.z + kLookTowards.z};
    *view = gpu::MatrixLookAtLH(kEye, at, {0.0f, 1.0f, 0.0f});
    *projection = gpu::MatrixPerspectiveFovLH(kPi / 4.0f, 0.75f, 50.0f, 5000.0f);
}

bool StaffRoleEchoQuad(const SStaffRoleLine& line, const SStaffRolePlace& p, float edge,
                       SStaffRoleEchoCorner corners[4], std::uint32_t* colour) {
    // Also writes the colour; the angle below is the same one it used to decide whether the line
    // shows.
    if (!StaffRoleEchoColour(p.y, colour))
        return false;
    const float height = static_cast<float>(kVirtualScreenHeight);
    const float angle = kMinAngle - ((p.y - height) / height) * kAngleRange;
    const float w = static_cast<float>(p.right - p.left);
    const float h = static_cast<float>(p.bottom - p.top);
    // The echo starts at world x = indent, whatever column and alignment the line itself has.
    const float left = static_cast<float>(line.indent), right = left + w;
    // The quad is centred on its angle, with y pointing up, unlike on the screen.
    const float top = h / 2.0f, bottom = -h / 2.0f;
    // One edge length serves both axes, so the texture is taken as square: left 256 and right 512
    // on an edge of 1024 give u from 0.25 to 0.5.
    const float u0 = static_cast<float>(p.left) / edge, u1 = static_cast<float>(p.right) / edge;
    const float v0 = static_cast<float>(p.top) / edge, v1 = static_cast<float>(p.bottom) / edge;
    const SStaffRoleEchoCorner flat[4] = {{left, top, 0, u0, v0},
                                          {right, top, 0, u1, v0},
                                          {right, bottom, 0, u1, v1},
                                          {left, bottom, 0, u0, v1}};
    // The flat quad is first pushed out to the drum's surface on the camera's side and then turned
    // about the X axis. Turned first, it would only tilt in place and not travel round the drum.
    const gpu::Matrix push = gpu::MatrixTranslation(0.0f, 0.0f, -kDrumRadius);
    const gpu::Matrix m = gpu::MatrixMultiply(push, gpu::MatrixRotationX(angle));
    for (int k = 0; k < 4; ++k) {
        const gpu::Vector3 r = gpu::Vec3TransformCoord({flat[k].x, flat[k].y, flat[k].z}, m);
        corners[k] = {r.x, r.y, r.z, flat[k].u, flat[k].v};
    }
    return true;
}

void CTWork_StaffRole::DrawDrum() {
    namespace rs = gpu::rs;
    namespace rsv = gpu::rsv;
    gpu::Device* d = g_Graphics.GetDevicePointer();
    if (!d)
        return;
    (void)g_Graphics.ApplyTextureFilter(0);
    gpu::Matrix view, projection;
    StaffRoleDrumCamera(&view, &projection);
    d->SetTransform(gpu::ts::View, view);
    d->SetTransform(gpu::ts::Projection, projection);
    // Echoes are laid over each other in line order, without depth; the write is switched off
    // below as well.
    d->SetRenderState(rs::ZEnable, 0);
    for (std::uint32_t i = 0; i < record->lineCount; ++i) {
        const SStaffRoleLine& line = record->lines[i];
        const std::int32_t slot = MapPicture(line.picture);
        // This pass makes no textures. DrawLines does so later in the frame, so an atlas's echoes
        // appear one frame after its lines at the earliest.
        if (slot < 0 || slot >= kStaffRolePictureCount || !pictures[slot].HasVideoTexture())
            continue;
        CVTexture* texture = pictures[slot].videoTexture.Get();
        SStaffRoleEchoCorner c[4];
        std::uint32_t colour = 0;
        if (!StaffRoleEchoQuad(line, places[i], static_cast<float>(texture->GetSize()), c, &colour))
            continue;
        SEchoVertex v[6];
        // Two triangles: top left, top right, bottom left; top right, bottom right, bottom left.
        constexpr int kOrder[6] = {0, 1, 3, 1, 2, 3};
        for (int k = 0; k < 6; ++k) {
            const SStaffRoleEchoCorner& e = c[kOrder[k]];
            v[k] = {e.x, e.y, e.z, colour, e.u, e.v};
        }
        d->SetFVF(kEchoFvf);
        (void)d->SetTexture(0, texture->GetD3DTexturePtr());
        // The echo is added to what is already there, so it only brightens the background, and its
        // black ends at the screen edges add nothing.
        d->SetRenderState(rs::AlphaBlendEnable, 1);
        d->SetRenderState(rs::SrcBlend, rsv::BlendSrcAlpha);
        d->SetRenderState(rs::DestBlend, rsv::BlendOne);
        d->SetRenderState(rs::BlendOp, rsv::BlendOpAdd);
        d->SetRenderState(rs::AlphaTestEnable, 1);
        d->SetRenderState(rs::AlphaRef, 1);
        d->SetRenderState(rs::AlphaFunc, rsv::CmpGreaterEqual);
        // Texture times vertex colour, which is how the strength from StaffRoleEchoColour reaches
        // the picture; with lighting off, the vertex colour is used as given.
        d->SetTextureStageState(0, gpu::tss::ColorArg1, gpu::ta::Texture);
        d->SetTextureStageState(0, gpu::tss::ColorArg2, gpu::ta::Diffuse);
        d->SetTextureStageState(0, gpu::tss::ColorOp, gpu::top::Modulate);
        d->SetTextureStageState(0, gpu::tss::AlphaArg1, gpu::ta::Texture);
        d->SetTextureStageState(0, gpu::tss::AlphaArg2, gpu::ta::Diffuse);
        d->SetTextureStageState(0, gpu::tss::AlphaOp, gpu::top::Modulate);
        d->SetRenderState(rs::Clipping, 1);
        d->SetRenderState(rs::Lighting, 0);
        d->SetRenderState(rs::ZWriteEnable, 0);
        d->SetRenderState(rs::CullMode, rsv::CullNone);
        d->SetRenderState(rs::Wrap0, 0);
        (void)d->DrawPrimitiveUP(gpu::Primitive::TriangleList, 2, v, sizeof v[0]);
        (void)d->SetTexture(0, {});
    }
}

// Goes through all the lines, also those off the screen, so the first draw waits for every atlas
// the variant names.
void CTWork_StaffRole::DrawLines() {
    for (std::uint32_t i = 0; i < record->lineCount; ++i) {
        const std::int32_t slot = MapPicture(record->lines[i].picture);
        if (slot < 0 || slot >= kStaffRolePictureCount)
            continue;
        CSRImage& image = pictures[slot];
        HRESULT hr = image.WaitLoaded();
        if (Succeeded(hr))
            hr = image.EnsureVideoTexture();
        if (Failed(hr) || !image.HasVideoTexture()) {
            // A slot that is not loaded is passed over quietly, since WaitLoaded has reported a
            // failure and a paused worker is no error. Only a failed upload of a loaded picture is
            // reported here.
            if (image.IsLoaded())
                ReportHResultError(SRCLOC, hr);
            continue;
        }
        const SStaffRolePlace& p = places[i];
        const gpu::Rect source{p.left, p.top, p.right, p.bottom};
        (void)engine::draw2d::DrawSpriteF(&g_Graphics, nullptr, p.x, p.y, image.videoTexture.Get(),
                                          &source, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 255, 0);
    }
}

HRESULT CTWork_StaffRole::Draw() {
    if (!record)
        return E_FAIL;
    // Picture B lies under picture A and is left out once A is fully opaque. During a cross-fade,
    // such as A at 100 over B at 255, both are drawn.
    if (current.alphaB != 0 && current.alphaA < 255)
        DrawBackground(current.pictureB, current.bx, current.by, current.alphaB);
    if (current.alphaA != 0)
        DrawBackground(current.pictureA, current.ax, current.ay, current.alphaA);
    DrawDrum();
    // DrawDrum leaves its own camera, additive blending and other states behind; the sprites that
    // follow need the defaults back.
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.SetDefaultTransforms();
    (void)g_Graphics.ApplyTextureFilter(0);
    DrawLines();
    (void)g_Graphics.SetPointFilter(0);
    if (fade != 0) {
        // Scaled to 256 and cut to 255: with a fadeOut of 2000, a fade of 1000 gives 128 and a
        // fade of 2000 gives 255. The 64-bit product cannot overflow.
        const std::int64_t alpha = std::int64_t{fade} * 256 / std::int64_t{record->fadeOut};
        const gpu::Rect screen{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
        (void)engine::draw2d::FillRectangle(&g_Graphics, &screen, 0, 0, 1.0f, 1.0f, 0.0f, 0x000000,
                                            static_cast<std::uint16_t>(alpha > 255 ? 255 : alpha),
                                            0);
    }
    return S_OK;
}

// --- task ---------------------------------------------------------------

HRESULT CreateStaffRoleTask(CTaskInfo** slot, CTaskInfo* parent, std::int32_t variant) {
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTWork_StaffRole> alloc;
    auto* work =
        node ? dynamic_cast<CTWork_StaffRole*>(AttachWork(node, &ReleaseWorkCallback, alloc))
             : nullptr;
    if (!node || !work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    // Init runs before the node is linked, so a variant without a record is given up without the
    // parent ever having a half-made child.
    if (const HRESULT hr = work->Init(node, variant); Failed(hr)) {
        ReleaseTask(node, SRCLOC);
        return hr;
    }
    LinkTask(parent, node);
    return S_OK;
}

TaskResult StaffRoleMove(CTaskInfo* task) {
    CTWork_StaffRole* work = nullptr;
    if (const HRESULT hr = GetTaskWork(task, &work); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    if (const HRESULT hr = work->RunState(TheFrameTimer().GetFrameDelta()); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // Runs after the state step and before the frame's draw, so it judges the textures by what the
    // previous draw created.
    work->RecycleBackgrounds();
    return TaskResult::Continue;
}

TaskResult StaffRoleDraw(CTaskInfo* task) {
    CTWork_StaffRole* work = nullptr;
    if (const HRESULT hr = GetTaskWork(task, &work); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // State and transforms left by whatever was drawn before must not leak into the credits.
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.SetDefaultTransforms();
    (void)g_Graphics.ResetViewport();
    // After this succeeds, EndScene has to follow, which is why the result of Draw is not allowed
    // to cut the function short.
    if (Failed(g_Graphics.BeginScene()))
        return TaskResult::Error;
    (void)work->Draw();  // each failure inside is reported where it happens
    if (const HRESULT hr = g_Graphics.EndScene(); Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return TaskResult::Continue;
}

}  // namespace talvenia::game

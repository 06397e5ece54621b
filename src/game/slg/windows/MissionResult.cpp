// The mission result screen's task: creation, the figures and the MVP,
// the pictures and sounds, the timeline of its elements, the skip, the
// wait and the fade-out, the music around it and the drawing.
#include "game/slg/windows/MissionResult.h"

#include <algorithm>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundUtility.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskUtility.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using engine::CTaskInfo;
using engine::TaskResult;
using lib::ReportLevel;
namespace mr = missionresult;

namespace {

constexpr std::uint32_t kPriority = 9000;
// Bit masks for the input calls. kCancel already contains both bits of kDecide, so kDecide |
// kCancel is 0x183 again.
constexpr std::uint32_t kFastForward = 0x1000, kDecide = 0x81, kCancel = 0x183;
// Multiplies the frame time: a frame of 16 ms advances the timeline by 80 ms.
constexpr std::int32_t kFastFactor = 5;
constexpr std::int32_t kBoardWaitMs = 10000;
constexpr std::int32_t kFadeOutMs = 500;
constexpr std::uint32_t kBgmFadeMs = 500;
// Music numbers run from 1 to 72 and index bgmWasPlaying directly, so that array needs 73 entries
// and its entry 0 stays unused.
constexpr std::int32_t kLastBgm = 72;
constexpr std::int32_t kFullVolume = 256;
constexpr std::int32_t kJingle = 7;
constexpr std::int32_t kListVoices = 5;
// An index into kListSounds, here the second entry.
constexpr std::int32_t kSkipList = 1;
constexpr const char* kSoundArchive = "SSE.arc";

// Sound list k: member m of the map's sound table and its name.
struct SListSound {
    // Goes into the error report alone; the file is found by its name.
    std::int32_t member;
    const char* name;
};
// The order matters: the sound number in an element's table row and kSkipList index this array,
// and LoadSE fills soundLists entry by entry in parallel with it.
constexpr SListSound kListSounds[4] = {{13, "map_02_MR_Exelent.ogg"},
                                       {14, "map_02_MR_Runk.ogg"},
                                       {12, "map_02_MR_Cash.ogg"},
                                       {11, "map_01_Window.ogg"}};

// Reports "<where> - <what>" with hr and makes it fatal; returns hr.
HRESULT FatalCall(const CSourceLocation& loc, HRESULT hr, const char* where, const char* what) {
    lib::Report(hr, loc, ReportLevel::Error, "%s - %s", where, what);
    return FatalHr(loc, hr, nullptr);
}

bool FastForwardHeld() {
    return lib::GlobalInput().KeyPressed(kFastForward) != 0;
}

std::int32_t EffectVolume() {
    return static_cast<std::int32_t>(engine::g_SystemInf.GetVolume(1));
}

// The offset moves opposite edges alike, so the size is kept: {10, 20, 50, 40} with dx 5 becomes
// {15, 20, 55, 40}.
gpu::Rect ToRect(const SMrRect& r, std::int32_t dx = 0, std::int32_t dy = 0) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// copies voices of one member of the map's sounds.
HRESULT LoadListSound(lib::COVlist* list, std::int32_t copies, const char* member) {
    lib::CArchiveReader file;
    if (const HRESULT hr = lib::OpenArchiveMember(&file, kSoundArchive, member, nullptr);
        Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "File Open Error. (%s:%s)",
                             kSoundArchive, member);
    list->Clear();
    std::uint32_t size = 0;
    // The short circuit keeps the order: the voices are created, then the size is read, then the
    // data is loaded through the handle. The reader has to stay open until Load returns, which its
    // scope ensures.
    if (list->Create(copies) == 0 || Failed(file.GetSize(&size)) ||
        list->Load(file.GetHandle(), size) == 0)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

CWork_MissionResult* WorkOf(CTaskInfo* node) {
    CWork_MissionResult* work = nullptr;
    if (Failed(engine::GetTaskWork(node, &work)))
        return nullptr;
    return work;
}

// The body of a move function: the work, then step, which reports its
// failures with the function's name and makes them fatal.
template <class Step>
TaskResult RunStep(CTaskInfo* node, const CSourceLocation& loc, Step&& step) {
    CWork_MissionResult* work = WorkOf(node);
    if (work == nullptr) {
        (void)FatalHr(loc, E_FAIL, nullptr);
        return TaskResult::Error;
    }
    // The step has reported its own failure by now, so it is only turned into the task's result
    // here.
    return Failed(step(*work)) ? TaskResult::Error : TaskResult::Continue;
}

std::uint32_t FrameMs() {
    return lib::TheFrameTimer().GetFrameDelta();
}

// The timeline's and the skip's shared frame: the skip on a click or the
// decide key, then the timeline at five times the pace under fast forward.
HRESULT TimelineFrame(CWork_MissionResult& w, const char* name) {
    const std::uint32_t t = FrameMs() * (FastForwardHeld() ? kFastFactor : 1);
    // The skip runs before Action so that the motions it finishes are updated in the same frame.
    // Action's call to Move is what sets done, and the caller tests AllDone right after this
    // function.
    if (lib::GlobalInput().KeyTriggered(kDecide) != 0) {
        if (const HRESULT hr = w.ActionSkip(); Failed(hr))
            return FatalCall(SRCLOC, hr, name, "CWork_MissionResult::ActionSkip");
    }
    if (const HRESULT hr = w.Action(t); Failed(hr))
        return FatalCall(SRCLOC, hr, name, text::Cp932("CWork_MissionResult::Action に失敗"));
    return S_OK;
}

}  // namespace

// --- the element ---

void CWork_MissionResultSub::Reset(bool additiveBlend, engine::CSLGQuadDrawer* quad,
                                   lib::COVlist* lists) {
    done = 0;
    drawFlags = 0;
    additive = additiveBlend ? 1 : 0;
    drawer = quad;
    soundLists = lists;
    texture = digitTexture = nullptr;
    destRect = srcRect = nullptr;
    figure = 0;
    std::fill(std::begin(params), std::end(params), 0);
    moveX = moveY = countUp = engine::CAccelMotion();
    pictureAlpha = figureAlpha = engine::CLinearCounter();
    // canMove false also means not started yet: Action and ActionSkip use it to tell which
    // elements still need StartElement.
    canMove = canDraw = false;
    move = kMrSubNone;
}

// Starts the motions from params: [0] is the time of the fade and slide, [1] the time of the
// count, [2] and [3] the offset the slide begins at. Kind 0 fades out and leaves drawFlags as they
// were, so the parts that were visible are the ones that fade; another kind fades in and becomes
// the drawFlags.
void CWork_MissionResultSub::StartRoutine(std::int32_t kind) {
    done = 0;
    const auto x = static_cast<float>(params[2]), y = static_cast<float>(params[3]);
    if (kind == 0) {
        pictureAlpha.Start(params[0], 255, 0);
        figureAlpha.Start(params[0], 255, 0);
    } else {
        pictureAlpha.Start(params[0], 0, 255);
        figureAlpha.Start(params[0], 0, 255);
        drawFlags = kind;
    }
    // The offsets run to 0, so the table's rectangle is the resting place. With params[2] = -40
    // the picture begins 40 pixels to the left of it.
    moveX.StartMs(params[0], x, 0.0f, -1);
    moveY.StartMs(params[0], y, 0.0f, -1);
    // A fade-out does not restart the count, so the figure keeps its final value while it fades.
    if (kind == kMrFigureA || kind == kMrFigureB)
        countUp.StartMs(params[1], 0.0f, static_cast<float>(figure), 0);
    canMove = canDraw = true;
    move = kMrSubMotion;
}

// Leaves done and move as they are; the next Move notices that nothing runs and marks the element
// done.
void CWork_MissionResultSub::FinishMotions() {
    moveX.Finish();
    moveY.Finish();
    countUp.Finish();
    pictureAlpha.Finish();
    figureAlpha.Finish();
}

void CWork_MissionResultSub::Move(std::uint32_t elapsed, bool fastForward) {
    // Uses up this call just to start the fade; the elapsed time is applied from the next call on.
    if (move == kMrSubFadeOutStart) {
        StartRoutine(0);
        return;
    }
    if (move != kMrSubMotion)
        return;
    if (fastForward)
        FinishMotions();
    // Capped before the conversion, since a larger unsigned value would become a negative step.
    const auto steps = static_cast<int>(std::min<std::uint32_t>(elapsed, 0x7FFFFFFF));
    // Joined with | and not ||, because all five must advance on each call. With || the first one
    // still running would keep the rest from being updated.
    const int running = moveX.UpdateMs(elapsed) | moveY.UpdateMs(elapsed) |
                        countUp.UpdateMs(elapsed) | pictureAlpha.Step(steps) |
                        figureAlpha.Step(steps);
    if (running == 0) {
        done = 1;
        move = kMrSubIdle;
    }
}

std::int32_t CWork_MissionResultSub::ShownFigure() const {
    return MissionCountUpShown(countUp.GetValue(), figure, !countUp.IsRunning());
}

HRESULT CWork_MissionResultSub::Draw() const {
    if (drawer == nullptr)
        return E_FAIL;
    // The conversion cuts toward zero, so 3.9 gives 3 and -3.9 gives -3.
    const auto x = static_cast<std::int32_t>(moveX.GetValue());
    const auto y = static_cast<std::int32_t>(moveY.GetValue());
    // Clamped before narrowing to a byte, where 256 would wrap to 0 and make the picture vanish.
    const auto a = static_cast<std::uint8_t>(std::clamp(pictureAlpha.GetValue(), 0, 255));
    const auto b = static_cast<std::uint8_t>(std::clamp(figureAlpha.GetValue(), 0, 255));
    HRESULT hr = S_OK;
    if (additive != 0)
        drawer->SetAdditiveBlendStates();
    if ((drawFlags & 1) != 0 && destRect != nullptr && srcRect != nullptr) {
        drawer->SetQuadAlphaAll(a);
        const gpu::Rect src = ToRect(*srcRect);
        hr = drawer->DrawQuadRect(ToRect(*destRect, x, y), texture, &src, 1, 1, 0);
    }
    // Additive blending applies to the picture alone. It is undone here even when the picture
    // failed to draw, so that the digits and the next element get normal blending.
    if (additive != 0)
        drawer->SetAlphaBlendStates();
    // Figures are placed at figureX and figureY without the slide offset: they fade and count in
    // place while the picture moves.
    if (Succeeded(hr) && (drawFlags & 6) != 0) {
        const std::int32_t style = (drawFlags & 2) != 0 ? 0 : 1;
        drawer->SetQuadAlphaAll(b);
        // A negative value would give negative remainders and so no valid digit cell.
        std::int32_t v = std::max(ShownFigure(), 0);
        std::int32_t px = figureX;
        // Draws the lowest digit first and walks left from figureX, which is the right edge of the
        // number. For 305 it draws 5, 0 and 3 at one, two and three advances to the left. Testing
        // at the end lets a value of 0 still draw one digit.
        do {
            px -= mr::kDigitAdvance;
            const gpu::Rect cell = ToRect(MissionDigitCell(style, v % 10));
            hr = drawer->BuildAndDrawQuad(static_cast<float>(px), static_cast<float>(figureY),
                                          digitTexture, &cell, 1, 1, 0);
            v /= 10;
        } while (v > 0 && Succeeded(hr));
    }
    if (Succeeded(hr) && (drawFlags & 8) != 0) {
        drawer->SetQuadAlphaAll(b);
        // The clamp keeps the letter lookup within its four entries whatever rank was stored.
        const gpu::Rect letter = ToRect(MissionRankLetter(std::clamp(figure, 0, 3)));
        hr = drawer->BuildAndDrawQuad(static_cast<float>(figureX), static_cast<float>(figureY),
                                      texture, &letter, 1, 1, 0);
    }
    if (Failed(hr))
        lib::Report(hr, SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - CWork_MissionResultSub::DrawTexture() に失敗"),
                    "TDrMissionResult_Work_Main");
    return hr;
}

// --- the screen ---

CWork_MissionResult::~CWork_MissionResult() {
    Release();
}

void CWork_MissionResult::Release() {
    // The jingle is told to stop first, then the voices and textures are let go.
    StopSingle();
    for (lib::COVlist& list : soundLists)
        list.Clear();
    (void)textures.ReleaseAll();
}

// Collects the figures and resets the elements. It must run before LoadTexture, which picks two
// pictures by mvp, and before the timeline, which reads values. An MVP who cannot be found is no
// failure here: mvp becomes 0 and the result is still S_OK.
HRESULT CWork_MissionResult::Init(std::int32_t forcedRank, const char* mvpName, std::int32_t jingle,
                                  std::int32_t restore) {
    static constexpr const char* kWhere = "CWork_MissionResult::Init";
    skipping = 0;
    const CSLGCtrl& ctrl = SLGCtrl();
    // Indexed by element number, the same index as elements. The entries set below are the
    // elements that show a figure; the others stay 0.
    values.fill(0);
    values[3] = std::max(ctrl.placesTakenCount, 0);
    values[5] = std::max(ctrl.manaGainedTotal, 0);
    values[7] = ctrl.statCounterE;
    int turns = 0, total = 0;
    ctrl.GetTurnCounts(&turns, &total);
    values[9] = turns;
    std::int32_t rank = 0;
    if (const HRESULT hr =
            GetRunk(ctrl.missionID, static_cast<std::uint32_t>(turns), forcedRank, &rank);
        Failed(hr)) {
        lib::Report(hr, SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - CWork_MissionResult::GetRunk() に失敗"), kWhere);
        return hr;
    }
    values[11] = rank;
    playJingle = jingle;
    restoreBgm = restore;
    mvp = GetCalcMVPCharaID(mvpName);
    if (mvp > 0) {
        CSLGCharacter* found = nullptr;
        // Takes the first player character whose story index matches; found stays null when the
        // list ends without one.
        for (CSLGCharacter* c = SLGUnitCtrl().GetFirstPlayerCharacter(); c != nullptr;
             c = c->listNext)
            if (c->GetStoryIndex() == mvp) {
                found = c;
                break;
            }
        if (found != nullptr) {
            const SMissionCounters& k = found->MissionCounters();
            values[13] = k.damageDealt;
            values[15] = k.damageBlocked;
            values[17] = k.enemiesDefeated;
        } else {
            // Zero tells TMakeMissionResult to end the screen without showing it.
            mvp = 0;
            lib::Report(SRCLOC, ReportLevel::Error,
                        text::Cp932("%s - 指定された MVP キャラクタ \"%s\" はアウトサイドです。"),
                        kWhere, mvpName != nullptr ? mvpName : "");
        }
    }
    clock = 0;
    // The elements keep pointers to this object's drawer and sound lists, so the work must stay at
    // its address while they are in use.
    for (std::int32_t e = 0; e < kMissionResultElements; ++e)
        elements[e].Reset(MissionResultElement(e).additive, &drawer, soundLists.data());
    return S_OK;
}

// Fills the texture slots and loads them, through LoadTextureAS when queued and directly
// otherwise. TMvMissionResult_WaitLoad asks for completion in both cases.
HRESULT CWork_MissionResult::LoadTexture(bool queued) {
    static constexpr const char* kWhere = "CWork_MissionResult::LoadTexture";
    if (const HRESULT hr = textures.Startup(mr::kTextureCount); Failed(hr)) {
        lib::Report(hr, SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - CTalveniaTextureList::Startup( %d ) に失敗"), kWhere,
                    mr::kTextureCount);
        return hr;
    }
    const SMvpPictures mvpPictures = MvpPictureTable(mvp);
    // A negative entry means there is no picture for this character, so it stops before a bad
    // number reaches the texture list.
    if (mvpPictures.portrait < 0 || mvpPictures.name < 0) {
        lib::Report(
            SRCLOC, ReportLevel::Error,
            text::Cp932("%s - MVP がプレイヤーキャラクタ以外のキャラクターです。[nameID = %d]"),
            kWhere, mvp);
        return E_FAIL;
    }
    // The position here is the slot number that the element table and kDigitTexture refer to.
    // Slots 3 and 4 change with the MVP, the first three are fixed.
    const std::int32_t pictures[mr::kTextureCount] = {0, 1, 2, mvpPictures.portrait,
                                                      mvpPictures.name};
    for (std::int32_t i = 0; i < mr::kTextureCount; ++i) {
        if (const HRESULT hr = textures.SetTextureParam(static_cast<std::uint32_t>(i), pictures[i],
                                                        mr::kTextureNames[i]);
            Failed(hr)) {
            lib::Report(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - CTalveniaTextureList::SetTextureParam( %d, %d, %s ) に失敗"),
                kWhere, i, pictures[i], mr::kTextureNames[i]);
            return hr;
        }
    }
    const HRESULT hr = queued ? textures.LoadTextureAS(mr::kArchive, mr::kContainer)
                              : textures.LoadTexture(mr::kArchive, mr::kContainer, 0);
    if (Failed(hr))
        lib::Report(hr, SRCLOC, ReportLevel::Error, "%s - %s", kWhere, mr::kContainer);
    return hr;
}

HRESULT CWork_MissionResult::LoadSE() {
    // Without sound output the lists stay empty and this counts as success; PlayListSe tests the
    // same flag before it touches them.
    if (!engine::SoundOutputAvailable)
        return S_OK;
    for (std::size_t k = 0; k < soundLists.size(); ++k) {
        if (const HRESULT hr = LoadListSound(&soundLists[k], kListVoices, kListSounds[k].name);
            Failed(hr)) {
            lib::Report(hr, SRCLOC, ReportLevel::Error,
                        text::Cp932("%s - SLGLoadSLGSE( 0x%08x, %d, %d ) に失敗"),
                        "CWork_MissionResult::LoadSE",
                        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&soundLists[k])),
                        kListVoices, kListSounds[k].member);
            return hr;
        }
    }
    return S_OK;
}

void CWork_MissionResult::PlayListSe(std::int32_t k) {
    // An index outside the lists is ignored without a report.
    if (!engine::g_SystemInf.IsPlaySe() || k < 0 ||
        k >= static_cast<std::int32_t>(soundLists.size()))
        return;
    // Counted even when there is no sound output, so the count tells what was requested, not what
    // was heard.
    ++sePlays[static_cast<std::size_t>(k)];
    if (engine::SoundOutputAvailable)
        (void)soundLists[static_cast<std::size_t>(k)].PlayNext(
            engine::VolumeToAttenuation(EffectVolume()), false);
}

// Copies table row, step and figure into the element and sets it going. late does not shorten the
// motions; it just appears in the error report.
HRESULT CWork_MissionResult::StartElement(std::int32_t step, std::int32_t late) {
    const SMrStep& s = MissionResultStep(step);
    const SMrElement& row = MissionResultElement(s.element);
    CWork_MissionResultSub& sub = elements[static_cast<std::size_t>(s.element)];
    sub.texture = textures.GetTexture(static_cast<std::uint32_t>(row.texture));
    // The element keeps addresses of the row's rectangles, which Draw reads in later frames, so
    // the table must stay in memory.
    sub.destRect = &row.dest;
    sub.srcRect = &row.src;
    sub.digitTexture = textures.GetTexture(mr::kDigitTexture);
    sub.figureX = row.figureX;
    sub.figureY = row.figureY;
    sub.figure = values[static_cast<std::size_t>(s.element)];
    std::copy(std::begin(s.params), std::end(s.params), std::begin(sub.params));
    sub.canMove = true;
    // A skip starts many elements in one go, and their sounds would all play together; ActionSkip
    // plays a single one instead. A negative number means the element has no sound.
    if (skipping == 0 && row.sound >= 0)
        PlayListSe(row.sound);
    // Kind 0 has to be refused too, since StartRoutine would take it for a fade-out.
    if (s.kind != kMrPicture && s.kind != kMrFigureA && s.kind != kMrFigureB && s.kind != kMrRank)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s - TaskStartUP( %d, %d )",
                             "CWork_MissionResult::StartElement", s.element, late);
    sub.StartRoutine(s.kind);
    return S_OK;
}

// Advances the clock, then moves the elements already started and starts those whose time has
// come. An element started in this call gets its first Move in the next one.
HRESULT CWork_MissionResult::Action(std::uint32_t elapsed) {
    // The cap keeps a huge frame time from turning negative and setting the clock back.
    clock += static_cast<std::int32_t>(std::min<std::uint32_t>(elapsed, 0x7FFFFFFF));
    const bool fast = FastForwardHeld();
    for (std::int32_t i = 0; i < kMissionResultElements; ++i) {
        const SMrStep& s = MissionResultStep(i);
        // The loop counts timeline steps; s.element names the slot a step belongs to, so the two
        // numbers need not agree.
        CWork_MissionResultSub& sub = elements[static_cast<std::size_t>(s.element)];
        if (sub.canMove) {
            sub.Move(elapsed, fast);
        } else if (clock > s.start) {
            if (const HRESULT hr = StartElement(i, clock - s.start); Failed(hr)) {
                lib::Report(hr, SRCLOC, ReportLevel::Error,
                            text::Cp932("%s - TaskStartUP( %d, %d ) に失敗"),
                            "CWork_MissionResult::Action", s.element, clock - s.start);
                return hr;
            }
        }
    }
    return S_OK;
}

// Jumps to the finished board: starts what has not begun, ends every motion and silences the
// jingle. It sets no done flags itself; the Action that TimelineFrame calls next does that through
// Move.
HRESULT CWork_MissionResult::ActionSkip() {
    skipping = 1;
    for (std::int32_t i = 0; i < kMissionResultElements; ++i) {
        const SMrStep& s = MissionResultStep(i);
        if (elements[static_cast<std::size_t>(s.element)].canMove)
            continue;
        // The difference is negative for an element that is not due yet, for example clock 300 and
        // start 800 give -500. It is used for the report alone.
        if (const HRESULT hr = StartElement(i, clock - s.start); Failed(hr)) {
            lib::Report(hr, SRCLOC, ReportLevel::Error,
                        text::Cp932("%s - TaskStartUP( %d, %d ) に失敗"),
                        "CWork_MissionResult::ActionSkip", s.element, clock - s.start);
            return hr;
        }
    }
    // Comes after the loop so that the elements just started are finished as well.
    for (CWork_MissionResultSub& sub : elements)
        sub.FinishMotions();
    PlayListSe(kSkipList);
    StopSingle();
    return S_OK;
}

bool CWork_MissionResult::AllDone() const {
    return std::all_of(elements.begin(), elements.end(),
                       [](const CWork_MissionResultSub& e) { return e.done != 0; });
}

// Asks for the fade without starting it. done is still 1 from the entrance; the first Action
// afterwards calls StartRoutine(0), which clears it before AllDone is tested. This works because
// each element has canMove set once AllDone has been true.
void CWork_MissionResult::StartFadeOut() {
    for (CWork_MissionResultSub& sub : elements) {
        sub.params[0] = kFadeOutMs;
        // Zero offsets keep the pictures in place while they fade.
        sub.params[1] = sub.params[2] = sub.params[3] = 0;
        sub.move = kMrSubFadeOutStart;
    }
}

HRESULT CWork_MissionResult::StopBGM() {
    // Must come before the stop, since afterwards it could no longer be seen which music was
    // playing.
    for (std::int32_t n = 1; n <= kLastBgm; ++n)
        bgmWasPlaying[static_cast<std::size_t>(n)] =
            engine::GetSoundState(n, engine::kSoundBgm) == 2;
    if (const HRESULT hr = engine::BgmControl(0, 0, false, kBgmFadeMs, kFullVolume); Failed(hr)) {
        lib::Report(hr, SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - ＢＧＭを停止することが出来ませんでした。"),
                    "CWork_MissionResult::StopBGM");
        return hr;
    }
    // Set only after a successful stop; RestertBGM takes it as proof that bgmWasPlaying has been
    // filled in.
    bgmStopped = 1;
    return S_OK;
}

// With restoreBgm set, it plays the numbers StopBGM recorded and stops the others; if 12 was the
// one playing, 12 is played and the other 71 are stopped. With restoreBgm 0 it stops all 72,
// whether or not StopBGM ran. Fast forward makes the change without a fade.
HRESULT CWork_MissionResult::RestertBGM(bool fast) {
    static constexpr const char* kWhere = "CWork_MissionResult::RestertBGM";
    const std::uint32_t fade = fast ? 0 : kBgmFadeMs;
    // The music was left running because fast forward was held at the start, so there is nothing
    // to bring back.
    if (restoreBgm != 0 && bgmStopped == 0)
        return S_OK;
    for (std::int32_t n = 1; n <= kLastBgm; ++n) {
        const bool play = restoreBgm != 0 && bgmWasPlaying[static_cast<std::size_t>(n)];
        const HRESULT hr = play ? engine::BgmControl(1, n, true, fade, kFullVolume)
                                : engine::BgmControl(0, n, false, fade, kFullVolume);
        if (Failed(hr)) {
            lib::Report(hr, SRCLOC, ReportLevel::Error, "%s",
                        (std::string(kWhere) +
                         (play ? text::Cp932(" - ＢＧＭを再生することが出来ませんでした。")
                               : text::Cp932(" - ＢＧＭを停止することが出来ませんでした。")))
                            .c_str());
            return hr;
        }
    }
    return S_OK;
}

void CWork_MissionResult::PlaySingle() {
    if (playJingle == 0)
        return;
    // Counted before the call and regardless of its result, so StopSingle knows that a start was
    // attempted.
    ++jinglePlays;
    (void)engine::SeControl(1, kJingle, false, 0, EffectVolume());
}

// Does nothing unless PlaySingle ran with the jingle wanted. The count is not reset, so after a
// skip, Release sends the stop once more.
void CWork_MissionResult::StopSingle() {
    if (playJingle != 0 && jinglePlays > 0)
        (void)engine::SeControl(0, kJingle, false, 0, kFullVolume);
}

HRESULT CWork_MissionResult::DrawAction() {
    // Elements are drawn in index order, so a later one covers an earlier one. Those not started
    // have canDraw false and are passed over; the first failure ends the drawing.
    for (const CWork_MissionResultSub& sub : elements)
        if (sub.canDraw)
            if (const HRESULT hr = sub.Draw(); Failed(hr))
                return hr;
    return S_OK;
}

// --- the move and draw functions ---

TaskResult TMvMissionResult_WaitLoad(CTaskInfo* node) {
    static constexpr const char* kName = "TMvMissionResult_WaitLoad";
    return RunStep(node, SRCLOC, [&](CWork_MissionResult& w) {
        HRESULT error = S_OK;
        const bool finished = w.textures.IsLoadingFinished(&error);
        // An error is checked before completion, so a failed load ends the task instead of being
        // waited for.
        if (Failed(error))
            return FatalCall(SRCLOC, error, kName,
                             text::Cp932("テクスチャのロード中にエラーが発生しました。"));
        if (!finished)
            return S_OK;
        // Done once, after loading and before the first draw; only then does the task move on.
        if (const HRESULT hr = w.textures.UpdateAll(); Failed(hr))
            return FatalCall(SRCLOC, hr, kName, text::Cp932("UpdateTexture() に失敗しました。"));
        node->SetMoveFunc(&TMvMissionResult_Init, nullptr);
        return S_OK;
    });
}

TaskResult TMvMissionResult_Init(CTaskInfo* node) {
    static constexpr const char* kName = "TMvMissionResult_Init";
    return RunStep(node, SRCLOC, [&](CWork_MissionResult& w) {
        // Under fast forward the music keeps playing and no jingle starts. bgmStopped then stays
        // 0, which RestertBGM relies on.
        if (!FastForwardHeld()) {
            if (const HRESULT hr = w.StopBGM(); Failed(hr))
                return FatalCall(SRCLOC, hr, kName,
                                 text::Cp932("CWork_MissionResult::StopBGM() に失敗"));
            w.PlaySingle();
        }
        // Until now the node had NullDraw and its drawing disabled, so nothing could be drawn with
        // textures that were not ready.
        node->SetDrawFunc(&TDrMissionResult_Main, nullptr);
        engine::EnableTask(node);
        node->SetMoveFunc(&TMvMissionResult_Main, nullptr);
        return S_OK;
    });
}

TaskResult TMvMissionResult_Main(CTaskInfo* node) {
    static constexpr const char* kName = "TMvMissionResult_Main";
    return RunStep(node, SRCLOC, [&](CWork_MissionResult& w) {
        if (const HRESULT hr = TimelineFrame(w, kName); Failed(hr))
            return hr;
        // Tested after the timeline has moved, so a skip can lead to the wait within the same
        // frame.
        if (w.AllDone()) {
            w.waitCounter.Start(kBoardWaitMs, 0, kBoardWaitMs);
            node->SetMoveFunc(&TMvMissionResult_Main010, nullptr);
        }
        return S_OK;
    });
}

TaskResult TMvMissionResult_Main010(CTaskInfo* node) {
    static constexpr const char* kName = "TMvMissionResult_Main010";
    return RunStep(node, SRCLOC, [&](CWork_MissionResult& w) {
        // The plain frame time is enough here, since fast forward ends the wait outright. The cap
        // keeps the step from going negative.
        const int ms = static_cast<int>(std::min<std::uint32_t>(FrameMs(), 0x7FFFFFFF));
        const bool waiting = w.waitCounter.Step(ms) != 0;
        const bool fast = FastForwardHeld();
        const lib::CInputPlus& in = lib::GlobalInput();
        // The wait ends after 10 seconds, on a decide or cancel key, or as soon as fast forward is
        // held.
        if (waiting && in.KeyTriggered(kDecide | kCancel) == 0 && !fast)
            return S_OK;
        // The board's fade and the change of music begin in the same frame.
        w.StartFadeOut();
        if (const HRESULT hr = w.RestertBGM(fast); Failed(hr))
            return FatalCall(SRCLOC, hr, kName,
                             text::Cp932("CWork_MissionResult::RestertBGM() に失敗"));
        node->SetMoveFunc(&TMvMissionResult_Main020, nullptr);
        return S_OK;
    });
}

TaskResult TMvMissionResult_Main020(CTaskInfo* node) {
    static constexpr const char* kName = "TMvMissionResult_Main020";
    return RunStep(node, SRCLOC, [&](CWork_MissionResult& w) {
        // The shared frame keeps skip and fast forward working during the fade-out as well.
        if (const HRESULT hr = TimelineFrame(w, kName); Failed(hr))
            return hr;
        if (w.AllDone())
            node->SetMoveFunc(&TMvMissionResult_End, nullptr);
        return S_OK;
    });
}

TaskResult TMvMissionResult_End(CTaskInfo* node) {
    // Drawing is turned off first, so that no draw reaches the work once it has been freed.
    engine::DisableTaskDraw(node);
    engine::FinishTask(node);  // the release callback frees the work now
    return TaskResult::Continue;
}

TaskResult TDrMissionResult_Main(CTaskInfo* node) {
    static constexpr const char* kName = "TDrMissionResult_Main";
    CWork_MissionResult* w = WorkOf(node);
    // A missing work is not treated as an error here, unlike in the move functions; the frame is
    // simply not drawn.
    if (w == nullptr)
        return TaskResult::Continue;
    gpu::Device* device = engine::g_Graphics.GetDevicePointer();
    HRESULT hr = w->drawer.Init(device);
    // Full white leaves the textures' own colours unchanged.
    w->drawer.SetQuadDiffuseAll(0xFFFFFFFFu);
    if (Succeeded(hr))
        hr = engine::g_Graphics.BeginScene();
    // The scene was not opened on this path, so it is left without EndScene; the drawer is still
    // cleared.
    if (Failed(hr)) {
        w->drawer.Clear();
        (void)FatalCall(SRCLOC, hr, kName, "BeginScene");
        return TaskResult::Error;
    }
    // A failure here skips the drawing but does not return, because the open scene still has to be
    // closed below.
    if (const HRESULT f = engine::SLGSetLinerFiler(device, true, false); Failed(f))
        hr = FatalCall(SRCLOC, f, kName, text::Cp932("SLGSetLinerFiler() に失敗"));
    if (Succeeded(hr)) {
        hr = w->DrawAction();
        if (Failed(hr))
            (void)FatalCall(SRCLOC, hr, kName,
                            text::Cp932("CWork_MissionResult::DrawAction に失敗"));
    }
    w->drawer.Clear();
    // Runs whether or not the drawing succeeded, so each BeginScene gets its EndScene. Its own
    // failure is reported only if the drawing was fine, so the first error is the one that counts.
    const HRESULT ended = engine::g_Graphics.EndScene();
    if (Failed(hr))
        return TaskResult::Error;
    if (Failed(ended)) {
        (void)FatalCall(SRCLOC, ended, kName, "EndScene");
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

// --- creation ---

HRESULT TMakeMissionResult(CTaskInfo* parent, CTaskInfo** slot, std::int32_t jingle,
                           std::int32_t restore, std::int32_t forcedRank, const char* mvpName,
                           std::int32_t* mvp) {
    // Builds the task and prepares its work in a fixed order: Init, then the textures that depend
    // on the MVP, then the sounds. The screen itself begins later, when the move function finds
    // the textures ready.
    static constexpr const char* kName = "TMakeMissionResult";
    if (parent == nullptr || slot == nullptr) {
        lib::Report(SRCLOC, ReportLevel::Error, text::Cp932("%s - 引数が不正 "), kName);
        return E_INVALIDARG;
    }
    CTaskInfo* node = *slot;
    // A task still alive in the slot is used again and its work initialised anew; otherwise a
    // fresh one is made.
    if (node == nullptr || !engine::IsTaskAlive(node)) {
        node = engine::CreateTask(slot, "");
        engine::CTaskWorkAlloc<CWork_MissionResult> alloc;
        auto* made = node != nullptr ? dynamic_cast<CWork_MissionResult*>(engine::AttachWork(
                                           node, &engine::ReleaseWorkCallback, alloc))
                                     : nullptr;
        if (node == nullptr || made == nullptr) {
            lib::Report(SRCLOC, ReportLevel::Error, "error");
            // A half-built node is released and the slot emptied, so the caller is not left
            // holding a dead pointer.
            engine::ReleaseTask(node, SRCLOC);
            if (slot != nullptr)
                *slot = nullptr;
            return E_FAIL;
        }
        node->SetMovePriority(kPriority);
        node->SetMoveFunc(&TMvMissionResult_WaitLoad, nullptr);
        node->SetDrawPriority(kPriority);
        node->SetDrawFunc(&engine::NullDraw, nullptr);
        engine::EnableTask(node);
        // Keeps the screen hidden while it loads; TMvMissionResult_Init enables it again.
        engine::DisableTaskDraw(node);
        engine::LinkTask(parent, node);
    }
    CWork_MissionResult* work = WorkOf(node);
    if (work == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    // A failure ends the screen so that no waiting script is held by it.
    const auto fail = [&](HRESULT hr, const char* what) {
        lib::Report(hr, SRCLOC, ReportLevel::Error, "%s - %s", kName, what);
        (void)FatalHr(SRCLOC, hr, nullptr);
        engine::EndTask(node);
        return hr;
    };
    if (const HRESULT hr = work->Init(forcedRank, mvpName, jingle, restore); Failed(hr))
        return fail(hr, text::Cp932("CWork_MissionResult::Init() に失敗"));
    // Written before the test below, so the caller also learns of a 0.
    if (mvp != nullptr)
        *mvp = work->mvp;
    // With no MVP there is no board to show. The task goes straight to its end function and this
    // counts as success; no music has been stopped yet, so none needs restoring.
    if (work->mvp == 0) {
        node->SetMoveFunc(&TMvMissionResult_End, nullptr);
        return S_OK;
    }
    if (const HRESULT hr = work->LoadTexture(false); Failed(hr))
        return fail(hr, text::Cp932("CWork_MissionResult::LoadTexture() に失敗"));
    if (const HRESULT hr = work->LoadSE(); Failed(hr))
        return fail(hr, text::Cp932("CWork_MissionResult::LoadSE() に失敗"));
    return S_OK;
}

}  // namespace talvenia::game::slg

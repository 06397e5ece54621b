/*
 * Runs the screen as a state machine: Move calls the method held in state_, and a state that has
 * to wait returns S_OK and is called again. Loading, building, the header reveal and the window
 * slide lead to StateIdle, the one state that reads input. There ReadInput settles mode_ and
 * index_ through HitTest or Navigate, and Act carries out the result. An action with a follow-up
 * raises a flag or pendingTab_, which StateIdle turns into a wait state on its next call; the wait
 * states clear their flag before going back to idle, while leaving ends in the release and the end
 * of the task.
 */
#include "game/screens/ScrSorvane.h"

#include <algorithm>
#include <tuple>

#include "engine/graphics/Graphics.h"
#include "engine/task/TaskUtility.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenTask.h"
#include "game/screens/ScreenPanelInput.h"
#include "game/screens/ScreenStatusLeft.h"
#include "game/screens/SorvaneUtility.h"
#include "game/screens/StatusValues.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "lib/timer/FrameTimer.h"
#include "platform/dialog/MessageBox.h"

namespace talvenia::game {

using engine::CTaskInfo;

namespace {

using namespace screen_keys;
// Left panel tab indices: choosing kOwnTab does nothing, kSwapTab is also refused while the
// current entry's flag is 0, and kBackTab is what StateIdle sends when ReadInput answers -2.
constexpr std::int32_t kOwnTab = 3, kSwapTab = 4, kBackTab = 5;
constexpr std::int32_t kPlateX = 40, kPlateY = 50;
// The RestX values are where the windows stop; the profile and list windows start at kStartX, the
// skill window at minus its own width.
constexpr std::int32_t kProfRestX = 539, kProfY = 52, kListRestX = 536, kListY = 255,
                       kSkillRestX = 21, kSkillY = 397, kStartX = 800;
constexpr std::uint32_t kRevealSteps = 600, kPlateMs = 800, kSlideMs = 600, kFadeMs = 600;

std::uint32_t FrameMs() {
    return lib::TheFrameTimer().GetFrameDelta();
}

}  // namespace

HRESULT CScrSorvaneWork::Move(CTaskInfo* node) {
    // StateLeaveWait sets state_ to null when the screen ends, so a later call does nothing and
    // still succeeds.
    return state_ ? (this->*state_)(node) : S_OK;
}

// --- loading and building ---

void CScrSorvaneWork::QueuePictures(CCharaInfo* chara) {
    // The names are emptied with the loader, so without a character BuildHeader finds empty names
    // and leaves the picture and plate undrawn, with no report.
    pictures_.Release();
    pictureName_.clear();
    plateName_.clear();
    if (!chara)
        return;
    pictureName_ = MakeSorvPictureName(*chara);
    plateName_ = MakeSorvNamePlateName(*chara);
    // A missing picture is left out: it shows as none.
    (void)QueueIfPresent(pictures_, kExclArchive, pictureName_);
    (void)QueueIfPresent(pictures_, kExclArchive, plateName_);
    (void)pictures_.LoadAll();
}

HRESULT CScrSorvaneWork::StateLoad(CTaskInfo*) {
    for (const std::int32_t member : {kSorvMemberParts, kSorvMemberBadges})
        if (const HRESULT hr = parts_.Add(kExclArchive, member, true); Failed(hr))
            ReportHResultError(SRCLOC, hr);  // the windows draw without it
    (void)parts_.LoadAll();
    QueuePictures(GetManager()->GetCurrentChara());
    state_ = &CScrSorvaneWork::StateWaitLoad;
    return S_OK;
}

HRESULT CScrSorvaneWork::StateWaitLoad(CTaskInfo*) {
    // The && means pictures_ is polled only in frames where parts_ has already answered nonzero.
    const bool loaded = parts_.Poll() != 0 && pictures_.Poll() != 0;
    if (!loaded || !GetManager()->IsLeftPanelReady())
        return S_OK;
    // Building waits for the left panel as well as the textures, and happens once, because state_
    // moves on in the same call.
    Build();
    state_ = &CScrSorvaneWork::StateWaitWindows;
    return S_OK;
}

void CScrSorvaneWork::Build() {
    CExclScreenManager* m = GetManager();
    // Each tuple is target, archive member, size and row: digitsA_ takes member 0 at size 16 from
    // row 0, digitsB_ member 1 at size 20 from row 2. They are filled before the Setup calls below
    // that receive their addresses.
    for (const auto& [digits, member, size, row] :
         {std::tuple{&digitsA_, 0, 16, 0}, std::tuple{&digitsB_, 1, 20, 2}}) {
        engine::SKelTextureRequest* sheet = m->FindSharedTexture(kExclArchive, member);
        // A sheet that is absent or not done leaves its digits unloaded; the build goes on.
        if (sheet && sheet->done && sheet->entry.system)
            (void)digits->LoadSize(sheet->entry.system, size, row);
    }
    BuildHeader(true);
    // Gives null for a part that did not load, and the windows are set up with that null.
    auto texture = [&](std::int32_t member) -> engine::CVTexture* {
        engine::SKelTextureRequest* r = parts_.Find(kExclArchive, member);
        return r && r->done ? r->entry.video : nullptr;
    };
    engine::CVTexture* parts = texture(kSorvMemberParts);
    prof_.Setup(parts, &digitsA_);
    // The slides run from 0 to 1 as a share of the way; StateSlideIn turns the share into a
    // position. They start here but are first stepped when the header has finished.
    profSlide_.StartMs(kSlideMs, 0.0f, 1.0f, 0);
    prof_.SetPosition(kStartX, kProfY);
    skill_.Setup(parts, texture(kSorvMemberBadges), &digitsB_);
    skillSlide_.StartMs(kSlideMs, 0.0f, 1.0f, 0);
    // Places the right edge of the window at x 0. The width is read after Setup, and StateSlideIn
    // starts from the same value, so there is no jump on the first step.
    skill_.SetPosition(-skill_.GetWidth(), kSkillY);
    list_.Setup(parts, &digitsA_);
    listSlide_.StartMs(kSlideMs, 0.0f, 1.0f, 0);
    list_.SetPosition(kStartX, kListY);
    FillWindows();
}

void CScrSorvaneWork::BuildHeader(bool reveal) {
    // The old copies go first, so if the new picture cannot be made the quad has no texture and
    // Draw passes over it instead of showing the previous character.
    engine::KelReleaseTextureEntry(&pictureEntry_);
    engine::KelReleaseTextureEntry(&plateEntry_);
    picture_.SetTexture(nullptr);
    plate_.SetTexture(nullptr);
    plateWidth_ = plateHeight_ = 0;
    // Copies one loaded picture into its own entry and gives it to the quad. The copy lives apart
    // from pictures_, so the old header can go on being drawn while QueuePictures releases and
    // refills that loader.
    auto make = [&](const std::string& name, engine::SKelTextureEntry* entry,
                    engine::CKelTLSquareRender* quad) -> bool {
        engine::SKelTextureRequest* r = pictures_.FindByName(kExclArchive, name.c_str());
        if (name.empty() || !r || !r->done || !r->entry.system ||
            Failed(engine::KelCreateVideoTextureFor(entry, r->entry.system, "UnKnown"))) {
            // One flag covers both the picture and the plate and is not cleared on a character
            // change, so there is at most one box for the life of this object. An empty name is no
            // error and stays silent.
            if (!reported_ && !name.empty()) {
                reported_ = true;  // no picture: nothing drawn, said once
                lib::ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, nullptr, "%s", "");
            }
            return false;
        }
        entry->size = r->entry.size;  // the copy keeps the picture's own size
        quad->SetTexture(entry->video);
        return true;
    };
    CCharaInfo* chara = GetManager()->GetCurrentChara();
    if (make(pictureName_, &pictureEntry_, &picture_)) {
        const std::int32_t w = PictureSide(pictureEntry_.size.width);
        const std::int32_t h = PictureSide(pictureEntry_.size.height);
        // With reveal the source height starts at 0 and StepHeader raises it to h with reveal_;
        // otherwise the full height is set at once and reveal_ is not started.
        picture_.SetSourceRect(0, 0, w, reveal ? 0 : h);
        if (reveal)
            reveal_.Start(kRevealSteps, 0, h);
    }
    const SSorvPicturePlace at = GetSorvPicturePlace(chara ? StatusBeastPictureId(*chara) : 0);
    picture_.SetPos(at.x, at.y);
    if (make(plateName_, &plateEntry_, &plate_)) {
        plateWidth_ = PictureSide(plateEntry_.size.width);
        plateHeight_ = PictureSide(plateEntry_.size.height);
        if (reveal) {
            // The plate opens from a strip of no width at its middle: for a width of 200 the
            // source runs from 100 to 100 and the quad stands at 40 + 100 = 140.
            plate_.SetSourceRect(plateWidth_ / 2, 0, plateWidth_ / 2, plateHeight_);
            plate_.SetPos(kPlateX + plateWidth_ / 2, kPlateY);
            plateMotion_.StartMs(kPlateMs, 0.0f, 1.0f, 0);
        } else {
            plate_.SetSourceRect(0, 0, plateWidth_, plateHeight_);
            plate_.SetPos(kPlateX, kPlateY);
        }
    }
}

// Reads the current character from the manager, so a new one must be selected before the call. The
// skill window is emptied because its content belongs to a list entry chosen earlier.
void CScrSorvaneWork::FillWindows() {
    CCharaInfo* chara = GetManager()->GetCurrentChara();
    prof_.SetChara(chara);
    list_.SetChara(chara);
    skill_.Clear();
}

HRESULT CScrSorvaneWork::StateWaitWindows(CTaskInfo*) {
    // SetChara may leave the windows with something still to load, so nothing is shown until all
    // three report loaded.
    if (!prof_.IsLoaded() || !list_.IsLoaded() || !skill_.IsLoaded())
        return S_OK;
    prof_.ShowFirstPage();
    SetWorkStatus(kExclWorkRunning);
    // Draw returns at once until this is set, so a half-built screen is not drawn.
    drawing_ = true;
    state_ = &CScrSorvaneWork::StateSlideIn;
    return S_OK;
}

// --- opening ---

bool CScrSorvaneWork::StepHeader(std::uint32_t ms) {
    // Gathered with |= so that the picture and the plate both advance in the same frame; a part
    // without a texture adds nothing and cannot hold the screen up.
    bool running = false;
    if (picture_.GetTexture()) {
        running |= StepScreenCounter(&reveal_, ms) != 0;
        const engine::SKelRect r = picture_.GetSourceRect();
        // Only the bottom edge of the source moves, so the picture unrolls downwards from its top.
        picture_.SetSourceRect(r.left, r.top, r.right, reveal_.GetValue());
    }
    if (plate_.GetTexture()) {
        running |= StepScreenMotion(&plateMotion_, ms) != 0;
        const std::int32_t h = plateWidth_ / 2;
        const auto open =
            static_cast<std::int32_t>(static_cast<float>(h) * plateMotion_.GetValue());
        // Source and position move together to keep the centre still. For a width of 200 at motion
        // 0.25, h is 100 and open is 25: the source is 75 to 125, the quad stands at 115, and the
        // centre stays at 140.
        plate_.SetSourceRect(h - open, 0, h + open, plateHeight_);
        plate_.SetPos(kPlateX + h - open, kPlateY);
    }
    return running;
}

HRESULT CScrSorvaneWork::StateSlideIn(CTaskInfo*) {
    const std::uint32_t ms = FrameMs();
    if (StepHeader(ms))
        return S_OK;  // the windows wait for the header
    // The |= keeps all three slides stepping; a short-circuit || would stop the later ones while
    // an earlier one still ran.
    bool running = StepScreenMotion(&profSlide_, ms) != 0;
    running |= StepScreenMotion(&skillSlide_, ms) != 0;
    running |= StepScreenMotion(&listSlide_, ms) != 0;
    // The way is 800 - 539 = 261, so at 0.5 the window stands at 800 - 130 = 670 and at 1 exactly
    // at 539.
    prof_.SetPosition(kStartX - static_cast<std::int32_t>(static_cast<float>(kStartX - kProfRestX) *
                                                          profSlide_.GetValue()),
                      kProfY);
    const std::int32_t w = skill_.GetWidth();
    // Comes in from the left: with a width of 300 the way is 321, giving -300 at 0, -140 at 0.5
    // and the rest position 21 at 1.
    skill_.SetPosition(
        static_cast<std::int32_t>(static_cast<float>(w + kSkillRestX) * skillSlide_.GetValue()) - w,
        kSkillY);
    list_.SetPosition(kStartX - static_cast<std::int32_t>(static_cast<float>(kStartX - kListRestX) *
                                                          listSlide_.GetValue()),
                      kListY);
    // Tested after the positions are set, so the windows stand at their final place before input
    // is accepted.
    if (!running)
        state_ = &CScrSorvaneWork::StateIdle;
    return S_OK;
}

// --- the main state ---

HRESULT CScrSorvaneWork::StateIdle(CTaskInfo*) {
    // The order sets the priority, with leaving first. While any of these is raised no input is
    // read, so a second action cannot start on top of an unfinished one.
    if (pendingTab_ >= 0)
        state_ = &CScrSorvaneWork::StateLeave;
    else if (charaChange_)
        state_ = &CScrSorvaneWork::StateCharaWait;
    else if (listPage_)
        state_ = &CScrSorvaneWork::StateListPageWait;
    else if (skillShow_)
        state_ = &CScrSorvaneWork::StateSkillWait;
    else if (profPage_)
        state_ = &CScrSorvaneWork::StateProfPageWait;
    else {
        bool decided = false;
        // An answer of 0 or more is the item to act on and -2 asks for the back tab; any other
        // negative value means nothing to do. The back request passes sound as false, so Act
        // requests no accept sound for it.
        const std::int32_t index = ReadInput(&decided);
        if (index == -2)
            Act(kBackTab, true, false);
        else if (index >= 0)
            Act(index, decided, true);
    }
    return S_OK;
}

std::int32_t CScrSorvaneWork::ReadInput(bool* decided) {
    // The two callbacks do this screen's part: HitTest for the pointer and Navigate for the keys.
    // Both write mode_ and index_ directly and report a decision through d.
    return ReadPanelFocus(
        &tracker_, &mode_, &index_, kFocusTabs, decided, [this](bool* d) { return HitTest(d); },
        [this](std::uint32_t keys, bool* d) { Navigate(keys, d); });
}

bool CScrSorvaneWork::HitTest(bool* decided) {
    CExclScreenManager* m = GetManager();
    const bool click = lib::GlobalInput().TestButtonMask(kLeftClick) != 0;
    // The hover marks are cleared before testing; Act sets the mark again for the icon or tab that
    // is hit.
    m->HoverLeftPanelIcon(-1);
    m->HoverLeftPanelTab(-1);
    // Indexed by PanelHit, so its order must follow the values of that enum.
    static constexpr std::int32_t kModeOfHit[] = {-1, kFocusIcons, kFocusScrollArrows, kFocusTabs};
    std::int32_t hit = -1;
    // The first hit wins: left panel, list lines, list arrows, profile arrows. If none is hit,
    // mode_ and index_ keep their values, so the key focus is not lost.
    if (const PanelHit kind = HitLeftPanel(m, &hit); kind != kPanelHitNone) {
        mode_ = kModeOfHit[kind];
        index_ = hit;
        *decided = click;
        return true;
    }
    for (std::int32_t line = 0; line < CSorvListWindow::kLines; ++line)
        if (list_.IsEntryHit(line)) {
            mode_ = kFocusList;
            index_ = line;
            *decided = click;
            return true;
        }
    // Pages count from 1. On page 3 of 3 the forward arrow still takes the focus when pointed at,
    // but a click on it is not a decision, so TurnPage is not called past the end.
    const std::int32_t p = list_.GetPage(), pages = list_.GetPageCount();
    if (pages > 1) {
        list_.ResetArrows();
        for (const std::int32_t arrow : {SSorvPager::kForward, SSorvPager::kBack})
            if (list_.IsArrowHit(arrow)) {
                mode_ = kFocusListArrows;
                index_ = arrow;
                *decided = click && (arrow == SSorvPager::kForward ? p < pages : p > 1);
                return true;
            }
    }
    prof_.ResetArrows();
    const std::int32_t q = prof_.GetPage(), profPages = prof_.GetPageCount();
    for (const std::int32_t arrow : {SSorvPager::kBack, SSorvPager::kForward})
        if (profPages > 1 && prof_.IsArrowHit(arrow)) {
            mode_ = kFocusProfArrows;
            index_ = arrow;
            *decided = click && (arrow == SSorvPager::kForward ? q < profPages : q > 1);
            return true;
        }
    return false;
}

// Moves the focus between areas or reports a decision. Each area is an else-if chain, so of
// several keys held together only the first match counts.
void CScrSorvaneWork::Navigate(std::uint32_t keys, bool* decided) {
    CExclScreenManager* m = GetManager();
    const std::int32_t e = list_.CountEntries(), p = list_.GetPage(), pages = list_.GetPageCount();
    const std::int32_t q = prof_.GetPage(), profPages = prof_.GetPageCount();
    const SPanelKeys panelKeys{(keys & kLeft) != 0, (keys & kRight) != 0, (keys & kUp) != 0,
                               (keys & kDown) != 0, (keys & kDecide) != 0};
    switch (mode_) {
        case kFocusIcons:
            if (keys & (kRight | kLeft)) {
                // A true result means the focus ran off the icons onto a scroll arrow, and index_
                // already holds 0 for left or 1 for right.
                if (StepIconFocus(m, &index_, (keys & kRight) != 0))
                    mode_ = kFocusScrollArrows;
            } else if (keys & kDecide) {
                // Keeps a stale index inside the icons: 7 with 5 characters becomes 4, and with no
                // characters it becomes 0.
                index_ = std::clamp(index_, 0, std::max(m->GetCharaCount() - 1, 0));
                *decided = true;
            } else if (keys & kUp) {
                if (e > 0) {
                    mode_ = kFocusList;
                    index_ = e - 1;
                } else if (profPages > 1) {
                    mode_ = kFocusProfArrows;
                    index_ = 0;
                }
            } else if (keys & kDown) {
                m->HoverLeftPanelIcon(-1);
                mode_ = kFocusTabs;
                index_ = 0;
            }
            return;
        case kFocusTabs:
            if (StepTabFocus(m, &index_, panelKeys, decided) == kPanelKeyToIcons)
                mode_ = kFocusIcons;
            return;
        case kFocusList:
            // The key moves the focus to the arrow and decides in one go, so a single press turns
            // the page. StateListPageWait afterwards puts the focus back on the first line.
            if ((keys & kRight) && pages > 1 && p < pages) {
                mode_ = kFocusListArrows;
                index_ = SSorvPager::kForward;
                *decided = true;
            } else if ((keys & kLeft) && pages > 1 && p > 1) {
                mode_ = kFocusListArrows;
                index_ = SSorvPager::kBack;
                *decided = true;
            } else if (keys & kDecide) {
                *decided = true;
            } else if (keys & kUp) {
                if (index_ > 0) {
                    --index_;
                } else if (profPages > 1) {
                    mode_ = kFocusProfArrows;
                    index_ = 0;
                }
            } else if (keys & kDown) {
                // On the last line, or in an empty list where e - 1 is -1, the key leaves for the
                // icons.
                if (index_ < e - 1) {
                    ++index_;
                } else {
                    mode_ = kFocusIcons;
                    index_ = 0;
                    m->HoverLeftPanelIcon(-1);
                    m->HoverLeftPanelTab(-1);
                }
            }
            return;
        case kFocusListArrows:
            // On the last page the right key fails this test and nothing is decided; the focus
            // stays on the arrow it had.
            if ((keys & kRight) && p < pages) {
                index_ = SSorvPager::kForward;
                *decided = true;
            } else if ((keys & kLeft) && p > 1) {
                index_ = SSorvPager::kBack;
                *decided = true;
            } else if (keys & kUp) {
                list_.ResetArrows();
                mode_ = kFocusList;
                index_ = 0;
            }
            return;
        case kFocusProfArrows:
            if (profPages <= 1) {
                // A character change left one page: the arrows are gone.
                mode_ = kFocusIcons;
                index_ = m->GetRequestParam();
            } else if (keys & kRight) {
                index_ = SSorvPager::kForward;
                *decided = q < profPages;
            } else if (keys & kLeft) {
                index_ = SSorvPager::kBack;
                *decided = q > 1;
            } else if (keys & kDown) {
                prof_.ResetArrows();
                if (e > 1) {
                    mode_ = kFocusList;
                    index_ = 0;
                } else {
                    mode_ = kFocusIcons;
                    index_ = m->GetRequestParam();
                }
            }
            return;
        default:
            // The scroll arrows are handled here: kPanelKeyStay keeps the mode, the other results
            // hand the focus to the icons or the tabs.
            if (const PanelKeyMove move = StepScrollArrowFocus(m, &index_, panelKeys, decided);
                move != kPanelKeyStay)
                mode_ = move == kPanelKeyToIcons ? kFocusIcons : kFocusTabs;
            return;
    }
}

// The meaning of index depends on mode_, so both must come from the same ReadInput. Undecided
// calls show the hover state and go through tracker_, which sounds only when the item changes;
// decided ones do the action.
void CScrSorvaneWork::Act(std::int32_t index, bool decided, bool sound) {
    CExclScreenManager* m = GetManager();
    switch (mode_) {
        case kFocusIcons: {
            m->HoverLeftPanelIcon(index);
            if (!decided) {
                tracker_.Hover(mode_, index);
                return;
            }
            CScreenStatusLeftWork* panel = m->LeftPanel();
            CCharaInfo* c = panel ? panel->GetIconChara(index) : nullptr;
            // An empty slot, or a character whose beast has no picture, is refused before anything
            // changes, since this screen would have nothing to show.
            if (!c || StatusBeastPictureCount(*c) == 0) {
                RequestScreenSe(kScreenSeRefuse);
                return;
            }
            ChangeChara(index);
            RequestAcceptSe(sound);
            return;
        }
        case kFocusTabs: {
            m->HoverLeftPanelTab(index);
            if (!decided) {
                tracker_.Hover(mode_, index);
                return;
            }
            const bool refused = !IsPanelTabEnabled(m, index) ||
                                 (index == kSwapTab && m->GetCurrentEntry().flag == 0);
            // TakePanelTab answers -1 for this screen's own tab, a refused tab or an exit that is
            // not possible, so pendingTab_ changes only when the screen is really to be left.
            if (const std::int32_t tab = TakePanelTab(this, index, kOwnTab, refused, sound);
                tab >= 0)
                pendingTab_ = tab;
            return;
        }
        case kFocusList:
            list_.SetCursor(index);
            if (!decided) {
                tracker_.Hover(mode_, index);
                return;
            }
            // Keeps input closed until the skill window reports loaded; StateSkillWait lowers it
            // again.
            skillShow_ = true;
            skill_.Show(m->GetCurrentChara(),
                        TUtilityGetSorvSkill(m->GetCurrentChara(), list_.GetEntry(index)));
            RequestAcceptSe(sound);
            return;
        case kFocusListArrows:
            if (!decided) {
                list_.SetArrowHover(index);
                tracker_.Hover(mode_, index);
                return;
            }
            list_.SetArrowPressed(index);
            list_.TurnPage(index == SSorvPager::kForward ? 1 : -1);
            listPage_ = true;
            RequestAcceptSe(sound);
            return;
        case kFocusProfArrows:
            if (!decided) {
                prof_.SetArrowHover(index);
                tracker_.Hover(mode_, index);
                return;
            }
            prof_.SetArrowPressed(index);
            // The page turn is animated: StateProfPageWait steps the wipe and lowers this flag
            // when it ends.
            profPage_ = true;
            (void)prof_.TurnPage(index == SSorvPager::kBack ? -1 : 1);
            RequestAcceptSe(sound);
            return;
        default:
            ActOnScrollArrow(m, index, decided, sound);
            tracker_.Hover(mode_, index);
            return;
    }
}

void CScrSorvaneWork::ChangeChara(std::int32_t icon) {
    CExclScreenManager* m = GetManager();
    CScreenStatusLeftWork* panel = m->LeftPanel();
    // The panel forgets its chosen slot once open: the character tells too.
    if (icon == m->GetRequestParam() ||
        (panel && panel->GetIconChara(icon) == m->GetCurrentChara()))
        return;
    // SelectChara has to come before the next two calls, which work on the manager's current
    // character. The old picture and plate stay on screen until StateCharaRebuild replaces them.
    charaChange_ = true;
    m->SelectChara(icon);
    QueuePictures(m->GetCurrentChara());
    FillWindows();
}

// --- waiting after an action ---

HRESULT CScrSorvaneWork::StateCharaWait(CTaskInfo*) {
    if (pictures_.Poll() != 0 && GetManager()->IsLeftPanelReady())
        state_ = &CScrSorvaneWork::StateCharaRebuild;
    return S_OK;
}

HRESULT CScrSorvaneWork::StateCharaRebuild(CTaskInfo*) {
    if (!prof_.IsLoaded() || !list_.IsLoaded() || !skill_.IsLoaded())
        return S_OK;
    // BuildHeader puts the plate at its fixed place, so the present position is saved before and
    // restored after.
    const std::int32_t plateX = plate_.GetX(), plateY = plate_.GetY();
    BuildHeader(false);
    plate_.SetPos(plateX, plateY);  // the plate stays where it stands
    prof_.ShowFirstPage();
    charaChange_ = false;
    state_ = &CScrSorvaneWork::StateIdle;
    return S_OK;
}

HRESULT CScrSorvaneWork::StateListPageWait(CTaskInfo*) {
    // The page was already turned in Act. This state only ends the pressed look of the arrow, two
    // Move calls after the press, and returns the focus to the first line.
    list_.ResetArrows();
    mode_ = kFocusList;
    index_ = 0;
    listPage_ = false;
    state_ = &CScrSorvaneWork::StateIdle;
    return S_OK;
}

HRESULT CScrSorvaneWork::StateSkillWait(CTaskInfo*) {
    if (!skill_.IsLoaded())
        return S_OK;
    skillShow_ = false;
    state_ = &CScrSorvaneWork::StateIdle;
    return S_OK;
}

HRESULT CScrSorvaneWork::StateProfPageWait(CTaskInfo*) {
    if (prof_.StepWipe(FrameMs()) != 0)
        return S_OK;
    profPage_ = false;
    state_ = &CScrSorvaneWork::StateIdle;
    return S_OK;
}

// --- leaving ---

HRESULT CScrSorvaneWork::StateLeave(CTaskInfo*) {
    CExclScreenManager* m = GetManager();
    fade_.StartMs(kFadeMs, 1.0f, 0.0f, 0);
    // The mapped value replaces the tab index, and StateLeaveWait later compares this value with
    // the screen numbers.
    pendingTab_ = m->MapRequest(pendingTab_);
    // Indexed by the mapped request. The table has 7 entries, so the range test below protects it
    // only while kExclClose is no more than 6.
    static constexpr std::int32_t kPanelModes[7] = {5, 6, 6, -1, 3, 4, 3};
    // For any other value the manager gets no switch request, but the screen still fades out and
    // ends.
    if (pendingTab_ != kExclSorvane && pendingTab_ >= 0 && pendingTab_ <= kExclClose) {
        m->SetRequestStatus(kExclSwitch);
        m->SetRequestCode(pendingTab_);
        m->SetLeftPanelMode(kPanelModes[pendingTab_], 0);
    }
    state_ = &CScrSorvaneWork::StateLeaveFade;
    return S_OK;
}

void CScrSorvaneWork::SetAlpha(std::uint8_t alpha) {
    // Alpha fills the top byte over plain white: 128 gives 0x80FFFFFF, so only the opacity of the
    // pictures changes.
    const std::uint32_t colour = 0xFFFFFFu | std::uint32_t{alpha} << 24;
    picture_.SetColour(colour);
    plate_.SetColour(colour);
    prof_.SetAlpha(alpha);
    skill_.SetAlpha(alpha);
    list_.SetAlpha(alpha);
}

HRESULT CScrSorvaneWork::StateLeaveFade(CTaskInfo*) {
    const int running = StepScreenMotion(&fade_, FrameMs());
    // The clamp comes before the cast because converting a float outside the range of uint8_t is
    // undefined. A value of 0.5 gives 127.
    SetAlpha(static_cast<std::uint8_t>(std::clamp(fade_.GetValue(), 0.0f, 1.0f) * 255.0f));
    if (!running)
        state_ = &CScrSorvaneWork::StateLeaveWait;
    return S_OK;
}

HRESULT CScrSorvaneWork::StateLeaveWait(CTaskInfo* node) {
    CExclScreenManager* m = GetManager();
    const std::int32_t next = pendingTab_;
    // Party edit and close wait until the left panel is done, the other screens in the range until
    // it is ready again, and any other value does not wait.
    const bool done = next == kExclPartyEdit || next == kExclClose ? m->IsLeftPanelDone()
                      : next >= kExclStatus && next <= kExclSkillSwap && next != kExclSorvane
                          ? m->IsLeftPanelReady()
                          : true;
    if (!done)
        return S_OK;
    m->SetRequestStatus(kExclEnded);
    // drawing_ and state_ are cleared with the release, so a later Draw or Move on this object
    // does nothing. The task is ended last, once the object is in that state.
    ReleaseAll();
    SetWorkStatus(kExclWorkEnded);
    drawing_ = false;
    state_ = nullptr;
    engine::EndTask(node);
    return S_OK;
}

// --- drawing and release ---

void CScrSorvaneWork::Draw() {
    if (!drawing_)
        return;
    engine::CGraphics* g = &engine::g_Graphics;
    gpu::Device* device = g->GetDevicePointer();
    // Drawn from back to front, the name plate last and so on top. The first failure skips the
    // rest for this frame.
    HRESULT hr = picture_.GetTexture() ? picture_.Render(device) : S_OK;
    if (Succeeded(hr))
        hr = prof_.Draw(g);
    if (Succeeded(hr))
        hr = skill_.Draw(g);
    if (Succeeded(hr))
        hr = list_.Draw(g);
    if (Succeeded(hr) && plate_.GetTexture())
        hr = plate_.Render(device);
    (void)hr;  // a lost draw shows again next frame
}

// Runs when the screen ends and again from the destructor, so each release here must bear being
// called twice. The quads lose their texture pointers together with the entries that own the
// textures.
void CScrSorvaneWork::ReleaseAll() {
    engine::KelReleaseTextureEntry(&pictureEntry_);
    engine::KelReleaseTextureEntry(&plateEntry_);
    picture_.SetTexture(nullptr);
    plate_.SetTexture(nullptr);
    prof_.Release();
    list_.Release();
    skill_.Release();
    digitsA_.Release();
    digitsB_.Release();
    pictures_.Release();
    parts_.Release();
}

HRESULT TMakeSorvane(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent) {
    return MakeExclScreenTask<CScrSorvaneWork>(slot, manager, parent, excl_priority::kSorvaneMove,
                                               excl_priority::kSorvaneDraw);
}

}  // namespace talvenia::game

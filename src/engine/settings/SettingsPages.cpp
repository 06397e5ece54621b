/*
 * Runs most of the sheet's pages from tables instead of one procedure for each. A page's spec
 * lists which control shows which mirror member and which controls depend on a check box; RunPage
 * shows the bindings when the page opens and takes a control's value back when the user changes
 * it. What a table can't express goes through the spec's two hooks. Edits stay in the mirror, but
 * volumes and two play flags also go straight to the global record so that they are heard at once.
 * The page table at the end joins these procedures with those of the Keys and Characters pages.
 */
#include "engine/settings/SettingsPages.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/settings/SettingWork.h"
#include "engine/settings/SettingsSheet.h"
#include "engine/settings/SettingsTooltips.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundUtility.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using dialog::BST_CHECKED;
using dialog::BST_UNCHECKED;
using dialog::CDialog;
using dialog::Control;
using M = SSettingsMirror;

// The kind decides where the value lives: Check uses flag, Radio and Slider use value, while
// Volume and Confirm use index as a place in the mirror's volume or confirm array.
enum class Bind { Check, Radio, Slider, Volume, Confirm };
enum class ValueText { None, Integer, Percent, Seconds };

// One control of a page and the mirror member it shows.
struct SBinding {
    int id;
    Bind kind;
    // Pointers to members rather than to data: the specs are shared statics and are applied to
    // whichever work the page carries.
    bool M::*flag = nullptr;
    std::uint32_t M::*value = nullptr;
    int index = 0;  // radio value, volume channel, confirmation kind, live play bit
    // Slider only: the values at its two ends and the number of steps between them. Steps of 10
    // give the positions 0 to 10.
    std::int32_t low = 0, high = 0, steps = 0;
    // The largest value taken from the slider; the default sets no limit.
    std::uint32_t storeMax = 0xFFFFFFFFu;
    // The control that shows the value as text, 0 for none.
    int valueText = 0;
    ValueText format = ValueText::None;
    bool live = false;  // a play flag also set at once in the global record
};

SBinding Check(int id, bool M::*flag) {
    return {id, Bind::Check, flag};
}
// The mirror is updated as for any check box; TakeBinding also sets this bit in the global record.
SBinding LivePlay(int id, bool M::*flag, int bit) {
    SBinding b = Check(id, flag);
    b.index = bit;
    b.live = true;
    return b;
}
// The buttons of a group are separate bindings to the same member, each with its own v.
SBinding Radio(int id, std::uint32_t M::*value, int v) {
    SBinding b{id, Bind::Radio};
    b.value = value;
    b.index = v;
    return b;
}
SBinding Slider(int id, std::uint32_t M::*value, std::int32_t low, std::int32_t high,
                std::int32_t steps, int valueText = 0, ValueText format = ValueText::None) {
    SBinding b{id, Bind::Slider};
    b.value = value;
    b.low = low;
    b.high = high;
    b.steps = steps;
    b.valueText = valueText;
    b.format = format;
    return b;
}
// No member pointer is needed, since the channel picks the element of mirror.volume.
SBinding Volume(int id, std::uint32_t channel, int valueText, ValueText format) {
    SBinding b{id, Bind::Volume};
    b.index = static_cast<int>(channel);
    b.valueText = valueText;
    b.format = format;
    return b;
}
SBinding Confirm(int id, std::uint32_t kind) {
    SBinding b{id, Bind::Confirm};
    b.index = static_cast<int>(kind);
    return b;
}

// Controls enabled while a check box is on (or, with whileOff, off); a
// dependent check shown unchecked while its master disables it keeps its
// stored value.
struct SDependency {
    // The check box whose state is read, from the control itself and not from the mirror.
    int master;
    // These may be controls without a binding, such as labels; they are then only enabled or
    // disabled.
    std::vector<int> dependents;
    bool whileOff = false;
    bool showUnchecked = false;
};

struct SPageSpec {
    std::vector<SBinding> bindings;
    std::vector<SDependency> dependencies;
    // Runs at the end of WM_INITDIALOG, when the bindings are shown and the dependencies applied.
    void (*onCreate)(CDialog&, CSettingWork&) = nullptr;
    // Sees each message before RunPage does. A nonzero result ends the handling there; 0 lets it
    // go on.
    std::intptr_t (*extra)(CDialog&, CSettingWork&, std::uint32_t, std::uint64_t,
                           std::intptr_t) = nullptr;
    // The sliders are read when they redraw (their custom-draw notice)
    // rather than when they scroll.
    bool slidersOnRedraw = false;
};

// Searches one page's spec, as the same id is used on several pages: 1060 is a check box on Sound
// and a slider on Text. Within a spec an id must be unique, or the later binding is never found.
const SBinding* FindBinding(const SPageSpec& spec, int id) {
    for (const SBinding& b : spec.bindings)
        if (b.id == id)
            return &b;
    return nullptr;
}

// A volume of 128 reads "50.2%" as Percent, and a time of 2500 reads "2.5" and the unit as
// Seconds. A binding without a text control is skipped.
void ShowValue(CDialog& page, const SBinding& b, std::uint32_t v) {
    if (b.valueText == 0)
        return;
    char text[32];
    switch (b.format) {
        case ValueText::Integer:
            std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
            break;
        case ValueText::Percent:
            std::snprintf(text, sizeof text, "%.1f%%", v * 100.0 / 255.0);
            break;
        case ValueText::Seconds:
            std::snprintf(text, sizeof text, text::Cp932("%.1f 秒"), v / 1000.0);
            break;
        case ValueText::None:
            return;
    }
    page.SetItemText(b.valueText, text);
}

// Null for a kind without a flag. The callers dereference the result only for Check and Confirm,
// whose builders set flag or index.
bool* FlagOf(const SBinding& b, M& m) {
    if (b.kind == Bind::Confirm)
        return &m.confirm[b.index];
    return b.flag != nullptr ? &(m.*b.flag) : nullptr;
}

// A standalone sheet is never locked.
bool SoundLocked(const CSettingWork& work) {
    return !SoundOutputAvailable && !work.standalone;
}

// From the mirror to the control. Controls missing from the dialog are skipped, so a spec may name
// more than a template has.
void ShowBinding(CDialog& page, const SBinding& b, CSettingWork& work) {
    Control* c = page.Item(b.id);
    if (c == nullptr)
        return;
    M& m = work.mirror;
    switch (b.kind) {
        case Bind::Check:
        case Bind::Confirm:
            c->check = *FlagOf(b, m) ? BST_CHECKED : BST_UNCHECKED;
            break;
        case Bind::Radio:
            // Each button of a group compares the shared member with its own value, so at most one
            // is checked; a value that no button has leaves all of them unchecked.
            c->check =
                m.*b.value == static_cast<std::uint32_t>(b.index) ? BST_CHECKED : BST_UNCHECKED;
            break;
        case Bind::Slider:
            InitSlider(*c, b.low, b.high, b.steps, static_cast<std::int32_t>(m.*b.value));
            ShowValue(page, b, m.*b.value);
            break;
        case Bind::Volume:
            // While locked, the track bar is left as it is, but the number beside it is still
            // shown.
            if (!SoundLocked(work)) {
                InitVolumeTrackBar(*c);
                // The bar runs the other way round, with full volume at position 0: volume 200
                // stands at 55. The range is set first, so that the position applies to it.
                page.SendItem(b.id, dialog::TBM_SETPOS, 1,
                              255 - static_cast<int>(m.volume[b.index]));
            }
            ShowValue(page, b, m.volume[b.index]);
            break;
    }
}

// From the control to the mirror, the reverse of ShowBinding. It also refreshes the value text, as
// the slider kinds have one.
void TakeBinding(CDialog& page, const SBinding& b, CSettingWork& work) {
    Control* c = page.Item(b.id);
    if (c == nullptr)
        return;
    M& m = work.mirror;
    switch (b.kind) {
        case Bind::Check:
        case Bind::Confirm:
            *FlagOf(b, m) = c->check == BST_CHECKED;
            if (b.live) {
                // The flag goes into the global record before the sound manager is asked to play
                // what was pending.
                g_SystemInf.SetSoundFlag(static_cast<std::uint32_t>(b.index), *FlagOf(b, m));
                AdvSound::GetSoundManager().PlayAllPending();
            }
            break;
        case Bind::Radio:
            // A button that is not checked stores nothing; otherwise it would overwrite the choice
            // of another button of its group.
            if (c->check == BST_CHECKED)
                m.*b.value = static_cast<std::uint32_t>(b.index);
            break;
        case Bind::Slider: {
            // The mirror takes the value of the step, not the position: on a slider from 500 to
            // 5000 in 45 steps, position 10 stores 1500.
            std::uint32_t v =
                static_cast<std::uint32_t>(SliderToValue(c->trackPos, b.low, b.high, b.steps));
            if (v > b.storeMax)
                v = b.storeMax;
            m.*b.value = v;
            ShowValue(page, b, v);
            break;
        }
        case Bind::Volume: {
            // Undoes the reversal of ShowBinding: position 55 gives 200 again.
            const std::uint32_t v = static_cast<std::uint32_t>(255 - c->trackPos);
            m.volume[b.index] = v;
            // Heard at once: the global record drives every sound object.
            g_SystemInf.SetVolume(static_cast<std::uint32_t>(b.index),
                                  static_cast<std::int32_t>(v));
            AdvSound::GetSoundManager().ApplyVolumeToAll();
            ShowValue(page, b, v);
            break;
        }
    }
}

// Where a slider shows a value: steps x (value - low) / (high - low) to the
// nearest, a half going up, within 0..steps.
int SliderPosition(std::int32_t low, std::int32_t high, std::int32_t steps, std::int64_t value) {
    // The arithmetic is done in 64 bits, as steps times value could exceed 32. Adding span before
    // dividing by 2 x span rounds to the nearest: from 1000 to 10000 in 9 steps, 2500 lies at 1.5
    // and gives (27000 + 9000) / 18000 = 2. A zero span gives 0 instead of dividing by it.
    const std::int64_t span = high - low;
    const std::int64_t pos =
        span == 0 ? 0 : (2 * std::int64_t{steps} * (value - low) + span) / (2 * span);
    return static_cast<int>(std::clamp<std::int64_t>(pos, 0, steps));
}

// A redrawn slider is taken only when it no longer stands where the mirror's
// value puts it: a value between two steps is not rounded by a mere redraw.
void TakeRedrawnSlider(CDialog& page, const SBinding& b, CSettingWork& work) {
    // With 0 to 100 in 10 steps, a stored 35 stands at position 4. A redraw finds the bar at 4 and
    // leaves 35 alone; taking it would store 40. Only when the user moves it to another position
    // is the value replaced.
    const Control* c = page.Item(b.id);
    if (c != nullptr && c->trackPos != SliderPosition(b.low, b.high, b.steps, work.mirror.*b.value))
        TakeBinding(page, b, work);
}

// Runs when the page opens and after each click on a bound control. A master missing from the
// dialog leaves its dependents as they are.
void UpdateDependencies(CDialog& page, const SPageSpec& spec, CSettingWork& work) {
    for (const SDependency& d : spec.dependencies) {
        const Control* master = page.Item(d.master);
        if (master == nullptr)
            continue;
        const bool on = master->check == BST_CHECKED;
        const bool enable = d.whileOff ? !on : on;
        for (const int id : d.dependents) {
            page.EnableItem(id, enable);
            const SBinding* b = FindBinding(spec, id);
            // Only the control's mark is cleared, not the mirror's flag, so the setting survives
            // and ShowBinding brings it back when the master allows it again.
            if (d.showUnchecked && b != nullptr && !enable)
                page.Item(id)->check = BST_UNCHECKED;
            else if (d.showUnchecked && b != nullptr)
                ShowBinding(page, *b, work);
        }
    }
}

// The shared dialog procedure; the spec makes the difference between the pages. Returns 0 for
// whatever it does not handle.
std::intptr_t RunPage(const SPageSpec& spec, CDialog& page, std::uint32_t message,
                      std::uint64_t wparam, std::intptr_t lparam) {
    auto* work = reinterpret_cast<CSettingWork*>(page.UserValue());
    // Messages that arrive before the page has its work are ignored, so neither hook has to test
    // for it.
    if (work == nullptr)
        return 0;
    if (spec.extra != nullptr) {
        const std::intptr_t r = spec.extra(page, *work, message, wparam, lparam);
        if (r != 0)
            return r;
    }
    switch (message) {
        case dialog::WM_INITDIALOG:
            for (const SBinding& b : spec.bindings)
                ShowBinding(page, b, *work);
            // Comes after the bindings, since it reads the masters' check marks, and before
            // onCreate, so that what a page disables there is not enabled again while it opens.
            UpdateDependencies(page, spec, *work);
            if (spec.onCreate != nullptr)
                spec.onCreate(page, *work);
            return 1;
        case dialog::WM_COMMAND:
            if (dialog::HighWord(wparam) == dialog::BN_CLICKED) {
                if (const SBinding* b = FindBinding(spec, dialog::LowWord(wparam))) {
                    // The click must be stored before the dependencies run: they show dependents
                    // again from the mirror, and a dependent that was just clicked would jump back
                    // to its old state.
                    TakeBinding(page, *b, *work);
                    UpdateDependencies(page, spec, *work);
                }
            }
            return 0;
        case dialog::WM_HSCROLL:
        case dialog::WM_VSCROLL: {
            // The scroll message carries the bar in lparam and not an id; null means that it came
            // from no control.
            const auto* c = reinterpret_cast<const Control*>(lparam);
            const SBinding* b = c != nullptr ? FindBinding(spec, c->id) : nullptr;
            // The thumb's final position repeats the last drag step; the end
            // of a move (8) reads where the thumb came to rest.
            if (b != nullptr && dialog::LowWord(wparam) != dialog::TB_THUMBPOSITION &&
                ((b->kind == Bind::Slider && !spec.slidersOnRedraw) || b->kind == Bind::Volume))
                TakeBinding(page, *b, *work);
            return 0;
        }
        case dialog::WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const dialog::NotifyHeader*>(lparam);
            // Answers only the first stage of a drawing pass, so the slider is looked at once for
            // each redraw. Pages that read sliders on scrolling ignore the notice.
            if (!spec.slidersOnRedraw || hdr->code != dialog::NM_CUSTOMDRAW ||
                reinterpret_cast<const dialog::CustomDrawNotify*>(lparam)->stage !=
                    dialog::CDDS_PREPAINT)
                return 0;
            const SBinding* b = FindBinding(spec, hdr->id);
            if (b != nullptr && b->kind == Bind::Slider)
                TakeRedrawnSlider(page, *b, *work);
            return dialog::CDRF_DODEFAULT;
        }
        default:
            return 0;
    }
}

// ---- Sound

void SoundCreate(CDialog& page, CSettingWork& work) {
    // Without sound output the volume, play and fade controls are greyed out when the page opens;
    // their bindings still show the stored values.
    if (!SoundLocked(work))
        return;
    for (const int id : {1026, 1030, 1027, 1028, 1029, 1049, 1050, 1052, 1055, 1062,
                         1059, 1060, 1061, 1063, 1160, 1068, 1031, 1170, 1161, 1163})
        page.EnableItem(id, false);
}

// Built at the first call and kept for the whole run, so the reference and the bindings found in
// it stay valid. Music and effects switch live, while voice and system sound wait for OK. The fade
// check box 1160 governs its own slider, the volume under voice and their texts.
const SPageSpec& SoundSpec() {
    static const SPageSpec spec{
        {Volume(1026, kVolumeBgm, 1164, ValueText::Integer),
         Volume(1030, kVolumeBgmUnderVoice, 1163, ValueText::Percent),
         Volume(1027, kVolumeSe, 1165, ValueText::Integer),
         Volume(1028, kVolumeVoice, 1166, ValueText::Integer),
         Volume(1029, kVolumeSystemSe, 1167, ValueText::Integer), LivePlay(1059, &M::playBgm, 0),
         LivePlay(1060, &M::playSe, 1), Check(1061, &M::playVoice), Check(1063, &M::playSystem),
         Check(1160, &M::fadeBgmOnVoice),
         Slider(1031, &M::fadeTime, 500, 5000, 45, 1170, ValueText::Seconds),
         Check(1161, &M::waitFade), Check(1273, &M::stopVoiceOnPage),
         Check(1051, &M::cgViewerVoice), Check(1053, &M::bleep)},
        {{1160, {1050, 1030, 1163, 1068, 1031, 1170, 1161}}},
        &SoundCreate};
    return spec;
}

// ---- Text

void ShowPreview(CDialog& page, const STextPreview& p) {
    // Rebuilds the whole line, one square for each character shown, so 0 clears it.
    std::string text;
    for (std::uint32_t i = 0; i < p.shown; ++i)
        text += text::Cp932("■");
    page.SetItemText(1121, text);
}

// Starts the preview afresh and copies the current timing, so that the first tick does not see a
// change and restart.
void TextCreate(CDialog& page, CSettingWork& work) {
    work.preview = STextPreview{};
    work.preview.textSpeed = work.mirror.textSpeed;
    work.preview.pageWaitBase = work.mirror.pageWaitBase;
    work.preview.pageWaitPerChar = work.mirror.pageWaitPerChar;
    ShowPreview(page, work.preview);
    page.SetTimer(kTextPreviewTimer, kTextPreviewTickMs);
}

std::intptr_t TextExtra(CDialog& page, CSettingWork& work, std::uint32_t message,
                        std::uint64_t wparam, std::intptr_t) {
    STextPreview& p = work.preview;
    if (message == dialog::WM_TIMER && wparam == kTextPreviewTimer) {
        const SSettingsMirror& m = work.mirror;
        // Moved sliders reach the mirror by themselves, so the timer compares the mirror with the
        // timing it last used. A difference restarts the text from the beginning, letting a new
        // speed show at once.
        const bool restart = p.textSpeed != m.textSpeed || p.pageWaitBase != m.pageWaitBase ||
                             p.pageWaitPerChar != m.pageWaitPerChar;
        p.textSpeed = m.textSpeed;
        p.pageWaitBase = m.pageWaitBase;
        p.pageWaitPerChar = m.pageWaitPerChar;
        if (restart && p.shown != 0) {
            p.shown = 0;
            p.time = 0;
            ShowPreview(page, p);
        } else if (restart) {
            p.time = 0;
        }
        // The preview's state and time live in the work, so one step per tick is enough; the text
        // is set only when it changed.
        if (TextPreviewStep(&p, kTextPreviewTickMs))
            ShowPreview(page, p);
        // The timer is dealt with. WM_DESTROY below returns 0 instead, so that RunPage still sees
        // it.
        return 1;
    }
    if (message == dialog::WM_DESTROY)
        page.KillTimer(kTextPreviewTimer);
    return 0;
}

const SPageSpec& TextSpec() {
    static const SPageSpec spec{
        {[] {
             // The slider has one step for each unit from 0 to 256, but 255 is the largest value
             // stored: the last position gives 256 and is cut to 255.
             SBinding b = Slider(1032, &M::opacity, 0, 256, 256);
             b.storeMax = 255;
             return b;
         }(),
         Slider(1034, &M::textSpeed, 0, 100, 10), Slider(1061, &M::pageWaitBase, 0, 5000, 10),
         Slider(1060, &M::pageWaitPerChar, 0, 200, 10), Check(1045, &M::decoration),
         Check(1050, &M::charaColours), Check(1043, &M::antialias),
         Check(1051, &M::simpleTextWhenSkipping), Check(1046, &M::choiceCancelsSkip),
         Check(1048, &M::clickCancelsSkip), Check(1047, &M::choiceCancelsAuto),
         Check(1049, &M::clickCancelsAuto), Check(1095, &M::skipUnread)},
        {},
        &TextCreate,
        &TextExtra,
        true};
    return spec;
}

// ---- the plain option pages

// The five cursor pictures: a 32 x 32 frame in the shadow colour with the
// shape's icon at its top left corner, cut to the frame.
std::intptr_t MouseExtra(CDialog&, CSettingWork&, std::uint32_t message, std::uint64_t,
                         std::intptr_t lparam) {
    if (message != dialog::WM_DRAWITEM)
        return 0;
    static constexpr int kPictures[] = {1279, 1280, 1281, 1282, 1284};
    const auto* r = reinterpret_cast<const dialog::DrawItemRecord*>(lparam);
    // The place in the list is the picture's number, so the order matters and must match the radio
    // values: 1284 stands fifth and is picture 4, next to the button for shape 4.
    const auto* at = std::find(std::begin(kPictures), std::end(kPictures), r->controlId);
    if (at == std::end(kPictures))
        return 0;
    constexpr int kSide = 32;
    constexpr std::uint32_t kShadow = 0xA0A0A0;
    const dialog::Rect frame{r->rect.left, r->rect.top, r->rect.left + kSide, r->rect.top + kSide};
    r->painter->Frame(frame, kShadow);
    const input::CursorImage* icon =
        SettingsCursorPicture(static_cast<std::uint32_t>(at - std::begin(kPictures)));
    // The pixel count must match the size, since the rows below are copied by width and height.
    if (icon != nullptr && icon->argb.size() == std::size_t{icon->width} * icon->height) {
        const int w = std::min<int>(static_cast<int>(icon->width), kSide);
        const int h = std::min<int>(static_cast<int>(icon->height), kSide);
        // Copied row by row, because the source rows are as long as the full icon: from a 48 x 48
        // icon the first 32 pixels of the first 32 rows are taken. A smaller icon keeps its size.
        std::vector<std::uint32_t> cut(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            std::copy_n(icon->argb.begin() + static_cast<std::ptrdiff_t>(y) * icon->width, w,
                        cut.begin() + static_cast<std::ptrdiff_t>(y) * w);
        r->painter->Image(frame.left, frame.top, w, h, cut.data());
    }
    return 1;
}

// The cursor buttons share one member with the values 0 to 4. The wheel slider works on the
// reversed scale of the mirror, 11 minus the sensitivity. The hide delay, its label and its text
// are enabled only while hiding is on.
const SPageSpec& MouseSpec() {
    static const SPageSpec spec{
        {Radio(1276, &M::cursorShape, 0), Radio(1277, &M::cursorShape, 1),
         Radio(1278, &M::cursorShape, 2), Radio(1283, &M::cursorShape, 3),
         Radio(1285, &M::cursorShape, 4), Check(1099, &M::wheelAdvances),
         Check(1056, &M::wheelOpens), Check(1053, &M::wheelCloses), Check(1058, &M::cursorAutoHide),
         Slider(1093, &M::cursorDelay, 1000, 10000, 9, 1159, ValueText::Seconds),
         Slider(1091, &M::wheelSlider, 1, 10, 9)},
        {{1058, {1092, 1093, 1159}}},
        nullptr,
        &MouseExtra};
    return spec;
}

void ScreenCreate(CDialog& page, CSettingWork&) {
    // The frame time stays fixed; the choice is kept out of sight.
    for (const int id : {1304, 1117, 1118, 1119, 1120})
        page.ShowItem(id, false);
}

// The frame rate buttons stay bound although they are hidden, so the stored choice is loaded and
// written back unchanged.
const SPageSpec& ScreenSpec() {
    static const SPageSpec spec{{Check(1044, &M::screenEffects), Check(1045, &M::heavyEffects),
                                 Check(1053, &M::uiAnimation), Check(1094, &M::effectAnimation),
                                 Radio(1117, &M::frameRate, 0), Radio(1118, &M::frameRate, 1),
                                 Radio(1119, &M::frameRate, 2), Radio(1120, &M::frameRate, 3)},
                                {{1044, {1094}}},
                                &ScreenCreate};
    return spec;
}

// Ids and kinds follow no common order, so each pair is spelled out. The last row works the other
// way round: the two history buttons and box 1062 are enabled while box 1061 is off, and keep
// their marks when disabled.
const SPageSpec& ConfirmSpec() {
    static const SPageSpec spec{
        {Confirm(1145, 0), Confirm(1146, 1), Confirm(1050, 2), Confirm(1051, 3), Confirm(1054, 4),
         Confirm(1055, 5), Confirm(1060, 6), Confirm(1061, 13), Confirm(1062, 14), Confirm(1056, 9),
         Confirm(1057, 10), Confirm(1058, 7), Confirm(1059, 8), Confirm(1052, 15),
         Confirm(1063, 16), Confirm(1064, 17), Radio(1152, &M::chapterHistoryMode, 1),
         Radio(1153, &M::chapterHistoryMode, 0)},
        {{1061, {1152, 1153, 1062}, true}}};
    return spec;
}

// Both dependencies show the dependent box unchecked while its master is off. Turning azimuths off
// clears the mark of 1305 but keeps azimuthOnlyRotated, and turning them on shows it again.
const SPageSpec& SimulationSpec() {
    static const SPageSpec spec{{Check(1302, &M::snapMouse), Check(1307, &M::noSnapToUnit),
                                 Check(1308, &M::noPointUnitOnMove), Check(1303, &M::autoScroll),
                                 Check(1304, &M::showAzimuth), Check(1305, &M::azimuthOnlyRotated),
                                 Check(1306, &M::fastEnemyWait)},
                                {{1302, {1307}, false, true}, {1304, {1305}, false, true}}};
    return spec;
}

// The ids of the three mode buttons are not in the order of their values: 1312 is 0, 1310 is 1 and
// 1313 is 2.
const SPageSpec& BattleSpec() {
    static const SPageSpec spec{
        {Radio(1312, &M::battleMode, 0), Radio(1310, &M::battleMode, 1),
         Radio(1313, &M::battleMode, 2), Check(1306, &M::showLines), Check(1307, &M::lineVoice),
         Check(1308, &M::backgroundLoad), Check(1309, &M::flickerReduction)},
        {}};
    return spec;
}

// choicePreset, menuShortcutKeys and saveMemory are loaded with this page but have no control
// here, so they go back into the record as they came.
const SPageSpec& OtherSpec() {
    static const SPageSpec spec{
        {Radio(1029, &M::shortcutMenuPosition, 0), Radio(1030, &M::shortcutMenuPosition, 1),
         Radio(1031, &M::shortcutMenuPosition, 2), Check(1117, &M::showBootDialog),
         Check(1116, &M::savePreview), Check(1123, &M::saveComment),
         Check(1122, &M::pauseWhenInactive), Check(1289, &M::useGamePad),
         Check(1052, &M::autoSelectDefault), Check(1051, &M::wssDestination)},
        {}};
    return spec;
}

dialog::DialogProc ProcOf(const SPageSpec& (*spec)()) {
    // Captures the function and not the spec, so a page's spec is built when its first message
    // arrives and not when the table is made.
    return [spec](CDialog& page, std::uint32_t m, std::uint64_t w, std::intptr_t l) {
        return RunPage(spec(), page, m, w, l);
    };
}

}  // namespace

dialog::DialogProc CharactersPageProc();
dialog::DialogProc KeysPageProc();

// The rows keep the order written here, which is not that of the ids. The vector is built once and
// is never changed, so the span stays valid.
std::span<const SSettingsSheetPage> SettingsPageTable() {
    static const std::vector<SSettingsSheetPage> rows{
        {kPageSound, -1, text::Cp932("サウンド"), 138, ProcOf(&SoundSpec), 1, SoundTooltips()},
        {kPageCharacters, -1, text::Cp932("キャラクター"), 197, CharactersPageProc(), 1,
         CharactersTooltips()},
        {kPageText, -1, text::Cp932("テキスト"), 141, ProcOf(&TextSpec), 1, TextTooltips()},
        {kPageKeys, -1, text::Cp932("キー"), 165, KeysPageProc(), 1, KeysTooltips()},
        {kPageMouse, -1, text::Cp932("マウス"), 174, ProcOf(&MouseSpec), 1, MouseTooltips()},
        {kPageScreen, -1, text::Cp932("画面"), 206, ProcOf(&ScreenSpec), 1, ScreenTooltips()},
        {kPageConfirm, -1, text::Cp932("確認メッセージ"), 172, ProcOf(&ConfirmSpec), 1,
         ConfirmTooltips()},
        {kPageSimulation, -1, text::Cp932("シミュレーション"), 214, ProcOf(&SimulationSpec), 1,
         SimulationTooltips()},
        {kPageBattle, -1, text::Cp932("戦闘"), 215, ProcOf(&BattleSpec), 1, BattleTooltips()},
        {kPageOther, -1, text::Cp932("その他"), 151, ProcOf(&OtherSpec), 1, OtherTooltips()},
    };
    return rows;
}

// Null for an id without a row, such as kPageFace, which exists only as a mask bit. The pointer
// leads into the static table and stays valid.
const SSettingsSheetPage* FindSettingsPage(std::int32_t id) {
    for (const SSettingsSheetPage& row : SettingsPageTable())
        if (row.id == id)
            return &row;
    return nullptr;
}

// Moves the preview on by ms and returns true only when the number of characters shown has
// changed. The states run in a circle: pause, reveal, page wait, end, and pause again; each change
// of state sets the time back to 0.
bool TextPreviewStep(STextPreview* p, std::uint32_t ms) {
    p->time += ms;
    switch (p->state) {
        case STextPreview::kPause:
            if (p->time > 29) {
                p->state = STextPreview::kReveal;
                p->time = 0;
            }
            return false;
        case STextPreview::kReveal: {
            bool changed = false;
            // One tick can reveal several characters, and the rest of the time is carried over: at
            // speed 20, 45 ms reveal two and leave 5. Speed 0 never uses up the time, so the loop
            // ends only at the full length and the whole text appears in one step.
            while (p->time >= p->textSpeed) {
                p->time -= p->textSpeed;
                ++p->shown;
                changed = true;
                if (p->shown >= kTextPreviewLength) {
                    p->state = STextPreview::kPageWait;
                    p->time = 0;
                    break;
                }
            }
            return changed;
        }
        case STextPreview::kPageWait:
            // The wait is the base plus a part for each character: 1000 + 30 x 50 gives 2500 ms
            // for 30 characters.
            if (p->time >= p->pageWaitPerChar * kTextPreviewLength + p->pageWaitBase) {
                p->state = STextPreview::kEnd;
                p->time = 0;
            }
            return false;
        case STextPreview::kEnd:
            if (p->time > 29) {
                // The text may already have been cleared by a restart; then there is nothing to
                // redraw.
                const bool changed = p->shown != 0;
                p->shown = 0;
                p->state = STextPreview::kPause;
                p->time = 0;
                return changed;
            }
            return false;
    }
    return false;
}

// The bar itself counts steps from 0, not values: 7 on the scale from 1 to 10 in 9 steps stands at
// position 6. Returns the position set.
int InitSlider(Control& bar, std::int32_t low, std::int32_t high, std::int32_t steps,
               std::int32_t value) {
    bar.trackMin = 0;
    bar.trackMax = steps;
    bar.trackPos = SliderPosition(low, high, steps, value);
    return bar.trackPos;
}

// The reverse of SliderPosition: position 6 of 9 on 1 to 10 gives 1 + 9 x 6 / 9 = 7. Multiplying
// before dividing keeps the steps exact. The division drops a remainder, but the ranges used here
// divide evenly by their steps. Without steps there is one value, low.
std::int32_t SliderToValue(std::int32_t position, std::int32_t low, std::int32_t high,
                           std::int32_t steps) {
    if (steps == 0)
        return low;
    return low + (high - low) * position / steps;
}

// Takes range, page and ticks from the shared volume setup and leaves the position alone, so the
// caller has to set it afterwards.
void InitVolumeTrackBar(Control& bar) {
    STrackbar t;
    SetupVolumeTrackbar(&t);
    bar.trackMin = t.rangeMin;
    bar.trackMax = t.rangeMax;
    bar.trackPage = t.pageSize;
    bar.tickFreq = t.ticFrequency;
}

}  // namespace talvenia::engine

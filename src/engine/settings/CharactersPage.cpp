// The Characters page: one row per listed speaker with its colour and voice,
// the controls below showing the selected one.
#include <cstdio>

#include "engine/save/GlobalSave.h"
#include "engine/settings/SettingWork.h"
#include "engine/settings/SettingsPages.h"
#include "engine/tables/SpeakerTable.h"
#include "platform/dialog/Choosers.h"
#include "platform/dialog/Controls.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using dialog::BST_CHECKED;
using dialog::BST_UNCHECKED;
using dialog::CDialog;
using dialog::Control;

constexpr int kList = 1266, kColourOn = 1268, kColourLabel = 1270, kColourButton = 1267,
              kVoiceOn = 1269, kVolumeLabel = 1271, kVolumeMin = 1272, kVolume = 1028,
              kVolumeMax = 1273;
constexpr std::uint32_t kWindowColour = 0xFFFFFF;
constexpr std::uint32_t kButtonFace = 0xF0F0F0;
constexpr std::uint32_t kShadow = 0xA0A0A0;

// Kept for the whole run, as the system's chooser keeps its custom colours.
dialog::CustomColours& CustomColours() {
    static dialog::CustomColours colours{};
    return colours;
}

// Swaps the outer bytes and drops the top one: 0x112233 becomes 0x332211. The mirror keeps colours
// in the chooser's order, while cells and painter take the other.
std::uint32_t BgrToRgb(std::uint32_t bgr) {
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// The speaker of the selected row, or -1.
int SelectedSpeaker(CDialog& page) {
    Control* list = page.Item(kList);
    const int row = list != nullptr ? dialog::SelectedRow(*list) : -1;
    // Read from the row's data, not from its index: FillList leaves out unlisted speakers and puts
    // the first three last, so row 0 is not speaker 0.
    return row < 0 ? -1 : static_cast<int>(list->rows[static_cast<std::size_t>(row)].data);
}

// Writes the colour and voice cells of one row from the mirror. The row must exist; the name cell
// is written once, when FillList inserts the row.
void RefreshRow(CDialog& page, const SSettingsMirror& m, int row) {
    Control& list = *page.Item(kList);
    const auto i = static_cast<std::uint32_t>(list.rows[static_cast<std::size_t>(row)].data);
    dialog::SetCellText(list, row, 1, m.charaColourOn[i] ? "" : text::Cp932("×"));
    // With the colour off the cell goes back to the window colour, which clears one set earlier.
    dialog::SetCellBackground(list, row, 1,
                              m.charaColourOn[i] ? BgrToRgb(m.charaColour[i]) : kWindowColour);
    char volume[16];
    // A speaker without a voice gets the cross whatever the mirror says about its voice switch.
    if (IsSpeakerVoiced(i) != 0 && m.charaVoiceOn[i])
        std::snprintf(volume, sizeof volume, "%u", m.charaVoiceVolume[i]);
    else
        std::snprintf(volume, sizeof volume, "%s", text::Cp932("×"));
    dialog::SetCellText(list, row, 2, volume);
}

void RefreshSelectedRow(CDialog& page, const SSettingsMirror& m) {
    // With no row selected there is nothing to refresh.
    const int row = dialog::SelectedRow(*page.Item(kList));
    if (row >= 0)
        RefreshRow(page, m, row);
}

void EnableVolume(CDialog& page, bool on) {
    for (const int id : {kVolumeLabel, kVolumeMin, kVolume, kVolumeMax})
        page.EnableItem(id, on);
}

// Sets the controls below the list from the mirror, which it does not change. A negative speaker
// means no selection and disables them.
void ShowSpeaker(CDialog& page, const SSettingsMirror& m, int speaker) {
    if (speaker < 0) {
        for (const int id : {kColourOn, kVoiceOn}) {
            page.EnableItem(id, false);
            page.Item(id)->check = BST_UNCHECKED;
        }
        page.EnableItem(kColourLabel, false);
        page.EnableItem(kColourButton, false);
        EnableVolume(page, false);
        return;
    }
    const auto i = static_cast<std::uint32_t>(speaker);
    page.EnableItem(kColourOn, true);
    page.Item(kColourOn)->check = m.charaColourOn[i] ? BST_CHECKED : BST_UNCHECKED;
    // The label and the button follow the colour switch; the handler for kColourOn keeps to the
    // same rule when the box is clicked.
    page.EnableItem(kColourLabel, m.charaColourOn[i]);
    page.EnableItem(kColourButton, m.charaColourOn[i]);
    const bool voiced = IsSpeakerVoiced(i) != 0;
    page.EnableItem(kVoiceOn, voiced);
    // For an unvoiced speaker the box is cleared and disabled, while the stored switch keeps its
    // value.
    page.Item(kVoiceOn)->check = voiced && m.charaVoiceOn[i] ? BST_CHECKED : BST_UNCHECKED;
    EnableVolume(page, page.Item(kVoiceOn)->check == BST_CHECKED);
    Control& bar = *page.Item(kVolume);
    InitVolumeTrackBar(bar);
    // Set after InitVolumeTrackBar, so that the speaker's own volume is what stands.
    bar.trackPos = voiced ? static_cast<int>(m.charaVoiceVolume[i]) : 0;
}

void FillList(CDialog& page, const SSettingsMirror& m) {
    Control& list = *page.Item(kList);
    // The column numbers are the ones RefreshRow writes to: 1 is the colour, 2 the voice.
    dialog::InsertColumn(list, 0, {text::Cp932("名前"), 70, 0});
    dialog::InsertColumn(list, 1, {text::Cp932("色"), 30, 2});
    dialog::InsertColumn(list, 2, {text::Cp932("声"), 30, 1});
    auto add = [&](std::uint32_t i, bool hideUnheard) {
        if (IsSpeakerListed(i) == 0)
            return;
        // Speakers from 3 on appear as question marks until their voice has been heard; the first
        // three show their names from the start.
        const char* name =
            hideUnheard && !IsVoiceHeard(i) ? text::Cp932("？？？") : GetSpeakerName(i);
        // Appended at the end, with the speaker's number as row data for SelectedSpeaker and the
        // selection notice.
        const int row =
            dialog::InsertRow(list, static_cast<int>(list.rows.size()), name != nullptr ? name : "",
                              static_cast<std::intptr_t>(i));
        RefreshRow(page, m, row);
    };
    // The first three speakers go to the end of the list.
    for (std::uint32_t i = 3; i < kCharaCount; ++i)
        add(i, true);
    for (std::uint32_t i = 0; i < 3; ++i)
        add(i, false);
}

void DrawColourButton(CDialog& page, const SSettingsMirror& m, const dialog::DrawItemRecord& r) {
    const int speaker = SelectedSpeaker(page);
    const bool enabled = r.control->enabled;
    const dialog::Rect inner{r.rect.left + 2, r.rect.top + 2, r.rect.right - 2, r.rect.bottom - 2};
    r.painter->Fill(r.rect, kButtonFace);
    // Without a selection the inside is painted like the button's face. A colour that is switched
    // off is still shown here, since the mirror keeps it.
    r.painter->Fill(inner, speaker >= 0 ? BgrToRgb(m.charaColour[speaker]) : kButtonFace);
    if (r.selected) {
        // Edges and frames come after the fills, which would otherwise paint over them.
        r.painter->Edge(r.rect, false);
        r.painter->Frame(r.rect, 0x000000);
    } else {
        r.painter->Edge(r.rect, true);
    }
    if (!enabled)
        r.painter->Frame(inner, kShadow);
    if (r.focused)
        r.painter->FocusRect(
            {r.rect.left + 3, r.rect.top + 3, r.rect.right - 3, r.rect.bottom - 3});
}

std::intptr_t CharactersProc(CDialog& page, std::uint32_t message, std::uint64_t wparam,
                             std::intptr_t lparam) {
    auto* work = reinterpret_cast<CSettingWork*>(page.UserValue());
    // Messages that arrive before the page has its user value are left unhandled.
    if (work == nullptr)
        return 0;
    // A reference, so the handlers below change the settings mirror itself, not a copy.
    SSettingsMirror& m = work->mirror;
    switch (message) {
        case dialog::WM_INITDIALOG:
            // The rows must exist before the first is selected, and the controls are then filled
            // from that selection. With an empty list the speaker is -1 and they are disabled.
            FillList(page, m);
            dialog::SelectRow(*page.Item(kList), 0);
            ShowSpeaker(page, m, SelectedSpeaker(page));
            return 1;
        case dialog::WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const dialog::NotifyHeader*>(lparam);
            // Checked on the common header first; the record is read as a list view's only once
            // the sender is known to be the list.
            if (hdr->id != kList)
                return 0;
            const auto* n = reinterpret_cast<const dialog::ListViewNotify*>(lparam);
            // Changing the selection also sends a notice for the row that loses it; testing the
            // new state skips that one.
            if (hdr->code == dialog::LVN_ITEMCHANGED && (n->newState & dialog::LVIS_SELECTED) != 0)
                ShowSpeaker(page, m, static_cast<int>(n->param));
            else if (hdr->code == dialog::NM_CLICK && n->item < 0) {
                // A click beside the rows clears the selection, and the controls with it.
                dialog::SelectRow(*page.Item(kList), -1);
                ShowSpeaker(page, m, -1);
            }
            return 0;
        }
        case dialog::WM_COMMAND: {
            if (dialog::HighWord(wparam) != dialog::BN_CLICKED)
                return 0;
            const int speaker = SelectedSpeaker(page);
            if (speaker < 0)
                return 0;
            const int id = dialog::LowWord(wparam);
            if (id == kColourOn) {
                // The box already carries its new state when the click arrives, so it is copied
                // instead of toggled.
                m.charaColourOn[speaker] = page.Item(kColourOn)->check == BST_CHECKED;
                page.EnableItem(kColourLabel, m.charaColourOn[speaker]);
                page.EnableItem(kColourButton, m.charaColourOn[speaker]);
            } else if (id == kVoiceOn) {
                m.charaVoiceOn[speaker] = page.Item(kVoiceOn)->check == BST_CHECKED;
                EnableVolume(page, m.charaVoiceOn[speaker]);
            } else if (id == kColourButton) {
                // Chosen in a local copy, so cancelling leaves the mirror and the row as they
                // were.
                std::uint32_t colour = m.charaColour[speaker];
                if (!dialog::ChooseColour(page.Window(), true, &colour, &CustomColours()))
                    return 0;
                m.charaColour[speaker] = colour & 0xFFFFFF;
            } else {
                return 0;
            }
            // Reached after a change was stored; the other paths have returned.
            RefreshSelectedRow(page, m);
            return 0;
        }
        case dialog::WM_HSCROLL: {
            const auto* c = reinterpret_cast<const Control*>(lparam);
            const int speaker = SelectedSpeaker(page);
            // Other bars' messages are ignored. The final position notice of a drag is skipped
            // too, as the tracking messages before it have already stored that position.
            if (c == nullptr || c->id != kVolume || speaker < 0 ||
                dialog::LowWord(wparam) == dialog::TB_THUMBPOSITION)
                return 0;
            m.charaVoiceVolume[speaker] = static_cast<std::uint32_t>(c->trackPos);
            RefreshSelectedRow(page, m);
            return 0;
        }
        case dialog::WM_DRAWITEM: {
            const auto* r = reinterpret_cast<const dialog::DrawItemRecord*>(lparam);
            if (r->controlId != kColourButton)
                return 0;
            DrawColourButton(page, m, *r);
            return 1;
        }
        default:
            return 0;
    }
}

}  // namespace

// The page must carry a pointer to its CSettingWork as user value for this procedure to do
// anything.
dialog::DialogProc CharactersPageProc() {
    return &CharactersProc;
}

}  // namespace talvenia::engine

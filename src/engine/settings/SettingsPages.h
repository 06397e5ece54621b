#pragma once
// The ten pages of the settings sheet: the page table in tree order, the
// dialog templates of the sheet and its pages, and the page procedures.
// Every page finds the sheet's CSettingWork in its user value, shows the
// work's mirror when it is created and writes the mirror on every change.
#include <cstdint>
#include <span>

#include "platform/dialog/Dialog.h"

namespace talvenia::engine {

class CSettingWork;
struct STextPreview;

struct SSettingsTooltip {
    int control;
    int second;  // 0: none
    const char* text;
};

struct SSettingsSheetPage {
    std::int32_t id;
    std::int32_t parent;  // -1: top level
    const char* title;    // CP932
    int dialogId;
    dialog::DialogProc proc;
    std::uint32_t flags;  // bit 0: the page may be reset on its own
    std::span<const SSettingsTooltip> tooltips;
};

constexpr int kSettingsSheetDialog = 170;
constexpr int kSettingsPageArea = 171;
constexpr int kSheetResetAll = 1118;
constexpr int kSheetResetPage = 1119;
constexpr int kSheetTree = 1142;
constexpr int kSheetPages = 1143;
constexpr int kSheetHeading = 1144;

// The rows in tree order (built once).
std::span<const SSettingsSheetPage> SettingsPageTable();
const SSettingsSheetPage* FindSettingsPage(std::int32_t id);
// Registers dialog 170, 171 and the ten page templates (once).
void RegisterSettingsTemplates();

constexpr std::uint32_t kTextPreviewLength = 30;
constexpr std::uint32_t kTextPreviewTimer = 100;
constexpr std::uint32_t kTextPreviewTickMs = 16;
// Advances the preview; true when the number of shown characters changed.
bool TextPreviewStep(STextPreview* preview, std::uint32_t ms);

// Track bars of the pages: position = steps x (value - low) / (high - low)
// to the nearest, a half going up; back with integer division.
int InitSlider(dialog::Control& bar, std::int32_t low, std::int32_t high, std::int32_t steps,
               std::int32_t value);
std::int32_t SliderToValue(std::int32_t position, std::int32_t low, std::int32_t high,
                           std::int32_t steps);
// The volume bars: 0..255, page 51, a tick every 43.
void InitVolumeTrackBar(dialog::Control& bar);

}  // namespace talvenia::engine

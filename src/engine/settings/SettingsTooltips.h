#pragma once
// The tooltip table of each settings page: {control, its label or 0, text}.
#include <span>

#include "engine/settings/SettingsPages.h"

namespace talvenia::engine {

std::span<const SSettingsTooltip> SoundTooltips();
std::span<const SSettingsTooltip> CharactersTooltips();
std::span<const SSettingsTooltip> TextTooltips();
std::span<const SSettingsTooltip> KeysTooltips();
std::span<const SSettingsTooltip> MouseTooltips();
std::span<const SSettingsTooltip> ScreenTooltips();
std::span<const SSettingsTooltip> ConfirmTooltips();
std::span<const SSettingsTooltip> SimulationTooltips();
std::span<const SSettingsTooltip> BattleTooltips();
std::span<const SSettingsTooltip> OtherTooltips();

}  // namespace talvenia::engine

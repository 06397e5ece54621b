/*
 * Automatic saves go round a ring of three entries held in one static state. AutoSave writes the
 * file of the entry at next, records it and moves next on, overwriting the oldest once the ring is
 * full. Readers count from the newest through AutoSaveEntryIndex, which depends on next alone.
 */
#include "engine/save/AutoSave.h"

#include "engine/save/LocalSceneParam.h"
#include "engine/save/SaveSlots.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "lib/reportbox/MessageBoxes.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

struct SAutoSaveState {
    std::uint32_t next = 0;
    SAutoSaveEntry entries[kAutoSaveSlots] = {};
};

SAutoSaveState& State() {
    static SAutoSaveState state;
    return state;
}

// Walks from the newest save to the oldest and counts each situation separately: situations 1, 0,
// 1 get the numbers 1, 1, 2. The first empty entry ends the walk, since older ones are empty too.
void Renumber() {
    std::uint32_t seen[kAutoSaveSituations] = {};
    for (std::uint32_t i = 0; i < kAutoSaveSlots; ++i) {
        SAutoSaveEntry& e = State().entries[AutoSaveEntryIndex(i)];
        if (e.slot == 0)
            break;
        e.number = ++seen[e.situation];
    }
}

}  // namespace

const char* GetAutoSaveSituationName(std::uint32_t situation) {
    static const char* const kNames[kAutoSaveSituations] = {
        text::Cp932("開始位置"), text::Cp932("選択"), text::Cp932("ミッション")};
    return situation < kAutoSaveSituations ? kNames[situation] : "<invalid>";
}

std::uint32_t AutoSaveEntryIndex(std::uint32_t i) {
    // The newest entry lies one before next. Adding 2 equals subtracting 1 modulo 3 and keeps the
    // unsigned value from going below 0: with next at 0, i = 0, 1, 2 gives 2, 1, 0.
    return (State().next + 2 - i % kAutoSaveSlots) % kAutoSaveSlots;
}

std::uint32_t CountAutoSaves() {
    std::uint32_t n = 0;
    while (n < kAutoSaveSlots && State().entries[AutoSaveEntryIndex(n)].slot != 0)
        ++n;
    return n;
}

HRESULT GetAutoSaveEntry(std::uint32_t i, SAutoSaveEntry* out) {
    if (i >= kAutoSaveSlots || out == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    *out = State().entries[AutoSaveEntryIndex(i)];
    return S_OK;
}

HRESULT AutoSave(std::uint32_t situation) {
    if (situation >= kAutoSaveSituations) {
        ReportBox(SRCLOC, nullptr, 0, nullptr, "%s",
                  text::Cp932("dwSituation に範囲外の値を指定しています。"));
        return E_INVALIDARG;
    }
    CopySceneTitleToHeader();
    SAutoSaveState& s = State();
    const std::uint32_t slot = s.next + kFirstAutoSaveSlot;
    // Returning before the ring changes means that the next attempt uses the same slot.
    if (const HRESULT hr = WriteLocalSaveWithRetry(slot); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        Report(SRCLOC, ReportLevel::Error, "AutoSave : Save failed! : PhisIndex=%u, Situation=%u",
               s.next, situation);
        return hr;
    }
    // The save stands whatever happens to its working files (reported).
    (void)StoreSlotCompanions(slot);
    s.entries[s.next] = {slot, situation, 1};
    s.next = (s.next + 1) % kAutoSaveSlots;
    // Must follow the move of next, from which the newest entry is found; the 1 stored above is
    // then confirmed and older numbers go up.
    Renumber();
    return S_OK;
}

HRESULT AutoSaveOrWarn(std::uint32_t situation) {
    if (const HRESULT hr = AutoSave(situation); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        (void)MsgBox(LocalSaveOwnerWindow(), dialog::MB_ICONERROR, nullptr,
                     text::Cp932("オートセーブできませんでした。[0x%08x]"),
                     static_cast<std::uint32_t>(hr));  // only OK to press
    }
    return S_OK;
}

void ResetAutoSaveState() {
    State() = SAutoSaveState{};
}

void InitAutoSave() {
    ResetAutoSaveState();
}

void ShutdownAutoSave() {
    ResetAutoSaveState();
}

}  // namespace talvenia::engine

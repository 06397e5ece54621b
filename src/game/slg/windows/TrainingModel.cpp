/*
 * Holds the rules of the training window apart from its drawing. Trainer and trainee records are
 * loaded first, since CheckTraining compares the trainer's loaded level limits with the trainee's
 * next level. The row list maps item ids to entries and decides whether a key moves the focus or
 * scrolls. An accepted pair becomes a report, and ApplyTrainingReport later writes that report
 * into both characters and the mana.
 */
#include "game/slg/windows/TrainingModel.h"

#include <algorithm>
#include <cstdio>

#include "engine/save/LocalSave.h"
#include "game/data/TableBase.h"
#include "game/data/TrainerTables.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "lib/report/Report.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

HRESULT CTrainingWndParam::AddEntry(CSLGCharacter* character, bool inTraining, bool available,
                                    bool used) {
    if (character == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (count >= kTrainingMaxEntries)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    // The entry stores its flags as available, used, inTraining, which is not the order of the
    // parameters.
    entries[count++] = {character, static_cast<std::uint8_t>(available),
                        static_cast<std::uint8_t>(used), static_cast<std::uint8_t>(inTraining)};
    return S_OK;
}

const STrainingEntry* CTrainingWndParam::GetEntry(std::uint32_t i) const {
    if (i >= count) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return &entries[i];
}

HRESULT LoadTrainerRecord(STrainerRecord* trainer) {
    if (trainer == nullptr || trainer->character == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    CSLGCharacter& c = *trainer->character;
    char member[32];
    std::snprintf(member, sizeof member, "Training%02u.bin",
                  static_cast<unsigned>(trainer->number));
    CTrainerInfoLoader loader;
    // The record depends on both the trainer's level and the difficulty setting. A failed load
    // returns before any field of the trainer is written.
    const std::uint32_t record = TrainerRecordNumber(
        static_cast<std::uint32_t>(c.GetTrainerLevel()), engine::GetDifficulty());
    if (const HRESULT hr = loader.LoadTrainerRecord(kInfoArchive, member, record); Failed(hr))
        return hr;
    trainer->recordNumber = loader.GetRecordNumber();
    trainer->duration = loader.GetDuration();
    // Class k + 1 lands in slot k, the same offset CheckTraining uses to read it back.
    for (std::int32_t k = 0; k < 5; ++k)
        trainer->maxLevel[k] = loader.GetLevelLimit(k + 1);
    return S_OK;
}

HRESULT LoadTraineeGrowth(STraineeRecord* trainee) {
    if (trainee == nullptr || trainee->character == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    CSLGCharacter& c = *trainee->character;
    const auto level = static_cast<std::int32_t>(std::min<std::uint32_t>(c.GetLevel(), kMaxLevel));
    if (const HRESULT hr = LoadGrowth(c, level, trainee->growthNow); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // At kMaxLevel the next level is clamped to the current one, so both growth records are loaded
    // for the same level.
    const std::int32_t next = std::min(level + 1, static_cast<std::int32_t>(kMaxLevel));
    if (const HRESULT hr = LoadGrowth(c, next, trainee->growthNext); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Tests run in a fixed order and the first that fails gives the verdict, so a trainee who is both
// trained and too expensive reports kAlreadyTrained. The trainee's character must not be null.
ETrainingVerdict CheckTraining(const STrainerRecord& trainer, const STraineeRecord& trainee,
                               std::uint32_t mana) {
    if (trainer.unavailable != 0)
        return kTrainerUnavailable;
    if (trainee.trained != 0)
        return kAlreadyTrained;
    CSLGCharacter& e = *trainee.character;
    const std::int32_t cost = e.GetTrainingCost();
    // The sign test comes first because a negative cost cast to unsigned would become a huge
    // price.
    if (cost > 0 && mana < static_cast<std::uint32_t>(cost))
        return kTooLittleMana;
    const std::int64_t next = static_cast<std::int64_t>(e.GetLevel()) + 1;
    if (next > kMaxLevel)
        return kLevelCapped;
    const std::int32_t c = e.GetBeastClass();
    if (c < 1 || c > 5) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return kBadBeastClass;
    }
    // The limit is compared with the level to be reached: a class 3 trainee at level 14 needs
    // maxLevel[2] to be at least 15.
    return trainer.maxLevel[c - 1] >= next ? kTrainable : kLevelCapped;
}

bool CanTrainSomeone(const STrainerRecord& trainer, const STraineeRecord* trainees,
                     std::uint32_t count, std::uint32_t mana) {
    for (std::uint32_t i = 0; i < count; ++i)
        if (CheckTraining(trainer, trainees[i], mana) == kTrainable)
            return true;
    return false;
}

// Stops at the first pair that can train; with no trainers or no trainees the answer is false.
bool IsTrainingPossible(const STrainerRecord* trainers, std::uint32_t trainerCount,
                        const STraineeRecord* trainees, std::uint32_t traineeCount,
                        std::uint32_t mana) {
    for (std::uint32_t i = 0; i < trainerCount; ++i)
        if (CanTrainSomeone(trainers[i], trainees, traineeCount, mana))
            return true;
    return false;
}

void CTrainingRowList::Reset(std::uint32_t count, std::int32_t firstRow) {
    visible = static_cast<std::int32_t>(std::min<std::uint32_t>(count, kTrainingVisibleRows));
    // The last allowed first row, 0 when everything fits. If nine rows are visible, 12 entries
    // give 3, and a requested first row of 7 is clamped to 3.
    maxFirst = static_cast<std::int32_t>(count) - visible;
    first = std::clamp(firstRow, 0, maxFirst);
}

bool CTrainingRowList::Scroll(std::int32_t n) {
    const std::int32_t before = first;
    if (n < 0 && CanUp())
        first = std::max(first + n, 0);
    else if (n > 0 && CanDown())
        first = std::min(first + n, maxFirst);
    // True only if the list really shifted, which MoveFocus relies on to tell a scroll from a stop
    // at the end.
    return first != before;
}

// Only scrolling changes the list here; for kFocusMoves the caller has to move the focus itself.
// On the edge row the list shifts by one entry instead, until it reaches its end.
CTrainingRowList::EFocusMove CTrainingRowList::MoveFocus(std::int32_t id, bool upwards) {
    if (IndexOf(id) < 0) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return kFocusStays;
    }
    const std::int32_t row = id - kTrainingFirstRowId;
    if (upwards) {
        if (row > 0)
            return kFocusMoves;
        return Scroll(-1) ? kListScrolls : kFocusStays;
    }
    if (row < visible - 1)
        return kFocusMoves;
    return Scroll(1) ? kListScrolls : kFocusStays;
}

// Gives the entry behind a row item, or -1 for an id outside the visible rows. With first at 3,
// the third row gives entry 5.
std::int32_t CTrainingRowList::IndexOf(std::int32_t id) const {
    const std::int32_t row = id - kTrainingFirstRowId;
    return row >= 0 && row < visible ? first + row : -1;
}

// Characters travel as integers in the report, so both must still exist when ApplyTrainingReport
// casts them back. The trainee must not be null, as its level and cost are read here.
STrainingReport MakeTrainingReport(engine::CTaskInfo* node, const STrainerRecord& trainer,
                                   CSLGCharacter* trainee) {
    STrainingReport r{};
    r.report.sender = node;
    r.report.kind = kTrainingReportCode;
    r.report.value = reinterpret_cast<std::uintptr_t>(trainer.character);
    r.trainee = reinterpret_cast<std::intptr_t>(trainee);
    r.duration = trainer.duration;
    r.level = static_cast<std::intptr_t>(trainee->GetLevel()) + 1;
    r.cost = trainee->GetTrainingCost();
    return r;
}

HRESULT ApplyTrainingReport(const STrainingReport& report, CSLGCtrl& ctrl) {
    auto* trainer = reinterpret_cast<CSLGCharacter*>(report.report.value);
    auto* trainee = reinterpret_cast<CSLGCharacter*>(report.trainee);
    // Checked before anything is written, so a refused report changes neither character nor the
    // mana.
    if (trainer == nullptr || trainee == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    trainer->SetCharacterBit(true, trainee->GetCharaNumber());
    // The flag is added with OR, so the trainee's other flags survive.
    trainee->slgFlags |= charabit::kTraining;
    trainee->SetTrainingGoal(static_cast<std::int32_t>(report.duration));
    trainee->SetTrainingProgress(0);
    ctrl.SpendMana(static_cast<std::int32_t>(report.cost));
    return S_OK;
}

}  // namespace talvenia::game::slg

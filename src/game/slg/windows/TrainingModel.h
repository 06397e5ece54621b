#pragma once
// What the training window decides: the characters offered, the trainer and
// trainee records, who may train whom, the scrolled list of nine rows and
// the record the parent applies for a confirmed training.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "game/data/GrowthInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::engine::GsUIF {
class CItem;
}

namespace talvenia::game::slg {

class CSLGCharacter;
class CSLGCtrl;

inline constexpr std::uint32_t kTrainingMaxEntries = 30;
inline constexpr std::int32_t kTrainingVisibleRows = 9;
inline constexpr std::int32_t kTrainingFirstRowId = 2;

struct STrainingEntry {
    CSLGCharacter* character = nullptr;
    std::uint8_t available = 0;   // may act as trainer
    std::uint8_t used = 0;        // the trainer is used up
    std::uint8_t inTraining = 0;  // cannot be trained
};

class CTrainingWndParam {
public:
    virtual ~CTrainingWndParam() = default;
    HRESULT AddEntry(CSLGCharacter* character, bool inTraining, bool available, bool used);
    const STrainingEntry* GetEntry(std::uint32_t i) const;
    std::uint32_t GetCount() const { return count; }

    STrainingEntry entries[kTrainingMaxEntries];
    std::uint32_t count = 0;
    engine::GsUIF::CItem* parentItem = nullptr;
    std::uint16_t rootItemId = 0;
    std::int32_t movePriority = 0;
    std::int32_t drawPriority = -1;
    std::uint8_t mouseMode = 0;
    std::int32_t unused[2] = {-1, -1};
};

struct STrainerRecord {
    CSLGCharacter* character = nullptr;
    std::uint8_t unavailable = 0;
    std::int32_t number = 0;
    std::int32_t recordNumber = 0;
    std::int32_t duration = 0;
    std::int32_t maxLevel[5] = {};  // by god-beast class 1-5
};

struct STraineeRecord {
    CSLGCharacter* character = nullptr;
    CGrowthInfo growthNow;
    CGrowthInfo growthNext;
    std::uint8_t trained = 0;
};

// "Training%02u.bin" of the trainer's number, record trainer level + 5 x
// difficulty, into the record.
HRESULT LoadTrainerRecord(STrainerRecord* trainer);
// The growth records of the trainee's level and of the next one (at most 99).
HRESULT LoadTraineeGrowth(STraineeRecord* trainee);

// Why a trainee cannot be trained by a trainer; kTrainable when it can.
enum ETrainingVerdict : std::int32_t {
    kTrainable = 0,
    kTrainerUnavailable,
    kAlreadyTrained,
    kTooLittleMana,
    kLevelCapped,    // next level past 99 or the trainer's limit
    kBadBeastClass,  // logged
};
ETrainingVerdict CheckTraining(const STrainerRecord& trainer, const STraineeRecord& trainee,
                               std::uint32_t mana);
bool CanTrainSomeone(const STrainerRecord& trainer, const STraineeRecord* trainees,
                     std::uint32_t count, std::uint32_t mana);
bool IsTrainingPossible(const STrainerRecord* trainers, std::uint32_t trainerCount,
                        const STraineeRecord* trainees, std::uint32_t traineeCount,
                        std::uint32_t mana);

// A window of at most nine rows over a list; rows are item ids 2-10.
class CTrainingRowList {
public:
    void Reset(std::uint32_t count, std::int32_t first);
    // n < 0 upwards; false when nothing moved.
    bool Scroll(std::int32_t n);
    enum EFocusMove : std::int32_t { kFocusStays, kFocusMoves, kListScrolls };
    // A direction key on row id: the focus moves, the list scrolls by one, or
    // nothing happens at the list's ends (no wrap).
    EFocusMove MoveFocus(std::int32_t id, bool upwards);
    // Index into the list of row id, -1 for an id outside the shown rows.
    std::int32_t IndexOf(std::int32_t id) const;

    std::int32_t first = 0;
    std::int32_t visible = 0;
    std::int32_t maxFirst = 0;
    bool CanUp() const { return first > 0; }
    bool CanDown() const { return first < maxFirst; }
};

// Message 13's record of one confirmed training: the report head (value:
// the trainer), then trainee, duration, the level reached and the cost.
struct STrainingReport {
    engine::TaskReport report;
    std::intptr_t trainee;
    std::intptr_t duration;
    std::intptr_t level;
    std::intptr_t cost;
};
inline constexpr std::uint32_t kTrainingReportCode = 0;
STrainingReport MakeTrainingReport(engine::CTaskInfo* node, const STrainerRecord& trainer,
                                   CSLGCharacter* trainee);
// What the parent does with the record: the trainer remembers the trainee,
// the trainee starts its training and the cost leaves the mana.
HRESULT ApplyTrainingReport(const STrainingReport& report, CSLGCtrl& ctrl);

}  // namespace talvenia::game::slg

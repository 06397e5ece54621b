#pragma once
// The training files ("TINF", one record per trainer level and difficulty)
// and the id-pair lists ("TRID", no screen loads one).
#include <cstdint>
#include <utility>
#include <vector>

#include "game/data/TableBase.h"

namespace talvenia::game {

inline constexpr std::uint32_t kTrainerInfoTag = lib::MakeTag('T', 'I', 'N', 'F');
inline constexpr std::uint32_t kTrainerIdTag = lib::MakeTag('T', 'R', 'I', 'D');

class CTrainerInfoLoader : public ILsBinaryLoader {
public:
    bool CheckTag(std::uint32_t tag) override { return tag == kTrainerInfoTag; }
    std::uint32_t GetRecordSize() override { return 30; }
    void SetDataSize(std::uint32_t size) override { dataSize_ = size; }
    const char* GetArchiveName() override { return archive_; }
    const char* GetArchiveNameForNumber() override { return archive_; }
    HRESULT ReadRecords(os::FileHandle h) override;
    HRESULT WriteToSave(os::FileHandle h) override;
    HRESULT ReadFromSave(os::FileHandle h) override;
    HRESULT Assign(const ILsBinaryLoader& other) override;

    // Record number (from 1) of the member into the seven values.
    HRESULT LoadTrainerRecord(const char* archive, const char* member, std::uint32_t number);

    std::int32_t GetRecordNumber() const { return number_; }
    std::int32_t GetDuration() const { return duration_; }
    // Beast class 1..5; 0 for another.
    std::int32_t GetLevelLimit(std::int32_t beastClass) const {
        return beastClass >= 1 && beastClass <= 5 ? limits_[beastClass - 1] : 0;
    }

private:
    std::int32_t number_ = 0;
    std::int32_t duration_ = 0;
    std::int32_t limits_[5] = {};
    const char* archive_ = nullptr;
    std::uint32_t dataSize_ = 0;
    std::uint32_t index_ = 0;
};

// The training record of a trainer level (1..5) at a difficulty (0..2).
constexpr std::uint32_t TrainerRecordNumber(std::uint32_t trainerLevel, std::uint32_t difficulty) {
    return trainerLevel + 5 * difficulty;
}

class CTrainerIDList : public ILsBinaryLoader {
public:
    bool CheckTag(std::uint32_t tag) override { return tag == kTrainerIdTag; }
    std::uint32_t GetRecordSize() override { return 0; }
    void SetDataSize(std::uint32_t size) override { dataSize_ = size; }
    const char* GetArchiveName() override { return kInfoArchive; }
    const char* GetArchiveNameForNumber() override { return kInfoArchive; }
    HRESULT ReadRecords(os::FileHandle h) override;
    HRESULT WriteToSave(os::FileHandle h) override;
    HRESULT ReadFromSave(os::FileHandle h) override;
    // Takes the pairs of another list.
    HRESULT Assign(const ILsBinaryLoader& other) override;

    // 0x80071392 for an id already listed.
    HRESULT Add(std::int32_t id, std::int32_t value);
    const std::vector<std::pair<std::int32_t, std::int32_t>>& GetPairs() const { return pairs_; }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs_;
    std::uint32_t dataSize_ = 0;
};

}  // namespace talvenia::game

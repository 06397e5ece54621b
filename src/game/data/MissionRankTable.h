#pragma once
// The mission ranks, one table per difficulty in "MRBin.arc": per mission
// three bounds and four rewards.
#include <cstdint>

#include "game/data/TableBase.h"

namespace talvenia::game {

inline constexpr const char* kMissionResultArchive = "MRBin.arc";
// "MRBin_N.bin", "MRBin_H.bin", "MRBin_SH.bin" for difficulty 0..2.
const char* MissionResultMember(std::uint32_t difficulty);

class CMissionResultBinary : public ILsBinaryLoaderEx {
public:
    std::uint32_t GetRecordSize() override { return 34; }
    void SetDataSize(std::uint32_t size) override { dataSize_ = size; }
    const char* GetArchiveName() override { return archive_; }
    const char* GetArchiveNameForNumber() override { return archive_; }
    HRESULT ReadRecords(os::FileHandle h) override;
    HRESULT WriteToSave(os::FileHandle h) override;
    HRESULT ReadFromSave(os::FileHandle h) override;
    HRESULT Assign(const ILsBinaryLoader& other) override;

    std::int32_t GetMissionId() const { return missionId_; }
    // Bound 0..2; 0 for another.
    std::int32_t GetBound(std::uint32_t i) const { return i < 3 ? bounds_[i] : 0; }
    // Reward of rank 0..3; 0 for another.
    std::int32_t GetReward(std::uint32_t rank) const { return rank < 4 ? rewards_[rank] : 0; }

private:
    const char* archive_ = kMissionResultArchive;
    std::uint32_t dataSize_ = 0;
    std::int32_t missionId_ = 0;
    std::int32_t bounds_[3] = {};
    std::int32_t rewards_[4] = {};
};

class CMissionResultLoader : public ILsBinaryLoaderArray<CMissionResultBinary> {
public:
    void SetArchiveName(const char* archive) { archive_ = archive; }
    const char* GetArchiveName() override { return archive_; }
    const char* GetArchiveNameForNumber() override { return archive_; }

private:
    const char* archive_ = kMissionResultArchive;
};

struct SMissionRank {
    std::int32_t rank = -1;  // -1: the mission has no record
    std::int32_t reward = 0;
};
// The rank of a measured value: the first record of the mission, compared
// as unsigned numbers against its three bounds.
SMissionRank RankMission(const CMissionResultLoader& table, std::int32_t missionId,
                         std::uint32_t value);

}  // namespace talvenia::game

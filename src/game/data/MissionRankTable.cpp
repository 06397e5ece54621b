/*
 * Reads mission result records and turns a measured value into a rank and its reward. The save
 * functions and Assign only report E_NOTIMPL, so a record gets its values through ReadRecords.
 */
#include "game/data/MissionRankTable.h"

namespace talvenia::game {

const char* MissionResultMember(std::uint32_t difficulty) {
    static constexpr const char* kMembers[] = {"MRBin_N.bin", "MRBin_H.bin", "MRBin_SH.bin"};
    return kMembers[difficulty < 3 ? difficulty : 2];
}

HRESULT CMissionResultBinary::ReadRecords(os::FileHandle h) {
    lib::TableFieldReader io(*this, h);
    return io.Record([&] {
        io(missionId_);
        // Bounds and rewards alternate in the record; the fourth reward, for passing all three
        // bounds, comes last.
        for (std::uint32_t i = 0; i < 3; ++i) {
            io(bounds_[i]);
            io(rewards_[i]);
        }
        io(rewards_[3]);
    });
}

HRESULT CMissionResultBinary::WriteToSave(os::FileHandle) {
    return ReportHr(E_NOTIMPL, SRCLOC, ReportLevel::Error, "error");
}

HRESULT CMissionResultBinary::ReadFromSave(os::FileHandle) {
    return ReportHr(E_NOTIMPL, SRCLOC, ReportLevel::Error, "error");
}

HRESULT CMissionResultBinary::Assign(const ILsBinaryLoader&) {
    return ReportHr(E_NOTIMPL, SRCLOC, ReportLevel::Error, "error");
}

SMissionRank RankMission(const CMissionResultLoader& table, std::int32_t missionId,
                         std::uint32_t value) {
    for (std::uint32_t i = 0; i < table.GetCount(); ++i) {
        const CMissionResultBinary* record = table.GetAt(i);
        if (record->GetMissionId() != missionId)
            continue;
        std::uint32_t rank = 0;
        // Counts the bounds passed and stops at the first one missed: with 10, 20 and 30, a value
        // of 25 gives rank 2 and the reward at index 2. A negative bound turns into a huge
        // unsigned number.
        while (rank < 3 && value >= static_cast<std::uint32_t>(record->GetBound(rank)))
            ++rank;
        return {static_cast<std::int32_t>(rank), record->GetReward(rank)};
    }
    return {};
}

}  // namespace talvenia::game

#pragma once
// The role-change rule engine: a registry of routines (one per AI type),
// each an ordered list of records read from a table file, and the loop
// that applies the first record whose two conditions hold. It knows
// nothing of battles: the condition, practice and closing steps are
// routines the derived AI installs.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/logic/RoleChange.h"
#include "lib/table/BinaryLoader.h"

namespace talvenia::game::battle {

inline constexpr std::uint32_t kRoleChangeRecordSize = 44;
inline constexpr std::size_t kMaxRoutineRecords = 1000;

struct RoleChangePractice {
    std::uint16_t role = 0;
    std::uint16_t kind = 0;
    std::int32_t value = 0;
};

struct RoleChangeRecord {
    std::uint16_t conditionKind[2] = {};
    std::uint16_t predicate[2] = {};
    std::int32_t conditionValue[2] = {};
    RoleChangePractice practices[3];
};

// Who takes which role while one record is applied: all -1 at its start.
struct RoleDecision {
    std::int32_t practiceOrder[3] = {-1, -1, -1};
    std::int32_t candidates[3] = {-1, -1, -1};
    std::int32_t member[3] = {-1, -1, -1};
    std::int32_t skill[3] = {-1, -1, -1};

    void Reset() { *this = RoleDecision(); }
    bool IsFree(std::int32_t candidate) const;
    HRESULT AssignRole(std::int32_t role, std::int32_t candidate, std::int32_t skillIndex);
    // -1 (reported) for a role not in the practice order.
    std::int32_t NextInPracticeOrder(std::int32_t role) const;
    std::int32_t FirstFreeCandidate() const;
    // The roles that can still be filled.
    std::int32_t CountUndecided() const;
};

struct RoleChangeRunInfo {
    std::string fileName;
    std::string contentName;
    std::uint16_t routineId = 0;
    std::uint32_t recordIndex = 0;
    const RoleChangeRecord* record = nullptr;
};

// 0 holds, 1 does not, or a failure.
using RoleChangeConditionRoutine = HRESULT (*)(RoleDecision* decision, std::uint16_t kind,
                                               std::uint16_t predicate, std::int32_t value,
                                               RoleChangeContext& context, bool checkOnly,
                                               const RoleChangeRunInfo* info);
using RoleChangePracticeRoutine = HRESULT (*)(RoleDecision& decision, std::int32_t role,
                                              std::uint16_t kind, std::int32_t value,
                                              RoleChangeContext& context, bool checkOnly,
                                              const RoleChangeRunInfo* info);
using RoleChangeClosingRoutine = HRESULT (*)(RoleDecision* decision, RoleChangeContext& context,
                                             const RoleChangeRunInfo* info);
using RoleChangeReservedRoutine = HRESULT (*)();

class CRoleChangeAIRoutine {
public:
    virtual ~CRoleChangeAIRoutine() = default;
    std::size_t GetRecordCount() const { return records_.size(); }
    // Null (reported) past the count.
    const RoleChangeRecord* GetRecord(std::size_t index) const;
    HRESULT AppendRecord(const RoleChangeRecord* record);

private:
    std::vector<RoleChangeRecord> records_;
};

class CRoleChangeAIFrame {
public:
    CRoleChangeAIFrame() = default;
    CRoleChangeAIFrame(const CRoleChangeAIFrame&) = delete;
    CRoleChangeAIFrame& operator=(const CRoleChangeAIFrame&) = delete;
    virtual ~CRoleChangeAIFrame() { Clear(); }

    // Member content of archive file into the registry; a failure leaves
    // it empty.
    HRESULT Load(const char* fileName, const char* contentName);
    HRESULT AddRecord(std::uint16_t routineId, const RoleChangeRecord& record);
    HRESULT CreateRoutine(std::uint16_t routineId, CRoleChangeAIRoutine** created);
    CRoleChangeAIRoutine* FindRoutine(std::uint16_t routineId) const;
    void Clear();
    HRESULT SetRoutines(RoleChangeConditionRoutine condition, RoleChangePracticeRoutine practice,
                        RoleChangeClosingRoutine closing, RoleChangeReservedRoutine reserved);

    HRESULT RunRoutine(std::uint16_t routineId, RoleChangeContext& context);
    // 1 when the record's conditions do not both hold.
    HRESULT EvaluateRecord(const RoleChangeRecord& record, RoleChangeContext& context,
                           const RoleChangeRunInfo& info);

    const std::string& FileName() const { return fileName_; }
    const std::string& ContentName() const { return contentName_; }

protected:
    RoleChangeClosingRoutine Closing() const { return closing_; }

private:
    std::map<std::uint16_t, std::unique_ptr<CRoleChangeAIRoutine>> routines_;
    std::string fileName_;
    std::string contentName_;
    RoleChangeConditionRoutine condition_ = nullptr;
    RoleChangePracticeRoutine practice_ = nullptr;
    RoleChangeClosingRoutine closing_ = nullptr;
    RoleChangeReservedRoutine reserved_ = nullptr;
};

// The table class: tag "RCAI", 44-byte records, each handed to the frame.
class CRoleChangeAILoader final : public lib::ILsBinaryLoaderEx {
public:
    CRoleChangeAILoader(CRoleChangeAIFrame& frame, const char* archive)
        : frame_(frame), archive_(archive) {}

    bool CheckTag(std::uint32_t tag) override;
    std::uint32_t GetRecordSize() override { return kRoleChangeRecordSize; }
    void SetDataSize(std::uint32_t size) override { dataSize_ = size; }
    const char* GetArchiveName() override { return archive_; }
    const char* GetArchiveNameForNumber() override { return archive_; }
    HRESULT ReadRecords(os::FileHandle h) override;
    HRESULT WriteToSave(os::FileHandle) override;
    HRESULT ReadFromSave(os::FileHandle) override;
    HRESULT Assign(const lib::ILsBinaryLoader&) override;

private:
    CRoleChangeAIFrame& frame_;
    const char* archive_;
    std::uint32_t dataSize_ = 0;
};

}  // namespace talvenia::game::battle

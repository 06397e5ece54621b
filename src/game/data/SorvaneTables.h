#pragma once
// The sorvanes, the learnable powers of the god beasts: "Sorvane.bin" names
// every sorvane, and one skill-sorvane list per player beast (members 0 to
// 14 of "Info001.vosk") maps sorvane n of that beast to the local number of
// the skill it teaches.
#include <cstdint>
#include <memory>

#include "game/data/TableBase.h"

namespace talvenia::game {

class CSorvane : public CSavedInfoRecord<CSorvane> {
public:
    std::uint32_t GetRecordSize() override { return 42; }
    template <class Io>
    HRESULT Serialize(Io io) {
        return io.Record([&] {
            io(number_);
            io.String(name_);
        });
    }

    std::int32_t GetNumber() const { return number_; }
    const char* GetName() const { return name_; }

private:
    std::int32_t number_ = 0;
    char name_[32] = {};
};

class CSkillSorvane : public ILsBinaryLoader {
public:
    std::uint32_t GetRecordSize() override { return 10; }
    const char* GetArchiveName() override { return kSkillArchive; }
    const char* GetArchiveNameForNumber() override { return kSkillArchive; }
    HRESULT ReadRecords(os::FileHandle h) override {
        return Serialize(lib::TableFieldReader(*this, h));
    }
    HRESULT WriteToSave(os::FileHandle h) override {
        return Serialize(lib::TableFieldWriter(*this, h));
    }
    HRESULT ReadFromSave(os::FileHandle h) override { return ReadRecords(h); }
    HRESULT Assign(const ILsBinaryLoader& other) override;
    template <class Io>
    HRESULT Serialize(Io io) {
        return io.Record([&] {
            io(number_);
            io(localSkill_);
        });
    }

    std::int32_t GetNumber() const { return number_; }
    // The 1-based local id of the skill taught; below 1: none.
    std::int32_t GetLocalSkill() const { return localSkill_; }
    // A record whose read failed teaches nothing.
    void MarkUnreadable() { localSkill_ = 0; }

private:
    std::int32_t number_ = 0;
    std::int32_t localSkill_ = 0;
};

// Whole records only; a damaged record is kept, reported and teaches
// nothing, and the list still loads.
class CSkillSorvaneList : public ILsBinaryLoaderEx {
public:
    std::uint32_t GetRecordSize() override { return 0; }
    void SetDataSize(std::uint32_t size) override { dataSize_ = size; }
    const char* GetArchiveName() override { return kSkillArchive; }
    const char* GetArchiveNameForNumber() override { return kSkillArchive; }
    HRESULT ReadRecords(os::FileHandle h) override;
    HRESULT WriteToSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT ReadFromSave(os::FileHandle) override { return E_NOTIMPL; }
    HRESULT Assign(const ILsBinaryLoader&) override { return E_NOTIMPL; }

    std::uint32_t GetCount() const { return count_; }
    const CSkillSorvane* GetAt(std::uint32_t i) const { return i < count_ ? &items_[i] : nullptr; }
    void ReleaseData();

private:
    std::uint32_t dataSize_ = 0;
    std::uint32_t count_ = 0;
    std::unique_ptr<CSkillSorvane[]> items_;
};

using CSorvaneBinany = CInfoArray<CSorvane, kInfoArchive>;

// Loads "Sorvane.bin" into the global array; a failure is the run's fatal
// error.
HRESULT LoadSorvanes();

}  // namespace talvenia::game

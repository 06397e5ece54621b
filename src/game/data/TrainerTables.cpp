/*
 * Reads one numbered training record, or a whole list of id pairs, from table data in fixed-size
 * records. Both ReadRecords methods need SetDataSize to have run, and the training one also needs
 * index_, which LoadTrainerRecord sets for the length of one load. Both classes refuse saving; the
 * pair list can be copied with Assign, the training record cannot.
 */
#include "game/data/TrainerTables.h"

#include <algorithm>
#include <new>

namespace talvenia::game {

namespace {

HRESULT NotSaved() {
    return ReportHr(E_NOTIMPL, SRCLOC, ReportLevel::Error, "error");
}

}  // namespace

HRESULT CTrainerInfoLoader::ReadRecords(os::FileHandle h) {
    const std::uint32_t size = GetRecordSize();
    if (dataSize_ % size != 0)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error : size=%u", dataSize_);
    // index_ counts from 0: 450 bytes hold 15 records, so 14 is the last index accepted.
    if (index_ >= dataSize_ / size)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error : index=%u", index_);
    lib::TableFieldReader io(*this, h);
    if (const HRESULT hr = io.Record([&] {
            io(number_);
            io(duration_);
            io(limits_);
        });
        Failed(hr))
        return hr;
    // A record carries its own number, counted from 1, so index 6 must read back 7. A mismatch
    // fails after the fields are overwritten; don't use the getters then.
    if (number_ != static_cast<std::int32_t>(index_ + 1))
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error : number=%d, index=%u",
                        number_, index_);
    return S_OK;
}

HRESULT CTrainerInfoLoader::LoadTrainerRecord(const char* archive, const char* member,
                                              std::uint32_t number) {
    if (archive == nullptr || member == nullptr || number == 0)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    archive_ = archive;
    // Number 0 is refused above because it would wrap here to the largest index.
    index_ = number - 1;
    const HRESULT hr = LoadTableFromArchive(member, index_);
    // The archive name is borrowed for this one load, so it is dropped on failure too.
    archive_ = nullptr;
    dataSize_ = 0;
    index_ = 0;
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error : %s, record=%u", member, number);
    return S_OK;
}

HRESULT CTrainerInfoLoader::WriteToSave(os::FileHandle) {
    return NotSaved();
}
HRESULT CTrainerInfoLoader::ReadFromSave(os::FileHandle) {
    return NotSaved();
}
HRESULT CTrainerInfoLoader::Assign(const ILsBinaryLoader&) {
    return NotSaved();
}

HRESULT CTrainerIDList::ReadRecords(os::FileHandle h) {
    // GetRecordSize gives 0 for this class, so the size is fixed here: 40 bytes make four pairs.
    constexpr std::uint32_t kRecord = 10;
    if (dataSize_ % kRecord != 0)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error : size=%u", dataSize_);
    pairs_.clear();
    pairs_.reserve(dataSize_ / kRecord);
    for (std::uint32_t i = 0; i < dataSize_ / kRecord; ++i) {
        std::int32_t id = 0;
        std::int32_t value = 0;
        lib::TableFieldReader io(*this, h);
        if (const HRESULT hr = io.Record([&] {
                io(id);
                io(value);
            });
            Failed(hr))
            return hr;
        // A repeated id fails the whole load; the pairs read before it stay in the list.
        if (const HRESULT hr = Add(id, value); Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error : id=%d", id);
    }
    return S_OK;
}

// Searches the list linearly and leaves it unchanged for a known id. ReadRecords does the
// reporting, as it can name the record.
HRESULT CTrainerIDList::Add(std::int32_t id, std::int32_t value) {
    const auto same = [id](const auto& pair) { return pair.first == id; };
    if (std::any_of(pairs_.begin(), pairs_.end(), same))
        return HR_OBJECT_ALREADY_EXISTS;
    pairs_.emplace_back(id, value);
    return S_OK;
}

HRESULT CTrainerIDList::WriteToSave(os::FileHandle) {
    return NotSaved();
}
HRESULT CTrainerIDList::ReadFromSave(os::FileHandle) {
    return NotSaved();
}

// The cast gives null for a loader of another class, and the pairs here then stay as they were.
HRESULT CTrainerIDList::Assign(const ILsBinaryLoader& other) {
    const auto* list = dynamic_cast<const CTrainerIDList*>(&other);
    if (list == nullptr)
        return ReportHr(E_POINTER, SRCLOC, ReportLevel::Error, "error");
    pairs_ = list->pairs_;
    return S_OK;
}

}  // namespace talvenia::game

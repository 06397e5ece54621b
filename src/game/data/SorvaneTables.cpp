/*
 * Fills the sorvane name array from its archive member and the per-beast skill lists from an open
 * file. A list takes its length from the byte count, so SetDataSize must come before ReadRecords.
 */
#include "game/data/SorvaneTables.h"

#include "engine/task/TaskServices.h"
#include "game/data/GameTables.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game {

HRESULT CSkillSorvane::Assign(const ILsBinaryLoader& other) {
    const auto* same = dynamic_cast<const CSkillSorvane*>(&other);
    if (same == nullptr)
        return E_INVALIDARG;
    *this = *same;
    return S_OK;
}

HRESULT CSkillSorvaneList::ReadRecords(os::FileHandle h) {
    // At 10 bytes a record, 25 bytes give 2 records.
    const std::uint32_t count = dataSize_ / CSkillSorvane().GetRecordSize();
    items_.reset(new (std::nothrow) CSkillSorvane[count]);
    // A count of 0 after a failed allocation keeps GetAt from indexing a null array.
    count_ = items_ != nullptr ? count : 0;
    if (items_ == nullptr)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    for (std::uint32_t i = 0; i < count; ++i)
        if (Failed(items_[i].ReadRecords(h)))
            items_[i].MarkUnreadable();
    return S_OK;
}

void CSkillSorvaneList::ReleaseData() {
    items_.reset();
    count_ = 0;
    dataSize_ = 0;
}

HRESULT LoadSorvanes() {
    SorvaneArray().ReleaseData();
    HRESULT hr = SorvaneArray().LoadTableFromArchive("Sorvane.bin", 0);
    if (Failed(hr)) {
        // The reported code replaces the load's own, and is returned after the fatal hook.
        hr = lib::ReportMemberFailure(SRCLOC, hr, kInfoArchive, "Sorvane.bin");
        engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
    }
    return hr;
}

}  // namespace talvenia::game

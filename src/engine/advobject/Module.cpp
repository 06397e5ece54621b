/*
 * Gives modules their default behaviour, their destruction through the creator that made them, and
 * their saved form. A chunk holds the tag, id, filter order and update order at 4 bytes each, then
 * the parameters of the derived class, then a 2-byte checksum over all of it.
 */
#include "engine/advobject/Module.h"

#include <new>

#include "lib/file/CrcIo.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine::AdvObject {

namespace {
// ReadChunk compares against its own letters, so a change here must be made there too.
constexpr char kModlTag[4] = {'M', 'o', 'd', 'l'};
}  // namespace

bool CModule::Filter(CVTexture*, void*, const SDirtyRect&, const SDirtyRecord*) {
    return true;
}
bool CModule::Update(std::uint32_t) {
    return true;
}
bool CModule::IsPlaying() const {
    return false;
}
bool CModule::Finish() {
    return true;
}

// The factory is copied and cleared first because the call destroys this object; no member may be
// touched afterwards. Without a factory nothing is destroyed.
void CModule::DestroyViaFactory() {
    ModuleCreator factory = factory_;
    if (factory == nullptr)
        return;
    factory_ = nullptr;
    (void)factory(this);  // destroying always gives null
}

HRESULT CModule::WriteChunk(std::uint8_t** cursor, std::uint32_t* remaining) const {
    std::uint16_t crc = 0;
    const SCrcField head[] = {{const_cast<char*>(kModlTag), 4},
                              {const_cast<std::uint32_t*>(&id_), 4},
                              {const_cast<std::uint32_t*>(&filterOrder_), 4},
                              {const_cast<std::uint32_t*>(&updateOrder_), 4}};
    if (!WriteFieldsToBuffer(head, 4, cursor, remaining, &crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    if (const HRESULT hr = WriteParams(cursor, remaining, &crc); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    std::uint8_t stored[2];
    // ReadChunk runs these two bytes through its own checksum and expects 0, so their order
    // matters.
    StoreBigEndian16(stored, crc);
    if (!WriteFieldToBuffer(cursor, remaining, stored, 2, nullptr))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT CModule::ReadChunk(const std::uint8_t** cursor, std::uint32_t* remaining) {
    std::uint16_t crc = 0;
    char tag[4];
    std::uint32_t id = 0, filterOrder = 0, updateOrder = 0;
    const SCrcField head[] = {{tag, 4}, {&id, 4}, {&filterOrder, 4}, {&updateOrder, 4}};
    if (!ReadFieldsFromBuffer(head, 4, cursor, remaining, &crc))
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    if (tag[0] != 'M' || tag[1] != 'o' || tag[2] != 'd' || tag[3] != 'l')
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    // ReadParams runs before the checksum is verified, so it cannot rely on the values being
    // intact.
    if (const HRESULT hr = ReadParams(cursor, remaining, &crc); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    std::uint8_t stored[2];
    if (!ReadFieldFromBuffer(cursor, remaining, stored, 2, &crc) || crc != 0)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    // Stored only after the checksum matches, so a damaged chunk leaves these three members
    // unchanged.
    id_ = id;
    filterOrder_ = filterOrder;
    updateOrder_ = updateOrder;
    return S_OK;
}

CModule* CModule_Null::Creator(CModule* module) {
    return ModuleFactory<CModule_Null>(module);
}

}  // namespace talvenia::engine::AdvObject

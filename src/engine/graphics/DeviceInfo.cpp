/*
 * Stores what was found out about each adapter and answers lookups on it. A device type of 1 or 2
 * is turned into a list or an array index, and the find-or-add methods keep display and texture
 * formats unique. The records live by value in vectors, so the pointers returned from here hold
 * only until the owning vector grows or is cleared.
 */
#include "engine/graphics/DeviceInfo.h"

#include <algorithm>

#include "engine/graphics/PixelMasks.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

CDeviceInfoList g_DeviceInfoList;

namespace {

// Maps device type 1 to index 0 and type 2 to index 1. Anything else gives -1, which callers must
// test before they index an array.
int TypeIndex(std::uint32_t type) {
    return type == 1 ? 0 : type == 2 ? 1 : -1;
}

}  // namespace

bool AcceptAnyDevice(const gpu::Caps&, void*) {
    return true;
}

std::int32_t CDeviceModeInfo::FindTextureFormat(gpu::Format format) const {
    const auto it = std::find(textureFormats_.begin(), textureFormats_.end(), format);
    return it == textureFormats_.end() ? -1
                                       : static_cast<std::int32_t>(it - textureFormats_.begin());
}

// Returns the index of the format whether it was there before or has just been added, so a list
// never holds the same format twice.
std::int32_t CDeviceModeInfo::AddTextureFormat(gpu::Format format) {
    const std::int32_t i = FindTextureFormat(format);
    if (i >= 0)
        return i;
    textureFormats_.push_back(format);
    return static_cast<std::int32_t>(textureFormats_.size() - 1);
}

gpu::Format CDeviceModeInfo::GetTextureFormat(std::uint32_t index) const {
    if (index >= textureFormats_.size()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 0;
    }
    return textureFormats_[index];
}

// The one place where the mode methods check the type. They pass on a null result as a count of 0,
// an index of -1 or a null pointer, without a second report.
std::vector<CDeviceModeInfo>* CDeviceInfo::GetModeList(std::uint32_t type) {
    switch (TypeIndex(type)) {
        case 0:
            return &halModes_;
        case 1:
            return &refModes_;
        default:
            Report(SRCLOC, ReportLevel::Error, "error");
            return nullptr;
    }
}

std::uint32_t CDeviceInfo::GetModeCount(std::uint32_t type) {
    const auto* list = GetModeList(type);
    return list != nullptr ? static_cast<std::uint32_t>(list->size()) : 0;
}

// Gives -1 both for a bad type and for a format not in the list; only the bad type is reported.
std::int32_t CDeviceInfo::FindMode(std::uint32_t type, gpu::Format displayFormat) {
    const auto* list = GetModeList(type);
    if (list == nullptr)
        return -1;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].GetDisplayFormat() == displayFormat)
            return static_cast<std::int32_t>(i);
    return -1;
}

// A new entry starts without texture formats; the caller adds them through GetMode. Adding may
// move the list's storage, so mode pointers fetched earlier for this type must be fetched again.
std::int32_t CDeviceInfo::FindOrAddMode(std::uint32_t type, gpu::Format displayFormat) {
    auto* list = GetModeList(type);
    if (list == nullptr)
        return -1;
    const std::int32_t i = FindMode(type, displayFormat);
    if (i >= 0)
        return i;
    list->emplace_back();
    list->back().SetDisplayFormat(displayFormat);
    return static_cast<std::int32_t>(list->size() - 1);
}

CDeviceModeInfo* CDeviceInfo::GetMode(std::uint32_t type, std::uint32_t index) {
    auto* list = GetModeList(type);
    if (list == nullptr)
        return nullptr;
    // An index of -1 from FindMode, cast to unsigned, becomes 0xFFFFFFFF and is caught here too.
    if (index >= list->size()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return &(*list)[index];
}

void CDeviceInfo::SetHalFilterCaps(std::uint32_t caps, std::uint32_t maxAnisotropy) {
    halFilterCaps_ = caps;
    halMaxAnisotropy_ = maxAnisotropy;
}

void CDeviceInfo::SetRefFilterCaps(std::uint32_t caps, std::uint32_t maxAnisotropy) {
    refFilterCaps_ = caps;
    refMaxAnisotropy_ = maxAnisotropy;
}

bool CDeviceInfo::IsFilterSupportedHal(std::uint32_t mode) const {
    return IsFilterSupported(mode, halFilterCaps_, halMaxAnisotropy_);
}

bool CDeviceInfo::IsFilterSupportedRef(std::uint32_t mode) const {
    return IsFilterSupported(mode, refFilterCaps_, refMaxAnisotropy_);
}

// With a null identifier the ordinal changes but the identifier stays as it was, so the two may
// then describe different adapters.
void CDeviceInfo::SetAdapter(std::uint32_t ordinal, const gpu::AdapterIdentifier* identifier) {
    adapter_ = ordinal;
    if (identifier != nullptr)
        identifier_ = *identifier;
}

// Unlike the mode methods, the per-type flags take a bad type quietly, without a report.
bool CDeviceInfo::IsPixelShaderOk(std::uint32_t type) const {
    const int i = TypeIndex(type);
    return i >= 0 && pixelShaderOk_[i];
}
bool CDeviceInfo::IsVertexShaderOk(std::uint32_t type) const {
    const int i = TypeIndex(type);
    return i >= 0 && vertexShaderOk_[i];
}
bool CDeviceInfo::IsMipmapCapable(std::uint32_t type) const {
    const int i = TypeIndex(type);
    return i >= 0 && mipmap_[i];
}
void CDeviceInfo::SetPixelShaderOk(std::uint32_t type, bool v) {
    if (const int i = TypeIndex(type); i >= 0)
        pixelShaderOk_[i] = v;
}
void CDeviceInfo::SetVertexShaderOk(std::uint32_t type, bool v) {
    if (const int i = TypeIndex(type); i >= 0)
        vertexShaderOk_[i] = v;
}
void CDeviceInfo::SetMipmapCapable(std::uint32_t type, bool v) {
    if (const int i = TypeIndex(type); i >= 0)
        mipmap_[i] = v;
}

// The pointer leads into the list's own storage and is lost when the list is cleared or filled
// again.
CDeviceInfo* CDeviceInfoList::GetDevice(std::uint32_t index) {
    if (index >= devices_.size()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return &devices_[index];
}

// Returns the first match in adapter order, or null without a report, since an identifier that
// matches no present adapter is an ordinary outcome here.
CDeviceInfo* CDeviceInfoList::FindByDeviceIdentifier(const std::array<std::uint8_t, 16>& id) {
    for (CDeviceInfo& d : devices_)
        if (d.GetIdentifier().deviceIdentifier == id)
            return &d;
    return nullptr;
}

}  // namespace talvenia::engine

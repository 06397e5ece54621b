/*
 * Stores window skins and the image set names they use, and checks most values before they are
 * kept. Load empties the database and hands the file to the statement parser together with the
 * root keywords and the database itself. CreateSkin starts each skin as a copy of template_, after
 * which the setters of its base classes change it. Skins and image sets are addressed by their
 * position in append-only lists, so an index holds until Clear. Refused calls report an error and
 * return a failure code, null or -1.
 */
#include "engine/advwindow/SkinDatabase.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/advwindow/SkinKeywords.h"
#include "lib/report/Report.h"
#include "lib/util/NameCompare.h"

namespace talvenia::engine::AdvWindow {

// Accepts blend 0 to 6 and exactly two opacity values. Zero frames or a zero interval are refused,
// so SetWaitIcon cannot store an icon that has nothing to show or no time step.
bool IsStorableWaitIcon(const SSkinWaitIcon& icon) {
    return icon.blend >= 0 && icon.blend < 7 &&
           (icon.opacity == kSkinOpacityBase || icon.opacity == kSkinOpacityFrame) &&
           icon.image.width >= 0 && icon.image.height >= 0 && icon.frameCount != 0 &&
           icon.interval != 0;
}

// Both font sizes start at 1, so a skin whose text was never set does not report a size of 0.
CWindowSkinInfo::CWindowSkinInfo() {
    text_.textFontSize = 1;
    text_.rubyFontSize = 1;
}

// Null removes the limit by storing -1 on both axes, the same mark that CPolyWindow::Initialize
// replaces with a default.
void CWindowSkinInfo::SetMaxSize(const SSkinSize* size) {
    maxSize_ = size != nullptr ? *size : SSkinSize{-1, -1};
}

void CWindowSkinInfo::SetMinSize(const SSkinSize* size) {
    minSize_ = size != nullptr ? *size : SSkinSize{-1, -1};
}

// Null restores 100 by 100. Zero is accepted, and a negative side is refused with the earlier size
// left in place.
HRESULT CWindowSkinInfo::SetDefaultSize(const SSkinSize* size) {
    if (size == nullptr) {
        defaultSize_ = {100, 100};
        return S_OK;
    }
    if (size->width < 0 || size->height < 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    defaultSize_ = *size;
    return S_OK;
}

HRESULT CWindowSkinInfo::GetDefaultSize(SSkinSize* out) const {
    if (out == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    *out = defaultSize_;
    return S_OK;
}

namespace {

template <typename Layer>
HRESULT Append(std::vector<SkinLayer>* layers, const Layer* layer, std::int32_t kind) {
    // The kind written in the layer must agree with its C++ type, so that a reader going by kind
    // finds the matching fields.
    if (layer == nullptr || layer->kind != kind)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    try {
        layers->emplace_back(*layer);
    } catch (const std::bad_alloc&) {
        // The exception is turned into a result code here; emplace_back leaves the list as it was
        // when it cannot grow.
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    }
    return S_OK;
}

}  // namespace

HRESULT CWindowSkinInfo::AddLayer(const SSkinVariableLayer* layer) {
    return Append(&layers_, layer, kSkinLayerVariable);
}

HRESULT CWindowSkinInfo::AddLayer(const SSkinFixedLayer* layer) {
    return Append(&layers_, layer, kSkinLayerFixed);
}

HRESULT CWindowSkinInfo::GetTextInfo(SSkinTextInfo* out) const {
    if (out == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    *out = text_;
    return S_OK;
}

HRESULT CWindowSkinInfo::SetTextInfo(const SSkinTextInfo* info) {
    if (info == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    text_ = *info;
    return S_OK;
}

HRESULT CSkinInfo::SetImageSetName(const char* name) {
    // The length is counted without the terminator, so a name of exactly kSkinMaxName characters
    // is still accepted.
    if (name == nullptr || std::strlen(name) > kSkinMaxName)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    imageSet_ = name;
    return S_OK;
}

HRESULT CSkinInfo::GetNamePosition(SSkinOriginPos* horizontal, SSkinOriginPos* vertical) const {
    // Either pointer may be null to skip that axis, but a call that asks for neither is refused.
    if (horizontal == nullptr && vertical == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (horizontal != nullptr)
        *horizontal = nameHorizontal_;
    if (vertical != nullptr)
        *vertical = nameVertical_;
    return S_OK;
}

HRESULT CSkinInfo::SetNamePosition(const SSkinOriginPos* horizontal,
                                   const SSkinOriginPos* vertical) {
    if (horizontal == nullptr && vertical == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Both ends of the range are included. An axis passed as null keeps the position it had.
    const auto known = [](const SSkinOriginPos& p) {
        return p.origin >= kSkinOriginBegin && p.origin <= kSkinOriginEnd;
    };
    if (horizontal != nullptr) {
        if (!known(*horizontal))
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        nameHorizontal_ = *horizontal;
    }
    if (vertical != nullptr) {
        if (!known(*vertical))
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        nameVertical_ = *vertical;
    }
    return S_OK;
}

// The same index addresses two parallel tables, and plain chooses between them; SetWaitIcon uses
// the same choice.
HRESULT CSkinInfo::GetWaitIcon(bool plain, std::uint32_t index, SSkinWaitIcon* out) const {
    if (index >= kSkinWaitIconCount || out == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    *out = plain ? waitIcons_[index] : hiddenWaitIcons_[index];
    return S_OK;
}

HRESULT CSkinInfo::SetWaitIcon(bool plain, std::uint32_t index, const SSkinWaitIcon* icon) {
    if (index >= kSkinWaitIconCount || icon == nullptr || !IsStorableWaitIcon(*icon))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    (plain ? waitIcons_ : hiddenWaitIcons_)[index] = *icon;
    return S_OK;
}

// Copies the look without CopyOrThrow, so running out of memory surfaces as std::bad_alloc, which
// is what CreateSkin catches.
CSkinDatabase::CSkinData::CSkinData(const CSkinInfo& look, const char* name)
    : CSkinInfo(look), name_(name) {}

namespace {

// The layer lists are the only part of a copy that takes memory.
template <typename T>
T CopyOrThrow(const T& from) {
    try {
        return from;
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("copy faild");
    }
}

}  // namespace

CSkinDatabase::CSkinData::CSkinData(const CSkinData& other)
    : CSkinInfo(CopyOrThrow<CSkinInfo>(other)), name_(CopyOrThrow(other.name_)) {}

CSkinDatabase::CSkinData& CSkinDatabase::CSkinData::operator=(const CSkinData& other) {
    if (this == &other)
        return *this;
    // The base is first copied into a temporary, so a failure inside CopyOrThrow is thrown before
    // this object's base is written.
    CSkinInfo::operator=(CopyOrThrow<CSkinInfo>(other));
    name_ = CopyOrThrow(other.name_);
    return *this;
}

CSkinDatabase::CSkinDatabase() = default;
CSkinDatabase::~CSkinDatabase() = default;

HRESULT CSkinDatabase::Load(os::FileHandle file, std::uint32_t length, bool compiled) {
    // The old contents go before anything is read, so a failed load does not bring the previous
    // skins back.
    Clear();
    try {
        state_ = std::make_unique<SSkinParseState>();
    } catch (const std::bad_alloc&) {
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    }
    // The reader refuses a length of 0; an empty definition defines no skins.
    const HRESULT hr = length == 0 ? S_OK
                                   : lib::DefFileParseStatements(file, length, compiled,
                                                                 SkinRootKeywords(), nullptr, this);
    // On this path state_ and the skins created so far remain until the next Clear, which Load
    // also calls first.
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    state_.reset();
    return S_OK;
}

// Destroys the skins, so pointers from CreateSkin, FindSkin and GetSkin end here. template_ is
// left alone, and skins created later still start from its values.
void CSkinDatabase::Clear() {
    state_.reset();
    skins_.clear();
    imageSets_.clear();
}

CSkinData* CSkinDatabase::CreateSkin(const char* name, std::int32_t* outIndex) {
    // The order matters: null is ruled out before strlen reads the name, and FindSkin runs last to
    // refuse a name already taken. That comparison is exact, so names differing only in case are
    // two skins.
    if (name == nullptr || std::strlen(name) > kSkinMaxName || FindSkin(name) >= 0)
        return ReportAndReturn<CSkinData*>(nullptr, SRCLOC, ReportLevel::Error, "error");
    try {
        // Each skin has its own allocation, so the returned pointer stays valid while the list
        // grows. The template is copied at this moment; later changes to it do not reach this
        // skin.
        skins_.push_back(std::make_unique<CSkinData>(template_, name));
    } catch (const std::bad_alloc&) {
        return ReportAndReturn<CSkinData*>(nullptr, SRCLOC, ReportLevel::Error, "error");
    }
    if (outIndex != nullptr)
        *outIndex = static_cast<std::int32_t>(skins_.size() - 1);
    return skins_.back().get();
}

// Returns the position, or -1 when there is no match; outSkin is written only on a match, so the
// caller must test the result or preset the pointer.
std::int32_t CSkinDatabase::FindSkin(const char* name, CSkinData** outSkin) {
    if (name == nullptr)
        return ReportAndReturn<std::int32_t>(-1, SRCLOC, ReportLevel::Error, "error");
    for (std::size_t i = 0; i < skins_.size(); ++i) {
        if (std::strcmp(skins_[i]->GetName(), name) == 0) {
            if (outSkin != nullptr)
                *outSkin = skins_[i].get();
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

const CSkinData* CSkinDatabase::GetSkin(std::size_t index) const {
    // An index past the end gives null without a report, unlike GetImageSetName.
    return index < skins_.size() ? skins_[index].get() : nullptr;
}

std::int32_t CSkinDatabase::RegisterImageSet(const char* name) {
    if (name == nullptr)
        return ReportAndReturn<std::int32_t>(-1, SRCLOC, ReportLevel::Error, "error");
    // Names are matched without regard to case, so a second spelling returns the first one's index
    // and the first spelling is the one kept.
    const std::int32_t found = FindImageSet(name);
    if (found >= 0)
        return found;
    imageSets_.emplace_back(name);
    return static_cast<std::int32_t>(imageSets_.size() - 1);
}

std::int32_t CSkinDatabase::FindImageSet(const char* name) const {
    if (name == nullptr)
        return ReportAndReturn<std::int32_t>(-1, SRCLOC, ReportLevel::Error, "error");
    for (std::size_t i = 0; i < imageSets_.size(); ++i)
        if (lib::CompareNamesNoCase(imageSets_[i], name) == 0)
            return static_cast<std::int32_t>(i);
    return -1;
}

const char* CSkinDatabase::GetImageSetName(std::size_t index) const {
    if (index >= imageSets_.size())
        return ReportAndReturn<const char*>(nullptr, SRCLOC, ReportLevel::Error, "error");
    // The pointer belongs to the stored string and is not to be freed or kept beyond Clear.
    return imageSets_[index].c_str();
}

// Turns a rule into a coordinate along one axis. For begin 10 and end 111 with offset 5 the centre
// rule gives 10 + 101 / 2 + 5 = 65, as the halving drops the fraction. At the end a negative
// offset moves inwards: 111 with -4 gives 107.
std::int32_t ResolveSkinOrigin(std::int32_t begin, std::int32_t end, const SSkinOriginPos& rule) {
    switch (rule.origin) {
        case kSkinOriginBegin:
            return begin + rule.offset;
        case kSkinOriginCenter:
            return begin + (end - begin) / 2 + rule.offset;
        case kSkinOriginEnd:
            return end + rule.offset;
        default:
            // An unknown origin is reported and then treated like kSkinOriginBegin, so the caller
            // still gets a usable coordinate.
            return ReportAndReturn<std::int32_t>(begin + rule.offset, SRCLOC, ReportLevel::Error,
                                                 "error");
    }
}

}  // namespace talvenia::engine::AdvWindow

/*
 * Implements module types that either filter an object's page or move the object over time.
 * Parameters arrive as an in-memory record or from a saved buffer, and Start turns them into
 * running state that Update advances by the frame time. The key-frame motion writes its result
 * into the owner's own parameters, while the vibrate and shake motions write into the owner's
 * deltas. The preset module holds just a preset number and passes filtering on to the set found
 * under it. Changing the parameters of a started motion takes full effect at the next Start.
 */
#include "engine/advobject/MotionModules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "engine/advobject/Manager.h"
#include "engine/graphics/GsCopy.h"
#include "engine/graphics/Texture.h"
#include "engine/save/SystemInf.h"
#include "lib/file/CrcIo.h"
#include "lib/image/SoftSurface.h"
#include "lib/random/Random15.h"
#include "lib/report/Report.h"
#include "lib/util/Hermite.h"

namespace talvenia::engine::AdvObject {

namespace {

// Turns in tenths of a degree keep the sign of the value.
std::int16_t WrapRotation(std::int64_t value) {
    // The result lies between -3599 and 3599, so it fits 16 bits: 3700 becomes 100 and -3700
    // becomes -100.
    return static_cast<std::int16_t>(value % 3600);
}

}  // namespace

bool CheckParamBlock(const void* data, std::size_t size, std::size_t expected) {
    if (data == nullptr || size != expected) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return true;
}

HRESULT ReadParamBytes(void* fields, std::uint32_t size, const std::uint8_t** cursor,
                       std::uint32_t* remaining, std::uint16_t* crc) {
    if (!ReadFieldFromBuffer(cursor, remaining, fields, size, crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT WriteParamBytes(const void* fields, std::uint32_t size, std::uint8_t** cursor,
                        std::uint32_t* remaining, std::uint16_t* crc) {
    if (!WriteFieldToBuffer(cursor, remaining, fields, size, crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// ---- preset

CModule* CModule_Preset::Creator(CModule* module) {
    return ModuleFactory<CModule_Preset>(module);
}

// Gives null when there is no owner, no manager or no preset with this number, and callers take
// that as a normal state, not a failure. The set is looked up again because it can appear, change
// or vanish while this module lives.
CPresetModuleSet* CModule_Preset::LookUp() const {
    CObject* owner = GetOwner();
    CManager* manager = owner != nullptr ? owner->GetManager() : nullptr;
    return manager != nullptr ? manager->FindPreset(params_) : nullptr;
}

// An unknown preset still starts with S_OK and leaves found_ null; a missing owner or manager is
// what fails.
HRESULT CModule_Preset::Start() {
    CObject* owner = GetOwner();
    if (owner == nullptr || owner->GetManager() == nullptr)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    found_ = LookUp();
    owner->AddDirtyRect(nullptr);
    return S_OK;
}

// The text reflects the lookup made by the last Start or Update, not a new one, and found_ is
// compared with null without being dereferenced.
bool CModule_Preset::GetDescription(char* buffer, std::size_t size) const {
    if (buffer == nullptr)
        return false;
    std::snprintf(buffer, size, "Preset=%u(%s)", params_,
                  found_ != nullptr ? "exist" : "not found");
    return true;
}

// Combines the members' bits: the filter bit survives if no member lacks it, and the motion bit is
// set if at least one member has it. A filter member (0x04) followed by a motion member (0x01)
// gives 0x01. A missing or empty set answers as a plain filter, 0x04.
std::uint32_t CModule_Preset::GetAttributes() const {
    CPresetModuleSet* set = LookUp();
    std::uint32_t attributes = kFilterModule;
    if (set == nullptr)
        return attributes;
    for (const CModule* m : set->ModulesById()) {
        const std::uint32_t a = m->GetAttributes();
        if ((a & kFilterModule) == 0)
            attributes &= ~kFilterModule;
        attributes |= a & kMotion;
    }
    return attributes;
}

// The rectangle argument is not written; the answer is in the return value alone.
int CModule_Preset::GetDirtyRect(SDirtyRect*) const {
    return LookUp() != nullptr ? kDirtyWhole : kDirtyNothing;
}

bool CModule_Preset::Filter(CVTexture* page, void* reserved, const SDirtyRect& rect,
                            const SDirtyRecord* dirty) {
    if (GetOwner() == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    CPresetModuleSet* set = LookUp();
    // A missing preset counts as success, so the page stays as it is and composing can go on.
    return set == nullptr || set->ApplyFilters(page, reserved, rect, dirty);
}

bool CModule_Preset::Update(std::uint32_t) {
    CObject* owner = GetOwner();
    if (owner == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // Must be taken before found_ is overwritten. The old pointer may name a set that is gone by
    // now, so it is tested for null and not followed.
    const bool foundBefore = found_ != nullptr;
    found_ = LookUp();
    // A redraw is asked for when the set reports a change, or when it was there at the last look
    // and has vanished, since the page then still shows its effect.
    if ((found_ != nullptr && (found_->GetState() & (kStateDirty | kStateReplaced)) != 0) ||
        (found_ == nullptr && foundBefore))
        owner->AddDirtyRect(nullptr);
    return true;
}

// ---- colour filter

CModule* CModule_Filter_Color::Creator(CModule* module) {
    return ModuleFactory<CModule_Filter_Color>(module);
}

HRESULT CModule_Filter_Color::ReadParams(const std::uint8_t** cursor, std::uint32_t* remaining,
                                         std::uint16_t* crc) {
    const HRESULT hr = CParamBlockModule::ReadParams(cursor, remaining, crc);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

bool CModule_Filter_Color::GetDescription(char* buffer, std::size_t size) const {
    if (buffer == nullptr)
        return false;
    // The colour keeps red in the low byte: 0x00FF8040 is described as R=64, G=128, B=255.
    const std::uint32_t c = params_.colour;
    std::snprintf(buffer, size, "Opacity=%u, Blend=%s, R=%u, G=%u, B=%u", params_.opacity,
                  GetSoftBlendModeName(params_.blend), c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return true;
}

// Paints over what is in the rectangle with the low 24 bits of the colour; opacity and blend take
// no part. True means that a page with a texture was there, not that the fill succeeded.
bool CModule_Filter_Color::Filter(CVTexture* page, void*, const SDirtyRect& rect,
                                  const SDirtyRecord*) {
    if (page == nullptr || page->GetD3DTexture() == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const gpu::Rect r{rect.left, rect.top, rect.right, rect.bottom};
    (void)GsFillTexture(page, params_.colour & 0xFFFFFF, 255, &r);  // reports its own failure
    return true;
}

// ---- key-frame motion

std::uint32_t KeyFrameMotionKeySize(std::uint32_t option) {
    // Must agree with the field list of KeyFields, because GetParamSize announces the block size
    // from this sum. The time takes 4 bytes, a pair of values with its kind byte 9, rotation 5 and
    // opacity 3. With offset and position set (0x60) a key takes 4 + 9 + 9 = 22 bytes.
    std::uint32_t size = 4;
    if ((option & motion::kFrame) != 0)
        size += 1;
    if ((option & motion::kOffset) != 0)
        size += 9;
    if ((option & motion::kPosition) != 0)
        size += 9;
    if ((option & motion::kScale) != 0)
        size += 9;
    if ((option & motion::kRotation) != 0)
        size += 5;
    if ((option & motion::kOpacity) != 0)
        size += 3;
    return size;
}

namespace {

// The saved fields of one key under an option, in their saved order.
std::uint32_t KeyFields(SKeyFrameMotionKey& k, std::uint32_t o, SCrcField (&f)[16]) {
    // The entries point into k, so one list serves both reading and writing and k must outlive it.
    // Fields whose option bit is clear are left out, and after a read they keep their zero
    // defaults. With all bits set there are 15 entries, which fit the array of 16.
    std::uint32_t n = 0;
    f[n++] = {&k.time, 4};
    if ((o & motion::kFrame) != 0)
        f[n++] = {&k.frame, 1};
    if ((o & motion::kOffset) != 0) {
        f[n++] = {&k.offsetX, 4};
        f[n++] = {&k.offsetY, 4};
        f[n++] = {&k.offsetKind, 1};
    }
    if ((o & motion::kPosition) != 0) {
        f[n++] = {&k.x, 4};
        f[n++] = {&k.y, 4};
        f[n++] = {&k.positionKind, 1};
    }
    if ((o & motion::kScale) != 0) {
        f[n++] = {&k.scaleX, 4};
        f[n++] = {&k.scaleY, 4};
        f[n++] = {&k.scaleKind, 1};
    }
    if ((o & motion::kRotation) != 0) {
        f[n++] = {&k.rotation, 4};
        f[n++] = {&k.rotationKind, 1};
    }
    if ((o & motion::kOpacity) != 0) {
        f[n++] = {&k.opacity, 2};
        f[n++] = {&k.opacityKind, 1};
    }
    return n;
}

// The 30 bytes of base values.
void BaseFields(SKeyFrameMotionParams& p, SCrcField (&f)[8]) {
    // Base values are saved whatever the option bits say, so this part of the block has a fixed
    // size. The order here is the saved format.
    f[0] = {&p.offsetX, 4};
    f[1] = {&p.offsetY, 4};
    f[2] = {&p.x, 4};
    f[3] = {&p.y, 4};
    f[4] = {&p.scaleX, 4};
    f[5] = {&p.scaleY, 4};
    f[6] = {&p.rotation, 4};
    f[7] = {&p.opacity, 2};
}

// The four keys' values of one channel, interpolated by kind.
struct Channel {
    // The motion runs from k[1] to k[2]; k[0] and k[3] are the outer neighbours that the spline
    // needs. The fraction is the way between the two in 1/65536 parts.
    const SKeyFrameMotionKey* k[4];
    const SKeyFrame* frames;
    std::int32_t fraction;

    template <class T>
    std::int32_t operator()(T SKeyFrameMotionKey::*field, std::uint8_t kind) const {
        const std::int32_t p0 = k[0]->*field, p1 = k[1]->*field, p2 = k[2]->*field,
                           p3 = k[3]->*field;
        switch (kind) {
            case motion::kStep:
                // The value jumps to the next key half way through the interval, not at its end.
                return fraction >= 0x8000 ? p2 : p1;
            case motion::kLinear:
                // The product is formed in 64 bits because a difference times the fraction can
                // exceed 32. From 100 to 300 at fraction 16384 it adds 200 * 16384 >> 16 = 50 and
                // gives 150.
                return static_cast<std::int32_t>(p1 + ((std::int64_t{p2 - p1} * fraction) >> 16));
            case motion::kSpline:
                return static_cast<std::int32_t>(HermiteInterpolate(
                    nullptr, static_cast<float>(frames[1].length),
                    static_cast<float>(frames[2].length), static_cast<float>(frames[3].length),
                    static_cast<float>(p0), static_cast<float>(p1), static_cast<float>(p2),
                    static_cast<float>(p3), static_cast<float>(fraction / 65536.0)));
            default:
                // Hold lands here, as does an unknown kind from saved data: the current key's
                // value stays until the next key is reached.
                return p1;
        }
    }
};

}  // namespace

bool InterpolateMotionKeys(void* destination, const SKeyFrame keys[4], std::int32_t fraction,
                           std::uint32_t valueSize) {
    // The size check guards the copy at the end, which writes a whole key into the destination. On
    // failure the destination is left untouched.
    if (destination == nullptr || valueSize != sizeof(SKeyFrameMotionKey))
        return false;
    Channel c{{}, keys, fraction};
    for (int i = 0; i < 4; ++i) {
        c.k[i] = static_cast<const SKeyFrameMotionKey*>(keys[i].value);
        if (c.k[i] == nullptr)
            return false;
    }
    // The kinds come from the key being approached, so a key's kind says how the motion arrives at
    // it, not how it leaves.
    const SKeyFrameMotionKey& next = *c.k[2];
    SKeyFrameMotionKey out{};
    out.offsetX = c(&SKeyFrameMotionKey::offsetX, next.offsetKind);
    out.offsetY = c(&SKeyFrameMotionKey::offsetY, next.offsetKind);
    out.x = c(&SKeyFrameMotionKey::x, next.positionKind);
    out.y = c(&SKeyFrameMotionKey::y, next.positionKind);
    out.scaleX = c(&SKeyFrameMotionKey::scaleX, next.scaleKind);
    out.scaleY = c(&SKeyFrameMotionKey::scaleY, next.scaleKind);
    out.rotation = c(&SKeyFrameMotionKey::rotation, next.rotationKind);
    out.opacity = static_cast<std::int16_t>(c(&SKeyFrameMotionKey::opacity, next.opacityKind));
    // The frame number is not a quantity between keys: the current key's holds.
    out.frame = c.k[1]->frame;
    std::memcpy(destination, &out, sizeof out);
    return true;
}

CModule* CModule_Animation_KeyFrameMotion::Creator(CModule* module) {
    return ModuleFactory<CModule_Animation_KeyFrameMotion>(module);
}

// Destroying a motion that is still playing first moves the owner to the final values, so the
// owner must still be alive or have been set to null. This has to come before Stop, which frees
// the sequencer that the jump uses.
CModule_Animation_KeyFrameMotion::~CModule_Animation_KeyFrameMotion() {
    (void)FinishMotion();  // always true
    Stop();
}

void CModule_Animation_KeyFrameMotion::Stop() {
    // The sequencer was given the address of sequence_, so it lets go before the sequence is
    // cleared.
    sequencer_.Free();
    sequence_.Clear();
}

std::uint32_t CModule_Animation_KeyFrameMotion::GetParamSize() const {
    // The fixed 36 bytes are option (4), count (2) and base values (30). Three keys with only
    // position set take 13 bytes each, giving 36 + 39 = 75.
    return 36 + std::uint32_t{params_.count} * KeyFrameMotionKeySize(params_.option);
}

bool CModule_Animation_KeyFrameMotion::SetParams(const void* data, std::size_t size) {
    if (data == nullptr || size != sizeof(SKeyFrameMotionParams)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    SKeyFrameMotionParams p;
    std::memcpy(&p, data, sizeof p);
    // The caller's array must hold at least count keys; that cannot be checked here.
    if (p.keys == nullptr || p.count == 0 || p.count > motion::kMaxKeys) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The copy is made before the module changes, so a refused record or a failed allocation
    // leaves the old keys and a running motion in place.
    std::unique_ptr<SKeyFrameMotionKey[]> keys(new (std::nothrow) SKeyFrameMotionKey[p.count]);
    if (!keys) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    std::copy(p.keys, p.keys + p.count, keys.get());
    // The sequence points into the old keys.
    Stop();
    keys_ = std::move(keys);
    params_ = p;
    // The copied record still names the caller's array; from here on it must name the module's
    // own, which lives as long as keys_.
    params_.keys = keys_.get();
    return true;
}

// The record is both input and output: its keys pointer tells where the caller wants the keys.
// With null there the header alone is filled, so a caller can ask for the count first and then
// come back with an array of that many keys.
bool CModule_Animation_KeyFrameMotion::GetParams(void* data, std::size_t size) const {
    if (data == nullptr || size != sizeof(SKeyFrameMotionParams)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    SKeyFrameMotionParams p;
    std::memcpy(&p, data, sizeof p);
    // Saved before the record is overwritten, so the caller gets its own pointer back and not the
    // address of the module's private array.
    SKeyFrameMotionKey* theirs = p.keys;
    p = params_;
    p.keys = theirs;
    if (theirs != nullptr && keys_)
        std::copy(keys_.get(), keys_.get() + params_.count, theirs);
    std::memcpy(data, &p, sizeof p);
    return true;
}

HRESULT CModule_Animation_KeyFrameMotion::ReadParams(const std::uint8_t** cursor,
                                                     std::uint32_t* remaining, std::uint16_t* crc) {
    // The option is read first because it decides which fields a saved key has. Everything goes
    // into locals until the block is complete.
    SKeyFrameMotionParams p;
    if (const HRESULT hr = ReadParamBytes(&p.option, 4, cursor, remaining, crc); Failed(hr))
        return hr;
    if (const HRESULT hr = ReadParamBytes(&p.count, 2, cursor, remaining, crc); Failed(hr))
        return hr;
    // Checked before the allocation, so a damaged count cannot lead to an empty or oversized
    // array.
    if (p.count == 0 || p.count > motion::kMaxKeys)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    std::unique_ptr<SKeyFrameMotionKey[]> keys(new (std::nothrow) SKeyFrameMotionKey[p.count]);
    if (!keys)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    const std::uint32_t o = p.option;
    for (std::uint32_t i = 0; i < p.count; ++i) {
        SKeyFrameMotionKey& k = keys[i];
        SCrcField f[16];
        const std::uint32_t n = KeyFields(k, o, f);
        if (!ReadFieldsFromBuffer(f, n, cursor, remaining, crc))
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    }
    SCrcField base[8];
    BaseFields(p, base);
    if (!ReadFieldsFromBuffer(base, 8, cursor, remaining, crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // The whole block has been read, so the module may change now. A failure further up leaves the
    // previous keys and motion as they were, although the cursor may have moved on.
    Stop();
    keys_ = std::move(keys);
    params_ = p;
    params_.keys = keys_.get();
    return S_OK;
}

HRESULT CModule_Animation_KeyFrameMotion::WriteParams(std::uint8_t** cursor,
                                                      std::uint32_t* remaining,
                                                      std::uint16_t* crc) const {
    // Works on copies, here and for the keys below, because the field lists take pointers to
    // non-const members.
    SKeyFrameMotionParams p = params_;
    SCrcField head[] = {{&p.option, 4}, {&p.count, 2}};
    if (!WriteFieldsToBuffer(head, 2, cursor, remaining, crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    const std::uint32_t o = p.option;
    for (std::uint32_t i = 0; i < p.count && keys_; ++i) {
        SKeyFrameMotionKey k = keys_[i];
        SCrcField f[16];
        const std::uint32_t n = KeyFields(k, o, f);
        if (!WriteFieldsToBuffer(f, n, cursor, remaining, crc))
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    }
    SCrcField base[8];
    BaseFields(p, base);
    if (!WriteFieldsToBuffer(base, 8, cursor, remaining, crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

bool CModule_Animation_KeyFrameMotion::GetDescription(char* buffer, std::size_t size) const {
    if (buffer == nullptr)
        return false;
    std::snprintf(buffer, size, "Option=0x%08x, KeyFrames=%u", params_.option, params_.count);
    return true;
}

HRESULT CModule_Animation_KeyFrameMotion::Start() {
    if (!keys_ || params_.count == 0)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    SKeyFrameMotionKey& first = keys_[0];
    // The first key is replaced by the state the owner has at the first Start, so the motion sets
    // out from where the object is. Without an owner the defaults of SObjectParam are used.
    if ((params_.option & motion::kBaseTaken) == 0) {
        first.time = motion::kReturnLength;
        // Since kinds are read from the key being approached, these matter when a motion runs back
        // into its first key: with hold, the last key's values stay until the wrap.
        first.rotationKind = first.opacityKind = first.positionKind = first.scaleKind = 0;
        SObjectParam now;
        if (const CObject* owner = GetOwner(); owner != nullptr)
            now = owner->Param();
        // Starts as a copy of the first key so that its time, frame and kinds survive when the
        // whole key is assigned back below.
        SKeyFrameMotionKey state = first;
        state.offsetX = now.offsetX;
        state.offsetY = now.offsetY;
        state.x = now.x;
        state.y = now.y;
        state.scaleX = now.scaleX;
        state.scaleY = now.scaleY;
        state.rotation = now.rotation;
        state.opacity = now.opacity;
        // In relative mode the owner's state becomes the base and the first key becomes zero, so
        // later keys are displacements. For an object at x = 500 and a next key of x = 100, the
        // relative motion ends at 600 and the absolute one at 100.
        if ((params_.option & motion::kRelative) != 0) {
            first.offsetX = first.offsetY = first.x = first.y = 0;
            first.scaleX = first.scaleY = first.rotation = 0;
            first.opacity = 0;
            params_.offsetX = state.offsetX;
            params_.offsetY = state.offsetY;
            params_.x = state.x;
            params_.y = state.y;
            params_.scaleX = state.scaleX;
            params_.scaleY = state.scaleY;
            params_.rotation = state.rotation;
            params_.opacity = state.opacity;
        } else {
            first = state;
        }
        // The bit is saved with the option, so neither a restart nor a load takes the base again.
        // Otherwise a relative motion would set out from the already moved object and drift
        // further with each Start.
        params_.option |= motion::kBaseTaken;
    }
    Stop();
    std::unique_ptr<SKeyFrameSource[]> sources(new (std::nothrow) SKeyFrameSource[params_.count]);
    if (!sources)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    // The sources point at the entries of keys_, so that array must not be replaced while the
    // sequence is in use; see Stop.
    for (std::uint32_t i = 0; i < params_.count; ++i)
        sources[i] = {keys_[i].time, 0, &keys_[i]};
    // Only repeat and loop are handed on; another mode value is dropped.
    const std::uint32_t mode = params_.option & kKeyFrameModeMask;
    const std::uint32_t options =
        kKeyFramePositions | (mode == kKeyFrameRepeat || mode == kKeyFrameLoop ? mode : 0);
    if (!sequence_.SetFrames(params_.count, sources.get(), options))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // The value size must be that of a whole key, because InterpolateMotionKeys refuses a
    // different one.
    if (!sequencer_.Allocate(1, sizeof(SKeyFrameMotionKey)) ||
        !sequencer_.SetSequence(0, &sequence_))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    sequencer_.SetInterpolator(&InterpolateMotionKeys);
    (void)sequencer_.Start(0);  // the sequence just bound has frames
    // A module taken over for a new motion may have finished its last one.
    state_ &= ~kStateFinished;
    return S_OK;
}

// Writes the present values into the owner. Channels whose option bit is clear are not touched,
// which leaves them to other code. Before a successful Start it does nothing.
void CModule_Animation_KeyFrameMotion::Apply() {
    CObject* owner = GetOwner();
    if (owner == nullptr || (sequencer_.GetFlags() & CKeyFrameSequencer::kStarted) == 0)
        return;
    SKeyFrameMotionKey v{};
    if (!sequencer_.Evaluate(&v, nullptr, nullptr))
        return;
    const std::uint32_t o = params_.option;
    const bool relative = (o & motion::kRelative) != 0;
    // The sum is formed in 64 bits, so adding the base cannot overflow before the cast.
    const auto plus = [relative](std::int64_t value, std::int64_t base) {
        return static_cast<std::int32_t>(relative ? value + base : value);
    };
    if ((o & motion::kOffset) != 0)
        owner->SetOffset(plus(v.offsetX, params_.offsetX), plus(v.offsetY, params_.offsetY));
    if ((o & motion::kPosition) != 0)
        owner->SetPosition(plus(v.x, params_.x), plus(v.y, params_.y));
    if ((o & motion::kScale) != 0)
        owner->SetScale(plus(v.scaleX, params_.scaleX), plus(v.scaleY, params_.scaleY));
    if ((o & motion::kRotation) != 0)
        owner->SetRotation(WrapRotation(plus(v.rotation, params_.rotation)));
    // Opacity runs from 0 to 256, and a relative sum can leave that range: base 200 plus key 100
    // is held at 256.
    if ((o & motion::kOpacity) != 0)
        owner->SetOpacity(std::clamp(plus(v.opacity, params_.opacity), 0, 256));
    if ((o & motion::kFrame) != 0)
        (void)owner->SetFrame(v.frame);  // false only when the frame stays
}

bool CModule_Animation_KeyFrameMotion::Update(std::uint32_t frameTime) {
    if (IsFinished())
        return true;
    // With this flag on the motion plays normally. With it off, a motion that ends jumps straight
    // to its final values, while a repeating one has no end to jump to and stands still.
    if (g_SystemInf.IsEffectFlag(2, false)) {
        (void)sequencer_.Advance(static_cast<std::int32_t>(frameTime));  // false before Start
        Apply();
        if (sequencer_.IsAtEnd())
            SetFinished();
        return true;
    }
    if (sequencer_.HasRepeatingSequence())
        return true;
    (void)Finish();  // always true
    // Needed besides Finish, which returns early without setting the mark if the motion was not
    // started or is already at its end.
    SetFinished();
    return true;
}

bool CModule_Animation_KeyFrameMotion::FinishMotion() {
    // Nothing is left to do at the end of the sequence, or when there is no owner and the motion
    // is already marked finished.
    if (!Playing() || (GetOwner() == nullptr && IsFinished()))
        return true;
    if ((sequencer_.GetFlags() & CKeyFrameSequencer::kStarted) == 0)
        return true;
    (void)sequencer_.Advance(sequence_.GetTotalLength());  // started: true
    // The sequencer has just been advanced by the full length, at least as much as was left, so
    // this writes the last values rather than those of the previous frame.
    Apply();
    if (sequencer_.IsAtEnd())
        SetFinished();
    return true;
}

// ---- passing motions

void EndTempMotion(CModule* module, std::uint32_t option) {
    // Ending the object takes precedence if both bits are set. With neither bit nothing is ended,
    // and the motion keeps acting on the deltas for as long as Update is called.
    if ((option & tempmotion::kEndObject) != 0) {
        if (CObject* owner = module->GetOwner(); owner != nullptr)
            (void)owner->DisableTaskNode();  // without a task there is nothing to end
    } else if ((option & tempmotion::kEndModule) != 0) {
        module->SetFinished();
    }
}

std::int32_t VibrateRandom(std::uint32_t n) {
    // Filled once, at the first call, and unchanged after that, so equal n gives equal values.
    // Filling it takes 262144 numbers from the shared generator, which shifts what later callers
    // draw.
    static const std::unique_ptr<std::int8_t[]> table = [] {
        std::unique_ptr<std::int8_t[]> t(new std::int8_t[kVibrateTableSize]);
        for (std::uint32_t i = 0; i < kVibrateTableSize; ++i)
            t[i] = static_cast<std::int8_t>(TheRandom().Next() & 0xFF);
        return t;
    }();
    return table[n % kVibrateTableSize];
}

CModule* CModule_TempMotion_Vibrate::Creator(CModule* module) {
    return ModuleFactory<CModule_TempMotion_Vibrate>(module);
}

bool CModule_TempMotion_Vibrate::GetDescription(char* buffer, std::size_t size) const {
    if (buffer == nullptr)
        return false;
    const SVibrateParams& p = params_;
    std::snprintf(buffer, size,
                  "Option=0x%08x, Time=%u, Interval=%u, Speed=%u, [ BeginRange x=%d, y=%d, sx=%d, "
                  "sy=%d, ang=%d ] [ EndRange x=%d, y=%d, sx=%d, sy=%d, ang=%d ]",
                  p.option, p.time, p.interval, p.speed, p.begin[0], p.begin[1], p.begin[2],
                  p.begin[3], p.begin[4], p.end[0], p.end[1], p.end[2], p.end[3], p.end[4]);
    return true;
}

void CModule_TempMotion_Vibrate::DrawTables() {
    Tables& t = tables_;
    // The last point of the old tables becomes the first of the new ones, so the curve goes on
    // without a jump when the tables are refilled.
    t.x[0] = t.x[8];
    t.y[0] = t.y[8];
    t.sx[0] = t.sx[8];
    t.sy[0] = t.sy[8];
    t.ang[0] = t.ang[8];
    for (int i = 1; i <= 8; ++i) {
        // One draw serves five channels, which read nearby table entries. A signed byte times 512
        // runs from -65536 to 65024, about -1 to 1 in 16.16 fixed point.
        const auto n = static_cast<std::uint32_t>(TheRandom().Next());
        t.x[i] = VibrateRandom(n) * 512;
        t.y[i] = VibrateRandom(n + 1) * 512;
        t.sx[i] = VibrateRandom(n + 3) * 512;
        t.sy[i] = VibrateRandom(n + 4) * 512;
        t.ang[i] = VibrateRandom(n + 5) * 512;
    }
}

HRESULT CModule_TempMotion_Vibrate::Start() {
    started_ = false;
    // Time is a divisor in Update, and without an interval or speed there is no defined pace. A
    // refused Start leaves started_ false, so Update does nothing.
    if (params_.time == 0 || params_.interval == 0 || params_.speed == 0)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // The run uses its own copy, so parameters set meanwhile do not disturb it.
    run_ = params_;
    elapsed_ = tick_ = phase_ = index_ = 0;
    tables_ = Tables{};
    for (int i = 0; i < 5; ++i)
        range_[i] = static_cast<std::int32_t>(std::int64_t{run_.begin[i]} * 65536);
    DrawTables();  // entry 8 is zero: entry 0 stays at no displacement
    started_ = true;
    return S_OK;
}

std::int32_t CModule_TempMotion_Vibrate::Wave(const std::int32_t* table, std::int32_t range) const {
    // index_ stays within 0 to 7, so index_ + 1 reaches at most the ninth and last entry.
    const std::int64_t a = table[index_];
    const std::int64_t b = table[index_ + 1];
    const std::int64_t v = a + (((b - a) * std::int64_t{phase_}) >> 16);
    // Both factors are 16.16, hence the two shifts. For a table value of 16384 (a quarter) and a
    // range of 10 the result is 2.5, cut to 2; a negative result is rounded down, so -2.5 gives
    // -3.
    return static_cast<std::int32_t>(((v * range) >> 16) >> 16);
}

bool CModule_TempMotion_Vibrate::Update(std::uint32_t frameTime) {
    if (!started_)
        return true;
    // Added in 64 bits and held at the run time, so a long frame can neither wrap the counter nor
    // push the range past its end value.
    elapsed_ = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{elapsed_} + frameTime, run_.time));
    tick_ += frameTime;
    if (tick_ >= run_.interval) {
        // The surplus over the interval is dropped, so one call makes at most one step. Between
        // steps the same displacement is applied again.
        tick_ = 0;
        // Speed 50 gives a step of 26214, so the third step passes 0xFFFF and moves on to the next
        // table entry. From speed 125 on, one step is enough to do so.
        phase_ += static_cast<std::uint32_t>(std::uint64_t{run_.speed} * 8 * 65536 / 1000);
        if (phase_ > 0xFFFF) {
            phase_ = 0;
            if (++index_ > 7) {
                index_ = 0;
                DrawTables();
            }
        }
        // The elapsed share in 1/256 parts blends the begin range into the end range: from 10 to 0
        // at half time, f is 128 and the range is 5.
        const std::int64_t f = std::int64_t{elapsed_} * 256 / run_.time;
        for (int i = 0; i < 5; ++i) {
            const std::int64_t begin = run_.begin[i], end = run_.end[i];
            range_[i] =
                static_cast<std::int32_t>(begin * 65536 + (((end - begin) * 65536 * f) >> 8));
        }
    }
    CObject* owner = GetOwner();
    if (owner != nullptr) {
        // Added to what the deltas already hold, so the vibration combines with other modules'
        // contributions of the same frame.
        SObjectDeltas& d = owner->MutableDeltas();
        d.dx += Wave(tables_.x, range_[0]);
        d.dy += Wave(tables_.y, range_[1]);
        // The wave is a percentage, and shrinking is the inverse of growing: a scale of 300
        // becomes 450 at +50 and 200 at -50. Dividing keeps large negative values from turning the
        // scale negative.
        const auto scale = [](std::int32_t s, std::int64_t v) {
            if (v > 0)
                return static_cast<std::int32_t>(s + s * v / 100);
            if (v < 0)
                return static_cast<std::int32_t>(std::int64_t{s} * 100 / (100 - v));
            return s;
        };
        d.sx = scale(d.sx, Wave(tables_.sx, range_[2]));
        d.sy = scale(d.sy, Wave(tables_.sy, range_[3]));
        const std::int64_t rotation = std::int64_t{d.rotation} + Wave(tables_.ang, range_[4]);
        // The horizontal scale takes over the vertical one after both were computed, so its own
        // wave and earlier contributions are discarded.
        if ((run_.option & tempmotion::kUniformScale) != 0)
            d.sx = d.sy;
        d.rotation = WrapRotation(rotation);
    }
    if (elapsed_ >= run_.time)
        EndTempMotion(this, run_.option);
    return true;
}

CModule* CModule_TempMotion_Shake::Creator(CModule* module) {
    return ModuleFactory<CModule_TempMotion_Shake>(module);
}

bool CModule_TempMotion_Shake::GetDescription(char* buffer, std::size_t size) const {
    if (buffer == nullptr)
        return false;
    const SShakeParams p = params_;
    char cycle[16] = "infinity";
    // The endless marker is shown as a word; other counts have at most ten digits and fit the
    // buffer.
    if (p.cycle != tempmotion::kEndless)
        std::snprintf(cycle, sizeof cycle, "%u", p.cycle);
    std::snprintf(buffer, size,
                  "Option=0x%08x, Mode=%u, Interval=%u, RangeX=%d, RangeY=%d, Time=%u, Cycle=%s, "
                  "+Half=%s",
                  p.option, p.mode, p.interval, p.rangeX, p.rangeY, p.time, cycle,
                  p.half != 0 ? "yes" : "no");
    return true;
}

HRESULT CModule_TempMotion_Shake::Start() {
    started_ = false;
    const SShakeParams p = params_;
    if (p.mode >= 2)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    std::uint32_t time = p.time;
    // Every step divides by the half-wave; a stored Time of 0 or 1 would make it 0.
    if (time < 2) {
        Report(SRCLOC, ReportLevel::Warning, "Time=%u: played as 2", time);
        time = 2;
    }
    mode_ = p.mode;
    cycle_ = p.cycle;
    // A full swing consists of two half-waves, one to each side: a Time of 1000 gives half-waves
    // of 500.
    halfWave_ = time / 2;
    rangeX_ = p.rangeX;
    rangeY_ = p.rangeY;
    outX_ = outY_ = 0;
    done_ = time_ = peaks_ = 0;
    started_ = true;
    return S_OK;
}

bool CModule_TempMotion_Shake::Update(std::uint32_t frameTime) {
    if (!started_)
        return true;
    time_ += frameTime;
    // Catches the peak in the middle of a half-wave, which a coarse frame step could skip. With a
    // half-wave of 500, going from 240 to 260 passes 250, so the time is set back to 250 and this
    // frame shows the full range.
    if (std::uint64_t{peaks_} < std::uint64_t{time_} * 2 / halfWave_) {
        ++peaks_;
        if ((peaks_ & 1) != 0)
            time_ = static_cast<std::uint32_t>(std::uint64_t{peaks_} * halfWave_ / 2);
    }
    // The remainder carries over into the next half-wave, and the peak count restarts so that its
    // peak is caught too. One half-wave is counted per call, however long the frame was.
    if (time_ >= halfWave_) {
        ++done_;
        time_ %= halfWave_;
        peaks_ = 0;
    }
    const double g = static_cast<double>(time_) / halfWave_;
    const std::uint32_t h = halfWave_ / 2;
    const bool odd = (done_ & 1) != 0;
    double value;
    // The triangle rises from 0 to 1 and back in even half-waves, and mirrors this below zero in
    // odd ones.
    if (mode_ == 0) {
        if (!odd)
            value = time_ < h ? 2 * g : 2 * (1 - g);
        else
            value = time_ < h ? -2 * g : 2 * (g - 1);
    } else {
        constexpr double kPi = 3.141592653589793;
        // The sine swings the opposite way to the triangle: its even half-waves are the negative
        // ones.
        value = odd ? std::sin(kPi * g) : std::sin(-kPi * g);
    }
    outX_ = static_cast<std::int32_t>(rangeX_ * value);
    outY_ = static_cast<std::int32_t>(rangeY_ * value);
    if (CObject* owner = GetOwner(); owner != nullptr) {
        // Assigned, not added: position deltas set earlier in the frame are replaced, so the order
        // of updates matters when this runs beside a vibration.
        owner->MutableDeltas().dx = outX_;
        owner->MutableDeltas().dy = outY_;
    }
    // The count is in half-waves, so 2 means one full swing, and 0 ends at the first Update, after
    // the displacement has been written.
    if (done_ >= cycle_)
        EndTempMotion(this, params_.option);
    return true;
}

}  // namespace talvenia::engine::AdvObject

/*
 * Turns KeyFrame blocks into one key list per channel and plays the lists back as interpolated
 * values. Load hands the parser callbacks, which check each statement and gather a block's keys in
 * an SReadContext before they reach the animation; it then pads the lists to a common length, and
 * BuildSequences makes a sequence and starts a sequencer for each channel that has keys. Advance
 * and Seek move those sequencers, and Evaluate has them fill the values through InterpolateKeys.
 * The sequences are built from pointers into the key lists, so a changed list needs its sequence
 * rebuilt.
 */
#include "game/adv/Object3DSubAnimation.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "lib/deffile/DefFile.h"
#include "lib/report/Report.h"
#include "lib/util/Hermite.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

// The statements of one file as they arrive: the key being gathered.
struct SReadContext {
    CObject3DSubAnimation* animation = nullptr;
    // Lets the first KeyFrame start at 0: time is 0 too at that point, and the strictly rising
    // rule would refuse it.
    bool firstKey = true;
    std::int32_t time = 0;
    // Bit c is set once channel c has appeared in the open block; it alone says which entries of
    // current are valid, so those are not cleared between blocks.
    std::uint32_t mask = 0;
    std::array<SSubAnimKey, kAnimChannelCount> current{};
};

enum class ECheck { None, Colour, Hundredths, Ordered };

struct SChannelInfo {
    const char* keyword;
    const char* format;
    std::uint32_t count;
    ECheck check;
};

// The rows follow ESubAnimChannel, since the row number is also the index of the key list, the
// sequence and the sequencer. count is the number of n letters in the format, and the closing i
// stands for the interpolation word.
constexpr SChannelInfo kChannels[kAnimChannelCount] = {
    {"BgColor", "nnnni", 4, ECheck::Colour},   {"CamPosition", "nnni", 3, ECheck::None},
    {"CamLookAt", "nnni", 3, ECheck::None},    {"CamFov", "ni", 1, ECheck::Hundredths},
    {"CamRange", "nni", 2, ECheck::Ordered},   {"FogColor", "nnni", 3, ECheck::Colour},
    {"FogRange", "nni", 2, ECheck::Ordered},   {"BloomBlur", "ni", 1, ECheck::None},
    {"BloomPower", "ni", 1, ECheck::None},     {"BloomShade", "ni", 1, ECheck::None},
    {"FadeColor", "nnnni", 4, ECheck::Colour},
};

HRESULT Refuse(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return HR_DAMAGED_DATA;
}

float Number(const lib::SDefToken& token) {
    return static_cast<float>(static_cast<std::int32_t>(lib::DefFileNumberValue(token.text)));
}

HRESULT OnKeyFrame(const std::vector<lib::SDefToken>& tokens, std::uint32_t, void* user) {
    auto& context = *static_cast<SReadContext*>(user);
    if (tokens.size() < 2)
        return Refuse(SRCLOC);
    const auto time = static_cast<std::int32_t>(lib::DefFileNumberValue(tokens[1].text));
    // Times must rise strictly: after a key at 500, a second 500 or a 400 is refused. The lists
    // are therefore in time order without sorting, and the last time read is the animation's
    // length.
    if (time < 0 || (!context.firstKey && time <= context.time))
        return Refuse(SRCLOC);
    context.time = time;
    context.firstKey = false;
    context.mask = 0;
    return S_OK;
}

template <std::uint32_t Channel>
HRESULT OnChannel(const std::vector<lib::SDefToken>& tokens, std::uint32_t, void* user) {
    auto& context = *static_cast<SReadContext*>(user);
    const SChannelInfo& info = kChannels[Channel];
    if (tokens.size() < info.count + 2)
        return Refuse(SRCLOC);
    SSubAnimKey key;
    key.time = context.time;
    for (std::uint32_t i = 0; i < info.count; ++i)
        key.values[i] = Number(tokens[1 + i]);
    const char* interpolation = tokens[info.count + 1].text;
    if (std::strcmp(interpolation, "none") == 0)
        key.interpolation = kAnimNone;
    else if (std::strcmp(interpolation, "linear") == 0)
        key.interpolation = kAnimLinear;
    else if (std::strcmp(interpolation, "spline") == 0)
        key.interpolation = kAnimSpline;
    else
        return Refuse(SRCLOC);
    switch (info.check) {
        case ECheck::Colour:
            for (std::uint32_t i = 0; i < info.count; ++i)
                if (key.values[i] < 0 || key.values[i] > 255)
                    return Refuse(SRCLOC);
            if (Channel == kAnimFogColor)
                key.values[3] = 255;
            break;
        case ECheck::Hundredths:
            key.values[0] *= 0.01f;
            break;
        case ECheck::Ordered:
            if (key.values[1] < key.values[0])
                return Refuse(SRCLOC);
            break;
        case ECheck::None:
            break;
    }
    // A channel named twice in one block keeps its last statement, as the key is stored over the
    // earlier one.
    context.current[Channel] = key;
    context.mask |= 1u << Channel;
    return S_OK;
}

HRESULT OnKeyFrameEnd(const std::vector<lib::SDefToken>&, std::uint32_t, void* user) {
    auto& context = *static_cast<SReadContext*>(user);
    // An empty block would move the length without giving any channel a key, so it is refused.
    // With a mask of 10, bits 1 and 3, the loop below stores keys for the camera position and the
    // field of view.
    if (context.mask == 0)
        return Refuse(SRCLOC);
    for (std::uint32_t c = 0; c < kAnimChannelCount; ++c)
        if ((context.mask & (1u << c)) != 0)
            context.animation->Keys(c).push_back(context.current[c]);
    return S_OK;
}

// The template argument of a row must equal its index in kChannels, or a keyword would be checked
// and stored as another channel. The closing row runs OnKeyFrameEnd, which moves the gathered keys
// into the animation.
constexpr lib::SDefKeyword kChannelTable[] = {
    {kChannels[0].keyword, kChannels[0].format, &OnChannel<0>, nullptr},
    {kChannels[1].keyword, kChannels[1].format, &OnChannel<1>, nullptr},
    {kChannels[2].keyword, kChannels[2].format, &OnChannel<2>, nullptr},
    {kChannels[3].keyword, kChannels[3].format, &OnChannel<3>, nullptr},
    {kChannels[4].keyword, kChannels[4].format, &OnChannel<4>, nullptr},
    {kChannels[5].keyword, kChannels[5].format, &OnChannel<5>, nullptr},
    {kChannels[6].keyword, kChannels[6].format, &OnChannel<6>, nullptr},
    {kChannels[7].keyword, kChannels[7].format, &OnChannel<7>, nullptr},
    {kChannels[8].keyword, kChannels[8].format, &OnChannel<8>, nullptr},
    {kChannels[9].keyword, kChannels[9].format, &OnChannel<9>, nullptr},
    {kChannels[10].keyword, kChannels[10].format, &OnChannel<10>, nullptr},
    {"$EndBlock", "", &OnKeyFrameEnd, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

constexpr lib::SDefKeyword kObject3DSubAnimKeywords[] = {
    {"KeyFrame", "n", &OnKeyFrame, kChannelTable},
    {nullptr, nullptr, nullptr, nullptr},
};

// The window's keys: previous, segment start, segment end, the one after.
template <std::uint32_t Count>
bool InterpolateKeys(void* destination, const SKeyFrame keys[4], std::int32_t fraction,
                     std::uint32_t) {
    // All four keys are checked before anything is written, so a false return leaves the
    // destination as it was.
    const SSubAnimKey* k[4];
    for (int i = 0; i < 4; ++i) {
        k[i] = static_cast<const SSubAnimKey*>(keys[i].value);
        if (k[i] == nullptr)
            return false;
    }
    auto* out = static_cast<float*>(destination);
    // The fraction is in 65536ths of the segment: 16384 gives t = 0.25, and a linear step from 100
    // to 200 then yields 125.
    const float t = static_cast<float>(fraction) / 65536.0f;
    const auto t0 = static_cast<float>(keys[1].length);
    const auto t1 = static_cast<float>(keys[2].length);
    const auto t2 = static_cast<float>(keys[3].length);
    for (std::uint32_t i = 0; i < Count; ++i) {
        const float p0 = k[0]->values[i], p1 = k[1]->values[i], p2 = k[2]->values[i],
                    p3 = k[3]->values[i];
        // The segment's start key decides the mode; the end key's own mode applies once it becomes
        // the start of the next segment.
        switch (k[1]->interpolation) {
            case kAnimLinear:
                out[i] = p1 + (p2 - p1) * t;
                break;
            case kAnimSpline:
                out[i] = lib::HermiteInterpolate(nullptr, t0, t1, t2, p0, p1, p2, p3, t);
                break;
            default:
                // A key's own values show one segment late, as stored files expect.
                out[i] = p0;
                break;
        }
    }
    return true;
}

constexpr KeyFrameInterpolator kInterpolators[5] = {
    nullptr, &InterpolateKeys<1>, &InterpolateKeys<2>, &InterpolateKeys<3>, &InterpolateKeys<4>};

void DebugMessage(const CSourceLocation&, const char* message, void*) {
    lib::DebugOutput(message);
    lib::DebugOutput("\n");
}

// About 74 hours in milliseconds. A longer step is cut to this, which keeps the cast to a signed
// 32-bit value positive.
constexpr std::uint32_t kMaxAdvance = 0x10000000;

}  // namespace

CObject3DSubAnimation::~CObject3DSubAnimation() {
    Clear();
}

HRESULT CObject3DSubAnimation::LoadChecked(os::FileHandle file, std::uint32_t size, bool binary) {
    const HRESULT hr = Load(file, size, binary);
    // Load can fail after keys have been stored, and Has goes by the keys alone; clearing them
    // keeps Advance and Evaluate away from sequencers that were not set up.
    if (Failed(hr))
        Clear();
    return hr;
}

HRESULT CObject3DSubAnimation::Load(os::FileHandle file, std::uint32_t size, bool binary) {
    Clear();
    SReadContext context;
    context.animation = this;
    length_ = 0;
    if (const HRESULT hr = lib::DefFileParseStatements(file, size, binary, kObject3DSubAnimKeywords,
                                                       &DebugMessage, &context);
        Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    const std::int32_t length = context.time;
    try {
        for (std::uint32_t c = 0; c < kAnimChannelCount; ++c) {
            std::vector<SSubAnimKey>& keys = keys_[c];
            if (keys.empty())
                continue;
            // Both ends are padded so that all channels with keys span the same time: in a file
            // ending at 3000, keys at 500 and 1000 become 0, 500, 1000 and 3000, the outer ones
            // copies of their neighbours.
            if (keys.front().time != 0) {
                SSubAnimKey first = keys.front();
                first.time = 0;
                keys.insert(keys.begin(), first);
            }
            if (keys.back().time != length) {
                SSubAnimKey last = keys.back();
                last.time = length;
                keys.push_back(last);
            }
            if (!sequencers_[c].Allocate(1, sizeof(SSubAnimKey))) {
                Report(SRCLOC, ReportLevel::Error, "error");
                return E_FAIL;
            }
            sequencers_[c].SetInterpolator(kInterpolators[kChannels[c].count]);
        }
    } catch (const std::exception& e) {
        Report(SRCLOC, ReportLevel::Error, "%s", e.what());
        return E_FAIL;
    }
    length_ = length;
    if (const HRESULT hr = BuildSequences(); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CObject3DSubAnimation::BuildSequences() {
    for (std::uint32_t c = 0; c < kAnimChannelCount; ++c) {
        if (!Has(c))
            continue;
        (void)sequencers_[c].SetSequence(0, nullptr);  // slot 0 exists once allocated
        sequences_[c].Clear();
        std::vector<SKeyFrameSource> table;
        try {
            table.reserve(keys_[c].size());
        } catch (const std::bad_alloc&) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_OUTOFMEMORY;
        }
        for (const SSubAnimKey& key : keys_[c])
            table.push_back({key.time, 0, &key});
        // Frame 0's length is the loop's way back to the first key.
        table.front().length = 1;
        const std::uint32_t options = kKeyFramePositions | (loop_ ? kKeyFrameRepeat : 0);
        if (!sequences_[c].SetFrames(static_cast<std::uint32_t>(table.size()), table.data(),
                                     options)) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
        if (!sequencers_[c].SetSequence(0, &sequences_[c]) || !sequencers_[c].Start(0)) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT CObject3DSubAnimation::SetLoop(bool loop) {
    if (loop != loop_) {
        loop_ = loop;
        // At length 0 the flag is only kept; the next Load builds with it, as Clear does not touch
        // loop_.
        return length_ != 0 ? BuildSequences() : S_OK;
    }
    for (std::uint32_t c = 0; c < kAnimChannelCount; ++c)
        if (Has(c))
            (void)sequencers_[c].Start(0);  // built with the keys: cannot fail
    return S_OK;
}

void CObject3DSubAnimation::Clear() {
    length_ = 0;
    for (std::uint32_t c = 0; c < kAnimChannelCount; ++c) {
        // Taken down in the reverse order of building: the sequencer refers to the sequence, and
        // the sequence was made from pointers to the keys.
        sequencers_[c].Free();
        sequences_[c].Clear();
        keys_[c].clear();
    }
}

void CObject3DSubAnimation::Advance(std::uint32_t milliseconds) {
    const auto step = static_cast<std::int32_t>(std::min(milliseconds, kMaxAdvance));
    for (std::uint32_t c = 0; c < kAnimChannelCount; ++c)
        if (Has(c))
            (void)sequencers_[c].Advance(step);  // started by BuildSequences
}

void CObject3DSubAnimation::Seek(std::uint32_t milliseconds) {
    const auto step = static_cast<std::int32_t>(std::min(milliseconds, kMaxAdvance));
    for (std::uint32_t c = 0; c < kAnimChannelCount; ++c)
        if (Has(c))
            (void)sequencers_[c].StartAt(0, step);
}

// Channels without keys keep what the caller put in their rows, and a channel with keys writes
// only its own number of values, such as one for CamFov; the caller should fill in defaults
// beforehand.
void CObject3DSubAnimation::Evaluate(SubAnimValues* values) const {
    if (values == nullptr)
        return;
    for (std::uint32_t c = 0; c < kAnimChannelCount; ++c)
        if (Has(c))
            (void)sequencers_[c].Evaluate((*values)[c].data(), nullptr, nullptr);
}

bool CObject3DSubAnimation::HasChannel(std::uint32_t index) const {
    if (index >= kAnimChannelCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return Has(index);
}

// The first channel at its end answers for all: Load pads them to one length, and Advance moves
// them by the same step.
bool CObject3DSubAnimation::IsFinished() const {
    if (length_ == 0)
        return true;
    if (loop_)
        return false;
    // The sequencer marks its end as soon as the last key enters its window;
    // a channel has ended only once its time has reached the last key.
    for (std::uint32_t c = 0; c < kAnimChannelCount; ++c)
        if (Has(c) && sequencers_[c].GetCurrentTime() >= sequences_[c].GetTotalLength())
            return true;
    return false;
}

}  // namespace talvenia::AdvPart

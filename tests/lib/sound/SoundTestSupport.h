#pragma once
// The null device for one test, made through CDS2 as start-up makes it,
// with what each buffer was written and what was mixed; and packs in a
// temporary folder.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/Bytes.h"
#include "fixtures/OggFiles.h"
#include "fixtures/SoundPackWriter.h"
#include "fixtures/TempDir.h"
#include "lib/sound/DS2.h"
#include "platform/audio/AudioSystem.h"

namespace talvenia::lib {

namespace soundtest {

using namespace talvenia;

class NullSound {
public:
    NullSound() {
        audio::NullDeviceOptions options;
        options.keepMix = true;
        audio::SelectBackend(audio::Backend::Null, options);
        EXPECT_EQ(lib::CDS2::Create(nullptr), 1);
        if (audio::Device* d = lib::CDS2::Device())
            d->SetUnlockObserver([this](const audio::Buffer& b, std::uint32_t,
                                        const std::uint8_t* bytes, std::uint32_t n) {
                std::lock_guard guard(lock_);
                fixtures::Bytes& w = written_[&b];
                w.insert(w.end(), bytes, bytes + n);
            });
    }
    ~NullSound() {
        if (audio::Device* d = lib::CDS2::Device())
            d->SetUnlockObserver(nullptr);
        lib::CDS2::Release();
        audio::SelectBackend(audio::Backend::Null);
    }
    NullSound(const NullSound&) = delete;
    NullSound& operator=(const NullSound&) = delete;

    audio::Device& Device() { return *lib::CDS2::Device(); }
    void Advance(std::uint32_t frames) { Device().AdvanceFrames(frames); }
    std::vector<std::int16_t> TakeMix() { return Device().TakeMix(); }
    // Forgets what was written (a new buffer may take a released one's place).
    void ClearWritten() {
        std::lock_guard guard(lock_);
        written_.clear();
    }
    // Every byte that reached the buffer at Unlock, in order.
    fixtures::Bytes Written(const audio::Buffer* buffer) {
        std::lock_guard guard(lock_);
        return written_[buffer];
    }

private:
    std::mutex lock_;
    std::map<const audio::Buffer*, fixtures::Bytes> written_;
};

inline std::string WritePack(const fixtures::TempDir& dir, const std::string& name,
                             const std::vector<fixtures::SoundPackEntry>& entries) {
    const std::string path = dir.File(name);
    fixtures::WriteFileBytes(path, fixtures::BuildSoundPack(entries));
    return path;
}

// The stream's samples as little-endian bytes.
inline fixtures::Bytes PcmBytes(const fixtures::Pcm& pcm) {
    fixtures::Bytes b(pcm.samples.size() * 2);
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        b[2 * i] = static_cast<std::uint8_t>(pcm.samples[i]);
        b[2 * i + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(pcm.samples[i]) >> 8);
    }
    return b;
}

inline std::vector<std::int16_t> Samples(const fixtures::Bytes& b) {
    std::vector<std::int16_t> s(b.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(b[2 * i] | b[2 * i + 1] << 8);
    return s;
}

inline bool AllZero(const fixtures::Bytes& b, std::size_t from = 0) {
    for (std::size_t i = from; i < b.size(); ++i)
        if (b[i] != 0)
            return false;
    return true;
}

}  // namespace soundtest

}  // namespace talvenia::lib

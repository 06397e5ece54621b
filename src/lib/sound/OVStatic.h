#pragma once
// A decoded voice: one Ogg Vorbis stream decoded whole into its buffer, so
// that lists of duplicates can overlap the sound with itself. The decoded
// copy stays allocated until the voice is released.
//
// Streams are outside input: a stream that leaves its file, of other than
// 1 or 2 channels, of unknown length, or whose decoded sound would exceed
// kMaxDecodedBytes is refused. Open operations return 0 or -1 and leave a
// failed voice released.
#include <cstdint>
#include <memory>

#include "lib/sound/Wave2.h"
#include "platform/os/File.h"

namespace talvenia::lib {

struct SOggStream;

constexpr std::uint64_t kMaxDecodedBytes = 64ull << 20;

class COVStatic : public CWave2 {
public:
    COVStatic();
    ~COVStatic() override;

    // Decodes size bytes from the handle's current position. The handle
    // stays the caller's, open, whatever happens: the voice keeps only the
    // decoded copy.
    int Open(os::FileHandle handle, std::uint32_t size);
    // The whole file, opened and closed here.
    int OpenFile(const char* path);
    // -1 without a buffer.
    int Play(bool loop);
    void Release() override;

    const audio::WaveFormat& Format() const { return format_; }

private:
    std::unique_ptr<SOggStream> stream_;
    std::unique_ptr<std::uint8_t[]> m_DecodeBuffer_Ptr;
    std::uint32_t decodedSize_ = 0;
    std::uint32_t decoded_ = 0;
    audio::WaveFormat format_;
};

}  // namespace talvenia::lib

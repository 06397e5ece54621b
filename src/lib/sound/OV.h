#pragma once
// The streaming voice: plays one Ogg Vorbis entry of a sound pack. A sound
// shorter than two seconds is decoded whole into its buffer; a longer one
// streams through a two-second ring of ten segments that the voice's play
// thread refills as they are played, going on at the entry's loop start
// when it loops. Buffers take the stream's own rate (the mixer resamples),
// so a segment is rate / 5 frames.
//
// Open, Play, Release and ExportWave return 0 or -1 (failures reported).
// The owner that reopens a voice stops it and waits for its thread first.
#include <cstdint>
#include <memory>

#include "lib/sound/Wave2.h"
#include "platform/audio/AudioTypes.h"

namespace talvenia::lib {

struct SOggStream;

// The ring of a streaming voice.
constexpr std::uint32_t kRingSegments = 10;
// Streams at least this many seconds long stream; shorter ones sit whole.
constexpr std::uint32_t kStreamSeconds = 2;

class COV : public CWave2 {
public:
    COV();
    ~COV() override;

    // Opens entry index of the pack, starts the decoder, makes the buffer
    // and prefills it (stopped). The loop request becomes the loop setting.
    int Open(const char* packPath, std::uint32_t index);
    // Sets the notification positions, starts the play thread and plays.
    // A thread that cannot start leaves nothing playing: the voice is
    // released and -1 returned.
    int Play();
    // Frees the decoder (closing the pack) and the buffer; the voice can be
    // opened again.
    void Release() override;
    // Decodes the entry once, without looping, into a WAVE file with a
    // 46-byte header (an 18-byte format record). Leaves the voice alone. A
    // failure to create or write the file leaves its error as the last
    // error (os::GetLastError).
    int ExportWave(const char* outputPath, const char* packPath, std::uint32_t index);

    bool IsWholeSound() const { return wholeSound_; }
    const audio::WaveFormat& Format() const { return format_; }

private:
    int WriteToBuffer(const std::uint8_t* bytes, std::uint32_t n);
    void StreamThread();

    std::unique_ptr<SOggStream> stream_;
    std::unique_ptr<std::uint8_t[]> m_DecodeBuffer_Ptr;
    std::uint32_t filled_ = 0;
    bool endReached_ = false;
    bool wholeSound_ = false;
    audio::WaveFormat format_;
};

// The segment of a stream of this format: 0.2 s in bytes.
std::uint32_t SegmentBytesOf(const audio::WaveFormat& format);

// Tests: the file writes of later exports fail with this error (0: none).
void SetWaveExportWriteFailure(std::uint32_t win32Error);

}  // namespace talvenia::lib

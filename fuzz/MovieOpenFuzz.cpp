// The bytes of a movie file are outside input: through the player's open
// path (streams, decoders, the size check, here capped at 256 pixels a
// side), its start and its first frames of pictures and sound on the null
// sound device. The frames are few and
// the player's own waits are bounded, so one input takes well under a
// second. One player serves every input and keeps its sound buffer and
// its decoder from movie to movie, as a player opening movie after movie
// does: making and clearing a second of sound for each input was a tenth
// of the time, and the decoder's thread waits for the next input instead
// of being started and joined for each.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "engine/movie/DShowRender.h"
#include "lib/sound/DS2.h"
#include "platform/audio/AudioSystem.h"

namespace talvenia::engine {

namespace {

constexpr int kFrames = 8;
// Decoders' harnesses cap what an input may ask for below the program's
// limits: a picture of 4096 pixels a side costs a second per frame under
// the sanitizers and finds nothing a small one does not.
constexpr std::uint32_t kPictureCap = 256;

bool StartSound() {
    audio::NullDeviceOptions options;
    options.handshakeMs = 0;
    audio::SelectBackend(audio::Backend::Null, options);
    return lib::CDS2::Create(nullptr) == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = StartSound();
    if (!started)
        return 0;
    DShowRender::SetPictureSizeCap(kPictureCap);
    const std::string path = WriteFuzzFile("mv0000.bin", data, size);
    static DShowRender player;
    (void)player.Init(nullptr, {0, 0, 800, 600});  // stores the rectangle only
    if (Failed(player.Open(path.c_str(), true)))
        return 0;
    if (Succeeded(player.Play())) {
        for (int frame = 0; frame < kFrames && !player.IsComplete(); ++frame) {
            lib::CDS2::Device()->AdvanceFrames(1764);
            player.Update(40);
        }
    }
    player.Suspend();
    player.CloseKeepingSound();
    return 0;
}

}  // namespace talvenia::engine

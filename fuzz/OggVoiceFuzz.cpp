// The bytes of an Ogg Vorbis stream are outside input: as a stream of its
// own through the decoded voice, and as a pack entry through the streaming
// voice's open, prefill and segment decode (its WAVE export), on the null
// device.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzFile.h"
#include "lib/sound/DS2.h"
#include "lib/sound/OV.h"
#include "lib/sound/OVStatic.h"
#include "platform/audio/AudioSystem.h"

namespace talvenia::lib {

using namespace talvenia;

namespace {

bool StartSound() {
    audio::NullDeviceOptions options;
    options.handshakeMs = 0;
    audio::SelectBackend(audio::Backend::Null, options);
    return lib::CDS2::Create(nullptr) == 1;
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = StartSound();
    if (!started)
        return 0;
    const std::string stream = WriteFuzzFile("voice.ogg", data, size);
    const os::ScopedHandle h(os::CreateFile(stream.c_str(), os::kAccessRead, os::kShareRead,
                                            os::FileDisposition::OpenExisting));
    if (h.Valid()) {
        lib::COVStatic voice;
        if (voice.Open(h.Get(), static_cast<std::uint32_t>(size)) == 0)
            voice.Release();
    }

    // One entry; its sample count from the stream's first bytes, so both
    // the whole-sound and the streaming prefill are reached.
    std::vector<std::uint8_t> pack;
    Put32(pack, 1);
    Put32(pack, static_cast<std::uint32_t>(size));
    Put32(pack, 20);
    Put32(pack, 0);
    Put32(pack, size > 6 ? data[size - 1] << 12 : 0);
    pack.insert(pack.end(), data, data + size);
    const std::string packPath = WriteFuzzFile("voice.bin", pack.data(), pack.size());
    lib::COV voice;
    if (voice.Open(packPath.c_str(), 0) == 0)
        voice.Release();
    voice.ExportWave((FuzzFolder() + "/voice.wav").c_str(), packPath.c_str(), 0);
    return 0;
}

}  // namespace talvenia::lib

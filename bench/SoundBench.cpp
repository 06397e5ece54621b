// The sound layer's hot paths beside established code doing the same work:
// - mixing 32 stereo voices for one second at 44.1 kHz (in the SDL
//   callback's steps of 1024 frames) against 32 SDL_MixAudioFormat calls
//   doing the same sums (each voice at half volume), clamping after each
//   voice as SDL does in 16 bits, or once at the end as ours does;
// - a 30-second stereo pack entry played through the streaming voice (its
//   prefill, its play thread refilling the ring on the null clock) against
//   a plain ov_read loop over the same stream; both measure the whole
//   process's CPU time, since the voice decodes on its own thread;
// - the same entry exported as a WAVE file through the streaming voice's
//   segment decode against the plain loop writing the same file, which
//   leaves out the play thread's hand-offs.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Ratios.h"
#include "fixtures/Bytes.h"
#include "fixtures/OggFiles.h"
#include "fixtures/SoundPackWriter.h"
#include "fixtures/TempDir.h"
#include "lib/sound/DS2.h"
#include "lib/sound/OV.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Device.h"

namespace talvenia::lib {

namespace {

using namespace talvenia;

constexpr int kVoices = 32;
constexpr std::uint32_t kFrames = 44100;    // one second
constexpr std::int32_t kHalfVolume = -602;  // 10^(-602/2000) = 0.5
constexpr int kSdlHalfVolume = SDL_MIX_MAXVOLUME / 2;
constexpr std::uint32_t kDecodeSeconds = 30;

// Noise-like voices, a different one each, loud enough to saturate now
// and then when summed.
const std::vector<std::vector<std::int16_t>>& VoiceSamples() {
    static const auto voices = [] {
        std::vector<std::vector<std::int16_t>> v(kVoices);
        std::uint32_t seed = 12345;
        for (auto& samples : v) {
            samples.resize(kFrames * 2);
            for (auto& s : samples) {
                seed = seed * 1103515245u + 12345u;
                s = static_cast<std::int16_t>((seed >> 16) & 0x3FFF) - 0x2000;
            }
        }
        return v;
    }();
    return voices;
}

void Mix32Voices_Project(benchmark::State& state) {
    audio::NullDeviceOptions options;
    options.handshakeMs = 0;
    std::shared_ptr<audio::Device> device;
    if (audio::Device::Create(audio::Backend::Null, options, &device) != audio::kOk) {
        state.SkipWithError("no null device");
        return;
    }
    std::vector<audio::BufferPtr> buffers;
    const audio::WaveFormat format = audio::Pcm16(2, 44100);
    for (const auto& samples : VoiceSamples()) {
        audio::BufferPtr b;
        void* p1 = nullptr;
        void* p2 = nullptr;
        std::uint32_t n1 = 0, n2 = 0;
        if (device->CreateSoundBuffer({audio::kBufferCtrlVolume, kFrames * 4, &format}, &b) !=
                audio::kOk ||
            b->Lock(0, kFrames * 4, &p1, &n1, &p2, &n2, 0) != audio::kOk) {
            state.SkipWithError("no buffer");
            return;
        }
        std::memcpy(p1, samples.data(), n1);
        if (b->Unlock(p1, n1, p2, n2) != audio::kOk || b->SetVolume(kHalfVolume) != audio::kOk ||
            b->Play(0, 0, audio::kPlayLooping) != audio::kOk) {
            state.SkipWithError("the buffer does not play");
            return;
        }
        buffers.push_back(std::move(b));
    }
    // As SDL's callback asks for it: 1024 frames at a time.
    constexpr std::uint32_t kCallbackFrames = 1024;
    std::vector<std::int16_t> out(kCallbackFrames * 2);
    for (auto _ : state) {
        for (std::uint32_t done = 0; done < kFrames; done += kCallbackFrames)
            device->Mix(out.data(), std::min(kCallbackFrames, kFrames - done));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kVoices);
}

void Mix32Voices_Sdl(benchmark::State& state) {
    std::vector<std::int16_t> out(kFrames * 2);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0);
        for (const auto& samples : VoiceSamples())
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                               reinterpret_cast<const Uint8*>(samples.data()), AUDIO_S16SYS,
                               kFrames * 4, kSdlHalfVolume);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kVoices);
}

// The same sums saturated once, as ours are: each voice widened to 32
// bits beforehand, mixed by SDL into a 32-bit sum (which never clips),
// then clamped into 16 bits. Only the rounding of the half volume differs
// (SDL truncates, ours rounds to nearest).
void Mix32Voices_SdlSaturateOnce(benchmark::State& state) {
    std::vector<std::vector<std::int32_t>> wide;
    for (const auto& samples : VoiceSamples())
        wide.emplace_back(samples.begin(), samples.end());
    std::vector<std::int32_t> sum(kFrames * 2);
    std::vector<std::int16_t> out(kFrames * 2);
    for (auto _ : state) {
        std::fill(sum.begin(), sum.end(), 0);
        for (const auto& samples : wide)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(sum.data()),
                               reinterpret_cast<const Uint8*>(samples.data()), AUDIO_S32SYS,
                               kFrames * 8, kSdlHalfVolume);
        for (std::size_t i = 0; i < sum.size(); ++i)
            out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kVoices);
}

// A 30-second stereo stream: a chord that moves, with a little noise.
struct DecodeData {
    fixtures::TempDir dir;
    std::string pack, ogg;
    DecodeData() {
        fixtures::Pcm pcm{2, 44100, std::vector<std::int16_t>(kDecodeSeconds * 44100 * 2)};
        std::uint32_t seed = 7;
        for (std::size_t i = 0; i < pcm.Frames(); ++i) {
            const double t = static_cast<double>(i) / 44100;
            for (int c = 0; c < 2; ++c) {
                seed = seed * 1103515245u + 12345u;
                const double v = 6000 * std::sin(2 * 3.14159265 * (220 + 3 * t + 110 * c) * t) +
                                 4000 * std::sin(2 * 3.14159265 * 330 * t) +
                                 static_cast<double>((seed >> 16) & 0x3FF) - 512;
                pcm.samples[i * 2 + c] = static_cast<std::int16_t>(v);
            }
        }
        const fixtures::Bytes stream = fixtures::EncodeOggVorbis(pcm, 0.4f);
        ogg = dir.File("stream.ogg");
        pack = dir.File("stream.bin");
        fixtures::WriteFileBytes(ogg, stream);
        fixtures::WriteFileBytes(pack, fixtures::BuildSoundPack({{stream}}));
    }
};

const DecodeData& Decode() {
    static const DecodeData data;
    return data;
}

void Decode30s_Project(benchmark::State& state) {
    const DecodeData& data = Decode();
    audio::SelectBackend(audio::Backend::Null);
    if (!lib::CDS2::Create(nullptr)) {
        state.SkipWithError("no device");
        return;
    }
    audio::Device* device = lib::CDS2::Device();
    for (auto _ : state) {
        lib::COV voice;
        if (voice.Open(data.pack.c_str(), 0) != 0 || voice.Play() != 0) {
            state.SkipWithError("the entry does not play");
            break;
        }
        // The clock waits for the thread at every segment, so the whole
        // stream is decoded when the voice has stopped itself; its thread
        // then ends without the clock and is waited for, not spun on.
        while (voice.IsThreadRunning() && voice.IsPlaying())
            device->AdvanceFrames(8820);
        (void)voice.WaitThread(lib::kWaitForever);
    }
    lib::CDS2::Release();
    state.SetItemsProcessed(state.iterations() * kDecodeSeconds * 44100);
}

void Decode30s_Vorbisfile(benchmark::State& state) {
    const DecodeData& data = Decode();
    std::vector<char> out(4096);
    for (auto _ : state) {
        OggVorbis_File vf;
        if (ov_fopen(data.ogg.c_str(), &vf) != 0) {
            state.SkipWithError("no stream");
            break;
        }
        int section = 0;
        while (ov_read(&vf, out.data(), static_cast<int>(out.size()), 0, 2, 1, &section) > 0)
            benchmark::DoNotOptimize(out.data());
        ov_clear(&vf);
    }
    state.SetItemsProcessed(state.iterations() * kDecodeSeconds * 44100);
}

void Export30s_Project(benchmark::State& state) {
    const DecodeData& data = Decode();
    const std::string out = data.dir.File("project.wav");
    for (auto _ : state) {
        lib::COV voice;
        if (voice.ExportWave(out.c_str(), data.pack.c_str(), 0) != 0) {
            state.SkipWithError("no export");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kDecodeSeconds * 44100);
}

void Export30s_Vorbisfile(benchmark::State& state) {
    const DecodeData& data = Decode();
    const std::string out = data.dir.File("vorbisfile.wav");
    std::vector<char> pcm(4096);
    const char header[46] = {};
    for (auto _ : state) {
        OggVorbis_File vf;
        std::FILE* file = std::fopen(out.c_str(), "wb");
        if (file == nullptr || ov_fopen(data.ogg.c_str(), &vf) != 0) {
            state.SkipWithError("no stream");
            if (file != nullptr)
                std::fclose(file);
            break;
        }
        bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
        int section = 0;
        for (long n; ok && (n = ov_read(&vf, pcm.data(), static_cast<int>(pcm.size()), 0, 2, 1,
                                        &section)) > 0;)
            ok = std::fwrite(pcm.data(), 1, static_cast<std::size_t>(n), file) ==
                 static_cast<std::size_t>(n);
        ok = ok && std::fseek(file, 0, SEEK_SET) == 0 &&
             std::fwrite(header, 1, sizeof header, file) == sizeof header;
        ov_clear(&vf);
        if (std::fclose(file) != 0 || !ok) {
            state.SkipWithError("not written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kDecodeSeconds * 44100);
}

}  // namespace

BENCHMARK(Mix32Voices_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(Mix32Voices_Sdl)->Unit(benchmark::kMillisecond);
BENCHMARK(Mix32Voices_SdlSaturateOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode30s_Project)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(Decode30s_Vorbisfile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(Export30s_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(Export30s_Vorbisfile)->Unit(benchmark::kMillisecond);

}  // namespace talvenia::lib

// main stays global; it names the program's parts through these.
using namespace talvenia;
using namespace talvenia::lib;

int main(int argc, char** argv) {
    // Made before any timing starts: encoding the stream takes a while.
    Decode();
    VoiceSamples();
    return bench::RunPaired(argc, argv);
}

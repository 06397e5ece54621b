// A 2 s 800x600 MPEG-4 movie decoded, converted into a texture and drawn
// over the whole 800x600 back buffer: through the player (its decoding
// thread, the BGRA conversion, the upload and the bilinear full-screen quad
// each frame) beside a bare FFmpeg loop of avcodec_send_packet /
// avcodec_receive_frame and sws_scale into a buffer of the same size, then
// pixman's bilinear composite of that picture over the 800x600 target. Both
// count the whole process's CPU time.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <string>
#include <vector>

#include "Ratios.h"
#include "engine/movie/DShowRender.h"
#include "fixtures/MovieWriter.h"
#include "fixtures/TempDir.h"
#include "platform/gpu/Runtime.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace talvenia::engine {

namespace {

// Fifty frames over the two seconds make 40 ms a frame, the step the player's loop passes to
// Update.
constexpr int kFrames = 50;
constexpr int kWidth = 800, kHeight = 600;

// Both statics are set up on the first call and kept until exit, so later calls only return the
// path. dir is declared before path because path's initialiser writes the movie into that folder.
// A first call from inside a benchmark would add the encoding to its time.
const std::string& MoviePath() {
    static const fixtures::TempDir dir;
    static const std::string path = [] {
        fixtures::MovieSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.frames = kFrames;
        spec.audio = false;
        const std::string p = dir.File("mv0001.bin");
        fixtures::WriteMovie(p, spec);
        return p;
    }();
    return path;
}

// The device is created once, outside the timed loop, and outlives each player. Opening the movie,
// playing it and tearing the player down all fall inside an iteration, as the reference's own
// opening and closing do.
void DecodeToTexture_Project(benchmark::State& state) {
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Bench")}};
    gpu::PresentParams p;
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    p.backBufferFormat = gpu::fmt::X8R8G8B8;
    gpu::DevicePtr device;
    if (runtime.CreateDevice(0, gpu::DeviceType::Hal, nullptr,
                             gpu::createflag::SoftwareVertexProcessing, &p, &device) != S_OK) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        DShowRender player;
        (void)player.Init(nullptr, {0, 0, kWidth, kHeight});
        if (Failed(player.Open(MoviePath().c_str(), false)) || Failed(player.Play())) {
            state.SkipWithError("the movie does not play");
            return;
        }
        int frames = 0;
        // The cap of 100 draws, twice the movie's frames, ends the loop even if the player never
        // reports completion.
        while (!player.IsComplete() && frames < kFrames * 2) {
            player.Update(40);
            if (Failed(player.Draw(device.get()))) {
                state.SkipWithError("draw failed");
                return;
            }
            ++frames;
        }
        benchmark::DoNotOptimize(player.CurrentPictureUs());
        // Overwritten by each iteration, so the last one's count is reported; set beside the
        // reference's count, it shows whether both sides drew a similar number of pictures.
        state.counters["draws"] = frames;
    }
}

void DecodeToTexture_FFmpeg(benchmark::State& state) {
    for (auto _ : state) {
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, MoviePath().c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0) {
            state.SkipWithError("cannot open");
            return;
        }
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        AVCodecContext* c = avcodec_alloc_context3(codec);
        (void)avcodec_parameters_to_context(c, format->streams[index]->codecpar);
        // Must be set before avcodec_open2, which fixes the threading; the reference then decodes
        // on one thread.
        c->thread_count = 1;
        (void)avcodec_open2(c, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        SwsContext* sws = nullptr;
        // Sized from the codec context, so the stream's parameters have to be copied into it
        // first: 800 x 600 x 4 is 1,920,000 bytes.
        std::vector<std::uint8_t> texture(static_cast<std::size_t>(c->width) * c->height * 4);
        std::vector<std::uint32_t> screen(static_cast<std::size_t>(kWidth) * kHeight);
        // The image wraps texture's memory without copying or owning it, so what sws_scale writes
        // there is what the next composite reads.
        pixman_image_t* picture = pixman_image_create_bits(
            PIXMAN_a8r8g8b8, c->width, c->height, reinterpret_cast<std::uint32_t*>(texture.data()),
            c->width * 4);
        pixman_image_t* target =
            pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, screen.data(), kWidth * 4);
        pixman_image_set_filter(picture, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Bilinear samples past the border take the edge pixel instead of transparent black.
        pixman_image_set_repeat(picture, PIXMAN_REPEAT_PAD);
        pixman_transform_t scale;
        // pixman's transform maps target coordinates to source ones, hence source size over target
        // size: 800 / 800 gives 1.0 in fixed point.
        pixman_transform_init_scale(&scale, pixman_int_to_fixed(c->width) / kWidth,
                                    pixman_int_to_fixed(c->height) / kHeight);
        pixman_image_set_transform(picture, &scale);
        int draws = 0;
        // One packet may yield no frame or several, so this drains the decoder until it returns an
        // error code, which also covers "needs more input" and "end of stream".
        auto receive = [&] {
            while (avcodec_receive_frame(c, frame) >= 0) {
                // Created on the first frame, when the pixel format is known, and reused while
                // size and format stay the same.
                sws = sws_getCachedContext(
                    sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                    c->width, c->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                // BGRA is packed, so only the first plane is used, with a stride of 3200 bytes at
                // width 800.
                std::uint8_t* planes[4] = {texture.data(), nullptr, nullptr, nullptr};
                int strides[4] = {c->width * 4, 0, 0, 0};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
                // SRC replaces the target's pixels, with no blending against the previous frame.
                pixman_image_composite32(PIXMAN_OP_SRC, picture, nullptr, target, 0, 0, 0, 0, 0, 0,
                                         kWidth, kHeight);
                ++draws;
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            // Packets of other streams are skipped but still unreferenced below. Draining after
            // each accepted packet leaves the decoder room for the next.
            if (packet->stream_index == index && avcodec_send_packet(c, packet) >= 0)
                receive();
            av_packet_unref(packet);
        }
        (void)avcodec_send_packet(c, nullptr);
        // The null packet above switches the decoder to draining; this call collects the frames it
        // was still holding back, which would otherwise be missing from the count.
        receive();
        benchmark::DoNotOptimize(screen.data());
        state.counters["draws"] = draws;
        // The images go before the vectors they point into, which are freed at the end of the
        // iteration.
        pixman_image_unref(target);
        pixman_image_unref(picture);
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&c);
        avformat_close_input(&format);
    }
}

}  // namespace

// By default only the benchmark's own thread is counted, which would miss the player's decoding
// thread.
BENCHMARK(DecodeToTexture_Project)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(DecodeToTexture_FFmpeg)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace talvenia::engine

// main stays global; it names the program's parts through these.
using namespace talvenia;
using namespace talvenia::engine;

int main(int argc, char** argv) {
    // Encoded before any timing starts.
    (void)MoviePath();
    return bench::RunPaired(argc, argv);
}

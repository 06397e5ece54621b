// The strategy map as the program draws it: the program itself on the sample
// data with the map's own story, a new game taken on the title as the
// headless run takes it, frozen while the map holds the player's turn (the
// ground and wall through the 3D renderer with the bloom, the place markers
// and routes, the IP gauge along the bottom, the state panel), checked
// against the headless run's capture, and that frame run through the frame
// step (task controller, story, map task, compose, present). Its CPU time is
// printed ("cpu SlgMapFrame_Project"); the frame is aimed at 4 ms on one
// core.
// Beside it the frame's 2D overlays: the screen-space draws of the same
// frame, timed alone on our software device as the frame step draws them
// ("MapOverlays_Project"), and pixman replaying them as recorded on their way
// through the device (RecordedFrame.h, the layers only: neither side's
// clears, 3D pass or present).
// And the frame's 3D pass: the sample map scene (ground and wall) through
// the render scene from the map camera as the held frame left it, into the
// 800x600 back buffer, paired with OSMesa drawing the same triangles,
// textures, depth and fog (SceneReference.h); the ratio ours / OSMesa is
// printed at the end.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

#include "ProgramFrames.h"
#include "Ratios.h"
#include "RecordedFrame.h"
#include "SceneReference.h"
#include "fixtures/SampleData.h"
#include "fixtures/SlgSampleMap.h"
#include "game/slg/main/SlgScene.h"

namespace talvenia::app {

namespace {

using benchrun::Program;

// The headless run's frames: the title's new game at 330, the map holds
// the player's turn by 470.
constexpr int kTitleMenuFrame = 330, kMapTurnFrame = 470;
constexpr const char* kGolden = "app/run_slg_map";

Program& TheProgram() {
    static Program program(kMapTurnFrame, benchrun::NewGameClick(kTitleMenuFrame),
                           [](const std::string& install) {
                               fixtures::WriteSampleStory(install, fixtures::SampleMapScenario());
                           });
    // The turn counter in the bottom left corner counts on while the map's
    // picture holds; the headless run's golden test leaves it out too.
    program.leftOut = {0, 576, 144, 600};
    return program;
}

void SlgMapFrame_Project(benchmark::State& state) {
    benchrun::RunProgramFrames(state, TheProgram(), kGolden);
}
BENCHMARK(SlgMapFrame_Project)->Unit(benchmark::kMicrosecond);

// Times only the draws the replay expresses: the benchmark's timer is
// paused for the rest of the frame and runs while such a draw rasterises.
class OverlayTimer : public gpu::Rasteriser {
public:
    explicit OverlayTimer(std::unique_ptr<gpu::Rasteriser> inner) : inner_(std::move(inner)) {}
    gpu::Result DrawPrimitiveUP(gpu::Device& device, gpu::Primitive type, std::uint32_t count,
                                const void* vertices, std::uint32_t stride) override {
        const Timed timed(timing && benchrun::IsReplayable(device, type) ? timing : nullptr);
        return inner_->DrawPrimitiveUP(device, type, count, vertices, stride);
    }
    gpu::Result DrawIndexedPrimitiveUP(gpu::Device& device, gpu::Primitive type,
                                       std::uint32_t minIndex, std::uint32_t vertexCount,
                                       std::uint32_t count, const void* indices,
                                       gpu::Format indexFormat, const void* vertices,
                                       std::uint32_t stride) override {
        const Timed timed(timing && benchrun::IsReplayable(device, type) ? timing : nullptr);
        return inner_->DrawIndexedPrimitiveUP(device, type, minIndex, vertexCount, count, indices,
                                              indexFormat, vertices, stride);
    }

    benchmark::State* timing = nullptr;  // set while a timed frame runs

private:
    struct Timed {
        explicit Timed(benchmark::State* s) : state(s) {
            if (state != nullptr)
                state->ResumeTiming();
        }
        ~Timed() {
            if (state != nullptr)
                state->PauseTiming();
        }
        Timed(const Timed&) = delete;
        Timed& operator=(const Timed&) = delete;
        benchmark::State* state;
    };
    std::unique_ptr<gpu::Rasteriser> inner_;
};

OverlayTimer* g_timer = nullptr;
benchrun::RecordingRasteriser* g_recorder = nullptr;

void MapOverlays_Project(benchmark::State& state) {
    Program& p = TheProgram();
    if (g_timer == nullptr) {
        state.SkipWithError("the frame was not recorded");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        g_timer->timing = &state;
        const bool ran = p.Frame();
        g_timer->timing = nullptr;
        state.ResumeTiming();
        if (!ran)
            state.SkipWithError("the program ended");
    }
    if (!p.DiffersFrom(kGolden).empty())
        state.SkipWithError("the frame is no longer the headless run's");
}
BENCHMARK(MapOverlays_Project)->Unit(benchmark::kMicrosecond);

void MapOverlays_Pixman(benchmark::State& state) {
    benchrun::ReplayWithPixman(state, g_recorder, benchrun::Replay::LayersOnly);
}
BENCHMARK(MapOverlays_Pixman)->Unit(benchmark::kMicrosecond);

using engine::scenebench::ObjectsReference;
using engine::scenebench::Room;

// The map scene with its own projection (its PROJ block), seen as the
// program's map camera sees it at the held frame; the scene is untextured,
// so its folder holds no pictures.
engine::scenebench::SceneSource MapSceneSource() {
    (void)TheProgram();
    const engine::CMMD3DCamera& camera = game::slg::SlgMapCamera();
    const fixtures::SceneFile file = fixtures::SampleMapSceneFile();
    engine::scenebench::SceneSource source;
    source.archive = "WED";
    source.scene = fixtures::kSampleMapScene;
    source.container = "none.4ag";
    source.sceneBytes = file.Build();
    source.fieldOfView = file.proj->fieldOfView;
    source.nearPlane = file.proj->nearPlane;
    source.farPlane = file.proj->farPlane;
    source.eye = camera.Position();
    source.target = camera.Target();
    return source;
}

Room& TheMapScene() {
    static Room room(MapSceneSource());
    return room;
}

ObjectsReference& TheMapReference() {
    static ObjectsReference reference(TheMapScene());
    return reference;
}

void MapScene3D_Project(benchmark::State& state) {
    engine::scenebench::RunOurs(state, TheMapScene());
}
BENCHMARK(MapScene3D_Project)->Unit(benchmark::kMillisecond);

void MapScene3D_OSMesa(benchmark::State& state) {
    ObjectsReference& reference = TheMapReference();
    engine::scenebench::RunReference(state, TheMapScene(), reference);
    state.counters["triangles"] = static_cast<double>(reference.Triangles());
}
BENCHMARK(MapScene3D_OSMesa)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace talvenia::app

int main(int argc, char** argv) {
    using namespace talvenia::app;
    Program& p = TheProgram();
    if (!benchrun::CheckFrame(p, kGolden))
        return 1;
    g_recorder = benchrun::RecordFrame(p, [](std::unique_ptr<benchrun::RecordingRasteriser> r) {
        auto timer = std::make_unique<OverlayTimer>(std::move(r));
        g_timer = timer.get();
        return std::unique_ptr<talvenia::gpu::Rasteriser>(std::move(timer));
    });
    if (g_recorder == nullptr || !benchrun::CheckFrame(p, kGolden))
        return 1;
    return talvenia::bench::RunPaired(argc, argv, {"SlgMapFrame_Project", "MapOverlays_Project"});
}

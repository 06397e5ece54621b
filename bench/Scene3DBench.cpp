// A frame of the sample title room (1,200 fogged triangles in two texture
// stages under depth) drawn by the render scene into the 800x600 back buffer
// on one core, beside OSMesa's software rasteriser (held to one thread)
// drawing the same triangles with the same textures, filters, depth and
// fog. The reference's picture is compared with ours off the triangles'
// edges (within 2 per channel). The ratio ours / OSMesa is printed at the
// end.
#include <benchmark/benchmark.h>

#include "Ratios.h"
#include "SceneReference.h"
#include "fixtures/SampleArt.h"

namespace talvenia::engine {
namespace {

using scenebench::Reference;
using scenebench::Room;

Room& TheRoom() {
    static Room room(scenebench::SceneSource{"gd",
                                             "title_wood.wed",
                                             "title_wood0000.4ag",
                                             fixtures::TitleWoodScene(),
                                             fixtures::TitleWoodContainer(),
                                             72,
                                             50,
                                             40000,
                                             {881, 295, -2151},
                                             {1036, 86, -674}});
    return room;
}

Reference& TheReference() {
    static Reference reference(TheRoom());
    return reference;
}

void TitleRoom_Project(benchmark::State& state) {
    scenebench::RunOurs(state, TheRoom());
}
BENCHMARK(TitleRoom_Project)->Unit(benchmark::kMillisecond);

void TitleRoom_OSMesa(benchmark::State& state) {
    scenebench::RunReference(state, TheRoom(), TheReference());
}
BENCHMARK(TitleRoom_OSMesa)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvenia::engine

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}

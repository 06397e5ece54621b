// The battle as the program draws it: the program itself on the sample data
// with the sample's virtual battle, a new game taken on the title as the
// headless run takes it, frozen at the frame where the player's attack has
// put its number on the foe (field, cockpit, lamps, the line), checked
// against the headless run's capture; from there 40 frames of the battle
// through the frame step (the battle steps by frames, not by the stopped
// clock, so they are frames 564 to 604 of the run, all inside the battle).
// They are played once a process, so that every run measures those frames:
// a further repetition would go on to later ones. Their CPU time is printed
// ("cpu BattleFrame_Project"); a frame is aimed at 8 ms on one core. Beside it,
// the battle's grass field alone through the render scene from the battle
// camera's resting eye, paired with OSMesa drawing the same triangles,
// textures, depth and fog (the ratio ours / OSMesa is printed at the end).
#include <benchmark/benchmark.h>

#include <string>

#include "ProgramFrames.h"
#include "Ratios.h"
#include "SceneReference.h"
#include "engine/eso/EsoCamera.h"
#include "fixtures/BattleArt.h"
#include "fixtures/SampleBattle.h"
#include "fixtures/SampleData.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

using benchrun::Program;
using engine::scenebench::Reference;
using engine::scenebench::Room;

// The headless run's frames: the title's new game at 330, the party
// window's OK between the first two turns at 522, the player's 40 on the
// foe at 564.
constexpr int kTitleMenuFrame = 330, kPartyWindowOkFrame = 522, kDamageFrame = 564,
              kBattleFrames = 40;
constexpr const char* kGolden = "app/run_battle_damage";

Program& TheProgram() {
    static Program program(
        kDamageFrame,
        benchrun::NewGameClick(kTitleMenuFrame) + benchrun::ClickAt(kPartyWindowOkFrame, 200, 468),
        [](const std::string& install) {
            fixtures::WriteSampleStory(install, fixtures::SampleBattleScenario());
        });
    return program;
}

void BattleFrame_Project(benchmark::State& state) {
    Program& p = TheProgram();
    if (!p.ready) {
        state.SkipWithError("the program did not reach its frame");
        return;
    }
    static bool played = false;
    if (played) {
        state.SkipWithError("the battle's frames are played once a process");
        return;
    }
    played = true;
    for (auto _ : state)
        if (!p.Frame())
            state.SkipWithError("the program ended");
}
BENCHMARK(BattleFrame_Project)->Unit(benchmark::kMicrosecond)->Iterations(kBattleFrames);

Room& TheField() {
    // The field's own projection (its PROJ block) and the eso camera at rest.
    static Room room(engine::scenebench::SceneSource{"bf",
                                                     text::Cp932("草原.wed"),
                                                     text::Cp932("草原0000.4ag"),
                                                     fixtures::BattleFieldScene(),
                                                     fixtures::BattleFieldContainer(),
                                                     43.53f,
                                                     10,
                                                     40000,
                                                     engine::kEsoCameraHome,
                                                     {0, 0, 0}});
    return room;
}

Reference& TheReference() {
    static Reference reference(TheField());
    return reference;
}

void BattleField_Project(benchmark::State& state) {
    engine::scenebench::RunOurs(state, TheField());
}
BENCHMARK(BattleField_Project)->Unit(benchmark::kMillisecond);

void BattleField_OSMesa(benchmark::State& state) {
    engine::scenebench::RunReference(state, TheField(), TheReference());
}
BENCHMARK(BattleField_OSMesa)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace talvenia::app

int main(int argc, char** argv) {
    using namespace talvenia::app;
    if (!benchrun::CheckFrame(TheProgram(), kGolden))
        return 1;
    return talvenia::bench::RunPaired(argc, argv, {"BattleFrame_Project/iterations:40"});
}

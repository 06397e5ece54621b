// A strategy-map save run of 10 to 2,000 player characters loaded from its
// file, beside a plain read of the same file whole: the load's cost beyond
// its I/O, which stays the same share of it as the characters grow when each
// record is read where it stands.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Ratios.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/world/save/SlgSave.h"
#include "lib/file/File.h"

namespace talvenia::game::slg {

namespace {

// The run of a model with count characters, written once per count.
std::string SavedRun(int count) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("talvenia-slgload-" + std::to_string(count) + ".bin"))
                                 .string();
    if (std::filesystem::exists(path))
        return path;
    (void)mcrSLGInitialize();
    (void)mcrSLGMakePlayerUnit();
    for (int i = 0; i < count; ++i) {
        auto* c = new CSLGCharacter;
        c->SetNumber(static_cast<std::uint32_t>(i + 1));
        SLGUnitCtrl().AddCharacterToSide(false, c, ("c" + std::to_string(i)).c_str());
    }
    lib::CRWFile file;
    if (Failed(file.Open(path.c_str(), true, true, true)) || Failed(SGLSave(&file)))
        std::fprintf(stderr, "the run of %d characters could not be written\n", count);
    (void)mcrSLGInitialize();
    return path;
}

void LoadProject(benchmark::State& state, int count) {
    const std::string path = SavedRun(count);
    for (auto _ : state) {
        state.PauseTiming();
        (void)mcrSLGInitialize();
        lib::CRWFile file;
        (void)file.Open(path.c_str(), true, false, false);
        state.ResumeTiming();
        if (Failed(SGLLoad(&file)))
            state.SkipWithError("the load failed");
    }
    (void)mcrSLGInitialize();
}

void LoadStream(benchmark::State& state, int count) {
    const std::string path = SavedRun(count);
    std::vector<char> bytes(std::filesystem::file_size(path));
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}

#define TV_LOAD_PAIR(n)                                           \
    void Chara##n##_Project(benchmark::State& state) {            \
        LoadProject(state, n);                                    \
    }                                                             \
    void Chara##n##_Stream(benchmark::State& state) {             \
        LoadStream(state, n);                                     \
    }                                                             \
    BENCHMARK(Chara##n##_Project)->Unit(benchmark::kMillisecond); \
    BENCHMARK(Chara##n##_Stream)->Unit(benchmark::kMillisecond);

TV_LOAD_PAIR(10)
TV_LOAD_PAIR(100)
TV_LOAD_PAIR(1000)
TV_LOAD_PAIR(2000)

}  // namespace

}  // namespace talvenia::game::slg

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}

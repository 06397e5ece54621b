// The scenario runtime's two hot paths, each beside a reference doing the
// same work: dispatching a tight loop of math commands (against a vector of
// std::function doing the same additions), and loading a 1 MB compiled
// scenario with its MD5 (against std::ifstream and OpenSSL's MD5 over the
// same bytes).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Ratios.h"
#include "engine/scenario/ScenarioTask.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/ScriptCommandTable.h"
#include "fixtures/ScenarioAssembler.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"

namespace talvenia::engine {

namespace {

// Both dispatch benches count this many items per iteration. It is even, so the alternating
// commands split equally between two variables: 4,999 each in the script, 5,000 each in the
// reference.
constexpr int kLoopCommands = 10000;

// The directory is made on first use and lives until the program exits, so both scenarios share
// it.
fixtures::TempDir& Dir() {
    static fixtures::TempDir dir;
    return dir;
}

// The compiled files are loose members "CDFiles/<name>.cd3" of the data folder.
std::string MemberPath(const std::string& name) {
    // The initialiser of a local static runs once, so the folder exists and is set as the data
    // folder before the first path is returned. Code that opens a scenario by its bare name relies
    // on an earlier call here.
    static const bool made = [] {
        std::filesystem::create_directories(Dir().path() / "CDFiles");
        SetHdDataFolder((Dir().path().string() + "/").c_str());
        return true;
    }();
    (void)made;
    return Dir().File("CDFiles/" + name + ".cd3");
}

// 9,998 additions, a stop that ends the frame, and the jump back.
std::string LoopScript() {
    std::string s = ":j top\n";
    for (int i = 0; i < kLoopCommands - 2; ++i)
        s += (i % 2 == 0) ? "34 v0x8001 1\n" : "35 v0x8002 1\n";
    // The stop comes before the jump, so the next frame starts with the jump. The first frame
    // therefore runs 9,999 commands, and each later one the jump, 9,998 additions and the stop,
    // 10,000 in all.
    return s + "103\n13 \"top\" 0\n";
}

void Dispatch_Project(benchmark::State& state) {
    fixtures::WriteFileBytes(MemberPath("loop"),
                             fixtures::ScenarioAssembler::AssembleFile(LoopScript()));
    CTWork_Scenario work;
    CTaskInfo node;
    node.SetWork(&work);
    if (Failed(LocalScenarioVariables().Create(kLocalVariableCapacity)) ||
        Failed(GlobalScenarioVariables().Create(kGlobalVariableCapacity)) ||
        Failed(work.AttachVariables(&GlobalScenarioVariables(), &LocalScenarioVariables(),
                                    kVariableSplit))) {
        state.SkipWithError("no variables");
        return;
    }
    work.SetCommandTable(GetScriptCommandTable(), GetScriptCommandCount());
    // The bare name finds the file written above through the data folder. The first handler is
    // fetched only once the scenario has opened.
    if (Failed(OpenScenarioAtPosition(&node, "loop", 0)) || Failed(FetchFirstHandler(&node))) {
        state.SkipWithError("scenario did not open");
        return;
    }
    // One iteration is one frame. The jump back lets any number of iterations run without
    // reopening the scenario.
    for (auto _ : state)
        if (RunScenarioFrame(&node) != TaskResult::Continue)
            state.SkipWithError("frame failed");
    benchmark::DoNotOptimize(LocalScenarioVariables().Values()[1]);
    state.SetItemsProcessed(state.iterations() * kLoopCommands);
    // The work is a local, so the node lets go of it before both are destroyed.
    node.SetWork(nullptr);
}

void Dispatch_StdFunctionVector(benchmark::State& state) {
    std::int32_t vars[3] = {};
    std::vector<std::function<void()>> program;
    for (int i = 0; i < kLoopCommands; ++i) {
        if (i % 2 == 0)
            program.emplace_back([&vars] { vars[1] += 1; });
        else
            program.emplace_back([&vars] { vars[2] -= 1; });
    }
    for (auto _ : state) {
        for (const auto& f : program)
            f();
        // Makes the compiler treat the variables as read here, so additions can't be merged across
        // iterations.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(vars);
    state.SetItemsProcessed(state.iterations() * kLoopCommands);
}

// About 1 MB: labels every 64 commands, a text for every command.
const std::string& BigScenarioPath() {
    static const std::string path = [] {
        std::string s;
        // The limit of 1,048,576 bytes applies to the source text, not to the assembled file, so
        // the benches take their byte counts from the file itself.
        for (int i = 0; s.size() < (1u << 20); ++i) {
            if (i % 64 == 0)
                s += ":j scene" + std::to_string(i) + "\n";
            s += "33 v0x8001 \"a line of story text number " + std::to_string(i) + "\"\n";
        }
        fixtures::Bytes bytes = fixtures::ScenarioAssembler::AssembleFile(s);
        const std::string p = MemberPath("big");
        fixtures::WriteFileBytes(p, bytes);
        return p;
    }();
    return path;
}

void Load1MB_Project(benchmark::State& state) {
    // This call also writes the file and sets the data folder, both needed before the load by name
    // below.
    const std::string& path = BigScenarioPath();
    SScenarioFileEntry entry;
    std::uint64_t size = 0;
    for (auto _ : state) {
        if (Failed(CScenarioFile::LoadEntry("big", &entry)))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(entry.digest);
    }
    CRWFile f;
    if (Failed(f.Open(path.c_str(), true, false, false)) || Failed(f.GetSize(&size)))
        state.SkipWithError("no size");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void Load1MB_IfstreamOpenSsl(benchmark::State& state) {
    const std::string& path = BigScenarioPath();
    // Kept outside the loop, so only the first iteration has to allocate.
    std::vector<char> buffer;
    unsigned char digest[16];
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        // The end position gives the size, and the stream must return to the start before the
        // read.
        in.seekg(0, std::ios::end);
        buffer.resize(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        unsigned int length = 0;
        EVP_Digest(buffer.data(), buffer.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    // After the loop the buffer still has the file's size, matching the count in the project's
    // bench.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}

}  // namespace

BENCHMARK(Dispatch_Project);
BENCHMARK(Dispatch_StdFunctionVector);
BENCHMARK(Load1MB_Project);
BENCHMARK(Load1MB_IfstreamOpenSsl);

}  // namespace talvenia::engine

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}

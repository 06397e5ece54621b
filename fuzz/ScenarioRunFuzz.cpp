// Compiled scenarios come from the data archive: their code units run
// through the command table. Parts: "main.cd3", then "sub.cd3" for calls
// into a second file. The section CRCs are renewed before a file is
// written, so mutated code reaches the commands; each input runs for a
// bounded number of frames and command calls.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FuzzFile.h"
#include "FuzzParts.h"
#include "FuzzReports.h"
#include "engine/gamecmd/GameCommands.h"
#include "engine/save/GlobalSave.h"
#include "engine/scenario/ScenarioTask.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/ScriptCommandTable.h"
#include "engine/task/TaskServices.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/FormatConstants.h"
#include "lib/hash/Crc16.h"
#include "lib/random/Random15.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kFrames = 12;
constexpr std::uint32_t kCommandCalls = 4000;
constexpr std::size_t kMaxCalls = 64;

// Set back to 0 for each input, so the budget is per input and not per process.
std::uint32_t g_calls = 0;
// Not reset between inputs: the frame timer gets its clock once, and a reset would make time jump
// back for it when the next input starts.
std::uint32_t g_now = 0;

// The command table with every handler counted: past the budget a command
// ends its frame without running.
template <std::size_t Id>
HRESULT Counted(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Calls 1 to 4000 reach the real handler; from call 4001 on, S_OK is returned with *proceed
    // left as the caller set it.
    if (++g_calls > kCommandCalls)
        return S_OK;
    return GetScriptCommandTable()[Id](node, work, proceed);
}

// Wraps each handler in its own Counted instance. A command without a handler stays null here too,
// so the task still sees it as missing. The null test happens once, when the array is first built,
// so the commands must be registered before the first call.
template <std::size_t... Ids>
const ScriptCommandHandler* CountedTable(std::index_sequence<Ids...>) {
    static const ScriptCommandHandler table[] = {
        (GetScriptCommandTable()[Ids] != nullptr ? &Counted<Ids> : nullptr)...};
    return table;
}

class CSceneParams final : public IScenarioSceneParams {
public:
    HRESULT SetFileName(const char*) override { return S_OK; }
    void SetCodePosition(std::uint32_t p) override { position_ = p; }
    std::uint32_t GetCodePosition() const override { return position_; }
    void SetLine(std::uint32_t) override {}
    void SetFileDigest(const std::uint8_t*) override {}
    // With 64 records held, the next push fails, so a script that keeps calling itself cannot grow
    // the stack without end.
    HRESULT PushCall(const SCallStackRecord& r) override {
        if (calls_.size() >= kMaxCalls)
            return E_OUTOFMEMORY;
        calls_.push_back(r);
        return S_OK;
    }
    // On an empty stack this returns false and leaves *r untouched.
    bool PopCall(SCallStackRecord* r) override {
        if (calls_.empty())
            return false;
        *r = calls_.back();
        calls_.pop_back();
        return true;
    }
    bool IsCallStackEmpty() const override { return calls_.empty(); }

private:
    std::uint32_t position_ = 0;
    std::vector<SCallStackRecord> calls_;
};

// Reports only latch a flag, which the frame loop tests before it starts another frame.
class CQuietHooks final : public ITaskAppHooks {
public:
    void ReportFatalHr(const CSourceLocation&, HRESULT) override { fatal = true; }
    void SetExitError(const CSourceLocation&, std::uint32_t) override { fatal = true; }
    void SkipNextFrameDelta() override {}
    bool fatal = false;
};

// Renews every section CRC of a compiled file as far as its sizes reach.
std::string Reseal(std::string_view input) {
    std::string file(input);
    auto* b = reinterpret_cast<std::uint8_t*>(file.data());
    constexpr std::size_t kHeader = 40;
    if (file.size() < kHeader + 2)
        return file;
    std::size_t pos = kHeader + 2;
    // Captures pos by reference, so each call measures from the current section; the 2 is room for
    // its CRC.
    auto fits = [&](std::uint64_t n) { return n <= file.size() && pos + n + 2 <= file.size(); };
    for (int t = 0; t < 3; ++t) {
        const std::uint32_t size = ReadU32LE(b + 12 + 8 * t);
        if (!fits(size))
            return file;
        std::uint16_t crc = 0;
        // The first three sections hold records of four bytes, a masked length and masked name
        // bytes. Their CRC runs over the unmasked form, so each record is decoded for the sum
        // while the file keeps its masked bytes.
        for (std::size_t at = pos; at + 8 <= pos + size;) {
            // The loop condition keeps this subtraction from wrapping. In a section of 20 bytes, a
            // first record of length 4 ends at 12; the next header fills the rest, so any length
            // but 0 stops the sum there.
            const std::uint32_t length = ReadU32LE(b + at + 4) ^ format::kCd3NameLengthXor;
            if (length > pos + size - at - 8)
                break;
            std::uint8_t head[8];
            std::memcpy(head, b + at, 4);
            WriteU32LE(head + 4, length);
            Crc16Update(head, sizeof head, &crc);
            for (std::uint32_t i = 0; i < length; ++i) {
                const auto plain = static_cast<std::uint8_t>(b[at + 8 + i] ^ format::kCd3ByteXor);
                Crc16Update(&plain, 1, &crc);
            }
            at += 8 + length;
        }
        StoreBigEndian16(b + pos + size, crc);
        pos += size + 2;
    }
    // The last two sections are summed as stored, without unmasking.
    for (int s = 0; s < 2; ++s) {
        const std::uint32_t size = ReadU32LE(b + 32 + 4 * s);
        if (!fits(size))
            return file;
        StoreBigEndian16(b + pos + size, Crc16Update(b + pos, size, nullptr));
        pos += size + 2;
    }
    StoreBigEndian16(b + kHeader, Crc16Update(b, kHeader, nullptr));
    return file;
}

// Time moves only when the frame loop advances g_now, so a run does not depend on the real clock.
bool Setup() {
    TheFrameTimer().SetClock([] { return g_now; });
    if (Failed(RegisterGameLevelCommands()))
        return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = Setup();
    // Must come after Setup, which registers commands the table has to pick up.
    static const ScriptCommandHandler* const table =
        CountedTable(std::make_index_sequence<kScriptCommandCount>());
    if (!ready)
        __builtin_trap();
    const std::vector<std::string_view> parts = SplitFuzzParts(data, size, 2);
    const std::string folder = FreshFuzzFolder("scenario") + "/";
    WriteFuzzFile("scenario/CDFiles/main.cd3", Reseal(parts[0]));
    if (parts.size() > 1)
        WriteFuzzFile("scenario/CDFiles/sub.cd3", Reseal(parts[1]));

    SetHdDataFolder(folder.c_str());
    CSceneParams scene;
    CQuietHooks hooks;
    // Both setters get the address of a local, so they are cleared again before this function
    // returns.
    SetScenarioSceneParams(&scene);
    SetTaskAppHooks(&hooks);
    if (Failed(GlobalScenarioVariables().Create(kGlobalVariableCapacity)) ||
        Failed(LocalScenarioVariables().Create(kLocalVariableCapacity)) ||
        Failed(LocalScenarioVariables().Add("rv", 0)))
        __builtin_trap();
    // Each input starts from the same state of what the commands reach.
    ResetGlobalSave();
    TheRandom().Seed(1);
    {
        // Declared before the work, so the node is destroyed after it. The inner block ends while
        // the hooks, scene parameters and variables are still in place, which lets the work's
        // destructor run with them available.
        CTaskInfo node;
        const auto owned = std::make_unique<CTWork_Scenario>();
        CTWork_Scenario* work = owned.get();
        node.SetWork(work);
        if (Failed(work->AttachVariables(&GlobalScenarioVariables(), &LocalScenarioVariables(),
                                         kVariableSplit)))
            __builtin_trap();
        // Has to precede the first fetch, or commands would run uncounted.
        work->SetCommandTable(table, kScriptCommandCount);
        g_calls = 0;
        if (Succeeded(OpenScenarioAtPosition(&node, "main", 0)) &&
            Succeeded(FetchFirstHandler(&node))) {
            for (std::uint32_t frame = 0; frame < kFrames && !hooks.fatal; ++frame) {
                // Advance the clock before Update so that every frame sees a step of 50, up to 600
                // over the twelve frames.
                g_now += 50;
                TheFrameTimer().Update();
                if (RunScenarioFrame(&node) == TaskResult::Error)
                    break;
                TheFrameTimer().MarkFrameEnd();
            }
        }
        // The unique_ptr owns the work; detaching it keeps the node from holding a dangling
        // pointer when its own destructor runs.
        node.SetWork(nullptr);
    }
    SetScenarioSceneParams(nullptr);
    SetTaskAppHooks(nullptr);
    SetHdDataFolder("");
    ShutdownScenarioVariables();
    return 0;
}

}  // namespace talvenia::engine

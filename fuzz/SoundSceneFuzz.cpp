// A saved sound scene is player data: the bytes as a save file are read as
// an "AdvM" chunk by a live manager (replacing its scene, then merged into
// it as a pop merges) and by a detached one, and as an "ASSk" sound stack.
// The live scene is then restarted and played for a few frames, so the
// modules step with whatever values were read.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "FuzzTaskServices.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundStack.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "lib/timer/FrameTimer.h"
#include "platform/os/File.h"
#include "platform/os/Process.h"

namespace talvenia::engine {

namespace {

std::uint32_t g_now = 0;

struct Scene {
    fuzztask::CQuietDevice device;
    fuzztask::CQuietInput input;
    CTaskController controller;
    AdvSound::CSndManager live;
    AdvSound::CSndManager detached;
    AdvSound::CSoundStack stack;

    Scene() {
        SetMainThreadId(os::GetCurrentThreadId());
        TheFrameTimer().SetClock([] { return g_now; });
        (void)controller.Init(&input, &device);  // a fresh controller always starts
        SetTaskController(&controller);
        // A root without a move function ends in the first frame, and with
        // it every sound object's task.
        GetRootTask()->SetMoveFunc(NullMove, nullptr);
        (void)live.Attach(&controller, true);   // a controller is given
        (void)detached.Attach(nullptr, false);  // detaching always succeeds
        (void)stack.Init(&live);                // a manager is given
    }
};

// Reads from the start of the file; any result: the input may be damaged.
template <class F>
void FromStart(os::FileHandle file, F read) {
    if (!os::SetFilePointer(file, 0, os::kSeekBegin, nullptr))
        return;
    (void)read();
}

// As after a load: the live scene restarts and its objects and modules
// step a few frames with the values read.
void Play(Scene& scene) {
    (void)scene.live.RestartAll();  // a damaged scene's objects may fail to start
    for (int i = 0; i < 4; ++i) {
        TheFrameTimer().Update();
        (void)scene.controller.RunFrame();  // frames of a headless controller go on
        g_now += 40;
        TheFrameTimer().MarkFrameEnd();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene;
    const std::string path = WriteFuzzFile("scene.bin", data, size);
    const os::FileHandle file = os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                               os::FileDisposition::OpenExisting);
    if (file == os::kInvalidFile)
        return 0;
    AdvSound::SSoundPopParams pop{0x17, 500};
    FromStart(file, [&] { return scene.live.ReadChunk(file, nullptr, nullptr); });
    Play(scene);
    FromStart(file, [&] { return scene.live.ReadChunk(file, &AdvSound::MergeOnSoundPop, &pop); });
    Play(scene);
    FromStart(file, [&] { return scene.detached.ReadChunk(file, nullptr, nullptr); });
    FromStart(file, [&] { return scene.stack.Load(file); });
    (void)os::CloseFile(file);  // read only: nothing to lose
    // What was read must write again and survive a frame.
    std::vector<std::uint8_t> bytes;
    (void)scene.live.SerializeInto(&bytes);  // sized from the objects: cannot fall short
    (void)scene.live.CopyState(&scene.detached, &AdvSound::MergeOnSoundPop, &pop);
    (void)scene.controller.RunFrame();  // frames of a headless controller go on
    scene.live.DeleteAllObjects();
    scene.live.DeleteAllPresets();
    scene.stack.Clear();
    (void)scene.controller.RunFrame();  // releases the ended tasks
    return 0;
}

}  // namespace talvenia::engine

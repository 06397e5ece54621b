#pragma once
// The program itself in a benchmark: started headless on the sample data
// (SDL's dummy video driver, its own SDL presenter), run through the main
// loop's frame step to a frame of the headless run, then frozen there (the
// clock stops), so each further frame draws and presents the same picture.
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AppGlobals.h"
#include "app/DefaultShell.h"
#include "app/FrameStep.h"
#include "app/MainLoop.h"
#include "app/SkipHost.h"
#include "app/StartUp.h"
#include "app/TaskHooks.h"
#include "engine/graphics/Graphics.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/SampleData.h"
#include "fixtures/TempDir.h"
#include "platform/input/InputScript.h"
#include "platform/window/Window.h"

namespace talvenia::app::benchrun {

// The program's own services on the fixed 50 ms clock of the headless run,
// which stops once frozen; an empty frame skips the frame's work.
class CBenchShell : public CDefaultShell {
public:
    explicit CBenchShell(SRunOptions options) : CDefaultShell(std::move(options)) {}
    void Sleep(std::uint32_t ms) override {
        if (!frozen)
            CDefaultShell::Sleep(ms);
    }
    void BeginRender() override {
        if (!empty)
            CDefaultShell::BeginRender();
    }
    bool RunTaskFrame() override { return empty || CDefaultShell::RunTaskFrame(); }
    void Compose() override {
        if (!empty)
            CDefaultShell::Compose();
    }
    HRESULT Present() override { return empty ? S_OK : CDefaultShell::Present(); }

    bool frozen = false;
    bool empty = false;
};

struct Program {
    // Runs frames [0, freezeFrame) of the headless run, with the input of
    // its replay file (inputScript, the headless run's format) when given;
    // ready when the device presents. prepare may change the sample data
    // (its install folder) before the start.
    explicit Program(int freezeFrame, const std::string& inputScript = {},
                     const std::function<void(const std::string&)>& prepare = {}) {
        const auto root = dir.path();
        std::filesystem::create_directories(root / "install");
        std::filesystem::create_directories(root / "run");
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        for (const char* v :
             {"TALVENIA_INSTALL_FOLDER", "TALVENIA_HD_FOLDER", "TALVENIA_CD_FOLDER"})
            ::setenv(v, (root / "install").c_str(), 1);
        fixtures::WriteSampleData((root / "install").string());
        if (prepare)
            prepare((root / "install").string() + "/");
        if (!window::Initialise())
            return;
        InstallTaskAppHooks();
        InstallSkipStateHost();
        SRunOptions options;
        options.fixedFrameMs = 50;
        if (std::size_t badLine = 0; !inputScript.empty()) {
            if (input::ParseInputScript(inputScript.data(), inputScript.size(), &options.events,
                                        &badLine) != S_OK)
                return;
            options.replay = true;
        }
        shell = std::make_unique<CBenchShell>(std::move(options));
        if (!StartUp({}, *shell))
            return;
        shell->InstallFirstTask();
        AppGlobals().AppStateFlags |= kAppStarted | kAppDeviceUsable;
        for (int frame = 0; frame < freezeFrame; ++frame)
            if (!Frame())
                return;
        shell->frozen = true;
        ready = g_Graphics.GetDevicePointer() != nullptr;
    }

    // Waiting events first, then the frame, as the main loop does.
    bool Frame() {
        window::Event e;
        int code = 0;
        while (window::PeekEvent(&e))
            if (HandleEvent(e, *shell, &code))
                return false;
        if (MayRunFrame(*shell, false))
            return FrameStep(*shell);
        return true;
    }

    // Empty when the last presented frame is the headless run's golden
    // picture name, else what differs.
    std::string DiffersFrom(const std::string& golden) const {
        gpu::Device* device = g_Graphics.GetDevicePointer();
        if (device == nullptr)
            return "no device";
        const gpu::PresentedImage shown = device->LastPresented();
        fixtures::ArgbImage image{shown.width, shown.height, shown.pixels};
        if (leftOut.x1 > leftOut.x0) {
            // The golden's own pixels there: what the run's test leaves out
            // of its comparison, the bench does too.
            fixtures::Picture kept;
            if (!fixtures::ReadPng(fixtures::GoldenPath(golden), &kept) ||
                kept.width != image.width || kept.pixels.size() != image.pixels.size())
                return "the golden " + golden + " cannot be read at the frame's size";
            for (std::uint32_t y = leftOut.y0; y < leftOut.y1 && y < image.height; ++y)
                for (std::uint32_t x = leftOut.x0; x < leftOut.x1 && x < image.width; ++x)
                    image.pixels[y * image.width + x] = kept.pixels[y * image.width + x];
        }
        return fixtures::CompareWithGolden(golden, image);
    }

    // The program ends as when its window closes.
    ~Program() {
        if (shell != nullptr && AppGlobals().MainWindow != nullptr)
            DestroyMainWindow(*shell);
        shell.reset();
        window::Terminate();
    }

    fixtures::TempDir dir;
    std::unique_ptr<CBenchShell> shell;
    bool ready = false;
    // A rectangle (ends excluded) left out of the golden comparison.
    struct SArea {
        std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    } leftOut;
};

// A left click at (x, y) in frame n (move, press, release in three frames),
// in the replay file's format.
inline std::string ClickAt(int frame, int x, int y) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " move 0 0" + at + std::to_string(frame + 1) +
           " buttondown 0 1" + at + std::to_string(frame + 2) + " buttonup 0 1" + at;
}

// The headless run's new game: the title's button at (400, 387).
inline std::string NewGameClick(int frame) {
    return ClickAt(frame, 400, 387);
}

// The presenter's caching for a reference: the rows of a converted frame
// that differ from what the texture holds (the frame before) are copied
// into it, and an unchanged frame copies nothing.
inline void CopyChangedRows(std::uint32_t* texture, const std::uint32_t* frame, int width,
                            int height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y, texture += width, frame += width)
        if (std::memcmp(texture, frame, bytes) != 0)
            std::memcpy(texture, frame, bytes);
}

// The bench's frame against the headless run's capture of the same frame:
// a main that exits 1, before any benchmark, when they differ.
inline bool CheckFrame(Program& p, const std::string& golden) {
    if (!p.ready) {
        std::fprintf(stderr, "the program did not reach the frame of %s\n", golden.c_str());
        return false;
    }
    if (const std::string diff = p.DiffersFrom(golden); !diff.empty()) {
        std::fprintf(stderr, "the bench's frame is not %s: %s\n", golden.c_str(), diff.c_str());
        return false;
    }
    return true;
}

}  // namespace talvenia::app::benchrun

#pragma once
// Scene objects on the program's graphics object (software device), driven
// frame by frame by the real task controller with a real frame mosaic list,
// their pictures loaded by the application's worker from numbered files of
// a temporary data folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../screens/ScreenFixture.h"
#include "engine/advobject/ImageBuffer.h"
#include "engine/advobject/Manager.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::engine {

namespace scenetest {

using namespace talvenia::engine::AdvObject;

// The fake device of the task tests with a frame mosaic list that holds areas.
class AreaDevice : public tasktest::FakeDevice {
public:
    CEsMosaicArea* CreateAreaSet(std::uint32_t count, std::int32_t width,
                                 std::int32_t height) override {
        auto* areas = new CEsMosaicArea;
        EXPECT_EQ(areas->Create(count, width, height), mosaic::kOk);
        return areas;
    }
    void DestroyAreaSet(CEsMosaicArea* areas) override { delete areas; }
    void ClearAreaSet(CEsMosaicArea* areas) override { areas->Clear(); }
    void CopyAreaSet(CEsMosaicArea* to, const CEsMosaicArea* from) override {
        (void)to->CopyFrom(from, nullptr);  // both lists exist
    }
};

// Pixel colour of a picture at (x, y), 0xAARRGGBB.
using PixelFunc = std::function<std::uint32_t(std::uint32_t, std::uint32_t)>;

inline fixtures::Bytes RgbaPng(std::uint32_t w, std::uint32_t h, const PixelFunc& pixel) {
    fixtures::Bytes rgba(std::size_t{w} * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t v = pixel(x, y);
            std::uint8_t* p = &rgba[(std::size_t{y} * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(v >> 16);
            p[1] = static_cast<std::uint8_t>(v >> 8);
            p[2] = static_cast<std::uint8_t>(v);
            p[3] = static_cast<std::uint8_t>(v >> 24);
        }
    return fixtures::EncodePng({w, h, 6, 8, false, {}, {}, rgba});
}

inline std::uint32_t Solid(std::uint32_t argb, std::uint32_t, std::uint32_t) {
    return argb;
}

class SceneFixture : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_EQ(worker_.Start(nullptr, 0), WorkerResult::Done);
        SetAppWorker(&worker_);
        tasktest::ControllerFixture& t = *tasks_;
        ASSERT_TRUE(t.controller.Init(&t.input, &areaDevice_));
        SetTaskController(&t.controller);
        GetRootTask()->SetMoveFunc(NullMove, nullptr);
        ASSERT_EQ(manager_.Initialize(800, 600, &t.controller, &g_Graphics, 10), S_OK);
        ASSERT_EQ(atlas_.Setup(&g_Graphics, 512, 2, 4), S_OK);
        ASSERT_TRUE(manager_.SetImageBuffer(&atlas_));
        // Draws first: every frame starts from a black screen.
        tasktest::Work(t.Add(nullptr, "clear", 0, true, 0))->draw = [](CTaskInfo*) {
            (void)g_Graphics.GetDevicePointer()->Clear(0, nullptr, gpu::clearflag::Target, 0, 1.0f,
                                                       0);  // the software target always clears
            return TaskResult::Continue;
        };
        Frame(kFrame);  // the clock's first frame has no delta
    }
    void TearDown() override {
        manager_.Reset();
        atlas_.Release();
        tasks_->controller.Clear();  // its mosaic list goes back to this fixture's device
        SetAppWorker(nullptr);
        worker_.Stop();
        ScreenFixture::TearDown();
    }

    // File "<kind>0000.4ag" whose entries are the given pictures; a picture
    // may carry extra chunks (mosaic areas).
    struct PictureEntry {
        fixtures::Bytes png;
        std::vector<fixtures::Gaf4Chunk> extra;
    };
    void WritePictures(const std::string& kind, const std::vector<PictureEntry>& pictures) {
        fixtures::Gaf4Container c;
        c.fileName = kind + "0000.4ag";
        for (const PictureEntry& p : pictures) {
            fixtures::Gaf4Entry e{{fixtures::Gaf4Picture("PICT", 0, p.png)}};
            for (const fixtures::Gaf4Chunk& chunk : p.extra)
                e.chunks.push_back(chunk);
            c.entries.push_back(e);
        }
        fixtures::WriteFileBytes(dir_.File(c.fileName), c.Build());
    }

    // Frames until the object has asked for its image and has no load in
    // progress (at most 50), letting the worker finish between them.
    void FramesUntilLoaded(CObject* o) {
        for (int n = 0; n < 50; ++n) {
            Frame(kFrame);
            // A new task moves from the frame after the one it was linked in.
            if (!o->IsLoading() && (o->GetState() & kStateReload) == 0 &&
                o->Image().GetD3DTexture() != nullptr)
                break;
            (void)worker_.WaitJob(CThreadWorker::kAllJobs);  // reported should it fail
        }
        ASSERT_FALSE(o->IsLoading());
    }

    // A screen pixel, 0xRRGGBB.
    std::uint32_t Pixel(int x, int y) {
        const gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
        std::uint32_t v;
        std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
        return v & 0xFFFFFFu;
    }

    CEsMosaicArea& FrameAreas() { return *tasks_->controller.GetAreaSet(); }

    static constexpr std::uint32_t kFrame = 16;
    AreaDevice areaDevice_;
    CThreadWorker worker_;
    CManager manager_;
    CImageBuffer atlas_;
};

}  // namespace scenetest

}  // namespace talvenia::engine

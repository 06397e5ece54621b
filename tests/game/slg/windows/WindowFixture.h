#pragma once
// The map windows' tests: the software device, a worker for the picture
// jobs, the widget control with keys A-O bound to the command bits, the
// 800 x 600 screen fit and a parent task for the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../engine/screens/ScreenFixture.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "fixtures/VoskWriter.h"
#include "lib/input/Input.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::game::slg {

class SlgWindowFixture : public engine::screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_EQ(worker_.Start(nullptr, 0), lib::WorkerResult::Done);
        lib::SetAppWorker(&worker_);
        engine::GsUIF::g_UIControl.Reset();
        ASSERT_TRUE(engine::GsUIF::g_UIControl.BuildRoot());
        for (std::uint32_t bit = 0; bit < 15; ++bit)
            lib::GlobalInput().Bind(1u << bit, 0, static_cast<std::uint8_t>(0x41 + bit));
        savedFit_ = engine::g_ScreenFit;
        engine::g_ScreenFit = {0, 0, 800, 600, 1.0, 1.0};
        parent_ = tasks_->Add(tasks_->controller.GetRootTask(), "parent");
    }
    void TearDown() override {
        tasks_->controller.Clear();
        engine::GsUIF::g_UIControl.Reset();
        engine::g_ScreenFit = savedFit_;
        lib::ResetInputState();
        lib::SetAppWorker(nullptr);
        worker_.Stop();
        ScreenFixture::TearDown();
    }
    void WriteArt(const std::vector<fixtures::VoskMember>& members) {
        fixtures::WriteFileBytes(folder_ + "gd.arc", fixtures::BuildVoskArchive(members).bytes);
    }
    // One frame of 16 ms with the command bits in pressed newly down; the
    // worker's jobs end first so that a load spans the same frames.
    bool Step(std::uint32_t pressed = 0) {
        lib::CInputPlus& in = lib::GlobalInput();
        for (std::uint32_t bit = 0; bit < 15; ++bit)
            if (pressed & (1u << bit))
                in.LatchKey(0x41 + bit);
        in.Update(true, false, 16);
        (void)worker_.WaitJob(lib::CThreadWorker::kAllJobs);
        const std::int32_t wheel = 0;
        (void)engine::GsUIF::g_UIControl.FeedInput(&in, &wheel);  // false with nothing to do
        const bool go = Frame(16);
        in.ClearTriggers();
        return go;
    }

    // The window's work while its task is alive.
    template <class W>
    static W* WorkOf(engine::CTaskInfo* window) {
        return window != nullptr && engine::IsTaskAlive(window)
                   ? dynamic_cast<W*>(window->GetWork())
                   : nullptr;
    }
    // Frames until the window's work reaches state; a failure names where
    // it stopped, then what the log says.
    template <class W>
    bool RunWindowUntil(engine::CTaskInfo* const& window, std::int32_t state, int limit,
                        const std::string& log = {}) {
        for (int i = 0;
             i < limit && (WorkOf<W>(window) == nullptr || WorkOf<W>(window)->GetState() != state);
             ++i)
            Step();
        const W* w = WorkOf<W>(window);
        const bool reached = w != nullptr && w->GetState() == state;
        if (!reached)
            ADD_FAILURE() << "state " << (w != nullptr ? w->GetState() : -1)
                          << (window != nullptr && engine::IsTaskAlive(window) ? " alive" : " gone")
                          << log;
        return reached;
    }

    lib::CThreadWorker worker_;
    engine::SScreenFit savedFit_;
    engine::CTaskInfo* parent_ = nullptr;
};

}  // namespace talvenia::game::slg

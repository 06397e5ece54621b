#pragma once
// Transitions under the real task controller: a scene task (draw priority
// 0) paints one of two pictures each frame; the transitions draw above it.
#include <map>

#include "EffectFixture.h"
#include "engine/effect/Transition.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/task/TaskUtility.h"

namespace talvenia::engine {

namespace effecttest {

using Painter = std::uint32_t (*)(int, int);

class TransitionFixture : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        ASSERT_EQ(CreateScreenCopyTexture(), S_OK);
        ASSERT_EQ(talvenia::engine::InitTransitionManager(), S_FALSE);
        current_ = this;
        AddPainter(0, &scene_);
        Frame(kFrame);  // the clock's first frame has no delta
    }
    void TearDown() override {
        tasks_.reset();
        talvenia::engine::ReleaseTransitionManager();
        DeleteScreenCopyTexture();
        current_ = nullptr;
        EffectFixture::TearDown();
    }

    // A task at drawPriority that paints *painter (when set) every frame.
    CTaskInfo* AddPainter(std::uint32_t drawPriority, Painter* painter) {
        CTaskInfo* t = tasks_->Add(nullptr, "painter", 0, true, drawPriority);
        painters_[t] = painter;
        t->SetDrawFunc(&PaintDraw, nullptr);
        return t;
    }

    // Captures the scene's current picture (old) in the next frame, then
    // shows the new one and runs frames until done says so (at most 200).
    template <class Done>
    void RunUntil(Done done) {
        scene_ = &PatternA;
        Frame(kFrame);
        scene_ = &PatternB;
        for (int n = 0; n < 200 && !done(); ++n)
            Frame(kFrame);
    }

    template <class W>
    W* WorkOf(CTaskInfo* task) {
        W* w = nullptr;
        EXPECT_EQ(GetTaskWork(task, &w), S_OK);
        return w;
    }

    static constexpr std::uint32_t kFrame = 50;
    Painter scene_ = &PatternA;
    CTaskInfo* slot_ = nullptr;

private:
    static TaskResult PaintDraw(CTaskInfo* task) {
        Painter* p = current_->painters_[task];
        if (p && *p)
            current_->PaintScreen(*p);
        return TaskResult::Continue;
    }
    static inline TransitionFixture* current_ = nullptr;
    std::map<CTaskInfo*, Painter*> painters_;
};

}  // namespace effecttest

}  // namespace talvenia::engine

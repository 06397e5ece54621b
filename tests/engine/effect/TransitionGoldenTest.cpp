// Every kind at chosen moments, from a captured PatternA to PatternB.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TransitionFixture.h"
#include "engine/effect/Transition.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine;

class TransitionGoldenTest : public effecttest::TransitionFixture {};

TEST_F(TransitionGoldenTest, Frames) {
    using Start = std::function<HRESULT(CTaskInfo**)>;
    constexpr float kDegree = 3.14159265f / 180;
    struct Case {
        std::string name;
        Start start;
        std::uint32_t elapsed;  // of 1000 ms
    };
    const auto zoom = [](std::uint32_t mode, float strength) {
        return [=](CTaskInfo** s) {
            return CreateTransZoom(s, nullptr, 1000, 0x1000 | mode, strength, 100);
        };
    };
    const auto wipe = [](float degrees) {
        return [=](CTaskInfo** s) {
            return CreateTransWipe(s, nullptr, 1000, degrees * kDegree, 200, 100);
        };
    };
    const Case cases[] = {
        {"crossfade-half",
         [](CTaskInfo** s) { return CreateTransCrossFade(s, nullptr, 1000, 100); }, 500},
        {"dissolve-quarter",
         [](CTaskInfo** s) { return CreateTransDissolve(s, nullptr, 1000, 100); }, 250},
        {"dissolve-three-quarters",
         [](CTaskInfo** s) { return CreateTransDissolve(s, nullptr, 1000, 100); }, 750},
        {"mosaic-quarter", [](CTaskInfo** s) { return CreateTransMosaic(s, nullptr, 1000, 100); },
         250},
        {"mosaic-half", [](CTaskInfo** s) { return CreateTransMosaic(s, nullptr, 1000, 100); },
         500},
        {"slideout-half",
         [](CTaskInfo** s) { return CreateTransSlideOut(s, nullptr, 1000, 3, 100); }, 500},
        {"slidein-half", [](CTaskInfo** s) { return CreateTransSlideIn(s, nullptr, 1000, 2, 100); },
         500},
        {"scroll-half",
         [](CTaskInfo** s) { return CreateTransScroll(s, nullptr, 1000, 0, 0xFFFFFFFF, 100); },
         500},
        {"zoom-0-half", zoom(0, 50), 500},
        {"zoom-1-half", zoom(1, 50), 500},
        {"zoom-2-half", zoom(2, 50), 500},
        {"zoom-3-half", zoom(3, 2.2f), 500},
        {"wipe-0-half", wipe(0), 500},
        {"wipe-45-half", wipe(45), 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTaskInfo* slot = nullptr;
        ASSERT_EQ(c.start(&slot), S_OK);
        CTaskInfo* node = slot;
        RunUntil([&] {
            // Every kind keeps its elapsed time behind the base in its own field.
            if (auto* w = dynamic_cast<CTWork_Trans_CrossFade*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            if (auto* w = dynamic_cast<CTWork_Trans_Dissolve*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            if (auto* w = dynamic_cast<CTWork_Trans_Mosaic*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            if (auto* w = dynamic_cast<CTWork_Trans_Slide*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            if (auto* w = dynamic_cast<CTWork_Trans_Scroll*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            if (auto* w = dynamic_cast<CTWork_Trans_Zoom*>(node->GetWork()))
                return w->elapsed >= c.elapsed;
            return dynamic_cast<CTWork_Trans_Wipe*>(node->GetWork())->elapsed >= c.elapsed;
        });
        if (c.name == "mosaic-half") {
            EXPECT_EQ(dynamic_cast<CTWork_Trans_Mosaic*>(node->GetWork())->blockSize, 100);
        }
        EXPECT_TRUE(fixtures::MatchesGolden("transition-" + c.name, Capture()));
        DisableTask(slot);
        Frame(kFrame);
    }
}

}  // namespace

}  // namespace talvenia::engine

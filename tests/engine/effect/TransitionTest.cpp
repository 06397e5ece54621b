/*
 * Tests the transitions as tasks: starting and refusing, taking the old picture, advancing,
 * ending, and the geometry behind zoom and wipe. A start only sets the task up; the next drawn
 * frame captures the screen, the frame after hands that picture over to the transition's own
 * image, and only later frames move time. Transitions share one capture surface in the manager,
 * which has a single owner at a time. Most tests therefore let the fixture show PatternA for the
 * capture and PatternB afterwards, then tell old from new by pixel.
 */
#include "engine/effect/Transition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "TransitionFixture.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine;
using effecttest::Painter;
using effecttest::PatternA;
using effecttest::PatternB;

class TransitionTest : public effecttest::TransitionFixture {};

// Init answers S_FALSE when it had to make the resources and S_OK when they were there. The
// fixture has already made them, so the first call here gets S_OK, and S_FALSE comes back only
// after the release.
TEST_F(TransitionTest, ManagerResources) {
    CTransManager& m = TheTransManager();
    ASSERT_NE(m.GetSharedTexture(), nullptr);
    EXPECT_EQ(m.GetSharedTexture()->GetSize(), 1024u);
    EXPECT_EQ(m.GetCaptureSurface()->GetWidth(), 800u);
    EXPECT_EQ(m.Init(&g_Graphics), S_OK) << "already made: nothing done";
    ReleaseTransitionManager();
    EXPECT_EQ(m.GetSharedTexture(), nullptr);
    EXPECT_EQ(m.Init(&g_Graphics), S_FALSE);
    EXPECT_EQ(m.Init(&g_Graphics), S_OK);

    fixtures::ReportCapture reports;
    // A null graphics object is refused even though the resources exist at this point.
    EXPECT_EQ(m.Init(nullptr), E_INVALIDARG);
    EXPECT_EQ(m.GetTexture(nullptr), nullptr);
    EXPECT_TRUE(reports.Contains("error"));

    // Two bare works compete for the surface without any task. The loser gets null, and its
    // release must not take the surface from the holder.
    CTWork_TransitionBase a, b;
    EXPECT_EQ(m.Acquire(&a), m.GetCaptureSurface());
    EXPECT_EQ(m.Acquire(&a), m.GetCaptureSurface()) << "the owner again";
    EXPECT_EQ(m.Acquire(&b), nullptr);
    m.Release(&b);
    EXPECT_EQ(m.GetOwner(), &a) << "only the owner releases";
    a.manager = &m;
    {
        CTWork_TransitionBase gone;
        m.Release(&a);
        // The work's destructor reaches the manager through this field, so it is set by hand here.
        // At the closing brace the surface is then given back without a call to Release. The
        // release of a above has to come first, or the Acquire below would return null.
        gone.manager = &m;
        EXPECT_NE(m.Acquire(&gone), nullptr);
    }
    EXPECT_EQ(m.GetOwner(), nullptr) << "a work's end frees the surface";
}

// A slot whose transition is still running refuses a new start and stays as it was. Once its task
// is disabled, the same slot and node take the next transition.
TEST_F(TransitionTest, BusySlotAndReuse) {
    ASSERT_EQ(CreateTransCrossFade(&slot_, nullptr, 1000, 100), S_OK);
    CTaskInfo* node = slot_;
    EXPECT_EQ(node->priority, kTransitionMovePriority);
    EXPECT_STREQ(WorkOf<CTWork_TransitionBase>(node)->GetClassName(), "CTWork_TransitionBase");
    RunUntil([&] { return WorkOf<CTWork_Trans_CrossFade>(slot_)->elapsed >= 200; });
    {
        fixtures::ReportCapture reports;
        EXPECT_EQ(CreateTransDissolve(&slot_, nullptr, 1000, 100), HR_BUSY);
        EXPECT_TRUE(reports.Contains("error"));
    }
    EXPECT_STREQ(WorkOf<CTWork_TransitionBase>(slot_)->name, "CrossFade") << "goes on";
    // One more frame takes the elapsed time from 200 to 250 ms, so the refused start neither reset
    // nor held up the running cross-fade.
    Frame(kFrame);
    EXPECT_EQ(WorkOf<CTWork_Trans_CrossFade>(slot_)->elapsed, 250u);

    // Ended by its caller: the next start releases it and reuses the node.
    DisableTask(slot_);
    ASSERT_EQ(CreateTransDissolve(&slot_, nullptr, 1000, 100), S_OK);
    EXPECT_EQ(slot_, node);
    EXPECT_STREQ(WorkOf<CTWork_TransitionBase>(slot_)->name, "Dissolve");
    // Disabling the task had switched its move off, so the reuse must switch it on again.
    EXPECT_TRUE(slot_->IsMoveEnabled());

    fixtures::ReportCapture reports;
    EXPECT_EQ(CreateTransCrossFade(nullptr, nullptr, 1000, 100), E_INVALIDARG);
    CTaskInfo* other = tasks_->Add(nullptr, "other");
    // A slot that holds a task with some other work is refused as well, not taken over.
    CTaskInfo* otherSlot = other;
    EXPECT_EQ(CreateTransCrossFade(&otherSlot, nullptr, 1000, 100), HR_BAD_TASK_WORK);
    EXPECT_TRUE(reports.Contains("bad cast"));
}

TEST_F(TransitionTest, TwoStartedInOneFrameKeepTheirOwnPictures) {
    Painter between = nullptr;
    // Priority 150 lies between the two cross-fades at 100 and 200. Drawing goes scene, first
    // capture, this painter, second capture, so the first must hold PatternA and the second
    // PatternB.
    AddPainter(150, &between);
    CTaskInfo* second = nullptr;
    ASSERT_EQ(CreateTransCrossFade(&slot_, nullptr, 1000, 100), S_OK);
    ASSERT_EQ(CreateTransCrossFade(&second, nullptr, 1000, 200), S_OK);
    between = &PatternB;  // drawn between the two captures
    Frame(kFrame);
    // The first cross-fade holds the shared surface, so the second has to keep its picture without
    // owning it.
    EXPECT_EQ(TheTransManager().GetOwner(), WorkOf<CTWork_TransitionBase>(slot_));
    between = nullptr;
    Frame(kFrame);  // hand-over
    EXPECT_EQ(TheTransManager().GetOwner(), nullptr);
    struct Case {
        CTaskInfo* task;
        Painter painter;
    } cases[] = {{slot_, &PatternA}, {second, &PatternB}};
    for (const Case& c : cases) {
        CSTexture& image = WorkOf<CTWork_TransitionBase>(c.task)->image;
        ASSERT_EQ(image.GetSize(), 1024u);
        // Two opposite corners and a point between them, compared without the top byte.
        for (const auto& [x, y] : {std::pair{0, 0}, {799, 599}, {123, 456}})
            EXPECT_EQ(Texel(image, x, y) & 0xFFFFFF, c.painter(x, y) & 0xFFFFFF) << x << "," << y;
    }
}

// A draw in mode 2 must leave the pending capture alone: no surface is taken and captured stays
// null. The next draw in mode 0 then makes the capture as usual, into the shared surface.
TEST_F(TransitionTest, ScreenShotPassDoesNotCapture) {
    ASSERT_EQ(CreateTransCrossFade(&slot_, nullptr, 1000, 100), S_OK);
    auto* w = WorkOf<CTWork_TransitionBase>(slot_);
    ASSERT_EQ(tasks_->controller.SetDrawMode(2), S_OK);
    EXPECT_EQ(slot_->CallDraw(), TaskResult::Continue);
    EXPECT_EQ(w->captured, nullptr);
    EXPECT_EQ(TheTransManager().GetOwner(), nullptr);
    ASSERT_EQ(tasks_->controller.SetDrawMode(0), S_OK);
    EXPECT_EQ(slot_->CallDraw(), TaskResult::Continue);
    EXPECT_EQ(w->captured, TheTransManager().GetCaptureSurface()->GetD3DSurface());
}

// Time 0 is 1 ms. Capture and hand-over each zero the next frame's time, so
// the starting state shows until the first step with time, which ends it.
TEST_F(TransitionTest, ShortestCrossFade) {
    ASSERT_EQ(CreateTransCrossFade(&slot_, nullptr, 0, 100), S_OK);
    EXPECT_EQ(WorkOf<CTWork_Trans_CrossFade>(slot_)->time, 1u);
    std::vector<std::uint32_t> seen;
    RunUntil([&] {
        // RunUntil asks this before each of its frames, so the first sample is the capture frame
        // itself. The second is the hand-over and the third the frame whose time was zeroed; the
        // fourth comes after the first step with time.
        seen.push_back(Pixel(10, 10));
        return seen.size() == 5;
    });
    const std::uint32_t a = PatternA(10, 10) & 0xFFFFFF, b = PatternB(10, 10) & 0xFFFFFF;
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{a, a, a, b, b}));
    EXPECT_EQ(slot_, nullptr) << "ended and taken out of its slot";
}

TEST_F(TransitionTest, DeviceResetEndsRunningTransitions) {
    ASSERT_EQ(CreateTransScroll(&slot_, nullptr, 1000, 0, 600, 100), S_OK);
    RunUntil([&] { return WorkOf<CTWork_Trans_Scroll>(slot_)->elapsed >= 100; });
    ASSERT_TRUE(tasks_->controller.OnDeviceLost());
    // No frame may run between the loss and this check: it would take the ended task out of the
    // slot, and slot_ would be null here.
    EXPECT_FALSE(slot_->IsMoveEnabled());
    EXPECT_TRUE(tasks_->controller.OnDeviceReset());
    Frame(kFrame);
    EXPECT_EQ(Pixel(10, 10), PatternB(10, 10) & 0xFFFFFF);
}

// Arguments out of range are brought into range and the start still succeeds. The values are read
// from the work directly after the start, before any frame has changed them.
TEST_F(TransitionTest, StartArgumentsAreClamped) {
    struct Case {
        const char* what;
        std::function<HRESULT()> start;
        std::function<void(CTaskInfo*)> check;
    };
    const Case cases[] = {
        {"cross-fade above 30000", [&] { return CreateTransCrossFade(&slot_, nullptr, 40000, 1); },
         [&](CTaskInfo* t) { EXPECT_EQ(WorkOf<CTWork_Trans_CrossFade>(t)->time, 30000u); }},
        {"mosaic below 10", [&] { return CreateTransMosaic(&slot_, nullptr, 3, 1); },
         [&](CTaskInfo* t) { EXPECT_EQ(WorkOf<CTWork_Trans_Mosaic>(t)->time, 10u); }},
        {"zoom below 10, mode 4, strength 80",
         [&] { return CreateTransZoom(&slot_, nullptr, 0, 0x0004, 80, 1); },
         [&](CTaskInfo* t) {
             // Strength 80 is held at 50, and the largest scale is 1 + 50 = 51. Mode 4 falls back
             // to 0.
             auto* w = WorkOf<CTWork_Trans_Zoom>(t);
             EXPECT_EQ(w->time, 10u);
             EXPECT_EQ(w->mode, 0u);
             EXPECT_EQ(w->curve, 0u);
             EXPECT_EQ(w->strength, 50.0f);
             EXPECT_EQ(w->scale1, 51.0f) << "mode 0 starts at the largest scale";
         }},
        {"zoom strength -60", [&] { return CreateTransZoom(&slot_, nullptr, 100, 0x1001, -60, 1); },
         [&](CTaskInfo* t) {
             // The strength limit holds in both directions, and the argument 0x1001 is split into
             // mode 1 and curve 0x1000.
             auto* w = WorkOf<CTWork_Trans_Zoom>(t);
             EXPECT_EQ(w->strength, -50.0f);
             EXPECT_EQ(w->mode, 1u);
             EXPECT_EQ(w->curve, 0x1000u);
         }},
        {"slide direction 9", [&] { return CreateTransSlideOut(&slot_, nullptr, 100, 9, 1); },
         [&](CTaskInfo* t) {
             // The whole travel is one screen to the right and one up, the same way direction 1
             // goes in MovingPictures.
             auto* w = WorkOf<CTWork_Trans_Slide>(t);
             EXPECT_EQ(w->totalX, 800);
             EXPECT_EQ(w->totalY, -600);
         }},
        {"scroll direction 6, distance -1",
         [&] { return CreateTransScroll(&slot_, nullptr, 0, 6, 0xFFFFFFFF, 1); },
         [&](CTaskInfo* t) {
             // The distance -1 arrives as the largest unsigned value and is cut to 600, the screen
             // height.
             auto* w = WorkOf<CTWork_Trans_Scroll>(t);
             EXPECT_EQ(w->direction, 2u);
             EXPECT_EQ(w->distance, 600u);
             EXPECT_EQ(w->time, 1u);
         }},
        {"wipe band 1500", [&] { return CreateTransWipe(&slot_, nullptr, 100, 0, 1500, 1); },
         [&](CTaskInfo* t) { EXPECT_EQ(WorkOf<CTWork_Trans_Wipe>(t)->bandWidth, 1000.0f); }},
        {"roll-flip variant 7, time 0",
         [&] { return CreateTransRollFlip(&slot_, nullptr, 0, 7, 1); },
         [&](CTaskInfo* t) {
             // Variant 7 ends up with the new picture turning in about the vertical axis. The
             // angle is still 0 because no step has been made.
             auto* w = WorkOf<CTWork_Trans_RollFlip>(t);
             EXPECT_EQ(w->time, 1u);
             EXPECT_EQ(w->verticalAxis, 1);
             EXPECT_EQ(w->newTurnsIn, 1);
             EXPECT_EQ(w->angle, 0.0f);
         }},
        {"roll-flip variant 3", [&] { return CreateTransRollFlip(&slot_, nullptr, 100, 3, 1); },
         [&](CTaskInfo* t) {
             auto* w = WorkOf<CTWork_Trans_RollFlip>(t);
             EXPECT_EQ(w->verticalAxis, 0);
             EXPECT_EQ(w->newTurnsIn, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null slot makes each case start a task of its own; the transition of the case before
        // is still running and would answer HR_BUSY.
        slot_ = nullptr;
        ASSERT_EQ(c.start(), S_OK);
        c.check(slot_);
    }
}

// The source rectangle is the screen divided by the scale, kept around (400, 300) and rounded to
// the nearest pixel. At 51 it is 800 / 51 = 15.69 wide, so left is 392.16, giving 392, and right
// is 407.84, giving 408. The scale -49 is 1 - 50; held at 0.01 it gives a width of 80000, from
// -39600 to 40400.
TEST_F(TransitionTest, ZoomGeometry) {
    struct Case {
        float scale;
        gpu::Rect rect;
    } cases[] = {
        {1, {0, 0, 800, 600}},
        {51, {392, 294, 408, 306}},
        {-49, {-39600, -29700, 40400, 30300}},  // held at 0.01
    };
    for (const Case& c : cases) {
        const gpu::Rect r = ZoomSourceRect(c.scale, c.scale);
        EXPECT_EQ(r.left, c.rect.left) << c.scale;
        EXPECT_EQ(r.top, c.rect.top) << c.scale;
        EXPECT_EQ(r.right, c.rect.right) << c.scale;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.scale;
    }
    // A strength below -1 zooms towards nothing but never to a scale of 0.
    ASSERT_EQ(CreateTransZoom(&slot_, nullptr, 1000, 0x0001, -50, 1), S_OK);
    RunUntil([&] { return WorkOf<CTWork_Trans_Zoom>(slot_)->elapsed >= 950; });
    EXPECT_GE(WorkOf<CTWork_Trans_Zoom>(slot_)->scale1, 0.01f);
}

// At exactly half time the old picture is still fully opaque and at its largest scale. The change
// comes on the next frame, where alpha drops from 255 to 0 with no blend between.
TEST_F(TransitionTest, PulseZoomCutsAfterHalfTime) {
    ASSERT_EQ(CreateTransZoom(&slot_, nullptr, 1000, 0x0002, 50, 100), S_OK);
    auto* w = WorkOf<CTWork_Trans_Zoom>(slot_);
    RunUntil([&] { return w->elapsed >= 500; });
    EXPECT_EQ(w->alpha, 255);
    EXPECT_EQ(w->scale1, 51.0f);
    // Green tells the pictures apart at the centre (the old one's is 127).
    EXPECT_NEAR(static_cast<int>(Pixel(400, 300) >> 8 & 0xFF), 127, 2) << "still the old picture";
    Frame(kFrame);
    EXPECT_EQ(w->alpha, 0);
}

// The front starts at the left edge and must travel the width plus the band, 800 + 100 = 900,
// before the band has left the screen. At progress 50 the front is at 50 and the band's far end at
// 50 - 100 = -50, both moved by -0.5 to meet pixel centres.
TEST_F(TransitionTest, WipeBand) {
    CTWork_Trans_Wipe w;
    WipeSetup(&w, 0, 100);
    w.progress = 50;
    CTransformVertex v[6];
    WipeVertices(w, 1024, v);
    // Vertices 0 to 2 form the top row and 3 to 5 the bottom one. The first two triangles are the
    // fading band, the last two the part of the old picture still untouched.
    const std::uint16_t indices[12] = {0, 1, 3, 1, 3, 4, 1, 2, 4, 2, 4, 5};
    EXPECT_TRUE(std::equal(indices, indices + 12, kWipeIndices));
    // Alpha rises from 0 at the band's far end to 255 at the front, so the new picture shows
    // through behind the front while the old one stays opaque ahead of it.
    struct Corner {
        float x, y;
        std::uint32_t diffuse;
    } corners[6] = {{-50.5f, -0.5f, 0x00FFFFFF}, {49.5f, -0.5f, 0xFFFFFFFF},
                    {799.5f, -0.5f, 0xFFFFFFFF}, {-50.5f, 599.5f, 0x00FFFFFF},
                    {49.5f, 599.5f, 0xFFFFFFFF}, {799.5f, 599.5f, 0xFFFFFFFF}};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(v[k].x, corners[k].x);
        EXPECT_NEAR(v[k].y, corners[k].y, 1e-3);
        EXPECT_EQ(v[k].diffuse, corners[k].diffuse);
        // The half pixel is taken off again before dividing by the texture size, so texels and
        // pixels match one to one.
        EXPECT_FLOAT_EQ(v[k].tu, (corners[k].x + 0.5f) / 1024);
    }
    EXPECT_FLOAT_EQ(w.travel, 900);
}

// A hard-edged wipe at half: the new picture before the front.
TEST_F(TransitionTest, WipeRevealsFromItsSide) {
    // Angle 0 moves the front from left to right, a positive quarter turn moves it down and a
    // negative one up. At half time it crosses the middle of the screen, and the probes stand at
    // least 200 pixels to either side of it.
    struct Case {
        float angle;
        int newX, newY, oldX, oldY;
    } cases[] = {
        {0, 100, 300, 700, 300},
        {1.5707964f, 400, 100, 400, 500},
        {-1.5707964f, 400, 500, 400, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        slot_ = nullptr;
        ASSERT_EQ(CreateTransWipe(&slot_, nullptr, 1000, c.angle, 0, 100), S_OK);
        RunUntil([&] { return WorkOf<CTWork_Trans_Wipe>(slot_)->elapsed >= 500; });
        EXPECT_EQ(Pixel(c.newX, c.newY), PatternB(c.newX, c.newY) & 0xFFFFFF);
        EXPECT_EQ(Pixel(c.oldX, c.oldY), PatternA(c.oldX, c.oldY) & 0xFFFFFF);
        DisableTask(slot_);
        Frame(kFrame);  // the ended task leaves the slot
    }
}

// Without the old picture the slides and the wipe stop themselves; the
// program goes on.
TEST_F(TransitionTest, MissingOldPictureStopsOnlyTheTransition) {
    using Start = HRESULT (*)(CTaskInfo**);
    const Start starts[] = {
        [](CTaskInfo** s) { return CreateTransSlideOut(s, nullptr, 1000, 2, 100); },
        [](CTaskInfo** s) { return CreateTransSlideIn(s, nullptr, 1000, 2, 100); },
        [](CTaskInfo** s) { return CreateTransWipe(s, nullptr, 1000, 0, 10, 100); },
    };
    for (const Start start : starts) {
        slot_ = nullptr;
        ASSERT_EQ(start(&slot_), S_OK);
        Frame(kFrame);
        // Released after the capture but before the hand-over, so the next frame finds no old
        // picture to take over.
        ReleaseTransitionManager();
        fixtures::ReportCapture reports;
        EXPECT_TRUE(Frame(kFrame));
        EXPECT_TRUE(reports.Contains("error"));
        // One more frame is needed for the stopped task to be removed from its slot.
        EXPECT_TRUE(Frame(kFrame));
        EXPECT_EQ(slot_, nullptr) << "ended and taken out of its slot";
        // The next case needs the resources again, and S_FALSE confirms that they were really
        // gone.
        ASSERT_EQ(InitTransitionManager(), S_FALSE);
    }
}

// At the start the incoming picture stands at 90 degrees to the screen and covers no pixel, so the
// old one must fill the screen although the scene below already paints the new one.
TEST_F(TransitionTest, RollFlipTurningInStartsEdgeOn) {
    for (const std::uint32_t variant : {0u, 1u}) {
        SCOPED_TRACE(variant);
        slot_ = nullptr;
        ASSERT_EQ(CreateTransRollFlip(&slot_, nullptr, 1000, variant, 100), S_OK);
        scene_ = &PatternA;
        Frame(kFrame);  // the capture
        scene_ = &PatternB;
        // A frame of zero length performs the hand-over and draws the starting state without any
        // turn.
        Frame(0);
        for (const auto [x, y] : {std::array{0, 0}, std::array{400, 300}, std::array{799, 599}})
            EXPECT_EQ(Pixel(x, y), PatternA(x, y) & 0xFFFFFF) << x << "," << y;
        DisableTask(slot_);
        Frame(kFrame);
    }
}

// Half time means half the travel. The slides are then moved by 400 or 300 pixels, so (410, 10)
// going up-right shows the old picture's (10, 310). Scrolling 300 to the right has moved 150: x =
// 160 shows old column 10, while x = 140 shows new column 140 + 800 - 150 = 790, because the new
// picture follows directly on the old one's left.
TEST_F(TransitionTest, MovingPictures) {
    struct Case {
        const char* what;
        std::function<HRESULT()> start;
        int x, y;          // a pixel of the screen
        Painter painter;   // the picture it shows at half time
        int fromX, fromY;  // and the place in it
    };
    const Case cases[] = {
        {"slide in from below", [&] { return CreateTransSlideIn(&slot_, nullptr, 1000, 4, 100); },
         10, 310, &PatternB, 10, 10},
        {"slide in, old above", [&] { return CreateTransSlideIn(&slot_, nullptr, 1000, 4, 100); },
         10, 290, &PatternA, 10, 290},
        {"slide out up-right", [&] { return CreateTransSlideOut(&slot_, nullptr, 1000, 1, 100); },
         410, 10, &PatternA, 10, 310},
        {"scroll 300 right: old",
         [&] { return CreateTransScroll(&slot_, nullptr, 1000, 1, 300, 100); }, 160, 20, &PatternA,
         10, 20},
        {"scroll 300 right: new",
         [&] { return CreateTransScroll(&slot_, nullptr, 1000, 1, 300, 100); }, 140, 20, &PatternB,
         790, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slot_ = nullptr;
        ASSERT_EQ(c.start(), S_OK);
        auto* base = WorkOf<CTWork_TransitionBase>(slot_);
        RunUntil([&] {
            // The table holds slides and scrolls only; what is not a slide is read as a scroll
            // below.
            if (auto* s = dynamic_cast<CTWork_Trans_Slide*>(base))
                return s->elapsed >= 500;
            return dynamic_cast<CTWork_Trans_Scroll*>(base)->elapsed >= 500;
        });
        EXPECT_EQ(Pixel(c.x, c.y), c.painter(c.fromX, c.fromY) & 0xFFFFFF);
        // Ends the transition before the next case, so that its picture is not drawn into the next
        // capture.
        DisableTask(slot_);
        Frame(kFrame);
    }
}

}  // namespace

}  // namespace talvenia::engine

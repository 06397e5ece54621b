#pragma once
// What the popup and tray tests share: the program's graphics object and
// task controller (ScreenFixture), the program's widget tree and input
// object driven frame by frame the way the main loop drives them, and an
// opener task that records the reports of its children.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "../screens/ScreenFixture.h"
#include "../ui/UITestSupport.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "lib/input/Input.h"
#include "platform/input/VirtualKey.h"

namespace talvenia::engine {

namespace uitest {

// The keys the tests bind to command bits.
struct Binding {
    std::uint32_t bit;
    std::uint8_t key;
};
inline constexpr Binding kBindings[] = {
    {kCmdLeftButton, vk::kLButton},
    {kCmdRightButton, vk::kRButton},
    {kCmdMiddleButton, vk::kMButton},
    {kCmdUp, 0x26},
    {kCmdDown, 0x28},
    {kCmdLeft, 0x25},
    {kCmdRight, 0x27},
    {kCmdDecide, vk::kReturn},
    {kCmdCancel, vk::kEscape},
    {kCmdMenu, 0x5D},
    {0x2000, 'S'},
    {0x4000, 'A'},
    {0x8000, 'H'},
    {0x10000, 'W'},
    {0x80000, 'C'},
    {0x100000, 'V'},
    {0x200000, 'L'},
};

class PopupFixture : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        FitScreen();
        for (const Binding& b : kBindings)
            ASSERT_TRUE(lib::GlobalInput().Bind(b.bit, 0, b.key));
        ASSERT_TRUE(GsUIF::g_UIControl.BuildRoot());
        opener = tasks_->Add(nullptr, "opener", 1);
        tasktest::Work(opener)->notify = [this](CTaskInfo*, std::uint32_t code, void* arg) {
            if (code != TaskMessage::ChildReport)
                return S_OK;
            const auto* r = static_cast<const TaskReport*>(arg);
            reports.push_back({r->kind, static_cast<std::uint32_t>(r->value)});
            return r->kind == 1 ? answer : S_OK;
        };
    }
    void TearDown() override {
        held_ = 0;
        Step();  // every key up
        lib::GlobalInput().ClearBindings();
        GsUIF::g_UIControl.DestroyAll();
        ScreenFixture::TearDown();
    }

public:
    // One main-loop frame: the input object reads the keys held, the widget
    // tree takes the frame's input, then the tasks run.
    void Step(std::uint32_t ms = 16) {
        lib::CInputPlus& in = lib::GlobalInput();
        for (const Binding& b : kBindings)
            if (held_ & b.bit)
                in.LatchKey(b.key);
        in.SetMousePos(static_cast<std::uint32_t>(x_ & 0xFFFF) |
                       (static_cast<std::uint32_t>(y_ & 0xFFFF) << 16));
        in.Update(true, false, ms);
        const std::int32_t wheel = wheel_;
        wheel_ = 0;
        ASSERT_TRUE(GsUIF::g_UIControl.FeedInput(&in, &wheel));
        Frame(ms);
        in.ClearTriggers();
    }
    void MoveTo(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
        Step();
    }
    void Down(std::uint32_t bits) {
        held_ |= bits;
        Step();
    }
    void Up(std::uint32_t bits) {
        held_ &= ~bits;
        Step();
    }
    void Press(std::uint32_t bits) {
        Down(bits);
        Up(bits);
    }
    void Click(std::int32_t x, std::int32_t y) {
        MoveTo(x, y);
        Press(kCmdLeftButton);
    }
    void Turn(std::int32_t notches) {
        wheel_ = notches;
        Step();
    }

    struct Report {
        std::uint32_t kind, value;
        bool operator==(const Report&) const = default;
    };

    CTaskInfo* opener = nullptr;
    std::vector<Report> reports;
    HRESULT answer = S_OK;  // to close requests
    std::uint32_t held_ = 0;
    std::int32_t x_ = -100, y_ = -100, wheel_ = 0;
};

inline std::ostream& operator<<(std::ostream& os, const PopupFixture::Report& r) {
    return os << "{kind " << r.kind << ", " << r.value << "}";
}

}  // namespace uitest

}  // namespace talvenia::engine

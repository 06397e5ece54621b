#pragma once
// What the widget tests share: a 1:1 screen fit, an owner that records the
// notifications its container receives (and answers them as told), spy
// items that record their messages, and a driver that builds input frames
// the way the input object would.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/draw2d/VirtualScreen.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"

namespace talvenia::engine {

namespace uitest {

using namespace talvenia::engine;
using namespace talvenia::engine::GsUIF;

inline void FitScreen(std::int32_t width = 800, std::int32_t height = 600) {
    CVFS::FitToWindow(&g_ScreenFit, &g_ScreenFit.scaleX, &g_ScreenFit.scaleY, width, height);
}

inline GsUIFItemDesc Desc(std::uint16_t id, std::uint32_t flags, std::int32_t x, std::int32_t y,
                          std::int32_t w, std::int32_t h) {
    GsUIFItemDesc d{};
    d.id = id;
    d.flags = flags;
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    return d;
}

// One notification as the owner saw it. a and b: the other item's id (-1
// for none) and by-pointer for 7 and 8, the area or choice and by-pointer
// for the part codes, the position for 19.
struct Note {
    std::int32_t code;
    std::int32_t id;
    std::int32_t a = 0;
    std::int32_t b = 0;
    bool operator==(const Note&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Note& n) {
    return os << "{" << n.code << ", id " << n.id << ", " << n.a << ", " << n.b << "}";
}

inline Note Read(const SNotify& n) {
    Note r{n.code, static_cast<std::int32_t>(n.item->GetId())};
    switch (n.code) {
        case kNotifyGettingFocus:
        case kNotifyLosingFocus: {
            const auto& f = static_cast<const SFocusNotify&>(n);
            r.a = f.other != nullptr ? f.other->GetId() : -1;
            r.b = n.code == kNotifyGettingFocus ? f.byPointer : 0;
            break;
        }
        case kNotifyPosition:
            r.a = static_cast<const SValueNotify&>(n).value;
            break;
        default:
            if ((n.code >= kNotifyAreaHighlighted && n.code <= kNotifyAreaReleased) ||
                n.code >= kNotifyChoiceHighlighted) {
                const auto& p = static_cast<const SPartNotify&>(n);
                r.a = p.part;
                r.b = p.byPointer;
            }
            break;
    }
    return r;
}

// The procedure and user data of a container: records every notification,
// answers through `answer` (0 by default) and lets the item default do the
// rest.
class Owner {
public:
    std::vector<Note> notes;
    std::function<std::int32_t(const SNotify&)> answer;
    std::function<void(SNavigatePayload&)> navigate;
    std::function<void(SInitialFocusPayload&)> initialFocus;

    static std::int32_t Proc(CItem* item, std::uint32_t message, void* payload, void* user) {
        auto* self = static_cast<Owner*>(user);
        if (message == kMsgNotify) {
            const auto& n = *static_cast<const SNotify*>(payload);
            self->notes.push_back(Read(n));
            return self->answer ? self->answer(n) : 0;
        }
        if (message == kMsgNavigate && self->navigate) {
            self->navigate(*static_cast<SNavigatePayload*>(payload));
            return 0;
        }
        if (message == kMsgInitialFocus && self->initialFocus) {
            self->initialFocus(*static_cast<SInitialFocusPayload*>(payload));
            return 0;
        }
        return ItemFormProc(item, message, payload, user);
    }

    // A container of class "Item" that reports to this owner.
    CItem* Container(CControl& control, CItem* parent, const GsUIFItemDesc& desc) {
        CItem* c = control.CreateItem(parent, "Item", &desc, nullptr);
        if (c != nullptr) {
            c->SetProc(&Proc);
            c->SetUserData(this);
        }
        return c;
    }

    std::vector<std::int32_t> Codes() const {
        std::vector<std::int32_t> codes;
        for (const Note& n : notes)
            codes.push_back(n.code);
        return codes;
    }
};

// Records the messages an "Item" item receives; may refuse the focus.
class Spy {
public:
    std::vector<std::uint32_t> messages;
    std::vector<SPointerPayload> pointers;
    std::vector<SInputPayload> inputs;
    std::vector<SWheelPayload> wheels;
    CItem* lostTo = reinterpret_cast<CItem*>(1);  // FocusLost's payload, once sent
    std::int32_t refuseFocusLost = 0;
    std::int32_t refuseFocusGot = 0;
    GsUIFFormProc base = &ItemFormProc;

    static std::int32_t Proc(CItem* item, std::uint32_t message, void* payload, void* user) {
        auto* self = static_cast<Spy*>(user);
        self->messages.push_back(message);
        switch (message) {
            case kMsgPointer:
                self->pointers.push_back(*static_cast<const SPointerPayload*>(payload));
                break;
            case kMsgInput:
                self->inputs.push_back(*static_cast<const SInputPayload*>(payload));
                break;
            case kMsgWheel:
                self->wheels.push_back(*static_cast<const SWheelPayload*>(payload));
                break;
            case kMsgFocusLost:
                self->lostTo = static_cast<CItem*>(payload);
                return self->refuseFocusLost;
            case kMsgFocusGot:
                return self->refuseFocusGot;
            default:
                break;
        }
        return self->base(item, message, payload, nullptr);
    }

    int Count(std::uint32_t message) const {
        int n = 0;
        for (std::uint32_t m : messages)
            n += m == message ? 1 : 0;
        return n;
    }

    // Puts the spy in front of an item's procedure.
    void Attach(CItem* item) {
        base = item->GetProc();
        item->SetProc(&Proc);
        item->SetUserData(this);
    }
};

// Frames as the input object builds them: pressed and repeat carry the
// bits that went down, released the bits that went up; held persists.
class Driver {
public:
    explicit Driver(CControl& control) : control_(control) {}

    void Move(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
        Feed({held_, 0, 0, 0, x_, y_, true});
    }
    void Down(std::uint32_t bits) {
        held_ |= bits;
        Feed({held_, bits, bits, 0, x_, y_, false});
    }
    void Up(std::uint32_t bits) {
        held_ &= ~bits;
        Feed({held_, 0, 0, bits, x_, y_, false});
    }
    // A frame with the held bits only, or with an auto-repeat.
    void Hold(std::uint32_t repeat = 0) { Feed({held_, 0, repeat, 0, x_, y_, false}); }
    void Press(std::uint32_t bits) {
        Down(bits);
        Up(bits);
    }
    void Wheel(std::int32_t steps) { Feed({held_, 0, 0, 0, x_, y_, false}, steps); }
    void Click(std::int32_t x, std::int32_t y) {
        Move(x, y);
        Press(kCmdLeftButton);
    }

    void Feed(SInputFrame frame, std::int32_t wheel = 0) {
        ASSERT_TRUE(control_.FeedInput(&frame, &wheel));
    }

private:
    CControl& control_;
    std::int32_t x_ = -1000, y_ = -1000;
    std::uint32_t held_ = 0;
};

// One step of an input script.
struct Step {
    enum Kind { kMove, kDown, kUp, kHold, kWheel } kind;
    std::int32_t x = 0, y = 0;  // kMove: the point; kWheel: x is the steps
    std::uint32_t bits = 0;     // kDown, kUp: the bits; kHold: the repeat word
};
inline Step MoveTo(std::int32_t x, std::int32_t y) {
    return {Step::kMove, x, y};
}
inline Step Down(std::uint32_t bits) {
    return {Step::kDown, 0, 0, bits};
}
inline Step Up(std::uint32_t bits) {
    return {Step::kUp, 0, 0, bits};
}
inline Step Hold(std::uint32_t repeat = 0) {
    return {Step::kHold, 0, 0, repeat};
}
inline Step Turn(std::int32_t steps) {
    return {Step::kWheel, steps};
}

inline void Apply(Driver& d, const Step& s) {
    switch (s.kind) {
        case Step::kMove:
            d.Move(s.x, s.y);
            break;
        case Step::kDown:
            d.Down(s.bits);
            break;
        case Step::kUp:
            d.Up(s.bits);
            break;
        case Step::kHold:
            d.Hold(s.bits);
            break;
        case Step::kWheel:
            d.Wheel(s.x);
            break;
    }
}

// A step and the notifications it must bring, in order.
struct Expect {
    Step step;
    std::vector<Note> notes;
};

inline void RunScript(Driver& d, Owner& owner, const std::vector<Expect>& script) {
    for (std::size_t i = 0; i < script.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        owner.notes.clear();
        Apply(d, script[i].step);
        EXPECT_EQ(owner.notes, script[i].notes);
    }
}

// A tree whose root holds one screen-sized container of an owner.
class ScreenTest : public ::testing::Test {
public:
    void SetUp() override {
        FitScreen();
        ASSERT_TRUE(control.BuildRoot());
        screen = owner.Container(control, nullptr, Desc(0, 0, 0, 0, 800, 600));
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override { FitScreen(); }

    // The procedures' objects outlive the tree.
    Owner owner;
    CControl control;
    Driver d{control};
    CItem* screen = nullptr;
};

}  // namespace uitest

}  // namespace talvenia::engine

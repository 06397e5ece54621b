/*
 * Checks which notification codes a button sends its owner, and in what order, for pointer input,
 * commands and focus. Steps go through the driver `d` into the widget tree, the button's form
 * reacts, and the owner records the codes in `notes` and may answer them. Pointer presses can
 * capture the input, so capture and focus are checked together with the codes. The table tests
 * make and destroy a button per case, which keeps the cases independent.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/UIFButton.h"

namespace talvenia::engine {

namespace {

using namespace uitest;

// A screen-sized container with one button over (390..410, 290..310).
class Button : public ScreenTest {
public:
    // `flags` may be null for the defaults. Byte 0 lets a button already held press on entry, byte
    // 1 lets the right button press. The cast only serves the untyped, non-const parameter.
    CItem* Make(const std::uint8_t* flags) {
        const GsUIFItemDesc desc = Desc(0, kFocusable, 390, 290, 20, 20);
        CItem* b = control.CreateItem(screen, "Button", &desc, const_cast<std::uint8_t*>(flags));
        EXPECT_NE(b, nullptr);
        return b;
    }
    std::int32_t State(CItem* b) { return static_cast<CButtonForm*>(b->GetUserData())->GetState(); }
};

TEST_F(Button, PointerPressesAndReleases) {
    const std::uint8_t plain[] = {0, 0};
    const std::uint8_t whileHeld[] = {1, 0};
    const std::uint8_t right[] = {0, 1};
    struct Case {
        const char* name;
        const std::uint8_t* flags;
        std::vector<Step> steps;
        std::vector<std::int32_t> codes;
        std::int32_t state;
        // Sampled before the final step, so a case ending in the release shows whether the press
        // held the capture. The second case adds `Hold` after its release and therefore expects
        // none.
        bool capturedBeforeLast;
    };
    // In the first case entering gives 7 and 2, the press 4, sliding off 5, sliding back 4 and the
    // release 9. With `whileHeld` there is no capture, so sliding off gives 8 and 6 and the button
    // loses the focus.
    const Case cases[] = {
        {"press, slide off, slide on, release",
         nullptr,
         {MoveTo(400, 300), Down(kCmdLeftButton), MoveTo(300, 300), MoveTo(400, 300),
          Up(kCmdLeftButton)},
         {7, 2, 4, 5, 4, 9},
         CButtonForm::kFocused,
         true},
        {"release off the button",
         plain,
         {MoveTo(400, 300), Down(kCmdLeftButton), MoveTo(300, 300), Up(kCmdLeftButton), Hold()},
         {7, 2, 4, 5, 8, 6},
         CButtonForm::kIdle,
         false},
        {"entered with the button held",
         whileHeld,
         {MoveTo(300, 300), Down(kCmdLeftButton), MoveTo(400, 300), Up(kCmdLeftButton)},
         {7, 2, 4, 9},
         CButtonForm::kFocused,
         false},  // pressed without capture
        {"held press leaves: the focus goes",
         whileHeld,
         {MoveTo(400, 300), Down(kCmdLeftButton), MoveTo(300, 300), Up(kCmdLeftButton)},
         {7, 2, 4, 8, 6},
         CButtonForm::kIdle,
         false},
        {"right button with its flag",
         right,
         {MoveTo(400, 300), Down(kCmdRightButton), Up(kCmdRightButton)},
         {7, 2, 4, 9},
         CButtonForm::kFocused,
         true},
        {"right button without it",
         plain,
         {MoveTo(400, 300), Down(kCmdRightButton), Up(kCmdRightButton)},
         {7, 2},
         CButtonForm::kFocused,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CItem* b = Make(c.flags);
        // Drops what creating this button or ending the previous case may have sent.
        owner.notes.clear();
        for (std::size_t i = 0; i + 1 < c.steps.size(); ++i)
            Apply(d, c.steps[i]);
        EXPECT_EQ(control.IsCaptured(), c.capturedBeforeLast);
        Apply(d, c.steps.back());
        EXPECT_EQ(owner.Codes(), c.codes);
        EXPECT_EQ(State(b), c.state);
        EXPECT_FALSE(control.IsCaptured());
        ASSERT_TRUE(control.DestroyItem(b));
        // Takes the pointer off the button's place, so the next case starts with a real entry.
        d.Move(0, 0);
    }
}

TEST_F(Button, CommandsOnTheFocusedButton) {
    struct Case {
        const char* name;
        std::uint32_t command;
        std::int32_t answer;  // to code 14
        std::vector<std::int32_t> codes;
        bool keepsFocus;
    } const cases[] = {
        {"decide", kCmdDecide, 0, {10}, true},
        {"cancel answered 0", kCmdCancel, 0, {14}, true},
        {"cancel answered 1", kCmdCancel, 1, {14, 8, 6}, false},
        {"a direction moves on", kCmdDown, 0, {}, true},  // link 0: itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CItem* b = Make(nullptr);
        owner.notes.clear();
        ASSERT_TRUE(control.SetFocusItem(b, false));
        // Focus set from code gives 7 and 3, where the pointer gives 7 and 2.
        EXPECT_EQ(owner.Codes(), (std::vector<std::int32_t>{7, 3}));
        owner.notes.clear();
        // Only the answer to a cancel matters: 0 keeps the focus, 1 gives it up and adds 8 and 6.
        owner.answer = [&](const SNotify& n) { return n.code == kNotifyCancel ? c.answer : 0; };
        d.Press(c.command);
        EXPECT_EQ(owner.Codes(), c.codes);
        EXPECT_EQ(control.GetFocusItem() == b, c.keepsFocus);
        // The function refers to this round's case, so it is dropped before the round ends.
        owner.answer = nullptr;
        ASSERT_TRUE(control.DestroyItem(b));
    }
}

TEST_F(Button, AnOwnerMayCloseOnTheClick) {
    // The container goes away inside the click notification.
    owner.answer = [&](const SNotify& n) {
        if (n.code == kNotifyClicked) {
            // Destroys the button while it is still sending the click, so nothing may touch it
            // after the owner returns. No 8 or 6 follows the 9.
            EXPECT_TRUE(control.DestroyItem(screen));
        }
        return 0;
    };
    Make(nullptr);
    d.Click(400, 300);
    EXPECT_EQ(owner.Codes(), (std::vector<std::int32_t>{7, 2, 4, 9}));
    EXPECT_EQ(control.GetFocusItem(), nullptr);
    EXPECT_FALSE(control.IsCaptured());
    // Moves over the place where the button was, which would use a stale pointer if the tree had
    // kept one.
    d.Move(401, 301);
}

}  // namespace

}  // namespace talvenia::engine

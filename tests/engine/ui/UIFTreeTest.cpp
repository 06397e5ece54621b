/*
 * Checks how a widget tree hands out focus, pointer capture and input, and what becomes of them
 * when layers change or items are disabled, moved or destroyed. The fixture builds one small tree
 * in which container A reports to an Owner, while the focusable items below it each carry a Spy.
 * Tests drive the control by input frames or direct calls, then compare the owner's notes, which
 * show what the parent was asked, with the spies' messages, which show what the items heard. Both
 * records pile up, so they are cleared just before a step whose exact trace matters.
 */
#include <deque>

#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/UIFButton.h"
#include "engine/ui/UIFRadio.h"
#include "engine/ui/UIFScrollBar.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

using namespace uitest;

// root
//  └ A  owner container, id 1, (100,100) 400x300
//     ├ a0  id 0, focusable, (100,100)-(200,150)
//     ├ a1  id 1, focusable, (150,100)-(250,150): overlaps a0
//     ├ G   id 2, plain container, (100,200)-(300,300)
//     │  └ g0  id 0, focusable, (100,200)-(150,250)
//     └ F   id 3, focusable container, (350,200)-(500,300)
//        └ f0  id 0, focusable, (350,200)-(400,250)
class Tree : public ::testing::Test {
public:
    void SetUp() override {
        FitScreen();
        Build();
    }

    // May run again on the same control for a fresh tree. Items of the previous tree hold owner
    // and spies as user data, so BuildRoot comes first and both are reset only after it.
    void Build() {
        ASSERT_TRUE(control.BuildRoot());
        owner = Owner();
        spies.clear();
        A = owner.Container(control, nullptr, Desc(1, 0, 100, 100, 400, 300));
        ASSERT_NE(A, nullptr);
        a0 = Make(A, Desc(0, kFocusable, 0, 0, 100, 50));
        a1 = Make(A, Desc(1, kFocusable, 50, 0, 100, 50));
        const GsUIFItemDesc plain = Desc(2, 0, 0, 100, 200, 100);
        G = control.CreateItem(A, "Item", &plain, nullptr);
        g0 = Make(G, Desc(0, kFocusable, 0, 0, 50, 50));
        F = Make(A, Desc(3, kFocusable, 250, 100, 150, 100));
        f0 = Make(F, Desc(0, kFocusable, 0, 0, 50, 50));
        ASSERT_NE(f0, nullptr);
    }

    CItem* Make(CItem* parent, const GsUIFItemDesc& desc) {
        CItem* item = control.CreateItem(parent, "Item", &desc, nullptr);
        if (item != nullptr)
            spies.emplace_back().Attach(item);
        return item;
    }
    // Valid just for items from Make: A's user data is an Owner and G has no spy, so the unchecked
    // cast would give a wrong object for either.
    Spy& SpyOf(CItem* item) { return *static_cast<Spy*>(item->GetUserData()); }

    // Sets the focus by call rather than by pointer, then drops the notes this caused so that the
    // test starts from an empty record.
    void Focus(CItem* item) {
        ASSERT_TRUE(control.SetFocusItem(item, false));
        owner.notes.clear();
    }

    fixtures::ReportCapture capture;
    // The procedures' objects outlive the tree.
    Owner owner;
    // A deque, because emplace_back leaves existing elements in place: items hold the address of
    // their Spy, and a growing vector would move them.
    std::deque<Spy> spies;
    CControl control;
    Driver d{control};
    CItem *A = nullptr, *a0 = nullptr, *a1 = nullptr, *G = nullptr, *g0 = nullptr, *F = nullptr,
          *f0 = nullptr;
};

// Each point is checked two ways: the focus after a pointer move and a direct FindItemAt must name
// the same item. Right and bottom edges are outside: a0 spans x 100 to 199 and y 100 to 149, so
// (199,149) still hits it.
TEST_F(Tree, TheFocusFollowsThePointerToTheLowestIdAndToFocusableContainers) {
    struct Case {
        std::int32_t x, y;
        CItem* Tree::*expected;  // null: no item
    } const cases[] = {
        {175, 125, &Tree::a0},  // a0 and a1 overlap: the lower id
        {225, 125, &Tree::a1}, {199, 149, &Tree::a0},
        {250, 125, nullptr},    // right edge of a1 is outside
        {110, 210, &Tree::g0},  // through the plain container
        {200, 250, nullptr},    // in G, on no focusable item
        {360, 210, &Tree::F},   // inside f0: the focusable container takes it
        {450, 280, &Tree::F},  {50, 50, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        d.Move(c.x, c.y);
        EXPECT_EQ(control.GetFocusItem(), c.expected ? this->*c.expected : nullptr);
        EXPECT_EQ(control.FindItemAt(control.GetRootItem(), c.x, c.y), control.GetFocusItem());
    }
    // The pointer moved focus: code 7 carries the old focus and by-pointer 1.
    d.Move(175, 125);
    owner.notes.clear();
    d.Move(225, 125);
    // The parent hears that id 0 loses the focus to id 1, then that id 1 takes it from id 0. Read
    // gives 0 as the last value for code 8, so the second note alone proves by-pointer.
    EXPECT_EQ(owner.notes, (std::vector<Note>{{8, 0, 1, 0}, {7, 1, 0, 1}}));
}

TEST_F(Tree, TakingTheFocusAwayAsksTheParentThenTheItem) {
    struct Case {
        const char* name;
        bool parentRefuses;
        bool result;
        bool keepsFocus;
    } const cases[] = {
        {"accepted", false, true, false},
        {"parent refuses code 8", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Focus(a0);
        ASSERT_TRUE(control.SetCapture(a0));
        Spy& spy = SpyOf(a0);
        spy.messages.clear();
        // Answering 1 to code 8 is the parent's refusal. It must stop the change before the item
        // hears FocusLost, hence the count of 0 in that case.
        owner.answer = [&](const SNotify& n) { return c.parentRefuses && n.code == 8 ? 1 : 0; };
        // G cannot hold the focus: asking for it takes the focus away.
        EXPECT_EQ(control.SetFocusItem(G, false), c.result);
        EXPECT_EQ(owner.notes, (std::vector<Note>{{8, 0, -1, 0}}));
        EXPECT_EQ(spy.Count(kMsgFocusLost), c.keepsFocus ? 0 : 1);
        if (!c.keepsFocus) {
            // lostTo starts as a non-null dummy, so null proves that FocusLost arrived and named
            // no successor.
            EXPECT_EQ(spy.lostTo, nullptr);
        }
        EXPECT_EQ(control.GetFocusItem(), c.keepsFocus ? a0 : nullptr);
        EXPECT_FALSE(control.IsCaptured()) << "the capture goes before anyone is asked";
        // Removed first, because a parent that still refuses would also block clearing the focus
        // for the next case.
        owner.answer = nullptr;
        ASSERT_TRUE(control.SetFocusItem(nullptr, false));
    }
}

// The old item has already given up the focus when the new one is refused, and it does not get it
// back. The notes are the same in both cases: the parent is asked with code 7 even when it is the
// item that refuses.
TEST_F(Tree, RefusingTheNewFocusLeavesNone) {
    struct Case {
        const char* name;
        bool parentRefuses;
        std::int32_t itemRefuses;
        std::vector<Note> notes;
    } const cases[] = {
        {"parent refuses code 7", true, 0, {{8, 0, 1, 0}, {7, 1, 0, 0}}},
        {"item refuses FocusGot", false, 1, {{8, 0, 1, 0}, {7, 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Focus(a0);
        owner.answer = [&](const SNotify& n) { return c.parentRefuses && n.code == 7 ? 1 : 0; };
        SpyOf(a1).refuseFocusGot = c.itemRefuses;
        EXPECT_FALSE(control.SetFocusItem(a1, false));
        EXPECT_EQ(owner.notes, c.notes);
        EXPECT_EQ(control.GetFocusItem(), nullptr);
        // Both refusals are lifted here; otherwise the parent would turn down the next round's
        // Focus(a0), which sends code 7 too.
        owner.answer = nullptr;
        SpyOf(a1).refuseFocusGot = 0;
    }
}

TEST_F(Tree, LayersDecideWhoMayKeepTheFocus) {
    struct Case {
        std::int32_t layer;
        bool keeps;
    } const cases[] = {{0, false}, {-1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        a0->SetLayer(c.layer);
        Focus(a0);
        ASSERT_TRUE(control.PushLayer());
        EXPECT_EQ(control.GetFocusItem(), c.keeps ? a0 : nullptr);
        // Items made now belong to the new layer; the old screen is out of reach.
        CItem* top = owner.Container(control, nullptr, Desc(9, kFocusable, 0, 0, 800, 600));
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetLayer(), 1);
        // The point is on a1 but right of a0, which ends at x 200, so the result does not hinge on
        // whether a0 is in reach on layer -1.
        d.Move(225, 125);
        EXPECT_EQ(control.GetFocusItem(), top) << "a1 is on layer 0";
        ASSERT_TRUE(control.DestroyItem(top));
        ASSERT_TRUE(control.PopLayer());
        d.Move(225, 125);
        EXPECT_EQ(control.GetFocusItem(), a1);
    }
    // Each push above was popped, so this extra pop meets layer 0, which must stay. Clearing the
    // capture ties the error to this call.
    capture.Clear();
    EXPECT_FALSE(control.PopLayer());
    EXPECT_EQ(control.GetLayer(), 0);
    EXPECT_TRUE(capture.Contains("error"));
}

TEST_F(Tree, DisablingAContainerTakesTheFocusFromInsideIt) {
    d.Move(110, 210);
    ASSERT_EQ(control.GetFocusItem(), g0);
    // The focus leaves during the call, without waiting for an input frame. g0's own flag is
    // untouched; it counts as disabled through its parent.
    G->SetEnable(false);
    EXPECT_EQ(control.GetFocusItem(), nullptr);
    EXPECT_TRUE(g0->IsDisabled());
    d.Move(111, 211);
    EXPECT_EQ(control.GetFocusItem(), nullptr) << "unreachable by the pointer";

    G->SetEnable(true);
    d.Move(110, 210);
    EXPECT_EQ(control.GetFocusItem(), g0);

    // A child with its own flag stays disabled when the container comes back.
    g0->SetEnable(false);
    EXPECT_EQ(control.GetFocusItem(), nullptr);
    G->SetEnable(false);
    G->SetEnable(true);
    EXPECT_TRUE(g0->IsDisabled());
    d.Move(111, 211);
    EXPECT_EQ(control.GetFocusItem(), nullptr);
}

TEST_F(Tree, ACapturedItemKeepsTheFocusAndHearsWhetherThePointerIsOnIt) {
    d.Move(175, 125);
    ASSERT_EQ(control.GetFocusItem(), a0);
    ASSERT_TRUE(control.SetCapture(a0));
    EXPECT_FALSE(control.SetCapture(a1)) << "only the focus item captures";
    Spy& spy = SpyOf(a0);
    struct Case {
        std::int32_t x, y;
        std::uint8_t inside;
    } const cases[] = {{225, 125, 0}, {400, 400, 0}, {120, 110, 1}};
    d.Down(kCmdLeftButton);
    // (225,125) is on a1 and (400,400) is just below A, yet a0 hears both with inside 0; (120,110)
    // is back on a0 and gives 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        d.Move(c.x, c.y);
        EXPECT_EQ(control.GetFocusItem(), a0);
        ASSERT_FALSE(spy.pointers.empty());
        EXPECT_EQ(spy.pointers.back().x, c.x);
        EXPECT_EQ(spy.pointers.back().inside, c.inside);
    }
    d.Up(kCmdLeftButton);
    ASSERT_TRUE(control.ReleaseCapture(a0));
    d.Move(225, 125);
    EXPECT_EQ(control.GetFocusItem(), a1);
}

TEST_F(Tree, WithoutAFocusInputAndWheelGoToTheRoot) {
    Spy& root = spies.emplace_back();
    root.Attach(control.GetRootItem());
    d.Down(kCmdDecide);
    ASSERT_EQ(root.inputs.size(), 1u);
    EXPECT_EQ(root.inputs[0].held, kCmdDecide);
    EXPECT_EQ(root.inputs[0].pressed, kCmdDecide);
    d.Wheel(-2);
    ASSERT_EQ(root.wheels.size(), 1u);
    EXPECT_EQ(root.wheels[0].steps, -2);
    EXPECT_EQ(root.wheels[0].linesPerNotch, kLinesPerWheelNotch);
    d.Up(kCmdDecide);
    root.messages.clear();
    d.Hold();  // four zero words
    EXPECT_EQ(root.Count(kMsgInput), 0);

    Focus(a0);
    Spy& spy = SpyOf(a0);
    spy.messages.clear();
    d.Hold();
    // A frame without held, pressed, repeated or released bits sends no input message, and a wheel
    // turn sends only its own. With a focus set, neither kind reaches the root, whose record was
    // cleared before a0 took the focus.
    d.Wheel(1);
    EXPECT_EQ(spy.Count(kMsgInput), 0);
    EXPECT_EQ(spy.Count(kMsgWheel), 1);
    d.Down(kCmdDecide);
    EXPECT_EQ(spy.Count(kMsgInput), 1);
    EXPECT_EQ(root.Count(kMsgInput), 0);
    EXPECT_EQ(root.Count(kMsgWheel), 0);

    const std::int32_t wheel = 0;
    EXPECT_FALSE(control.FeedInput(static_cast<const SInputFrame*>(nullptr), &wheel));
    EXPECT_TRUE(capture.Contains("error"));
}

// Ids 0 and 3 belong to a0 and F, so a second use fails whatever the class. Id 7 is free, so there
// the class name alone is the cause. The count of 4 and both lookups show A unchanged.
TEST_F(Tree, ADuplicateIdOrAnUnknownClassLinksNothing) {
    struct Case {
        const char* className;
        std::uint16_t id;
    } const cases[] = {{"Item", 0}, {"Button", 3}, {"Knob", 7}, {nullptr, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className ? c.className : "null");
        capture.Clear();
        const GsUIFItemDesc desc = Desc(c.id, kFocusable, 0, 0, 10, 10);
        EXPECT_EQ(control.CreateItem(A, c.className, &desc, nullptr), nullptr);
        EXPECT_EQ(A->GetChildCount(), 4u);
        EXPECT_EQ(A->FindChild(0), a0);
        EXPECT_EQ(A->FindChild(3), F);
        EXPECT_TRUE(capture.Contains("error"));
    }
    EXPECT_EQ(control.CreateItem(A, "Item", nullptr, nullptr), nullptr);
}

// Lookup is case-sensitive, so "button" fails. "Edit" is found with a null procedure, so a null
// proc does not mean that the class is unknown.
TEST(FormClasses, AreFoundByTheirExactNames) {
    struct Case {
        const char* name;
        GsUIFFormProc proc;
        bool found;
    } const cases[] = {
        {"root", &RootFormProc, true},
        {"Item", &ItemFormProc, true},
        {"Button", &ButtonFormProc, true},
        {"ScrollBar", &ScrollBarFormProc, true},
        {"Radio", &RadioButtonFormProc, true},
        {"Edit", nullptr, true},
        {"button", nullptr, false},
        {"", nullptr, false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        const GsUIFFormClass* f = FindFormClass(c.name);
        ASSERT_EQ(f != nullptr, c.found);
        if (f != nullptr) {
            EXPECT_EQ(f->proc, c.proc);
        }
    }
}

TEST_F(Tree, SetProcNullInstallsThePlainItemBehaviour) {
    const GsUIFItemDesc desc = Desc(4, kFocusable, 0, 250, 50, 20);
    CItem* button = control.CreateItem(A, "Button", &desc, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetProc(), &ButtonFormProc);
    button->SetProc(nullptr);
    EXPECT_EQ(button->GetProc(), &ItemFormProc);
    Focus(a0);
    ASSERT_TRUE(control.SetFocusItem(button, false));
    EXPECT_EQ(owner.Codes(), (std::vector<std::int32_t>{8, 7})) << "no code 3 from the button";
    button->SetProc(&ButtonFormProc);  // its form is freed with it
}

// A refusal can stop a move of the focus but not the destruction of its item: each mix of answers
// must end with no focus and no capture.
TEST_F(Tree, DestroyingTheFocusLeavesNoFocusWhateverTheAnswers) {
    struct Case {
        const char* name;
        bool parentRefuses;
        std::int32_t itemRefuses;
        bool wholeContainer;
    } const cases[] = {
        {"plain", false, 0, false},
        {"parent refuses code 8", true, 0, false},
        {"item refuses FocusLost", false, 1, false},
        {"both refuse", true, 1, false},
        {"container goes, item refuses", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case destroys part of the tree, so each starts from a new one. Build also drops
        // the last case's answer and refusals along with the old owner and spies.
        Build();
        d.Move(175, 125);
        ASSERT_EQ(control.GetFocusItem(), a0);
        ASSERT_TRUE(control.SetCapture(a0));
        owner.notes.clear();
        owner.answer = [&](const SNotify& n) { return c.parentRefuses && n.code == 8 ? 1 : 0; };
        SpyOf(a0).refuseFocusLost = c.itemRefuses;

        ASSERT_TRUE(control.DestroyItem(c.wholeContainer ? A : a0));
        EXPECT_EQ(control.GetFocusItem(), nullptr);
        EXPECT_FALSE(control.IsCaptured());
        if (!c.wholeContainer) {
            EXPECT_EQ(owner.notes.front(), (Note{8, 0, -1, 0})) << "the parent is still told";
        }

        // The next frames run on the tree as it is now.
        d.Move(176, 126);
        // The point lies where a0 and a1 overlap: with a0 gone a1 takes it, and with A gone
        // nothing is there.
        EXPECT_EQ(control.GetFocusItem(), c.wholeContainer ? nullptr : a1);
        // Compares nothing itself; Feed asserts that the control accepts both frames after the
        // destruction.
        d.Press(kCmdDown);
    }
}

TEST_F(Tree, DestroyItemWantsAnItemOfTheTree) {
    CItem loose;
    EXPECT_FALSE(control.DestroyItem(&loose));
    EXPECT_TRUE(capture.Contains("error"));
    EXPECT_FALSE(loose.SetFocus(false)) << "not linked to a control";
    EXPECT_FALSE(loose.SetCapture());
    EXPECT_FALSE(control.DestroyItem(nullptr));
    ASSERT_TRUE(control.DestroyItem(G));
    EXPECT_EQ(A->FindChild(2), nullptr);
    EXPECT_EQ(A->GetChildCount(), 3u);
}

TEST_F(Tree, MovingAContainerMovesItsSubtree) {
    // G is placed relative to A, so (300,0) is added to A's (100,100). g0 sits at (0,0) in G and
    // follows without a call of its own, and the hit test finds it at the new place.
    ASSERT_TRUE(G->SetPosition(300, 0));  // absolute (400,100)
    EXPECT_EQ(g0->GetAbsoluteX(), 400);
    EXPECT_EQ(g0->GetAbsoluteY(), 100);
    d.Move(410, 110);
    EXPECT_EQ(control.GetFocusItem(), g0);
    EXPECT_FALSE(g0->SetSize(-1, 5));
    EXPECT_TRUE(capture.Contains("error"));
}

}  // namespace

}  // namespace talvenia::engine

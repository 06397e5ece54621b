#include <array>

#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

using namespace uitest;

// root
//  ├ G  id 0, owner container: g0 (0x4), g1 (0x4), g2, g3 (0x4)
//  └ H  id 1, owner container: h0 (0x4), h1
// Every item but the containers is focusable.
class Navigation : public ::testing::Test {
public:
    void SetUp() override {
        FitScreen();
        ASSERT_TRUE(control.BuildRoot());
        G = owner.Container(control, nullptr, Desc(0, 0, 0, 0, 400, 100));
        H = owner.Container(control, nullptr, Desc(1, 0, 0, 200, 400, 100));
        const std::uint32_t gFlags[] = {kGroupHead, kGroupHead, 0, kGroupHead};
        for (std::uint16_t i = 0; i < 4; ++i)
            g[i] = Make(G, i, gFlags[i]);
        h[0] = Make(H, 0, kGroupHead);
        h[1] = Make(H, 1, 0);
    }

    CItem* Make(CItem* parent, std::uint16_t id, std::uint32_t flags) {
        const GsUIFItemDesc desc = Desc(id, kFocusable | flags, id * 100, 0, 90, 90);
        CItem* item = control.CreateItem(parent, "Item", &desc, nullptr);
        EXPECT_NE(item, nullptr);
        return item;
    }

    fixtures::ReportCapture capture;
    Owner owner;
    CControl control;
    Driver d{control};
    CItem *G = nullptr, *H = nullptr;
    std::array<CItem*, 4> g{};
    std::array<CItem*, 2> h{};
};

TEST_F(Navigation, AFreshDescriptionLeadsToSiblingZeroOrStays) {
    for (std::uint32_t code : {0x003u, 0x103u, 0x203u, 0x303u}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(g[2]->GetNeighbour(code), g[0]);
        EXPECT_EQ(h[1]->GetNeighbour(code), h[0]);
        EXPECT_EQ(g[0]->GetNeighbour(code), g[0]) << "sibling 0 is the item itself";
    }
    EXPECT_EQ(control.GetRootItem()->GetNeighbour(0x103), nullptr) << "the root has none";
}

TEST_F(Navigation, DownLinkChainsOfFirstItem) {
    constexpr std::int32_t kNone = -1;
    struct Case {
        const char* name;
        std::array<std::uint32_t, 4> down;  // links of g0..g3
        unsigned disabled;                  // bit i: gi disabled
        std::uint32_t code;
        std::int32_t expected;  // index into g, or kNone
        bool reports;
    } const cases[] = {
        {"through disabled items", {1, 2, 3, 0}, 0b0110, 0x103, 3, false},
        {"back to the start", {1, 0, 0, 0}, 0b0010, 0x103, 0, false},
        {"missing sibling", {9, 0, 0, 0}, 0, 0x103, kNone, false},
        {"chain ends on a stay link", {1, 0x30000, 0, 0}, 0b0010, 0x103, 0, false},
        {"... without wrap-around", {1, 0x30000, 0, 0}, 0b0010, 0x107, kNone, false},
        {"unfiltered search takes a disabled one", {1, 0, 0, 0}, 0b0010, 0x100, 1, false},
        {"stay", {0x30000, 0, 0, 0}, 0, 0x103, 0, false},
        {"next sibling by link", {0x20000, 0, 0, 0}, 0, 0x103, 1, false},
        {"previous group by link", {0x20005, 0, 0, 0}, 0, 0x103, kNone, false},
        {"kind 1", {0x10000, 0, 0, 0}, 0, 0x103, kNone, true},
        {"structural kind 7", {0x20007, 0, 0, 0}, 0, 0x103, kNone, true},
        {"above 3", {0x40000, 0, 0, 0}, 0, 0x103, kNone, false},
        {"a loop away from the start", {1, 2, 1, 0}, 0b0110, 0x103, kNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.Clear();
        for (std::size_t i = 0; i < 4; ++i) {
            g[i]->SetLinkDown(c.down[i]);
            g[i]->SetEnable((c.disabled & (1u << i)) == 0);
        }
        EXPECT_EQ(g[0]->GetNeighbour(c.code), c.expected == kNone ? nullptr : g[c.expected]);
        EXPECT_EQ(capture.Contains("error"), c.reports);
    }
}

TEST_F(Navigation, SiblingSearchesWrapAroundUnlessToldNot) {
    struct Case {
        const char* name;
        unsigned disabled;
        int from;
        std::uint32_t code;
        int expected;  // -1: none
    } const cases[] = {
        {"next", 0, 1, 0x403, 2},
        {"next wraps", 0, 3, 0x403, 0},
        {"next without wrap", 0, 3, 0x407, -1},
        {"previous wraps", 0, 0, 0x503, 3},
        {"previous skips disabled", 0b0100, 3, 0x503, 1},
        {"no other selectable: the start", 0b1101, 1, 0x403, 1},
        {"no other selectable, no wrap: none", 0b1101, 1, 0x407, -1},
        {"the start even when it does not match", 0b1111, 1, 0x403, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < 4; ++i)
            g[i]->SetEnable((c.disabled & (1u << i)) == 0);
        EXPECT_EQ(g[c.from]->GetNeighbour(c.code), c.expected < 0 ? nullptr : g[c.expected]);
    }
}

TEST_F(Navigation, GroupSearchesWalkTheTree) {
    // 0..3: the g items; -2: h0; -1: h1 as a start, none as a result.
    struct Case {
        const char* name;
        int from;
        std::uint32_t code;
        int expected;
        unsigned gDisabled = 0;
    } const cases[] = {
        // The 0x4 sibling right after the start is passed over; a later one stops.
        {"next from a leaf", 0, 0x603, 3},
        {"next from the group before", 1, 0x603, 3},
        {"next into a first child with 0x4", 3, 0x603, -2},
        {"next never wraps", -1, 0x603, -1},
        {"previous to the start of its group", 2, 0x703, 0},
        {"previous from a start: the group before", -2, 0x703, 0},
        {"a start that does not match: its first match", 2, 0x701, 1, 0b0001},
    };
    auto item = [&](int i, bool asResult) -> CItem* {
        if (i >= 0)
            return g[static_cast<std::size_t>(i)];
        if (i == -2)
            return h[0];
        return asResult ? nullptr : h[1];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < 4; ++i)
            g[i]->SetEnable((c.gDisabled & (1u << i)) == 0);
        EXPECT_EQ(item(c.from, false)->GetNeighbour(c.code), item(c.expected, true));
    }
}

TEST_F(Navigation, DirectionCommandsAskTheParentThenMoveTheFocus) {
    struct Case {
        std::uint32_t command;
        std::uint32_t kind;
    } const cases[] = {
        {kCmdUp, 0x000},    {kCmdDown, 0x100},      {kCmdLeft, 0x200},
        {kCmdRight, 0x300}, {kCmdNextGroup, 0x600}, {kCmdPrevGroup, 0x700},
    };
    std::vector<SNavigatePayload> asked;
    owner.navigate = [&](SNavigatePayload& n) { asked.push_back(n); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(control.SetFocusItem(g[2], false));
        asked.clear();
        d.Press(c.command);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].kind, c.kind);
        EXPECT_EQ(asked[0].source, g[2]);
        EXPECT_EQ(control.GetFocusItem(), asked[0].candidate);
    }
    // The parent may choose another item.
    owner.navigate = [&](SNavigatePayload& n) { n.candidate = h[1]; };
    ASSERT_TRUE(control.SetFocusItem(g[2], false));
    d.Press(kCmdDown);
    EXPECT_EQ(control.GetFocusItem(), h[1]);
    // From the last group, next group finds nothing and the focus goes.
    owner.navigate = nullptr;
    d.Press(kCmdNextGroup);
    EXPECT_EQ(control.GetFocusItem(), nullptr);
}

TEST_F(Navigation, TheFirstFocusFollowsTheCommand) {
    struct Expect {
        std::uint32_t command;
        CItem* expected;
    };
    const Expect cases[] = {
        {kCmdDown, g[0]}, {kCmdRight, g[0]},     {kCmdNextGroup, g[0]}, {kCmdUp, g[3]},
        {kCmdLeft, g[3]}, {kCmdPrevGroup, h[0]}, {kCmdDecide, nullptr},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(control.SetFocusItem(nullptr, false));
        d.Press(c.command);
        EXPECT_EQ(control.GetFocusItem(), c.expected);
    }
    // The owner of the chosen item may put the first focus elsewhere.
    std::vector<SInitialFocusPayload> offers;
    owner.initialFocus = [&](SInitialFocusPayload& p) {
        offers.push_back(p);
        p.target = g[2];
    };
    ASSERT_TRUE(control.SetFocusItem(nullptr, false));
    d.Press(kCmdUp);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].backwards, 1);
    EXPECT_EQ(offers[0].target, g[3]);
    EXPECT_EQ(control.GetFocusItem(), g[2]);
}

TEST(ItemFocus, HoldsItsValueWhileLocked) {
    CItemFocus f;
    EXPECT_FALSE(f.HasIndex());
    f.SetIndex(0xFFFF);
    EXPECT_TRUE(f.HasIndex());
    EXPECT_EQ(f.GetIndex(), 0xFFFF);
    f.SetIndex(7);
    f.Lock();
    f.SetIndex(9);
    f.ClearIndex();
    EXPECT_TRUE(f.IsLocked());
    EXPECT_TRUE(f.HasIndex());
    EXPECT_EQ(f.GetIndex(), 7);
    f.Unlock();
    f.ClearIndex();
    EXPECT_FALSE(f.HasIndex());
}

}  // namespace

}  // namespace talvenia::engine

/*
 * Runs FindItemUnderMouse and UpdateFocus on a small tree of numbered nodes instead of a real user
 * interface. Both reach the tree only through the callback in FocusContext: questions are answered
 * from the Tree fields, and notifications are appended to its journal. A test sets those fields,
 * makes a call, then compares the resulting focus and, for UpdateFocus, the exact order of
 * notifications. Node 0 is both the root and the answer for "no node", so it can't appear in a
 * child list.
 */
#include "lib/apputil/FocusControl.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace talvenia::lib {

namespace {

// A tree given as child lists; items, mouse containment, skips and the
// frame's input set per test. Every notification is journaled.
struct Tree {
    std::map<std::uint32_t, std::vector<std::uint32_t>> children;
    std::set<std::uint32_t> items, underMouse, skipped;
    // These answers hold until a test changes them, so a pressed decide or cancel counts as
    // pressed in every later call too.
    bool mouse = true, decide = false, cancel = false, mayDrop = false, dropAgrees = false;
    std::map<std::uint32_t, std::uint32_t> keyNext;  // 0 -> first
    // Kept in call order, so comparing it also proves that the old item loses focus before the new
    // one gets it.
    std::vector<std::string> journal;

    static int Callback(std::uint32_t op, std::uint32_t node, FocusContext* c) {
        auto& t = *static_cast<Tree*>(c->user);
        // Finds the list holding the node and returns the entry after it, or 0 for the last child
        // and for a node in no list. With MakeTree's lists, 1 gives 4, 2 gives 3, and 3 and 4 give
        // 0.
        auto sibling = [&](std::uint32_t n) -> std::uint32_t {
            for (auto& [parent, list] : t.children)
                for (std::size_t i = 0; i < list.size(); ++i)
                    if (list[i] == n)
                        return i + 1 < list.size() ? list[i + 1] : 0;
            return 0;
        };
        switch (op) {
            case focusop::Activate:
                t.journal.push_back("activate " + std::to_string(node));
                return 0;
            case focusop::Cancel:
                t.journal.push_back("cancel");
                return 0;
            case focusop::LoseFocus:
                t.journal.push_back("lose " + std::to_string(node));
                return 0;
            case focusop::GetFocus:
                t.journal.push_back("get " + std::to_string(node));
                return 0;
            case focusop::FirstKeyTarget:
            case focusop::NextKeyTarget:
                // One map serves both key questions. A node without an entry yields 0, meaning
                // there is no target; testing count first keeps operator[] from inserting an
                // entry.
                return t.keyNext.count(node) ? static_cast<int>(t.keyNext[node]) : 0;
            case focusop::MouseActive:
                return t.mouse;
            case focusop::DecidePressed:
                return t.decide;
            case focusop::CancelPressed:
                return t.cancel;
            case focusop::SkipInHitTest:
                return t.skipped.count(node) != 0;
            case focusop::IsItem:
                return t.items.count(node) != 0;
            case focusop::ContainsMouse:
                return t.underMouse.count(node) != 0;
            case focusop::FirstChild:
                // Leaves have no entry in the map, so the count test comes before the indexing and
                // they answer 0.
                return t.children.count(node) && !t.children[node].empty()
                           ? static_cast<int>(t.children[node][0])
                           : 0;
            case focusop::NextSibling:
                return static_cast<int>(sibling(node));
            case focusop::MayDropFocus:
                return t.mayDrop;
            case focusop::DropFocus:
                return t.dropAgrees;
        }
        return 0;
    }
};

// Root 0 holds a panel 1 (no item) with items 2 and 3, and an item 4.
Tree MakeTree() {
    Tree t;
    t.children = {{0, {1, 4}}, {1, {2, 3}}};
    t.items = {2, 3, 4};
    return t;
}

// In the first row only node 3 reports the mouse, yet it is found through panel 1, so a parent
// need not contain the mouse for its children to be searched. Skipping 1 drops its whole subtree:
// with 3 and 4 under the mouse, the answer becomes 4.
TEST(FindItemUnderMouse, DeepestItemSkippingWhatAsksToBeSkipped) {
    struct Case {
        const char* name;
        std::set<std::uint32_t> under, skipped;
        std::uint32_t expected;
    } cases[] = {
        {"item in a panel", {3}, {}, 3},
        {"top-level item", {4}, {}, 4},
        {"nothing under the mouse", {}, {}, 0},
        {"skipped panel hides its items", {3, 4}, {1}, 4},
        {"first in sibling order wins", {2, 3}, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t = MakeTree();
        t.underMouse = c.under;
        t.skipped = c.skipped;
        // The context points at the local tree, which therefore has to outlive the calls made with
        // it.
        FocusContext ctx{&t, &Tree::Callback};
        EXPECT_EQ(FindItemUnderMouse(&ctx, 0), c.expected);
    }
}

// Leaving every item clears the focus even with mayDrop false; the two drop flags matter only
// while the mouse rests on the focused item. There both must be true for 3 to become 0, and a
// pressed decide overrides them: the last row has both set, yet keeps 3 and activates it.
TEST(UpdateFocus, MouseMovesAndDropsTheFocus) {
    struct Case {
        const char* name;
        std::uint32_t focus;
        std::set<std::uint32_t> under;
        bool decide, mayDrop, dropAgrees;
        std::uint32_t expected;
        std::vector<std::string> journal;
    } cases[] = {
        {"onto a new item", 2, {3}, false, false, false, 3, {"lose 2", "get 3"}},
        {"off every item loses at once", 2, {}, false, false, false, 0, {"lose 2"}},
        {"click on a new item activates it",
         0,
         {4},
         true,
         false,
         false,
         4,
         {"get 4", "activate 4"}},
        {"resting on the item keeps it", 3, {3}, false, false, false, 3, {}},
        {"dropped when both allow", 3, {3}, false, true, true, 0, {"lose 3"}},
        {"the node may refuse", 3, {3}, false, true, false, 3, {}},
        {"decide keeps and activates", 3, {3}, true, true, true, 3, {"activate 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t = MakeTree();
        t.underMouse = c.under;
        t.decide = c.decide;
        t.mayDrop = c.mayDrop;
        t.dropAgrees = c.dropAgrees;
        FocusContext ctx{&t, &Tree::Callback};
        // In and out value: it carries the old focus into the call and the new one back.
        std::uint32_t focus = c.focus;
        EXPECT_EQ(UpdateFocus(&ctx, &focus), 0);
        EXPECT_EQ(focus, c.expected);
        EXPECT_EQ(t.journal, c.journal);
    }
}

TEST(UpdateFocus, KeyboardAndCancel) {
    Tree t = MakeTree();
    t.mouse = false;
    // Start at 2, go from 2 to 3, and stop there, because 3 has no entry.
    t.keyNext = {{0, 2}, {2, 3}};
    FocusContext ctx{&t, &Tree::Callback};
    std::uint32_t focus = 0;
    UpdateFocus(&ctx, &focus);
    EXPECT_EQ(focus, 2u);
    UpdateFocus(&ctx, &focus);
    EXPECT_EQ(focus, 3u);
    t.decide = true;
    UpdateFocus(&ctx, &focus);  // no next: the focus stays and is activated
    EXPECT_EQ(focus, 3u);
    // The journal was not cleared between the three calls, so this covers them all; the single
    // activation belongs to the last one, where decide was set.
    EXPECT_EQ(t.journal, (std::vector<std::string>{"get 2", "lose 2", "get 3", "activate 3"}));

    t.journal.clear();
    // decide is still true here, so a journal with nothing but "cancel" shows that cancelling
    // suppresses the activation and leaves the focus alone.
    t.cancel = true;
    UpdateFocus(&ctx, &focus);
    EXPECT_EQ(focus, 3u);
    EXPECT_EQ(t.journal, std::vector<std::string>{"cancel"});
}

}  // namespace

}  // namespace talvenia::lib

/*
 * Checks a menu's entry list: inserting, changing flags by id or by position, replacing entries
 * and owning submenus. The fixture builds a five-entry menu that holds id 1 twice and once more in
 * a submenu, so each test can see how far a call reaches. Results are read back through `GetItem`,
 * which copies an entry out. A menu owns the submenus of its entries and frees them when the entry
 * is removed, replaced or cleared, so several tests rely on a memory checker as well as on their
 * expectations.
 */
#include <gtest/gtest.h>

#include "engine/ui/Menu.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine;
using namespace talvenia::engine::GsMenu;

GsMenuEntry Entry(std::uint32_t id, std::uint32_t flags = 0, CMenu* sub = nullptr) {
    GsMenuEntry e{};
    e.id = id;
    e.flags = flags;
    e.subMenu = sub;
    return e;
}

// A failed read is reported as a test failure and yields flags of 0.
std::uint32_t FlagsAt(const CMenu& m, std::uint32_t position) {
    GsMenuEntry e{};
    EXPECT_EQ(m.GetItem(position, &e), S_OK);
    return e.flags;
}

class Menu : public ::testing::Test {
public:
    // 0: id 1 checkable; 1: id 2 checkable with a submenu; 2: separator;
    // 3: id 1 again; 4: id 3.
    void SetUp() override {
        ASSERT_EQ(menu.InsertItem(0, ptr(Entry(1, kCheckable))), S_OK);
        // Position ~0u lies past any end and so appends.
        ASSERT_EQ(menu.InsertItem(~0u, ptr(Entry(2, kCheckable))), S_OK);
        // `sub` is borrowed: the menu owns it, and the pointer is good only while entry 1 keeps
        // it.
        ASSERT_EQ(menu.CreateSubMenu(1, &sub), S_OK);
        ASSERT_EQ(sub->InsertItem(~0u, ptr(Entry(1, kCheckable))), S_OK);
        ASSERT_EQ(menu.InsertItem(~0u, ptr(Entry(0, kSeparator))), S_OK);
        ASSERT_EQ(menu.InsertItem(~0u, ptr(Entry(1))), S_OK);
        ASSERT_EQ(menu.InsertItem(~0u, ptr(Entry(3))), S_OK);
    }
    // Gives a temporary entry an address to pass. There is a single static slot, so each call
    // overwrites the one before and two results must not be used in the same call.
    static const GsMenuEntry* ptr(const GsMenuEntry& e) {
        static GsMenuEntry copy;
        copy = e;
        return &copy;
    }

    fixtures::ReportCapture capture;
    CMenu menu;
    CMenu* sub = nullptr;
};

TEST_F(Menu, InsertingPastTheEndAppendsAndBeforeAPositionInserts) {
    ASSERT_EQ(menu.GetItemCount(), 5u);
    // The entries from position 2 on move up by one, which puts id 3 at 5 instead of 4.
    ASSERT_EQ(menu.InsertItem(2, ptr(Entry(9))), S_OK);
    GsMenuEntry e{};
    ASSERT_EQ(menu.GetItem(2, &e), S_OK);
    EXPECT_EQ(e.id, 9u);
    ASSERT_EQ(menu.GetItem(5, &e), S_OK);
    EXPECT_EQ(e.id, 3u);
}

TEST_F(Menu, CheckItemSkipsEntriesWithSubmenusAndUncheckables) {
    // The call succeeds although the one entry with id 2 is skipped for its submenu.
    ASSERT_EQ(menu.CheckItem(2, true), S_OK);
    EXPECT_EQ(FlagsAt(menu, 1) & kChecked, 0u) << "it has a submenu";
    ASSERT_EQ(menu.CheckItem(1, true), S_OK);
    EXPECT_NE(FlagsAt(menu, 0) & kChecked, 0u);
    EXPECT_EQ(FlagsAt(menu, 3) & kChecked, 0u) << "not checkable";
    EXPECT_EQ(FlagsAt(*sub, 0) & kChecked, 0u) << "submenus are left alone";
    ASSERT_EQ(menu.CheckItem(1, false), S_OK);
    EXPECT_EQ(FlagsAt(menu, 0) & kChecked, 0u);
}

TEST_F(Menu, EnableItemGreysEveryEntryOfTheIdInThisMenuOnly) {
    ASSERT_EQ(menu.EnableItem(1, false), S_OK);
    EXPECT_NE(FlagsAt(menu, 0) & kGreyed, 0u);
    EXPECT_NE(FlagsAt(menu, 3) & kGreyed, 0u);
    EXPECT_EQ(FlagsAt(menu, 4) & kGreyed, 0u);
    EXPECT_EQ(FlagsAt(*sub, 0) & kGreyed, 0u);
    ASSERT_EQ(menu.EnableItem(1, true), S_OK);
    EXPECT_EQ(FlagsAt(menu, 3) & kGreyed, 0u);
    // Works by position, so 4 here is the entry with id 3.
    ASSERT_EQ(menu.EnableItemAt(4, false), S_OK);
    EXPECT_NE(FlagsAt(menu, 4) & kGreyed, 0u);
}

TEST_F(Menu, SetItemKeepsTheSameSubmenuAndDeletesAnother) {
    GsMenuEntry e{};
    ASSERT_EQ(menu.GetItem(1, &e), S_OK);
    e.flags |= kGreyed;
    // Writing back the pointer the entry already holds must not free it, or this read, change and
    // write pattern would leave a dead submenu.
    ASSERT_EQ(menu.SetItem(1, &e), S_OK);  // the same pointer
    ASSERT_EQ(sub->GetItemCount(), 1u) << "still alive";
    // Ownership passes to the menu with `SetItem`, so the test never deletes it.
    CMenu* other = new CMenu;
    e.subMenu = other;
    ASSERT_EQ(menu.SetItem(1, &e), S_OK);  // ASan: the old one is freed, once
    ASSERT_EQ(menu.GetItem(1, &e), S_OK);
    EXPECT_EQ(e.subMenu, other);
}

TEST_F(Menu, RefusalsChangeNothing) {
    // Lives on the stack, so a refused call must not adopt it: the menu would later delete an
    // object that was never allocated.
    CMenu loose;
    const GsMenuEntry separatorWithSub = Entry(5, kSeparator, &loose);
    GsMenuEntry e{};
    struct Case {
        const char* name;
        HRESULT got, expected;
    } const cases[] = {
        {"remove past the end", menu.RemoveItem(5), S_FALSE},
        {"insert null", menu.InsertItem(0, nullptr), E_INVALIDARG},
        {"insert a separator with a submenu", menu.InsertItem(0, &separatorWithSub), E_INVALIDARG},
        {"set past the end", menu.SetItem(9, ptr(Entry(4))), HR_NOT_FOUND},
        {"set a separator with a submenu", menu.SetItem(0, &separatorWithSub), E_INVALIDARG},
        {"get past the end", menu.GetItem(5, &e), HR_NOT_FOUND},
        {"get into null", menu.GetItem(0, nullptr), E_INVALIDARG},
        {"submenu past the end", menu.CreateSubMenu(5, nullptr), HR_NOT_FOUND},
        {"submenu of a separator", menu.CreateSubMenu(2, nullptr), E_INVALIDARG},
        {"enable id 0", menu.EnableItem(0, false), E_INVALIDARG},
        {"enable past the end", menu.EnableItemAt(5, false), HR_NOT_FOUND},
        {"check id 0", menu.CheckItem(0, true), E_INVALIDARG},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
    EXPECT_EQ(menu.GetItemCount(), 5u);
    EXPECT_EQ(FlagsAt(menu, 2), kSeparator);
    EXPECT_TRUE(capture.Contains("error"));
}

TEST_F(Menu, RemovingAndClearingFreeTheSubmenus) {
    // The fixture's `sub` dangles from here on.
    ASSERT_EQ(menu.RemoveItem(1), S_OK);  // ASan: the submenu goes with it
    EXPECT_EQ(menu.GetItemCount(), 4u);
    // The out pointer may be null when the caller does not need the new submenu. Creating another
    // at the same position replaces the first, and the new one is empty.
    ASSERT_EQ(menu.CreateSubMenu(0, nullptr), S_OK);
    CMenu* replaced = nullptr;
    ASSERT_EQ(menu.CreateSubMenu(0, &replaced), S_OK);
    EXPECT_EQ(replaced->GetItemCount(), 0u);
    menu.Clear();
    EXPECT_EQ(menu.GetItemCount(), 0u);
}

}  // namespace

}  // namespace talvenia::engine

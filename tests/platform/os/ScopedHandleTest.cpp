/*
 * Finds out whether a handle is still held by trying to delete the one file the tests open: a
 * delete that succeeds means nothing holds it. The fixture writes that file before a test, and the
 * probe writes it again after a successful delete, so a later open of an existing file still finds
 * it. The tests walk handles through scopes, resets, slots and moves and probe after the steps
 * that change the owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "platform/os/File.h"

namespace talvenia::os {

namespace {

// A file that is open cannot be deleted (the sharing rules), which tells
// whether a handle is still held.
class ScopedHandleTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::WriteFileText(path, "data"); }
    os::FileHandle Open() const {
        return os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                              os::FileDisposition::OpenExisting);
    }
    bool Held() const {
        if (!os::DeleteFile(path.c_str()))
            return true;
        fixtures::WriteFileText(path, "data");
        return false;
    }

    fixtures::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    const std::string path = dir.File("held");
};

TEST_F(ScopedHandleTest, ClosesAtTheEndOfItsScopeAndOnReset) {
    {
        const os::ScopedHandle h(Open());
        ASSERT_TRUE(h.Valid());
        EXPECT_TRUE(Held());
    }
    EXPECT_FALSE(Held());

    os::ScopedHandle h(Open());
    h.Reset(Open());  // the first is closed, the second held
    EXPECT_TRUE(Held());
    h.Reset();
    EXPECT_FALSE(h.Valid());
    EXPECT_FALSE(Held());
}

TEST_F(ScopedHandleTest, PutClosesTheHeldHandleBeforeTheSlotIsFilled) {
    os::ScopedHandle h(Open());
    os::FileHandle* slot = h.Put();
    EXPECT_EQ(*slot, os::kInvalidFile);
    EXPECT_FALSE(Held());
    *slot = Open();
    EXPECT_TRUE(h.Valid());
    EXPECT_TRUE(Held());
}

TEST_F(ScopedHandleTest, ReleaseAndMoveHandOwnershipOver) {
    os::ScopedHandle first(Open());
    os::ScopedHandle second(std::move(first));
    EXPECT_FALSE(first.Valid());  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_TRUE(Held());
    os::ScopedHandle third;
    third = std::move(second);
    EXPECT_TRUE(Held());
    const os::FileHandle raw = third.Release();
    EXPECT_FALSE(third.Valid());
    EXPECT_TRUE(Held()) << "a released handle stays open";
    // Ownership now lies with the test, which must close raw itself or the last probe would find
    // the file held.
    ASSERT_TRUE(os::CloseFile(raw));
    EXPECT_FALSE(Held());
}

}  // namespace

}  // namespace talvenia::os

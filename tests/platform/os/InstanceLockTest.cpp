#include "platform/os/InstanceLock.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "fixtures/TempDir.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1); }
    fixtures::TempDir dir;
};

TEST_F(InstanceLockTest, OneHolderAtATime) {
    os::InstanceLock first = os::kNoInstanceLock;
    os::InstanceLock second = os::kNoInstanceLock;
    ASSERT_EQ(os::CreateInstanceLock("One|Name", &first), 0);
    EXPECT_EQ(os::CreateInstanceLock("One|Name", &second), -1);
    EXPECT_EQ(os::GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(second, os::kNoInstanceLock);
    EXPECT_EQ(os::CreateInstanceLock("Other", &second), 0) << "names are independent";
    os::CloseInstanceLock(&second);

    os::CloseInstanceLock(&first);
    EXPECT_EQ(os::CreateInstanceLock("One|Name", &second), 0) << "free again once closed";
    os::CloseInstanceLock(&second);
}

TEST_F(InstanceLockTest, FallbackFolderIsCreatedWhenMissing) {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_DATA_HOME", (dir.path() / "fresh" / "share").c_str(), 1);
    os::InstanceLock lock = os::kNoInstanceLock;
    EXPECT_EQ(os::CreateInstanceLock("Fresh", &lock), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "fresh" / "share" / "Fresh.lock"));
    os::CloseInstanceLock(&lock);
}

TEST_F(InstanceLockTest, ChannelCarriesTheAnswer) {
    EXPECT_FALSE(os::AskRunningInstance("Chan")) << "nobody listens";

    bool windowShown = false;
    int asked = 0;
    os::CInstanceChannel channel;
    ASSERT_TRUE(channel.Listen("Chan", [&] {
        ++asked;
        return windowShown;
    }));
    EXPECT_FALSE(os::AskRunningInstance("Chan")) << "still starting: no window yet";
    windowShown = true;
    EXPECT_TRUE(os::AskRunningInstance("Chan"));
    EXPECT_EQ(asked, 2);

    channel.Stop();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Chan.sock"));
    EXPECT_FALSE(os::AskRunningInstance("Chan"));

    // A socket file left by a copy that died does not stop the next one.
    ASSERT_TRUE(channel.Listen("Chan", [] { return true; }));
    channel.Stop();
    fixtures::TempDir other;
    ::setenv("XDG_RUNTIME_DIR", other.path().c_str(), 1);
    std::FILE* f = std::fopen((other.path() / "Chan.sock").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(channel.Listen("Chan", [] { return true; }));
    EXPECT_TRUE(os::AskRunningInstance("Chan"));
}

}  // namespace

}  // namespace talvenia::os

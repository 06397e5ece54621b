// The installation folders reach the libraries that build paths from them.
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/Environment.h"
#include "fixtures/ReportCapture.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::app {

namespace {

TEST(DataFoldersTest, ArchivesLookInTheHdFolder) {
    fixtures::ReportCapture capture;
    ::setenv(kInstallEnv, "/opt/game", 1);
    ::setenv(kHdEnv, "/opt/game/data", 1);
    ::setenv(kCdEnv, "/media/cd", 1);
    ASSERT_TRUE(ReadInstallFolders());
    EXPECT_STREQ(HdDataFolder(), "/opt/game/data/");
    EXPECT_STREQ(CdDataFolder(), "/media/cd/");
}

}  // namespace

}  // namespace talvenia::app

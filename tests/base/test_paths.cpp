/*
 * Checks how configuration and data file paths are built, first with both environment variables
 * unset and then with both set. The variables belong to the whole process, so the fixture unsets
 * them after each test to keep one test's roots out of the next.
 */
#include "base/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv(kvx::kConfDirEnv);
    unsetenv(kvx::kDataRootEnv);
  }
};

TEST_F(PathsTest, DefaultsWithoutEnvironment) {
  // TearDown runs only after a test, so a value inherited from the calling shell has to go here.
  unsetenv(kvx::kConfDirEnv);
  unsetenv(kvx::kDataRootEnv);
  EXPECT_EQ(kvx::config_path("korvex.conf"), "/etc/quorel/korvex/korvex.conf");
  EXPECT_EQ(kvx::data_path("/usr/local/lib/synth/davedir"), "/usr/local/lib/synth/davedir");
}

TEST_F(PathsTest, EnvironmentMovesRoots) {
  // The doubled slash checks that the join leaves just one: "/tmp/conf//" with "kvxapi.conf" gives
  // "/tmp/conf/kvxapi.conf".
  setenv(kvx::kConfDirEnv, "/tmp/conf//", 1);
  setenv(kvx::kDataRootEnv, "/tmp/data", 1);
  EXPECT_EQ(kvx::config_path("kvxapi.conf"), "/tmp/conf/kvxapi.conf");
  EXPECT_EQ(kvx::data_path("/usr/local/lib/synth/davedir"), "/tmp/data/davedir");
  EXPECT_EQ(kvx::data_path("/usr/local/lib/synth"), "/tmp/data");
  // Only whole path components of the installed root are mapped.
  EXPECT_EQ(kvx::data_path("/usr/local/lib/synthx/a"), "/usr/local/lib/synthx/a");
  EXPECT_EQ(kvx::data_path("relative/file"), "relative/file");
}

}  // namespace

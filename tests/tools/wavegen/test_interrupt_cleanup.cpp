// An interrupted run removes the output file it was writing, and only
// while it is writing it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "tests/bench/temp_dir.h"
#include "tools/wavegen/interrupt_cleanup.h"

namespace kvx::wavegen {
namespace {

namespace fs = std::filesystem;

TEST(RemoveOnInterrupt, SignalRemovesTheFileAndStillEndsTheProcess) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    test::TempDir dir;
    const std::string path = dir.write("out.wav", "RIFF....");
    EXPECT_EXIT(
        {
          RemoveOnInterrupt guard(path);
          std::raise(sig);
        },
        ::testing::KilledBySignal(sig), "");
    EXPECT_FALSE(fs::exists(path)) << "signal " << sig;
  }
}

TEST(RemoveOnInterrupt, FileStaysOnceTheGuardIsGone) {
  test::TempDir dir;
  const std::string path = dir.write("out.wav", "RIFF....");
  EXPECT_EXIT(
      {
        { RemoveOnInterrupt guard(path); }
        std::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(fs::exists(path));
}

}  // namespace
}  // namespace kvx::wavegen

// Static data through the engine's command line: a .dat file built with -s
// and used with -d by two engines at once, and a file read into shared
// memory with -d file -s shm, then attached with -d shm.
#include <gtest/gtest.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "global/syc/sycdata.h"
#include "global/syc/sycdata_mapping.h"
#include "tests/global/syc/syc_test_modules.h"

namespace {

using kvx::test::EngineRun;

// Takes static data through complete engine runs: one engine builds it, and later ones start from
// it in place of the description files. The fixture works inside the engine directory, since the
// description files are found there by their default names, and build runs one engine from init to
// close. The first test starts two engines on the same .dat file and follows the number of users
// of its mapping; the second moves the file into shared memory and attaches by the identifiers
// printed in the log.
const char* const kDesc = "PROCES test\nIN\nmdl src\ni/o null\nSYN\nmdl upper\nOUT\nmdl sink\ni/o null\n";

// Runs in the engine directory, where the description files have their
// default names.
class StadRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current directory belongs to the whole process, so it is saved here and put back in
    // TearDown for the tests that follow.
    old_ = std::filesystem::current_path();
    run_.write("canaux.dsc", kDesc);
    std::filesystem::current_path(run_.path(""));
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    // System V segments outlive the process that made them, so they are removed here. The list is
    // empty unless a test has filled it.
    for (int id : shm_ids_) shmctl(id, IPC_RMID, nullptr);
  }

  // init, exec and close of a building engine.
  void build(const std::vector<std::string>& args) {
    std::vector<std::string> full = args;
    full.push_back("-e");
    full.push_back(run_.path("build.log"));
    ASSERT_EQ(run_.run(full, SYC_MAIN_INIT, false), 0) << run_.read("build.log");
    // The -s option marks the engine as one that builds data, which tells this run apart from a
    // plain start.
    EXPECT_NE(run_.engine()->building, 0);
    run_.exec_and_close();
  }

  EngineRun run_;
  std::filesystem::path old_;
  std::vector<int> shm_ids_;
};

TEST_F(StadRunTest, DatFileBuiltThenMappedOnceByTwoEngines) {
  build({"-s", "test.dat", "-p", "test"});
  const std::string dat = run_.path("test.dat");
  ASSERT_TRUE(std::filesystem::exists(dat)) << run_.read("build.log");

  std::vector<std::string> a_args = {"engine", "-d", dat, "-e", run_.path("a.log")};
  std::vector<std::string> b_args = {"engine", "-d", dat, "-e", run_.path("b.log")};
  // The pointers lead into the strings of args, so that vector must stay alive and unchanged while
  // they are used. A null pointer closes the array as in main, and the count passed along does not
  // include it.
  auto argv_of = [](std::vector<std::string>& args) {
    std::vector<char*> v;
    for (auto& a : args) v.push_back(a.data());
    v.push_back(nullptr);
    return v;
  };
  std::vector<char*> av = argv_of(a_args), bv = argv_of(b_args);
  // Two engines have to live at the same time and run_ holds one, so these are started and closed
  // through SycMainWithRegistry itself.
  SycProcess* a = nullptr;
  SycProcess* b = nullptr;
  ASSERT_EQ(SycMainWithRegistry(static_cast<int>(a_args.size()), av.data(), SYC_MAIN_INIT, &a, nullptr,
                                kvx::test::fake_registry(), kvx::test::kFakeRows),
            0)
      << run_.read("a.log");
  ASSERT_EQ(SycMainWithRegistry(static_cast<int>(b_args.size()), bv.data(), SYC_MAIN_INIT, &b, nullptr,
                                kvx::test::fake_registry(), kvx::test::kFakeRows),
            0)
      << run_.read("b.log");
  EXPECT_EQ(kvx::stad_mapping_users(dat.c_str()), 2);
  ASSERT_NE(a->stad, nullptr);
  // Two users and one shared mapping: the second engine joined the first one's and did not map the
  // file again.
  EXPECT_EQ(a->stad->mapping, b->stad->mapping);
  EXPECT_EQ(a->voice_count, 2);
  EXPECT_STREQ(a->voice_names[1], "en2");
  EXPECT_EQ(a->sets[SYC_SET_SYN].channel->task_count, 1);
  // Each close gives up one use. The mapping must survive the first, since b still works on it,
  // and is gone after the second.
  SycMainWithRegistry(0, nullptr, SYC_MAIN_CLOSE, &a, nullptr, kvx::test::fake_registry(), kvx::test::kFakeRows);
  EXPECT_EQ(kvx::stad_mapping_users(dat.c_str()), 1);
  SycMainWithRegistry(0, nullptr, SYC_MAIN_CLOSE, &b, nullptr, kvx::test::fake_registry(), kvx::test::kFakeRows);
  EXPECT_EQ(kvx::stad_mapping_users(dat.c_str()), 0);
}

TEST_F(StadRunTest, FileIntoSharedMemoryThenAttached) {
  build({"-s", "test.dat", "-p", "test"});
  const std::string dat = run_.path("test.dat");
  build({"-d", dat, "-s", "shm"});
  const std::string log = run_.read("build.log");
  // The engine prints the identifiers as the very options that attach to them, so the test takes
  // them from the log.
  const size_t at = log.find("shmid : \"-d shm ");
  ASSERT_NE(at, std::string::npos) << log;
  int exec_id = -1, init_id = -1;
  ASSERT_EQ(std::sscanf(log.c_str() + at, "shmid : \"-d shm %d %d\"", &exec_id, &init_id), 2);
  // Recorded before the attach is tried, so that TearDown removes the segments even when a later
  // check fails.
  shm_ids_ = {exec_id, init_id};

  EXPECT_EQ(run_.run({"-d", "shm", std::to_string(exec_id), std::to_string(init_id), "-e", run_.path("shm.log")},
                     SYC_MAIN_INIT, false),
            0)
      << run_.read("shm.log");
  ASSERT_NE(run_.engine(), nullptr);
  EXPECT_EQ(run_.engine()->voice_count, 2);
  run_.close();
}

}  // namespace

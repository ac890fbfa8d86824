// Built tables shared between engines: one build per file and loader, the
// same tables for every engine, kept after the last reference for the next
// engine within the store's bound, built anew when the file changes, built
// once when engines open at the same time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "global/syc/sycdata.h"
#include "global/syc/sycdata_built.h"
#include "global/syc/sycdata_images.h"
#include "global/syc/sycengine.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::TestEngine;
using kvx::test::WorkDir;

std::atomic<int> g_builds{0};
std::atomic<int> g_build_ms{0};  // how long a build takes (to make opens meet)

// The tables of a text file: a root block holding the offset of a block
// with the text (offsets from the segment's base, like every loader's).
int build_text(SycProcess* engine, int segment, SycStad* stad, intptr_t) {
  ++g_builds;
  std::this_thread::sleep_for(std::chrono::milliseconds(g_build_ms.load()));
  const std::string text = kvx::test::read_file(stad->path);
  const int32_t root = SycStaticDataMalloc(engine, segment, sizeof(int32_t));
  const int32_t block = SycStaticDataMalloc(engine, segment, text.size() + 1);
  if (root == 0 || block == 0) return 0;
  std::memcpy(SycStaticDataAddr(engine, segment, block), text.c_str(), text.size() + 1);
  std::memcpy(SycStaticDataAddr(engine, segment, root), &block, sizeof block);
  stad->handle = root;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

int refuse(SycProcess*, int, SycStad*, intptr_t) { return 0; }

// What a module derives once: the text's length.
struct Length : SycBuiltExtra {
  explicit Length(size_t n) : bytes(n) {}
  size_t bytes;
};

std::unique_ptr<const SycBuiltExtra> measure(SycProcess*, const uint8_t* base, int32_t root) {
  int32_t block = 0;
  std::memcpy(&block, base + root, sizeof block);
  return std::make_unique<Length>(std::strlen(reinterpret_cast<const char*>(base + block)));
}

std::string text_of(const SycBuiltRef& table) {
  int32_t block = 0;
  std::memcpy(&block, table->base() + table->root(), sizeof block);
  return reinterpret_cast<const char*>(table->base() + block);
}

class BuiltTables : public ::testing::Test {
 protected:
  void SetUp() override {
    g_builds = 0;
    g_build_ms = 0;
    // Earlier tests' unused tables go (they would go when a new file takes
    // their inode): the counts are this test's.
    SycBuiltKeepLimits(SycBuiltKeepLimits({0, 0}));
    write("rules.txt", "first rules");
  }

  void write(const char* name, const std::string& text) { kvx::test::write_file(dir_.file(name), text); }

  // A block-mode engine's record of the file.
  static SycStad* record(TestEngine& e, const char* name) {
    if (e->stad == nullptr) {
      EXPECT_EQ(SycStaticDataInit(e.get(), nullptr, nullptr, 0, 0), 1);
    }
    return SycGetStad(e.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name, "", nullptr);
  }

  static SycBuildRecipe recipe(SycStadLoader loader = build_text, std::string_view inputs = {}) {
    SycBuildRecipe r;
    r.loader = loader;
    r.inputs = inputs;
    r.finish = measure;
    return r;
  }

  static SycBuiltResult share(TestEngine& e, const char* name, SycBuiltRef* ref, const SycBuildRecipe& how = recipe()) {
    SycStad* stad = record(e, name);
    EXPECT_NE(stad, nullptr) << name;
    return SycStaticDataShareBuilt(e.get(), SYC_STAD_EXEC, stad, how, ref);
  }

  std::string path(const char* name) { return dir_.file(name); }

  WorkDir dir_;
};

TEST_F(BuiltTables, TwoEnginesShareOneBuildAndTheNextEngineFindsItKept) {
  const size_t kept = SycBuiltTableCount();
  TestEngine first, second;
  SycBuiltRef a, b;
  ASSERT_EQ(share(first, "rules.txt", &a), SycBuiltResult::kShared) << first.messages();
  ASSERT_EQ(share(second, "rules.txt", &b), SycBuiltResult::kShared) << second.messages();
  EXPECT_EQ(g_builds, 1);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->base(), b->base()) << "both engines read the same tables";
  EXPECT_EQ(text_of(b), "first rules");
  ASSERT_NE(dynamic_cast<const Length*>(b->extra()), nullptr);
  EXPECT_EQ(dynamic_cast<const Length*>(b->extra())->bytes, 11u);
  EXPECT_EQ(SycBuiltTableUsers(path("rules.txt").c_str()), 2);
  EXPECT_EQ(SycBuiltTableCount(), kept + 1);
  // The engines' own static data hold nothing of it.
  EXPECT_EQ(record(first, "rules.txt")->state, SYC_STAD_NOT_LOADED);

  a.reset();
  EXPECT_EQ(SycBuiltTableUsers(path("rules.txt").c_str()), 1);
  EXPECT_EQ(text_of(b), "first rules");
  const SycBuiltTable* table = b.get();
  const uint8_t* base = b->base();
  b.reset();
  EXPECT_EQ(SycBuiltTableUsers(path("rules.txt").c_str()), 0);
  EXPECT_EQ(SycBuiltTableCount(), kept + 1) << "the store keeps the tables nobody uses";
  EXPECT_EQ(SycBuiltTableUnusedCount(), 1u);

  TestEngine third;
  SycBuiltRef again;
  ASSERT_EQ(share(third, "rules.txt", &again), SycBuiltResult::kShared);
  EXPECT_EQ(g_builds, 1) << "the next engine is served the kept tables";
  EXPECT_EQ(again.get(), table);
  EXPECT_EQ(again->base(), base);
  EXPECT_EQ(text_of(again), "first rules");
  EXPECT_EQ(SycBuiltTableUsers(path("rules.txt").c_str()), 1);
  EXPECT_EQ(SycBuiltTableUnusedCount(), 0u);
}

// A file changed on disk is built anew, whether an engine still holds the
// tables of its earlier version (it keeps them) or nobody does (they go).
TEST_F(BuiltTables, AChangedFileIsBuiltAnewAndItsUnusedTablesGo) {
  TestEngine e;
  SycBuiltRef ref;
  ASSERT_EQ(share(e, "rules.txt", &ref), SycBuiltResult::kShared);
  ref.reset();
  EXPECT_EQ(SycBuiltTableUnusedCount(), 1u);
  write("rules.txt", "rules changed");
  ASSERT_EQ(share(e, "rules.txt", &ref), SycBuiltResult::kShared);
  EXPECT_EQ(g_builds, 2);
  EXPECT_EQ(text_of(ref), "rules changed");
  EXPECT_EQ(SycBuiltTableUnusedCount(), 0u) << "the earlier version's tables were let go";
}

// The store keeps unused tables up to its bound in tables and in bytes:
// the longest unused go first, tables in use never.
TEST_F(BuiltTables, TheBoundLetsTheOldestUnusedTablesGo) {
  struct Case {
    const char* what;
    size_t tables;       // the bound in tables
    size_t bytes;        // the bound in bytes, as so many tables' size
    std::string kept;    // the unused files whose tables stay
  };
  const Case cases[] = {
      {"two tables", 2, 8, "cd"},
      {"no table", 0, 8, ""},
      {"bytes of one table", 8, 1, "d"},
      {"room for all", 8, 8, "bcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_builds = 0;
    TestEngine e;
    std::map<std::string, SycBuiltRef> refs;
    for (const char* name : {"a", "b", "c", "d"}) {
      write(name, "same size");
      ASSERT_EQ(share(e, name, &refs[name]), SycBuiltResult::kShared) << name;
    }
    const kvx::StadKeepLimits before = SycBuiltKeepLimits({c.bytes * refs["a"]->bytes(), c.tables});
    for (const char* name : {"b", "c", "d"}) refs.erase(name);  // a stays in use
    EXPECT_EQ(SycBuiltTableUnusedCount(), c.kept.size());
    std::vector<SycBuiltRef> again;
    for (const char* name : {"a", "b", "c", "d"}) {
      const bool in_store = *name == 'a' || c.kept.find(*name) != std::string::npos;
      const int builds = g_builds;
      again.emplace_back();
      ASSERT_EQ(share(e, name, &again.back()), SycBuiltResult::kShared) << name;
      EXPECT_EQ(g_builds, builds + (in_store ? 0 : 1)) << name;
    }
    EXPECT_EQ(again.front(), refs["a"]) << "the table in use is the one served";
    refs.clear();
    again.clear();
    SycBuiltKeepLimits({0, 0});
    EXPECT_EQ(SycBuiltTableUnusedCount(), 0u);
    SycBuiltKeepLimits(before);
  }
}

TEST_F(BuiltTables, AChangedFileIsBuiltAnew) {
  TestEngine first, second;
  SycBuiltRef before, after;
  ASSERT_EQ(share(first, "rules.txt", &before), SycBuiltResult::kShared);
  write("rules.txt", "second set of rules");
  ASSERT_EQ(share(second, "rules.txt", &after), SycBuiltResult::kShared);
  EXPECT_EQ(g_builds, 2);
  EXPECT_NE(before.get(), after.get());
  EXPECT_EQ(text_of(before), "first rules") << "an engine keeps the tables it has";
  EXPECT_EQ(text_of(after), "second set of rules");
}

// What else a build reads tells builds of one file apart.
TEST_F(BuiltTables, OtherInputsGiveOtherTables) {
  TestEngine e;
  SycBuiltRef a, b, c;
  ASSERT_EQ(share(e, "rules.txt", &a, recipe(build_text, "voice 1")), SycBuiltResult::kShared);
  ASSERT_EQ(share(e, "rules.txt", &b, recipe(build_text, "voice 2")), SycBuiltResult::kShared);
  ASSERT_EQ(share(e, "rules.txt", &c, recipe(build_text, "voice 1")), SycBuiltResult::kShared);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a.get(), c.get());
  EXPECT_EQ(g_builds, 2);
}

TEST_F(BuiltTables, EnginesOpeningTogetherBuildOnce) {
  g_build_ms = 50;
  constexpr int kEngines = 8;
  std::vector<SycBuiltRef> refs(kEngines);
  std::vector<SycBuiltResult> results(kEngines, SycBuiltResult::kFailed);
  std::vector<std::thread> threads;
  for (int i = 0; i < kEngines; ++i) {
    threads.emplace_back([&, i] {
      TestEngine e;
      results[i] = share(e, "rules.txt", &refs[i]);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(g_builds, 1);
  for (int i = 0; i < kEngines; ++i) {
    EXPECT_EQ(results[i], SycBuiltResult::kShared) << i;
    EXPECT_EQ(refs[i].get(), refs[0].get()) << i;
  }
  EXPECT_EQ(SycBuiltTableUsers(path("rules.txt").c_str()), kEngines);
}

TEST_F(BuiltTables, AFailedBuildIsKeptByNobody) {
  const size_t kept = SycBuiltTableCount();
  TestEngine e;
  SycBuiltRef ref;
  EXPECT_EQ(share(e, "rules.txt", &ref, recipe(refuse)), SycBuiltResult::kFailed);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(SycBuiltTableCount(), kept);
  EXPECT_EQ(share(e, "rules.txt", &ref), SycBuiltResult::kShared) << "another loader builds its own";
}

// An engine that builds static data, or has the file loaded already, keeps
// its own copy in its segments.
TEST_F(BuiltTables, EnginesThatKeepTheirOwnCopy) {
  TestEngine building;
  ASSERT_EQ(SycStaticDataInit(building.get(), nullptr, "built.dat", 65536, 8192), 1);
  SycBuiltRef ref;
  EXPECT_EQ(share(building, "rules.txt", &ref), SycBuiltResult::kOwn);
  EXPECT_EQ(ref, nullptr);

  TestEngine loaded;
  SycStad* stad = record(loaded, "rules.txt");
  ASSERT_EQ(SycLoadStad(build_text, loaded.get(), SYC_STAD_EXEC, stad, 0), 1);
  EXPECT_EQ(SycStaticDataShareBuilt(loaded.get(), SYC_STAD_EXEC, stad, recipe(), &ref), SycBuiltResult::kOwn);
}

// Engines taking and giving back tables at once while the bound lets
// unused ones go: every engine reads the tables of its file, none is
// freed under an engine (run under ThreadSanitizer to see the locking).
TEST_F(BuiltTables, EnginesComingAndGoingAtOnce) {
  const kvx::StadKeepLimits before = SycBuiltKeepLimits({size_t{1} << 20, 1});
  for (const char* name : {"x", "y"}) write(name, name);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      TestEngine e;
      for (int i = 0; i < 100; ++i) {
        const char* name = (i + t) % 2 == 0 ? "x" : "y";
        SycBuiltRef ref;
        if (share(e, name, &ref) != SycBuiltResult::kShared || text_of(ref) != name) ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(SycBuiltTableUnusedCount(), 1u);
  SycBuiltKeepLimits(before);
}

// When every table of the store is in use an engine still gets its tables,
// built for it alone; an unused one makes room for a new one.
TEST_F(BuiltTables, TheStoreIsBounded) {
  SycBuiltKeepLimits({0, 0});
  const size_t kept = SycBuiltTableCount();
  TestEngine e;
  std::vector<SycBuiltRef> refs;
  for (size_t i = 0; i <= SYC_BUILT_TABLE_LIMIT - kept; ++i) {
    const std::string name = "file" + std::to_string(i);
    write(name.c_str(), name);
    refs.emplace_back();
    ASSERT_EQ(share(e, name.c_str(), &refs.back()), SycBuiltResult::kShared) << name;
    EXPECT_EQ(text_of(refs.back()), name);
  }
  EXPECT_EQ(SycBuiltTableCount(), SYC_BUILT_TABLE_LIMIT);
  SycBuiltKeepLimits(kSycBuiltKeepDefault);
  refs.front().reset();
  EXPECT_EQ(SycBuiltTableUnusedCount(), 1u);
  SycBuiltRef newer;
  write("newer", "newer");
  ASSERT_EQ(share(e, "newer", &newer), SycBuiltResult::kShared);
  EXPECT_EQ(SycBuiltTableCount(), SYC_BUILT_TABLE_LIMIT);
  EXPECT_EQ(SycBuiltTableUnusedCount(), 0u) << "the unused table made room";
  EXPECT_EQ(SycBuiltTableUsers(path("newer").c_str()), 1);
  refs.clear();
  EXPECT_EQ(SycBuiltTableCount(), SYC_BUILT_TABLE_LIMIT);
  SycBuiltKeepLimits({0, 0});
  EXPECT_EQ(SycBuiltTableCount(), kept + 1);
  SycBuiltKeepLimits(kSycBuiltKeepDefault);
}

// A build that reads further files names them in its inputs: a change to
// one of them gives a build of its own. Tables an engine keeps live until
// its static data are released.
TEST_F(BuiltTables, FurtherFilesTellBuildsApartAndKeptTablesGoWithTheEngine) {
  write("more.txt", "more");
  std::string inputs;
  ASSERT_TRUE(SycBuiltAddFileInput(path("more.txt").c_str(), &inputs));
  EXPECT_FALSE(SycBuiltAddFileInput(path("missing.txt").c_str(), &inputs));
  TestEngine first, second;
  SycBuiltRef a, b;
  ASSERT_EQ(share(first, "rules.txt", &a, recipe(build_text, inputs)), SycBuiltResult::kShared);
  write("more.txt", "more, longer");
  std::string changed;
  ASSERT_TRUE(SycBuiltAddFileInput(path("more.txt").c_str(), &changed));
  EXPECT_NE(changed, inputs);
  ASSERT_EQ(share(second, "rules.txt", &b, recipe(build_text, changed)), SycBuiltResult::kShared);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(g_builds, 2);

  const SycBuiltTable* kept = a.get();
  SycStaticDataKeepBuilt(first.get(), "rules", std::move(a));
  EXPECT_EQ(SycStaticDataKeptBuilt(first.get(), "rules"), kept);
  EXPECT_EQ(SycStaticDataKeptBuilt(first.get(), "other"), nullptr);
  EXPECT_EQ(SycStaticDataKeptBuilt(second.get(), "rules"), nullptr);
  EXPECT_EQ(SycBuiltTableUsers(path("rules.txt").c_str()), 2);
  SycStaticDataReleaseExec(first.get());
  EXPECT_EQ(SycBuiltTableUsers(path("rules.txt").c_str()), 1) << "the kept tables went with the engine's static data";
}


// Shared file images are kept the same way after their last user: the
// next engine maps the same image, a changed file gets a new one, and the
// bound lets the longest unused images go, never one in use.
namespace images {

class KeptImages : public ::testing::Test {
 protected:
  void SetUp() override { kvx::stad_image_keep_limits(kvx::stad_image_keep_limits({0, 0})); }
  void TearDown() override { kvx::stad_image_keep_limits(kvx::kStadImageKeepDefault); }

  kvx::StadImage* acquire(const char* name) {
    const int fd = open(dir_.file(name).c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << name;
    struct stat st {};
    fstat(fd, &st);
    kvx::StadImage* image = kvx::stad_image_acquire(fd, "head", 4, static_cast<size_t>(st.st_size));
    close(fd);
    EXPECT_NE(image, nullptr) << name;
    return image;
  }

  void write(const char* name, const std::string& text) { kvx::test::write_file(dir_.file(name), text); }

  WorkDir dir_;
};

TEST_F(KeptImages, TheNextUserFindsTheImageAChangedFileGetsANewOne) {
  write("voice.ana", "signal");
  const size_t images = kvx::stad_image_count();
  kvx::StadImage* first = acquire("voice.ana");
  const int fd = kvx::stad_image_fd(first);
  kvx::stad_image_release(first);
  EXPECT_EQ(kvx::stad_image_count(), images + 1);
  EXPECT_EQ(kvx::stad_image_unused_count(), 1u);
  kvx::StadImage* again = acquire("voice.ana");
  EXPECT_EQ(again, first) << "the kept image is served again";
  EXPECT_EQ(kvx::stad_image_fd(again), fd);
  EXPECT_EQ(kvx::stad_image_unused_count(), 0u);
  kvx::stad_image_release(again);

  write("voice.ana", "signal, changed");
  kvx::StadImage* changed = acquire("voice.ana");
  EXPECT_EQ(kvx::stad_image_length(changed), 4 + std::string("signal, changed").size());
  EXPECT_EQ(kvx::stad_image_count(), images + 1) << "the earlier version's unused image was let go";
  kvx::stad_image_release(changed);
}

TEST_F(KeptImages, TheBoundLetsTheOldestUnusedImagesGo) {
  struct Case {
    const char* what;
    kvx::StadKeepLimits limits;  // bytes as so many images' length
    std::string kept;            // the unused files whose images stay
  };
  const Case cases[] = {
      {"two images", {8, 2}, "cd"},
      {"no image", {8, 0}, ""},
      {"bytes of one image", {1, 8}, "d"},
      {"room for all", {8, 8}, "bcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvx::stad_image_keep_limits({0, 0});
    const size_t images = kvx::stad_image_count();
    std::map<char, kvx::StadImage*> used;
    for (const char* name : {"a", "b", "c", "d"}) {
      write(name, c.what);
      used[*name] = acquire(name);
    }
    const size_t length = kvx::stad_image_length(used['a']);
    kvx::stad_image_keep_limits({c.limits.bytes * length, c.limits.count});
    for (char name : {'b', 'c', 'd'}) kvx::stad_image_release(used[name]);  // a stays in use
    EXPECT_EQ(kvx::stad_image_unused_count(), c.kept.size());
    EXPECT_EQ(kvx::stad_image_count(), images + 1 + c.kept.size());
    for (char name : c.kept) {
      kvx::StadImage* again = acquire(std::string(1, name).c_str());
      EXPECT_EQ(again, used[name]) << name;
      kvx::stad_image_release(again);
    }
    EXPECT_EQ(kvx::stad_image_users(dir_.file("a").c_str()), 1);
    kvx::stad_image_release(used['a']);
  }
}

// Threads taking and giving back images at once while the bound lets
// unused ones go: each reads its file's bytes behind the prefix.
TEST_F(KeptImages, UsersComingAndGoingAtOnce) {
  kvx::stad_image_keep_limits({size_t{1} << 20, 1});
  for (const char* name : {"x", "y"}) write(name, name);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        const char* name = (i + t) % 2 == 0 ? "x" : "y";
        kvx::StadImage* image = acquire(name);
        char bytes[5] = {};
        if (image == nullptr || pread(kvx::stad_image_fd(image), bytes, 5, 0) != 5 ||
            std::string(bytes, 5) != std::string("head") + name) {
          ++wrong;
        }
        kvx::stad_image_release(image);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(kvx::stad_image_unused_count(), 1u);
}

}  // namespace images

}  // namespace

// Static data at the API level: the modes, the allocators, the access
// records, and the round trips through `.dat` files and shared memory.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycdata_mapping.h"
#include "global/syc/sycengine.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::ShmGuard;
using kvx::test::WorkDir;
using kvx::test::TestEngine;

// Loads a text file as one NUL-terminated block.
int load_text(SycProcess* engine, int segment, SycStad* stad, intptr_t) {
  const std::string text = kvx::test::read_file(stad->path);
  // One byte more than the text, for the NUL that lets loaded_text hand the block out as a C
  // string: the 16 characters of "lexicon contents" take 17 bytes.
  const int32_t offset = SycStaticDataMalloc(engine, segment, text.size() + 1);
  // Offset 0 is the allocator's failure value and never a block; returning 0 passes the failure on
  // with the record still untouched.
  if (offset == 0) return 0;
  std::memcpy(engine->stad_base[segment] + offset, text.c_str(), text.size() + 1);
  // The handle is an offset from the segment base, not a pointer, so it still holds when a saved
  // segment is later mapped or attached at another address.
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// Fails without touching the record, so the change to SYC_STAD_FAILED that a test sees afterwards
// is the work of SycLoadStad.
int refuse_load(SycProcess*, int, SycStad*, intptr_t) { return 0; }

int must_not_load(SycProcess*, int, SycStad*, intptr_t) {
  ADD_FAILURE() << "data already preloaded were loaded again";
  return 0;
}

// Valid for a record in state SYC_STAD_LOADED, whose handle is a block offset. For a descriptor
// record the handle is the open file's descriptor, and adding it to the base would be meaningless.
const char* loaded_text(SycProcess* engine, int segment, const SycStad* stad) {
  return reinterpret_cast<const char*>(engine->stad_base[segment] + stad->handle);
}

class StaticData : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVEX_DATA_ROOT", dir_.file("synth").c_str(), 1);
    kvx::test::write_file(dir_.file("lex.txt"), "lexicon contents");
    kvx::test::write_file(dir_.file("rules.txt"), "rule contents");
  }
  // The variable belongs to the whole process, so it is removed again before another test starts.
  void TearDown() override { unsetenv("KORVEX_DATA_ROOT"); }

  // Builds a `.dat` holding lex.txt loaded in segment 0, rules.txt loaded in
  // segment 1 and a record of never.txt that was never loaded.
  std::string build_dat(const char* name = "built.dat") {
    // The builder is local and gone when the path is returned, so the tests that count users of
    // the mapping start without it.
    TestEngine builder;
    EXPECT_EQ(SycStaticDataInit(builder.get(), nullptr, name, 65536, 8192), 1);
    load_into(builder.get(), SYC_STAD_EXEC, "lex.txt");
    load_into(builder.get(), SYC_STAD_INIT, "rules.txt");
    kvx::test::write_file(dir_.file("never.txt"), "x");
    // Asking for a record does not load it. The file must exist all the same, because
    // SYC_STAD_LOAD_FOUND yields null for a missing one, which is why it is written just before.
    EXPECT_NE(SycGetStad(builder.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, "never.txt", "", nullptr), nullptr);
    EXPECT_EQ(SycStaticDataSave(builder.get(), name), 1);
    EXPECT_TRUE(builder.said("Donnees statiques"));
    return dir_.file(name);
  }

  // Returns null when no record is found. A failed load is reported as a test failure, but the
  // record is still returned, so callers check for null and go on.
  static SycStad* load_into(SycProcess* engine, int segment, const char* name) {
    SycStad* stad = SycGetStad(engine, segment, SYC_STAD_LOAD_FOUND, name, "", nullptr);
    EXPECT_NE(stad, nullptr) << name;
    if (stad == nullptr) return nullptr;
    EXPECT_EQ(SycLoadStad(load_text, engine, segment, stad, 0), 1) << name;
    return stad;
  }

  // GoogleTest builds a new fixture for every test, so files written here do not carry over to the
  // next one.
  WorkDir dir_;
};

TEST_F(StaticData, WithoutStaticDataBlocksAreAddressedByOffsetsFromTheBase) {
  TestEngine e;
  // Neither a file to use nor one to build: blocks then come one by one and are still named by
  // offsets from stad_base, as in the other modes.
  ASSERT_EQ(SycStaticDataInit(e.get(), nullptr, nullptr, 0, 0), 1);
  ASSERT_NE(e->stad_base[0], nullptr);
  for (int segment : {SYC_STAD_EXEC, SYC_STAD_INIT}) {
    const int32_t offset = SycStaticDataMalloc(e.get(), segment, 100);
    ASSERT_GT(offset, 0);
    // Fills the whole block, then checks that SycStaticDataAddr and SycStaticDataOffset are
    // inverses of each other on it.
    std::memset(e.at<char>(segment, offset), 'x', 100);
    EXPECT_EQ(SycStaticDataAddr(e.get(), segment, offset), e->stad_base[segment] + offset);
    EXPECT_EQ(SycStaticDataOffset(e.get(), segment, e->stad_base[segment] + offset), offset);
  }
  const int32_t zeroed = SycStaticDataCalloc(e.get(), SYC_STAD_EXEC, 10, 8);
  for (int i = 0; i < 80; ++i) EXPECT_EQ(e.at<char>(SYC_STAD_EXEC, zeroed)[i], 0);
  const int32_t aligned = SycStaticDataMallocAligned(e.get(), SYC_STAD_EXEC, 8, 256);
  // The alignment is promised for the offset, not for the address it leads to.
  EXPECT_EQ(aligned % 256, 0);
}

TEST_F(StaticData, SegmentModeBumpsAlignsAndRefusesBeyondCapacity) {
  TestEngine e;
  // The last two arguments are the capacities in bytes: 256 for segment 0 and 64 for segment 1.
  ASSERT_EQ(SycStaticDataInit(e.get(), nullptr, "seg.dat", 256, 64), 1);
  // The first block starts at 4, which keeps offset 0 free to mean a refusal.
  EXPECT_EQ(SycStaticDataMalloc(e.get(), SYC_STAD_EXEC, 10), 4);
  // The previous block ends at 4 + 10 = 14, and the next one starts at the following multiple of
  // 4, 16.
  EXPECT_EQ(SycStaticDataMalloc(e.get(), SYC_STAD_EXEC, 1), 16);
  EXPECT_EQ(SycStaticDataMallocAligned(e.get(), SYC_STAD_EXEC, 8, 64), 64);
  // The aligned form asked for alignment - 1 more bytes: 20 + 8 + 63 -> 92.
  EXPECT_EQ(SycStaticDataMallocAligned(e.get(), SYC_STAD_EXEC, 4, 4), 92);
  // The block at 92 ends at 96, and 96 + 200 = 296 is the offset in the message, past the capacity
  // of 256.
  EXPECT_EQ(SycStaticDataMalloc(e.get(), SYC_STAD_EXEC, 200), 0);
  EXPECT_TRUE(e.said("SycStaticDataMalloc, fichier global/syc/sycdata"));
  EXPECT_TRUE(e.said("manque de place d'allocation en #0. offset=296. MaxOffset[duration]=256."));
  // Segment 1 holds 64 bytes, so 100 are refused; the message names it #1.
  EXPECT_EQ(SycStaticDataCalloc(e.get(), SYC_STAD_INIT, 100, 1), 0);
  EXPECT_TRUE(e.said("SycStaticDataCalloc, fichier global/syc/sycdata"));
  EXPECT_TRUE(e.said("manque de place d'allocation en #1\n"));
  // count * size overflowing is refused, never wrapped.
  EXPECT_EQ(SycStaticDataCalloc(e.get(), SYC_STAD_EXEC, SIZE_MAX / 2, 4), 0);
}

TEST_F(StaticData, The32769thBlockIsRefused) {
  // The limit on the number of blocks has to hold both without static data and while building a
  // file.
  for (const char* build : {static_cast<const char*>(nullptr), "blocks.dat"}) {
    TestEngine e;
    ASSERT_EQ(SycStaticDataInit(e.get(), nullptr, build, 1 << 20, 0), 1);
    // These go to segment 1, whose size was passed as 0, and 32768 blocks of 4 bytes, 131072 bytes
    // in all, still fit. The refusal that follows is therefore by count, not by lack of room.
    for (int i = 0; i < SYC_DATA_NB; ++i) ASSERT_NE(SycStaticDataMalloc(e.get(), SYC_STAD_INIT, 4), 0) << i;
    EXPECT_EQ(SycStaticDataMalloc(e.get(), SYC_STAD_INIT, 4), 0);
    EXPECT_TRUE(e.said("SYC_DATA_NB insuffisant (32768)"));
    EXPECT_EQ(SycStaticDataCalloc(e.get(), SYC_STAD_INIT, 1, 4), 0);
    EXPECT_TRUE(e.said("SycStaticDataCalloc, fichier global/syc/sycdata, ligne"));
  }
}

TEST_F(StaticData, AllocationBeforeTheModesAreSetIsRefused) {
  TestEngine e;
  // SycStaticDataInit has not been called, so no mode is set; the allocator must answer 0 with a
  // message instead of using a base that does not exist.
  EXPECT_EQ(SycStaticDataMalloc(e.get(), SYC_STAD_EXEC, 4), 0);
  EXPECT_TRUE(e.said("Tentative de SycStaticDataMalloc sur base de donnees pre-chargee\n"));
}

TEST_F(StaticData, SavedFileHasHeaderSegmentsAndSignature) {
  const std::string path = build_dat();
  const std::string bytes = kvx::test::read_file(path);
  // The smallest sensible file is a 16-byte header and a 33-byte signature. The header starts with
  // the two segment sizes, little-endian, at bytes 0 and 4; the segments follow it and the
  // signature closes the file.
  ASSERT_GT(bytes.size(), 16u + 33u);
  EXPECT_EQ(bytes.substr(bytes.size() - 33), SYC_STAD_SIGNATURE);
  const auto* h = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint32_t size0 = kvx::get_le32(h);
  const uint32_t size1 = kvx::get_le32(h + 4);
  EXPECT_EQ(h[8], 16);
  EXPECT_EQ(16u + size0 + size1 + 33u, bytes.size());
  // With a 16-byte header and a size that is a multiple of 16, segment 1 also starts at a multiple
  // of 16 in the file.
  EXPECT_EQ(size0 % 16, 0u);
}

TEST_F(StaticData, MappedFileIsSharedByEnginesAndUsedInPlace) {
  const std::string path = build_dat();
  {
    // The inner block destroys both engines before the last check, which expects the count of
    // users to be back at 0.
    TestEngine a("a");
    TestEngine b("b");
    ASSERT_EQ(SycStaticDataInit(a.get(), "built.dat", nullptr, 0, 0), 1);
    EXPECT_TRUE(a.said("loading static data from\t" + path));
    EXPECT_EQ(kvx::stad_mapping_users(path.c_str()), 1);
    // The first engine gave a bare name and this one the full path; both resolve to one mapping,
    // so the count rises to 2 and the bases are equal.
    ASSERT_EQ(SycStaticDataInit(b.get(), path.c_str(), nullptr, 0, 0), 1);
    EXPECT_EQ(kvx::stad_mapping_users(path.c_str()), 2);
    EXPECT_EQ(a->stad_base[0], b->stad_base[0]);
    EXPECT_STREQ(SycStaticDataFilePath(a.get()), path.c_str());

    // The preloaded record is found by the end of its path and not reloaded.
    SycStad* lex = SycGetStad(a.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, "./lex.txt", "", nullptr);
    ASSERT_NE(lex, nullptr);
    EXPECT_EQ(lex->state, SYC_STAD_LOADED);
    EXPECT_EQ(SycLoadStad(must_not_load, a.get(), SYC_STAD_EXEC, lex, 0), 1);
    EXPECT_STREQ(loaded_text(a.get(), SYC_STAD_EXEC, lex), "lexicon contents");
    SycStad* rules = SycGetStad(b.get(), SYC_STAD_INIT, SYC_STAD_LOAD_FOUND, "rules.txt", "", nullptr);
    ASSERT_NE(rules, nullptr);
    EXPECT_STREQ(loaded_text(b.get(), SYC_STAD_INIT, rules), "rule contents");

    // Releasing the execution data drops this engine's share of the mapping while the engine
    // itself lives on: 2 users become 1.
    SycStaticDataReleaseExec(a.get());
    EXPECT_EQ(kvx::stad_mapping_users(path.c_str()), 1);
    // The other engine still reads the mapping.
    EXPECT_STREQ(loaded_text(b.get(), SYC_STAD_INIT, rules), "rule contents");
  }
  EXPECT_EQ(kvx::stad_mapping_users(path.c_str()), 0);
}

TEST_F(StaticData, TwoNamesOfOneFileShareTheMapping) {
  const std::string path = build_dat();
  // The mapping is looked up by the file behind the name, so an engine that opens the alias is
  // counted under the original path too.
  std::filesystem::create_symlink(path, dir_.file("alias.dat"));
  TestEngine a("a");
  TestEngine b("b");
  ASSERT_EQ(SycStaticDataInit(a.get(), "built.dat", nullptr, 0, 0), 1);
  ASSERT_EQ(SycStaticDataInit(b.get(), "alias.dat", nullptr, 0, 0), 1);
  EXPECT_EQ(kvx::stad_mapping_users(path.c_str()), 2);
  EXPECT_EQ(a->stad_base[0], b->stad_base[0]);
}

TEST_F(StaticData, PreloadedRecordNotLoadedIsCopiedBeforeItChanges) {
  build_dat();
  TestEngine e;
  ASSERT_EQ(SycStaticDataInit(e.get(), "built.dat", nullptr, 0, 0), 1);
  // Kept to tell the two records apart: the list head is an offset, and it moves when a copy is
  // put in front of the preloaded list.
  const int32_t preloaded_head = e->stad->seg[0].head;
  SycStad* never = SycGetStad(e.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, "never.txt", "", nullptr);
  ASSERT_NE(never, nullptr);
  EXPECT_EQ(never->state, SYC_STAD_NOT_LOADED);
  EXPECT_NE(e->stad->seg[0].head, preloaded_head);  // the copy heads the list
  EXPECT_EQ(never->next, preloaded_head);
  // The state, handle and user count change in the copy. The preloaded record lies in a mapping
  // that other engines may share, so it must stay as it was saved.
  ASSERT_EQ(SycLoadStad(load_text, e.get(), SYC_STAD_EXEC, never, 0), 1);
  EXPECT_STREQ(loaded_text(e.get(), SYC_STAD_EXEC, never), "x");
  // The next request finds the copy.
  EXPECT_EQ(SycGetStad(e.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, "never.txt", "", nullptr), never);
  // Unloading leaves the copy in place with its state reset, so the pointer can still be read
  // afterwards.
  SycUnloadStad(e.get(), 1, nullptr, SYC_STAD_EXEC, never);
  EXPECT_EQ(never->state, SYC_STAD_NOT_LOADED);
  EXPECT_TRUE(e.said("\tDechargement de\t\t"));
  // A file the preloaded data do not hold becomes a new heap record.
  kvx::test::write_file(dir_.file("new.txt"), "fresh");
  SycStad* fresh = load_into(e.get(), SYC_STAD_INIT, "new.txt");
  ASSERT_NE(fresh, nullptr);
  EXPECT_STREQ(loaded_text(e.get(), SYC_STAD_INIT, fresh), "fresh");
}

TEST_F(StaticData, HeapBlocksOfAPreloadedEngineAreFreedOneByOne) {
  build_dat();
  TestEngine e;
  ASSERT_EQ(SycStaticDataInit(e.get(), "built.dat", nullptr, 0, 0), 1);
  const int32_t offset = SycStaticDataMalloc(e.get(), SYC_STAD_EXEC, 64);
  ASSERT_GT(offset, 0);
  // Heap blocks get offsets at or beyond the preloaded size, so an offset alone tells whether a
  // block may be freed: 4 lies below it and is left alone further down.
  EXPECT_GE(offset, static_cast<int32_t>(e->stad->seg[0].preloaded_size));
  // One allocation gives a count of 1: blocks inside the preloaded data are not counted here.
  EXPECT_EQ(e->stad->seg[0].block_count, 1);
  SycStaticDataFree(e.get(), SYC_STAD_EXEC, offset);
  EXPECT_EQ(e->stad->seg[0].block_count, 0);
  SycStaticDataFree(e.get(), SYC_STAD_EXEC, offset);  // a second free is ignored
  SycStaticDataFree(e.get(), SYC_STAD_EXEC, 4);       // preloaded data are never freed
}

struct BadFile {
  const char* what;
  // IsRefusedWithAMessage cuts this many bytes off the end of a good file. 0 replaces the content
  // by text, and SIZE_MAX keeps the length but alters one signature byte.
  size_t keep;           // bytes kept of a good file (0: replaced by text)
  const char* message;
};

class BadDatFile : public StaticData, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadDatFile, IsRefusedWithAMessage) {
  const std::string path = build_dat("good.dat");
  std::string bytes = kvx::test::read_file(path);
  if (GetParam().keep == 0) {
    // Longer than the 16-byte header, so the refusal does not come merely from a file too short to
    // hold one.
    bytes = "This is a text file, not static data. It is long enough to hold a header.";
  } else {
    // Cutting 10 bytes stays within the 33-byte signature; cutting 40 removes it whole and 7 bytes
    // of the segments before it.
    bytes.resize(GetParam().keep == SIZE_MAX ? bytes.size() : bytes.size() - GetParam().keep);
    // Five bytes from the end lies inside the signature. The length still agrees with the header,
    // so the comparison of the signature is what fails, and its message differs from the one for
    // short files.
    if (GetParam().keep == SIZE_MAX) bytes[bytes.size() - 5] ^= 0x20;  // damaged signature
  }
  kvx::test::write_file(dir_.file("bad.dat"), bytes);
  // Null maps the file and "shm" reads it into shared memory; the two ways of loading must refuse
  // the same files with the same message.
  for (const char* build : {static_cast<const char*>(nullptr), "shm"}) {
    TestEngine e;
    ShmGuard guard;
    EXPECT_EQ(SycStaticDataInit(e.get(), "bad.dat", build, 0, 0), 0) << GetParam().what;
    EXPECT_TRUE(e.said(GetParam().message)) << GetParam().what << ": " << e.messages();
    // A refused file leaves nothing half set up: no static data in the engine and no user counted
    // on the mapping.
    EXPECT_EQ(e->stad, nullptr);
    EXPECT_EQ(kvx::stad_mapping_users(dir_.file("bad.dat").c_str()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadDatFile,
    ::testing::Values(BadFile{"truncated signature", 10, "Placements illisible dans le fichier de donnees statiques"},
                      BadFile{"truncated segment", 40, "Placements illisible dans le fichier de donnees statiques"},
                      BadFile{"foreign", 0, "Placements illisible dans le fichier de donnees statiques"},
                      BadFile{"damaged signature", SIZE_MAX,
                              "bdd alteree, ou cryptee ou non genere par cette version !"}));

TEST_F(StaticData, CorruptRecordChainIsRefused) {
  const std::string path = build_dat();
  std::string bytes = kvx::test::read_file(path);
  // Byte 16 of the file is the first byte of segment 0, right after the header. Sizes and
  // signature stay intact, so the refusal has to come from checking the records.
  bytes[16] = '\xF0';  // first record of segment 0 far past its end
  bytes[17] = '\xFF';
  kvx::test::write_file(path, bytes);
  TestEngine e;
  EXPECT_EQ(SycStaticDataInit(e.get(), "built.dat", nullptr, 0, 0), 0);
  EXPECT_TRUE(e.said("bdd alteree"));
}

TEST_F(StaticData, MissingFileIsRefused) {
  TestEngine e("engine");
  // With an empty name the file name is made from the engine's own, here "engine" plus ".dat".
  EXPECT_EQ(SycStaticDataInit(e.get(), "", nullptr, 0, 0), 0);
  EXPECT_TRUE(e.said("Impossible to find static data file  engine.dat\n"));
}

TEST_F(StaticData, UsingAndBuildingTheSameFileIsRefused) {
  TestEngine e;
  EXPECT_EQ(SycStaticDataInit(e.get(), "x.dat", "x.dat", 0, 0), 0);
  EXPECT_TRUE(e.said("Saving already saved memory data base doesn't make great sense!\n"));
}

TEST_F(StaticData, SaveWithoutBuildingIsAnInternalError) {
  TestEngine e;
  // Static data are set up but no file to build was named, so there is nothing prepared for
  // SycStaticDataSave to write.
  ASSERT_EQ(SycStaticDataInit(e.get(), nullptr, nullptr, 0, 0), 1);
  EXPECT_EQ(SycStaticDataSave(e.get(), "x.dat"), 0);
  EXPECT_TRUE(e.said("Erreur interne, sauvegarde de base de donneesdemandee, mais non preparee"));
}

TEST_F(StaticData, SharedMemoryBuiltAndAttachedAgainGivesTheSameBytes) {
  // Declared before the engines and so destroyed after them. System V segments outlive the process
  // that made them, so the guard is given the ids as soon as they are known.
  ShmGuard guard;
  std::vector<uint8_t> built[2];
  int ids[2];
  {
    TestEngine builder;
    ASSERT_EQ(SycStaticDataInit(builder.get(), nullptr, "shm", 65536, 8192), 1);
    for (int i = 0; i < 2; ++i) {
      ids[i] = builder->stad->seg[i].shmid;
      guard.add(ids[i]);
    }
    load_into(builder.get(), SYC_STAD_EXEC, "lex.txt");
    load_into(builder.get(), SYC_STAD_INIT, "rules.txt");
    // Saving publishes the segments. Without it they would be removed when the builder is
    // released, and the second engine could not attach them by id.
    ASSERT_EQ(SycStaticDataSave(builder.get(), nullptr), 1);
    EXPECT_TRUE(builder.said("shmid : \"-d shm " + std::to_string(ids[0]) + " " + std::to_string(ids[1]) + "\""));
    for (int i = 0; i < 2; ++i) {
      const SycStadSegment& s = builder->stad->seg[i];
      // Copied while the builder is still attached; once its block ends, s.base can no longer be
      // read.
      built[i].assign(s.base, s.base + s.used);
    }
  }
  TestEngine user;
  // To attach existing shared memory, the last two arguments carry the segment ids, where a build
  // takes sizes.
  ASSERT_EQ(SycStaticDataInit(user.get(), "shm", nullptr, ids[0], ids[1]), 1);
  EXPECT_TRUE(SycStaticDataPreloaded(user.get()));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(std::memcmp(user->stad_base[i], built[i].data(), built[i].size()), 0);
  SycStad* lex = SycGetStad(user.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, "lex.txt", "", nullptr);
  ASSERT_NE(lex, nullptr);
  EXPECT_EQ(SycLoadStad(must_not_load, user.get(), SYC_STAD_EXEC, lex, 0), 1);
  EXPECT_STREQ(loaded_text(user.get(), SYC_STAD_EXEC, lex), "lexicon contents");
  // New allocations beside attached segments stay within 32-bit offsets.
  const int32_t offset = SycStaticDataMalloc(user.get(), SYC_STAD_INIT, 32);
  EXPECT_GT(offset, 0);
  std::memset(user.at<char>(SYC_STAD_INIT, offset), 1, 32);
}

TEST_F(StaticData, FileReadIntoSharedMemoryKeepsItsBytes) {
  const std::string path = build_dat();
  const std::string file = kvx::test::read_file(path);
  ShmGuard guard;
  int ids[2];
  {
    TestEngine loader;
    ASSERT_EQ(SycStaticDataInit(loader.get(), "built.dat", "shm", 0, 0), 1);
    for (int i = 0; i < 2; ++i) {
      ids[i] = loader->stad->seg[i].shmid;
      guard.add(ids[i]);
    }
    // The loader has to publish the segments before it goes, or the ids would name nothing for the
    // next engine.
    ASSERT_EQ(SycStaticDataSave(loader.get(), nullptr), 1);
  }
  TestEngine user;
  ASSERT_EQ(SycStaticDataInit(user.get(), "shm", nullptr, ids[0], ids[1]), 1);
  const size_t size0 = user->stad->seg[0].preloaded_size;
  const size_t size1 = user->stad->seg[1].preloaded_size;
  EXPECT_EQ(std::memcmp(user->stad_base[0], file.data() + 16, size0), 0);
  // In the file, segment 1 starts after the 16-byte header and the size0 bytes of segment 0.
  EXPECT_EQ(std::memcmp(user->stad_base[1], file.data() + 16 + size0, size1), 0);
}

TEST_F(StaticData, UnpublishedSharedMemoryIsRemovedAtRelease) {
  int id = -1;
  {
    TestEngine builder;
    ASSERT_EQ(SycStaticDataInit(builder.get(), nullptr, "shm", 4096, 4096), 1);
    id = builder->stad->seg[0].shmid;
  }
  struct shmid_ds ds;
  // IPC_STAT on an id that was removed fails with -1; a result of 0 would mean the segment had
  // been left behind.
  EXPECT_NE(shmctl(id, IPC_STAT, &ds), 0);
}

TEST_F(StaticData, AttachingUnknownSharedMemoryFails) {
  TestEngine e;
  EXPECT_EQ(SycStaticDataInit(e.get(), "shm", nullptr, 2147480000, 2147480001), 0);
  EXPECT_TRUE(e.said("Impossible d'acceder aux segment de memoire partagee 2147480000"));
}

TEST_F(StaticData, RecordMatchesPathSuffixOnlyAtAComponentBoundary) {
  TestEngine e;
  ASSERT_EQ(SycStaticDataInit(e.get(), nullptr, nullptr, 0, 0), 1);
  SycStad* xa = SycGetStad(e.get(), SYC_STAD_INIT, SYC_STAD_LOAD_NAMED, "/data/xa.lex", nullptr);
  // "a.lex" is the tail of "/data/xa.lex" as text, but the character before it is x and not a
  // slash, so it gets a record of its own. "xa.lex" follows a slash and finds the first record.
  SycStad* a = SycGetStad(e.get(), SYC_STAD_INIT, SYC_STAD_LOAD_NAMED, "a.lex", nullptr);
  ASSERT_NE(xa, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(xa, a);
  EXPECT_EQ(SycGetStad(e.get(), SYC_STAD_INIT, SYC_STAD_LOAD_NAMED, "xa.lex", nullptr), xa);
  EXPECT_EQ(SycGetStad(e.get(), SYC_STAD_INIT, SYC_STAD_LOAD_NAMED, "a.lex", nullptr), a);
  // Another access mode is another record.
  EXPECT_NE(SycGetStad(e.get(), SYC_STAD_INIT, SYC_STAD_OPEN_FD, "lex.txt", "", nullptr), nullptr);
  EXPECT_EQ(SycGetStad(e.get(), SYC_STAD_INIT, SYC_STAD_LOAD_FOUND, "missing.txt", "", nullptr), nullptr);
}

TEST_F(StaticData, OverLongPathIsRefused) {
  TestEngine e;
  ASSERT_EQ(SycStaticDataInit(e.get(), nullptr, nullptr, 0, 0), 1);
  // 258 characters do not fit in a record, so the request is refused with the full name in the
  // message rather than cut short.
  const std::string name(258, 'n');
  EXPECT_EQ(SycGetStad(e.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, name.c_str(), nullptr), nullptr);
  EXPECT_TRUE(e.said("nom de fichier trop long pour stockage en acces:\n(" + name + ")\n"));
}

TEST_F(StaticData, FailedLoadIsDeniedForGood) {
  TestEngine e;
  ASSERT_EQ(SycStaticDataInit(e.get(), nullptr, nullptr, 0, 0), 1);
  SycStad* stad = SycGetStad(e.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, "lex.txt", "", nullptr);
  ASSERT_NE(stad, nullptr);
  EXPECT_EQ(SycLoadStad(refuse_load, e.get(), SYC_STAD_EXEC, stad, 0), 0);
  EXPECT_TRUE(e.said("Echec du chargement de " + dir_.file("lex.txt")));
  EXPECT_EQ(stad->state, SYC_STAD_FAILED);
  // load_text would succeed here, but the failed state is final: the loader is not tried again and
  // the message changes from a failed load to a denied one.
  EXPECT_EQ(SycLoadStad(load_text, e.get(), SYC_STAD_EXEC, stad, 0), 0);
  EXPECT_TRUE(e.said("Acces denie pour le chargement de " + dir_.file("lex.txt")));
  EXPECT_EQ(SycLoadStad(load_text, e.get(), SYC_STAD_EXEC, nullptr, 0), 0);
}

TEST_F(StaticData, UsersCountLoadsAndTheLastReleaseUnloads) {
  TestEngine e;
  ASSERT_EQ(SycStaticDataInit(e.get(), nullptr, nullptr, 0, 0), 1);
  SycStad* stad = load_into(e.get(), SYC_STAD_EXEC, "lex.txt");
  ASSERT_NE(stad, nullptr);
  // The data are already there, so this load only adds a user: 1 becomes 2, and two releases are
  // needed before the block is freed.
  EXPECT_EQ(SycLoadStad(must_not_load, e.get(), SYC_STAD_EXEC, stad, 0), 1);
  EXPECT_EQ(stad->users, 2);
  SycUnloadStad(e.get(), 1, nullptr, SYC_STAD_EXEC, stad);
  EXPECT_EQ(stad->state, SYC_STAD_LOADED);
  // Counted just before the last release, so that the difference of 1 is the data block alone; the
  // record stays and is still read after it.
  const int blocks = e->stad->seg[0].block_count;
  SycUnloadStad(e.get(), 1, nullptr, SYC_STAD_EXEC, stad);
  EXPECT_EQ(stad->state, SYC_STAD_NOT_LOADED);
  EXPECT_EQ(stad->handle, 0);
  EXPECT_EQ(e->stad->seg[0].block_count, blocks - 1);  // the data block went
}

TEST_F(StaticData, AReleaseWhileHeldKeepsLoadedDataForTheNextUserButClosesFiles) {
  TestEngine e;
  ASSERT_EQ(SycStaticDataInit(e.get(), nullptr, nullptr, 0, 0), 1);
  SycStad* stad = load_into(e.get(), SYC_STAD_EXEC, "lex.txt");
  ASSERT_NE(stad, nullptr);
  SycStad* text = SycGetStad(e.get(), SYC_STAD_EXEC, SYC_STAD_OPEN_TEXT, "rules.txt", "", nullptr);
  // No loader is passed, because for this access mode SycLoadStad opens the file itself.
  ASSERT_EQ(SycLoadStad(nullptr, e.get(), SYC_STAD_EXEC, text, 0), 1);
  const int blocks = e->stad->seg[0].block_count;

  // Releases between the two hold calls bring the user count down to 0 without unloading the data,
  // so stad ends up loaded with no user.
  SycStaticDataHoldLoaded(e.get(), true);
  SycUnloadStad(e.get(), 1, nullptr, SYC_STAD_EXEC, stad);
  SycUnloadStad(e.get(), 1, nullptr, SYC_STAD_EXEC, text);
  SycStaticDataHoldLoaded(e.get(), false);
  EXPECT_EQ(stad->state, SYC_STAD_LOADED);
  EXPECT_EQ(stad->users, 0);
  EXPECT_EQ(e->stad->seg[0].block_count, blocks);
  // A stream is closed all the same: the next reader starts at the top.
  EXPECT_EQ(text->state, SYC_STAD_NOT_LOADED);
  EXPECT_EQ(SycStadStream(e.get(), text), nullptr);

  // The next user reads the data already there.
  EXPECT_EQ(SycLoadStad(must_not_load, e.get(), SYC_STAD_EXEC, stad, 0), 1);
  EXPECT_EQ(stad->users, 1);
  EXPECT_STREQ(loaded_text(e.get(), SYC_STAD_EXEC, stad), "lexicon contents");
  // Once the hold is over, the last release unloads as before.
  SycUnloadStad(e.get(), 1, nullptr, SYC_STAD_EXEC, stad);
  // The same last release as under the hold, now with the hold over, does free the block.
  EXPECT_EQ(stad->state, SYC_STAD_NOT_LOADED);
  EXPECT_EQ(e->stad->seg[0].block_count, blocks - 1);
}

TEST_F(StaticData, TextAndDescriptorAccessOpenAndCloseTheFile) {
  TestEngine e;
  ASSERT_EQ(SycStaticDataInit(e.get(), nullptr, nullptr, 0, 0), 1);
  SycStad* text = SycGetStad(e.get(), SYC_STAD_EXEC, SYC_STAD_OPEN_TEXT, "lex.txt", "", nullptr);
  ASSERT_EQ(SycLoadStad(nullptr, e.get(), SYC_STAD_EXEC, text, 0), 1);
  EXPECT_EQ(text->state, SYC_STAD_TEXT_OPEN);
  FILE* stream = SycStadStream(e.get(), text);
  ASSERT_NE(stream, nullptr);
  char line[64] = "";
  ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
  EXPECT_STREQ(line, "lexicon contents");
  EXPECT_TRUE(e.said("\tOuverture(f) de\t\t"));
  SycUnloadStad(e.get(), 1, nullptr, SYC_STAD_EXEC, text);
  EXPECT_EQ(text->state, SYC_STAD_NOT_LOADED);
  EXPECT_EQ(SycStadStream(e.get(), text), nullptr);
  EXPECT_TRUE(e.said("\tFermeture de\t\t"));

  SycStad* fd = SycGetStad(e.get(), SYC_STAD_EXEC, SYC_STAD_OPEN_FD, "rules.txt", "", nullptr);
  ASSERT_EQ(SycLoadStad(nullptr, e.get(), SYC_STAD_EXEC, fd, 0), 1);
  EXPECT_EQ(fd->state, SYC_STAD_FD_OPEN);
  // Five zeroed bytes for a read of 4, so the buffer stays NUL-terminated. For this access mode
  // the handle is the file descriptor.
  char buffer[5] = "";
  EXPECT_EQ(read(fd->handle, buffer, 4), 4);
  // Released with the segment, whatever its user count.
  EXPECT_EQ(SycLoadStad(nullptr, e.get(), SYC_STAD_EXEC, fd, 0), 1);
  // Copied first, because the record is not to be read once its segment has been released; F_GETFD
  // then returns -1 for a closed descriptor.
  const int handle = fd->handle;
  SycStaticDataReleaseExec(e.get());
  EXPECT_EQ(fcntl(handle, F_GETFD), -1);
}

TEST_F(StaticData, BuiltFileReleasesRecordsClosedAtSave) {
  TestEngine e;
  ASSERT_EQ(SycStaticDataInit(e.get(), nullptr, "open.dat", 4096, 4096), 1);
  SycStad* text = SycGetStad(e.get(), SYC_STAD_EXEC, SYC_STAD_OPEN_TEXT, "lex.txt", "", nullptr);
  ASSERT_EQ(SycLoadStad(nullptr, e.get(), SYC_STAD_EXEC, text, 0), 1);
  // An open stream means nothing outside this process, so saving closes it and resets the record
  // first.
  ASSERT_EQ(SycStaticDataSave(e.get(), "open.dat"), 1);
  EXPECT_TRUE(e.said("Fermeture du fichier " + dir_.file("lex.txt")));
  EXPECT_EQ(text->state, SYC_STAD_NOT_LOADED);
  EXPECT_TRUE(e.said("Sauvegarde des donnees statiques dans\topen.dat"));
  // Segment 0 is written at 16, directly after the header.
  EXPECT_TRUE(e.said("\tecriture des statiques d'execution     :\toffset=     16, size="));
}

}  // namespace

// The four lexicon files: what the loaders refuse, the check of their
// structure, and hand-made files that show why the builder lays blocks out
// as it does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>

#include "global/syc/sycdata_images.h"
#include "tests/thamwick3/common/lexicon_fixture.h"

namespace {

using lextest::LoadedLexicon;
using lextest::TestLexicon;

class LexiconFiles : public TestLexicon {
 protected:
  // A copy of the built files in a folder of its own, one file replaced.
  std::string with_file(const char* name, const std::string& content) {
    std::string error;
    EXPECT_TRUE(lexbuild::write_files(built().files, folder.path().string(), &error)) << error;
    folder.write(name, content);
    return folder.path().string();
  }
  std::string written(const lexbuild::LexiconFiles& files) {
    std::string error;
    EXPECT_TRUE(lexbuild::write_files(files, folder.path().string(), &error)) << error;
    return folder.path().string();
  }
  kvx::test::TempDir folder;
};

TEST_F(LexiconFiles, TheBuiltFilesLoadAndAgree) {
  LoadedLexicon lexicon(dir());
  ASSERT_TRUE(lexicon.loaded()) << lexicon.messages();
  EXPECT_TRUE(lexicon_check(lexicon.engine(), lexicon.data()));
}

// Engines of one process map one copy of every file's table; a file changed
// on disk is read anew, and the engines on the old copy keep it.
TEST_F(LexiconFiles, EnginesOfTheProcessShareTheTables) {
  const std::string path = written(built().files);
  const std::string word = built().kept.front().word;
  LoadedLexicon first(path);
  LoadedLexicon second(path);
  ASSERT_TRUE(first.loaded()) << first.messages();
  ASSERT_TRUE(second.loaded()) << second.messages();
  for (const char* name : {lexbuild::kRangeFile, lexbuild::kTotalFile, lexbuild::kBlocksFile, lexbuild::kOffsetsFile}) {
    EXPECT_EQ(kvx::stad_image_users((path + "/" + name).c_str()), 2) << name;
  }
  const std::string value = first.search(word);
  ASSERT_NE(value, "") << word;
  EXPECT_EQ(second.search(word), value);

  const std::string total = path + "/" + lexbuild::kTotalFile;
  std::filesystem::last_write_time(total, std::filesystem::last_write_time(total) + std::chrono::seconds(5));
  LoadedLexicon third(path);
  ASSERT_TRUE(third.loaded()) << third.messages();
  EXPECT_EQ(kvx::stad_image_users(total.c_str()), 1);
  EXPECT_EQ(third.search(word), value);
  EXPECT_EQ(first.search(word), value);
}

TEST_F(LexiconFiles, LoadersRefuseBadContent) {
  std::string model;
  for (int i = 0; i < 258; ++i) model += std::to_string(i) + "\n";
  const std::pair<const char*, std::string> cases[] = {
      {lexbuild::kTotalFile, "0 1 2\n"},                                     // too few counts
      {lexbuild::kTotalFile, model.substr(0, model.size() - 4) + "16384\n"}, // scale too large
      {lexbuild::kTotalFile, "5 " + model.substr(2)},                        // counts decrease
      {lexbuild::kTotalFile, model.substr(0, model.size() - 4) + "0\n"},     // scale 0
      {lexbuild::kBlocksFile, "3\n1 2\n"},                                  // fewer than n + 1 counts
      {lexbuild::kBlocksFile, "-1\n"},
      {lexbuild::kBlocksFile, "2\n1 -4 1\n"},
      {lexbuild::kBlocksFile, "300\n"},
      {lexbuild::kOffsetsFile, "0 12 x\n"},
      {lexbuild::kOffsetsFile, "0 -12\n"},
  };
  for (const auto& [name, content] : cases) {
    LoadedLexicon lexicon(with_file(name, content));
    EXPECT_FALSE(lexicon.loaded()) << name << ": " << content.substr(0, 20);
    EXPECT_NE(lexicon.messages().find("is not a valid lexicon file"), std::string::npos);
  }
}

TEST_F(LexiconFiles, AMissingFileIsReported) {
  const std::string path = with_file(lexbuild::kRangeFile, "");
  std::remove((path + "/" + lexbuild::kRangeFile).c_str());
  LoadedLexicon lexicon(path);
  EXPECT_FALSE(lexicon.loaded());
  EXPECT_NE(lexicon.messages().find("EXCEPT: Error opening file"), std::string::npos);
}

TEST_F(LexiconFiles, TheCheckRefusesFilesThatDisagree) {
  struct Case {
    const char* what;
    void (*damage)(lexbuild::LexiconFiles*);
  };
  const Case cases[] = {
      {"entries cut short", [](lexbuild::LexiconFiles* f) { f->range.resize(f->range.size() - 3); }},
      {"an offset past the file", [](lexbuild::LexiconFiles* f) { f->offsets.back() = 1 << 20; }},
      {"an entry length of 0", [](lexbuild::LexiconFiles* f) { f->range[0] = 0; }},
      {"more blocks than offsets", [](lexbuild::LexiconFiles* f) { f->blocks.back() += 5; }},
      {"a block inside an entry", [](lexbuild::LexiconFiles* f) { f->offsets[1] += 1; }},
  };
  for (const Case& c : cases) {
    lexbuild::LexiconFiles files = built().files;
    c.damage(&files);
    LoadedLexicon lexicon(written(files));
    ASSERT_TRUE(lexicon.loaded()) << c.what;
    EXPECT_FALSE(lexicon_check(lexicon.engine(), lexicon.data())) << c.what;
    // Lookups on such files stay inside them all the same.
    PronEntry entry{};
    for (const lexbuild::SourceEntry& word : built().kept) lexicon.lookup(word.key, &entry);
  }
}

// A run of keys with one first byte that starts inside a block with a
// smaller first byte and goes on in the next block: the block step takes
// the next block and the scan never sees the run's first word. The builder
// starts blocks only where the first key byte changes, so no run crosses.
TEST_F(LexiconFiles, ARunCrossingABlockBoundaryLosesAWord) {
  // Enough words to give every key length many first bytes.
  kvx::test::TempDir sources;
  std::string text;
  for (int i = 0; i < 400; ++i) text += "w" + std::to_string(i * 7919 % 100000) + "x\t/NN w *\n";
  kvx::test::TempDir built_folder;
  const lextest::Built many = lextest::build_into(sources.write("many.txt", text), built_folder.path().string());
  const lexbuild::LexiconFiles& files = many.files;
  auto dir = [&built_folder] { return built_folder.path().string(); };
  std::map<std::vector<uint8_t>, std::string> word_of_key;
  for (const lexbuild::SourceEntry& word : many.kept) {
    uint8_t key[ARITH_KEY_AREA];
    ArithCoder coder{};
    const int k = arith_encode_key(&coder, &files.model, word.key.c_str(), key, nullptr);
    word_of_key[std::vector<uint8_t>(key, key + k)] = word.key;
  }
  uint32_t block = 0;
  for (size_t k = 0; k < files.blocks.size(); ++k) {
    for (int32_t b = 0; b < files.blocks[k]; ++b, ++block) {
      if (b == 0) continue;  // a block after another of its group
      const auto at = static_cast<uint32_t>(files.offsets[block]);
      const uint32_t next = at + files.range[at];
      const uint32_t block_end =
          block + 1 < files.offsets.size() ? static_cast<uint32_t>(files.offsets[block + 1]) : files.range.size();
      if (next >= block_end) continue;  // a run of one entry
      ASSERT_EQ(files.range[next + 1], files.range[at + 1]) << "a block holds two first key bytes";
      const std::string lost = word_of_key[std::vector<uint8_t>(&files.range[at + 1], &files.range[at + 1 + k])];
      // Move the block's start to the run's second entry: the first one now
      // ends the block before, which starts with a smaller byte.
      lexbuild::LexiconFiles moved = files;
      moved.offsets[block] = static_cast<int32_t>(next);
      LoadedLexicon lexicon(dir());
      LoadedLexicon hand_made(written(moved));
      ASSERT_TRUE(hand_made.loaded());
      EXPECT_TRUE(lexicon_check(hand_made.engine(), hand_made.data()));
      EXPECT_NE(lexicon.search(lost), "") << lost;
      EXPECT_EQ(hand_made.search(lost), "") << lost << " is found although its run crosses a block boundary";
      return;
    }
  }
  FAIL() << "the test lexicon has no run of equal first key bytes after a group's first block";
}

TEST_F(LexiconFiles, AValueThatNeverEndsOrRunsOutIsNotFound) {
  // Zero bytes decode into byte 0 again and again, never the end symbol:
  // the decoder runs past the value or fills its output.
  lexbuild::LexiconFiles files = built().files;
  const int k = [&] {
    for (int i = 0; i < static_cast<int>(files.blocks.size()); ++i)
      if (files.blocks[i] > 0) return i;
    return -1;
  }();
  ASSERT_GT(k, 0);
  const uint8_t length = files.range[0];
  for (uint32_t i = 1 + static_cast<uint32_t>(k); i < length; ++i) files.range[i] = 0;
  LoadedLexicon lexicon(written(files));
  ASSERT_TRUE(lexicon.loaded());
  int refused = 0;
  for (const lexbuild::SourceEntry& word : built().kept) {
    if (lexicon.search(word.key).empty()) ++refused;
  }
  EXPECT_EQ(refused, 1);
  const std::string log = lexicon.messages();
  EXPECT_TRUE(log.find("has no end") != std::string::npos || log.find("Fatal error in InputBit!") != std::string::npos)
      << log;
}

}  // namespace

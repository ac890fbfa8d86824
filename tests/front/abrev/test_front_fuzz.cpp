// The loaders of abbreviation tables and user dictionaries on hostile
// input: the seed corpora of their fuzz targets, a fixed-seed set of
// hostile files, and preloaded tables whose offsets lead outside their data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/byteio.h"
#include "front/abrev/abrev_table.h"
#include "front/except/exc_dict.h"
#include "tests/front/abrev/front_fuzz.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::filesystem::path kData = KVX_TEST_DATA_DIR;

TEST(FrontFuzzCorpus, EveryInputIsHandled) {
  const struct {
    const char* folder;
    int (*body)(const uint8_t*, size_t);
  } corpora[] = {{"fuzz_abrev_file", FuzzAbrevFile}, {"fuzz_except_file", FuzzExceptFile},
                 {"fuzz_stad_tables", FuzzStadTables}};
  for (const auto& c : corpora) {
    EXPECT_GE(kvx::test::replay_corpus(kData / c.folder, c.body), 5) << c.folder;
  }
}

TEST(FrontFuzzSeeded, HostileFilesThroughBothLoaders) {
  for (const std::string& file : HostileFiles(20240519u, 300)) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_EQ(FuzzAbrevFile(bytes, file.size()), 0);
    EXPECT_EQ(FuzzExceptFile(bytes, file.size()), 0);
  }
}

// Tables from a static-data file written elsewhere: bound only when every
// offset they hold stays inside the preloaded bytes.
TEST(PreloadedTables, OffsetsAreCheckedBeforeUse) {
  struct Expect {
    const char* seed;
    bool abrev;
    bool except;
  };
  const Expect cases[] = {
      {"valid", true, true},           {"bad_abrev_header", false, true}, {"huge_count", false, true},
      {"zero_table", true, false},     {"loop", true, false},             {"too_many_words", true, false},
      {"cut_short", true, false},
  };
  for (const Expect& c : cases) {
    const std::vector<uint8_t> bytes = read_bytes(kData / "fuzz_stad_tables" / c.seed);
    ASSERT_GE(bytes.size(), 8u) << c.seed;
    const SycStadView view{bytes.data(), bytes.size()};
    AbrevTable table;
    ExcDictionary dictionary;
    EXPECT_EQ(table.bind(view, kvx::get_le32(bytes.data())), c.abrev) << c.seed;
    EXPECT_EQ(dictionary.bind(view, kvx::get_le32(bytes.data() + 4)), c.except) << c.seed;
    if (c.abrev) {
      EXPECT_STREQ(table.find("etc."), "et cetera") << c.seed;
    }
    if (c.except) {
      EXPECT_STREQ(exc_lookup(dictionary, "city", 0), "<town>") << c.seed;
    }
  }
}

}  // namespace

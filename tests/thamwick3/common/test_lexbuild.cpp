// The lexicon builder: its source reading, the choices it makes, and every
// word found again through the engine's lookup (the test lexicon always,
// the converted lexicon when the set-up step has built it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/bench/setup_data.h"
#include "tests/thamwick3/common/lexicon_fixture.h"

namespace {

using lextest::TestLexicon;

TEST(LexbuildSource, KeysAreLowerCaseInCodePage437) {
  // Source bytes C9, EF and DC are É, ï and Ü in Latin-1; their lower-case forms are 82, 8B and 81
  // in code page 437. The last pair of literals is split because b and e are hex digits and would
  // join the escape before them.
  const std::pair<std::string, std::string> cases[] = {
      {"Cat", "cat"}, {"CAF\xc9", "caf\x82"}, {"na\xefve", "na\x8bve"}, {"can't", "can't"}, {"\xdc" "ber", "\x81" "ber"},
  };
  for (const auto& [word, key] : cases) {
    std::string got;
    EXPECT_TRUE(lexbuild::key_text(word, &got)) << word;
    EXPECT_EQ(got, key) << word;
  }
  std::string got;
  EXPECT_FALSE(lexbuild::key_text("\x8c" "uvre", &got));  // no code page 437 form
  EXPECT_FALSE(lexbuild::key_text("", &got));
}

TEST(LexbuildSource, ValueTextsBecomeSymbols) {
  // Builds the expected string, one code byte per token, through lexicon_symbol_code, so the cases
  // need no code numbers. The homograph separator is looked up with its trailing space.
  auto codes = [](std::initializer_list<const char*> tokens) {
    std::string s;
    for (const char* t : tokens) s.push_back(static_cast<char>(lexicon_symbol_code(t, std::strlen(t))));
    return s;
  };
  const std::pair<std::string, std::string> good[] = {
      {"/NNS k a t s *", codes({"NNS", "k", "a", "t", "s", "*"})},
      {"/NN/VB k u k", codes({"NN", "VB", "k", "u", "k"})},
      {"/NN r e k // VB r i k", codes({"NN", "r", "e", "k", "// ", "VB", "r", "i", "k"})},
      {"/NN t @ / t @@", codes({"NN", "t", "@", "/", "t", "@@"})},
      {"/ k a t", codes({"k", "a", "t"})},
      {"/NNP", codes({"NNP"})},
      {"/PRP|VBZ ih t s", ""},
  };
  for (const auto& [value, symbols] : good) {
    std::string got;
    // An empty symbol string marks a value that must be refused.
    if (symbols.empty()) {
      EXPECT_FALSE(lexbuild::value_symbols(value, &got)) << value;  // "ih" is no phoneme
      continue;
    }
    EXPECT_TRUE(lexbuild::value_symbols(value, &got)) << value;
    EXPECT_EQ(got, symbols) << value;
  }
  // In turn: no text, no leading slash, an unknown phoneme, an unknown tag, and a phoneme where a
  // second tag belongs.
  for (const char* bad : {"", "NN k", "/NN k x", "/POS s", "/NN/k a"}) {
    std::string got;
    EXPECT_FALSE(lexbuild::value_symbols(bad, &got)) << bad;
  }
}

TEST(LexbuildSource, LinesThatCannotBeUsedAreListed) {
  kvx::test::TempDir folder;
  // Of the nine lines the comment and the blank one are skipped without a reason; two words are
  // kept and five are listed.
  const std::string source = folder.write("source.txt",
                                          "# comment\n\ncat\t/NN k a t *\nno tab here\n\x8cuvre\t/NN uh v\n"
                                          "dog\t/NN d o g *\ncow\t/NN k au * // r i\nhat\t/NN h a t  *\n"
                                          "pig\t/XX p i g\n");
  std::vector<lexbuild::SourceEntry> entries;
  std::vector<lexbuild::LeftOut> left_out;
  std::string error;
  ASSERT_TRUE(lexbuild::read_source(source, &entries, &left_out, &error));
  std::vector<lexbuild::SourceEntry> kept;
  // The list begun by read_source is passed on to build, so left_out ends with the reasons of both
  // steps.
  lexbuild::build(entries, &kept, &left_out);
  std::set<std::string> kept_words;
  for (const auto& e : kept) kept_words.insert(e.word);
  EXPECT_EQ(kept_words, (std::set<std::string>{"cat", "dog"}));
  std::map<std::string, std::string> reasons;
  for (const auto& l : left_out) reasons[l.word] = l.reason;
  EXPECT_EQ(reasons.size(), 5u);
  EXPECT_NE(reasons["no tab here"].find("no word and tab"), std::string::npos);
  EXPECT_NE(reasons["\x8cuvre"].find("code page 437"), std::string::npos);
  EXPECT_NE(reasons["cow"].find("names no symbol"), std::string::npos);  // a homograph without tags
  EXPECT_NE(reasons["hat"].find("does not read back"), std::string::npos);
  EXPECT_NE(reasons["pig"].find("names no symbol"), std::string::npos);
}

TEST(LexbuildSource, MissingSourceIsAnError) {
  std::vector<lexbuild::SourceEntry> entries;
  std::vector<lexbuild::LeftOut> left_out;
  std::string error;
  EXPECT_FALSE(lexbuild::read_source("/nonexistent/source.txt", &entries, &left_out, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// Adds nothing to the fixture but a suite name of its own, for which googletest runs the inherited
// set-up that builds the lexicon once for these tests.
class TestLexiconBuild : public TestLexicon {};

TEST_F(TestLexiconBuild, EveryWordIsKeptAndFoundAgain) {
  // The streamed text is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(built().left_out.empty()) << built().left_out.front().word << ": " << built().left_out.front().reason;
  EXPECT_EQ(built().kept.size(), 32u);
  const std::vector<std::string> failures = lexbuild::verify(dir(), built().kept);
  EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(TestLexiconBuild, KeysCodeTo3To20BytesAndBlocksStartAtNewFirstBytes) {
  const lexbuild::LexiconFiles& files = built().files;
  EXPECT_TRUE(arith_model_valid(&files.model));
  for (const auto& word : built().kept) {
    uint8_t key[ARITH_KEY_AREA];
    ArithCoder coder{};
    const int k = arith_encode_key(&coder, &files.model, word.key.c_str(), key, nullptr);
    EXPECT_GE(k, 3) << word.word;
    EXPECT_LE(k, 20) << word.word;
  }
  // Each block's first key byte differs from the entry before it.
  size_t block = 0;
  // blocks[k] is the number of blocks in group k, while offsets is one flat list, so block runs on
  // across the groups. The first block of a group is not compared with the group before, but
  // continue still advances block.
  for (size_t k = 0; k < files.blocks.size(); ++k) {
    for (int32_t b = 0; b < files.blocks[k]; ++b, ++block) {
      if (b == 0) continue;
      const auto at = static_cast<uint32_t>(files.offsets[block]);
      // An entry's first byte is the distance to the next entry. The walk goes from the start of
      // the previous block to the last entry before at: with entries of 12, 9 and 15 bytes from
      // 100 and at = 136, it moves to 112, then 121, and stops because 121 + 15 is not below 136.
      uint32_t before = static_cast<uint32_t>(files.offsets[block - 1]);
      while (before + files.range[before] < at) before += files.range[before];
      // The first key byte comes right after the distance byte.
      EXPECT_NE(files.range[before + 1], files.range[at + 1]) << "group " << k << " block " << b;
    }
  }
}

TEST_F(TestLexiconBuild, TheBuiltInHuffmanTableIsTheTestLexiconsTable) {
  kvx::test::TempDir folder;
  const std::string path = folder.file("tables.inc");
  FILE* out = std::fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  lexbuild::write_huffman_tables(out, built().kept);
  std::fclose(out);
  auto without_time = [](const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (n != 3) text << line << '\n';
    }
    return text.str();
  };
  EXPECT_EQ(without_time(path), without_time(std::string(KVX_SOURCE_DIR) + "/thamwick3/common/huffman_builtin.inc"))
      << "regenerate it with scripts/lexicon.sh --huffman-tables";
}

TEST(ConvertedLexicon, EveryWordIsFoundWithItsPronunciations) {
  const std::string folder = kvx::test::converted_lexicon_folder();
  // The converted lexicon comes from a separate set-up step, so the test is skipped, not failed,
  // where it is missing.
  if (!std::filesystem::exists(folder + "/lexicon_source.txt") ||
      !std::filesystem::exists(folder + "/" + lexbuild::kRangeFile)) {
    GTEST_SKIP() << kvx::test::missing_lexicon();
  }
  std::vector<lexbuild::SourceEntry> entries;
  std::vector<lexbuild::LeftOut> left_out;
  std::string error;
  ASSERT_TRUE(lexbuild::read_source(folder + "/lexicon_source.txt", &entries, &left_out, &error)) << error;
  std::set<std::string> listed;
  std::ifstream list(folder + "/" + lexbuild::kLeftOutFile);
  for (std::string line; std::getline(list, line);) listed.insert(line.substr(0, line.find('\t')));
  std::vector<lexbuild::SourceEntry> kept;
  // Words the builder listed as left out are not in the built files, so verifying them would
  // report false failures.
  for (const auto& e : entries) {
    if (listed.count(e.word) == 0) kept.push_back(e);
  }
  // Keeps an empty or cut-short source from passing, since verify would then have little or
  // nothing to fail on.
  EXPECT_GT(kept.size(), 100000u);
  const std::vector<std::string> failures = lexbuild::verify(folder, kept);
  EXPECT_TRUE(failures.empty()) << failures.size() << " failures, first: " << failures.front();
}

}  // namespace

// The festvox program: a small group file with the English label table
// becomes a checked voice folder, the diphones of unmapped phones listed; a
// tiny recorded corpus with the Russian label table and stand-ins becomes
// one too, its coverage, fills and join figures printed; malformed input
// and bad command lines fail with their exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/festvox/corpus_builder.h"
#include "tests/tools/festvox/group_builder.h"
#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace kvx::festvox {
namespace {

const std::string kTable = std::string(KVX_SOURCE_DIR) + "/tools/festvox/kal_phones.csv";
const std::string kRussian = std::string(KVX_SOURCE_DIR) + "/tools/festvox/ru_phones.csv";
const std::string kStandIns = std::string(KVX_SOURCE_DIR) + "/tools/festvox/ru_substitutes.csv";

kvx::test::ProgramResult festvox(const std::vector<std::string>& args) {
  return kvx::test::run_program(KVX_FESTVOX, args);
}

// Four diphones, of which the last is there to be refused: zz has no row in kal_phones.csv, so a
// conversion with that table keeps three.
std::string small_group(const kvx::test::TempDir& dir) {
  std::vector<test::TestDiphone> d;
  for (const char* name : {"pau-pau", "pau-hh", "hh-ax", "ax-zz"})
    d.push_back(test::simple_diphone(name, {0, 80, 160}, {0.5f}, 200, 1));
  return dir.write("small.group", test::group_bytes(d));
}

TEST(FestvoxProgram, WritesTheVoiceFolder) {
  kvx::test::TempDir dir;
  const std::string group = small_group(dir);
  const kvx::test::ProgramResult r =
      festvox({"--name", "kal16", "--language", "en.USA", group, kTable, dir.file("kal16")});
  EXPECT_EQ(r.exit_status, 0) << r.output;
  // The message repeats the table's path as it was given, hence kTable in the expected text. The
  // closing newline pins ax-zz as the whole list, in step with the count of 1.
  EXPECT_NE(r.output.find("left out, a phone not in " + kTable + " (1): ax-zz\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("kal16: 3 diphones at 16000 Hz"), std::string::npos) << r.output;
  for (const char* file : {"kal16.dsc", "kal16.seg", "kal16.ana", "kal16.axm", "voix.dsc", "kal16.inf"})
    EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("kal16/") + file))) << file;
}

TEST(FestvoxProgram, Fails) {
  kvx::test::TempDir dir;
  const std::string group = small_group(dir);
  const std::string broken = dir.write("broken.group", "EST_File index\nDataFormat grouped\n");
  const std::string folder = dir.file("out");
  // Status 2 stands for a command line that is refused: too few arguments, an option value not
  // accepted or an option without its value. Status 1 stands for a well-formed command whose input
  // cannot be read or whose voice fails the check.
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{}, 2},
      {{group, kTable}, 2},
      {{"--sex", "X", group, kTable, folder}, 2},
      {{"--rate", "8000", group, kTable, folder}, 2},
      {{"--name"}, 2},
      {{dir.file("missing.group"), kTable, folder}, 1},
      {{group, dir.file("missing.csv"), folder}, 1},
      {{broken, kTable, folder}, 1},
      {{group, group, folder}, 1},              // not a label table
      {{"--name", "kal", group, kTable, folder}, 1},  // no rate suffix: the check refuses the voice
  };
  for (const auto& c : cases) {
    const kvx::test::ProgramResult r = festvox(c.args);
    EXPECT_EQ(r.exit_status, c.status) << testing::PrintToString(c.args) << "\n" << r.output;
  }
}

// One utterance of six segments, so five neighbouring pairs: pau-m, m-a, a-s, s-pau and pau-pau.
// The second closing pau is what supplies pau-pau.
std::string small_corpus(const kvx::test::TempDir& dir) {
  const std::string folder = dir.file("corpus");
  test::write_corpus(folder, {{"ru_0001",
                               {test::unvoiced("pau", 1600, 50), test::voiced("m", 1280), test::voiced("a", 1280),
                                test::unvoiced("s", 1600), test::unvoiced("pau", 1600, 50),
                                test::unvoiced("pau", 1600, 50)}}});
  return folder;
}

TEST(FestvoxProgram, CutsACorpus) {
  kvx::test::TempDir dir;
  const std::string corpus = small_corpus(dir);
  const kvx::test::ProgramResult r = festvox({"--name", "rus16", "--language", "ru", "--substitutes", kStandIns,
                                              "--corpus", corpus, kRussian, dir.file("rus16")});
  EXPECT_EQ(r.exit_status, 0) << r.output;
  for (const char* line : {"coverage: 5 instances, 0 set aside; 5 of 2601 diphones present", "filled mm-a from m-a\n",
                           "\nempty j-j\n", "\nall ", "rus16: 5 diphones at 16000 Hz"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir.file("rus16/rus16.dsc")));
}

TEST(FestvoxProgram, RefusesABadCorpus) {
  kvx::test::TempDir dir;
  const std::string corpus = small_corpus(dir);
  // Overwrites the label file that small_corpus wrote, so each case below that passes corpus
  // points at labels containing qq.
  kvx::test::write_file(corpus + "/lab/ru_0001.lab", "#\n0.1 125 pau\n0.2 125 qq\n");
  const std::string folder = dir.file("out");
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--corpus", corpus, kRussian, folder}, 1},                                    // a phone not in the table
      {{"--corpus", dir.file("none"), kRussian, folder}, 1},                          // no corpus
      {{"--substitutes", kStandIns, "--corpus", corpus, kTable, folder}, 1},          // stand-ins of other phones
      {{"--substitutes", dir.file("none.csv"), "--corpus", corpus, kRussian, folder}, 1},
      {{"--corpus", corpus, kRussian}, 2},
      {{"--substitutes", kStandIns, dir.file("g"), kRussian, folder}, 2},
  };
  for (const auto& c : cases) {
    const kvx::test::ProgramResult r = festvox(c.args);
    EXPECT_EQ(r.exit_status, c.status) << testing::PrintToString(c.args) << "\n" << r.output;
    // The cases share one output folder, so a refused run must not even create it; one left behind
    // would fail the later cases too.
    EXPECT_FALSE(std::filesystem::exists(folder));
  }
}

}  // namespace
}  // namespace kvx::festvox

// End to end with sycrun: Italian text through the front end (predoc, ini),
// the pre-processor ippi and the tagger ieti, which finds the built lexicon
// through its resource file; the items written are compared with a golden
// file in which every word carries a tag.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace {

std::string read_data(const std::string& name) {
  std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// One engine run of predoc, ini, ippi and ieti on an Italian voice (it1)
// or a French one (fr1).
struct ChainRun {
  kvx::test::TempDir dir;
  int status = -1;

  std::vector<std::string> run(const std::string& input, const std::string& voice, const std::string& resources,
                               const std::string& modules = "ippi ieti") {
    dir.write("voix.dsc", "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
                          "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
    dir.write("canaux.dsc", "PROCES ieti\nIN\nmdl predoc ini\ni/o plain\nvox " + voice + "\nSYN\nmdl " + modules + "\nvox " +
                                voice + "\nOUT\nmdl null\ni/o plain\nvox " + voice + "\n");
    const kvx::test::ProgramResult r = kvx::test::run_program(
        KVX_SYCRUN, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-i", dir.write("in.txt", input), "-o",
                     dir.file("out.txt"), "-e", dir.file("engine.log"), "-r", resources});
    status = r.exit_status;
    return lines_of(dir.read("out.txt"));
  }
  std::string log() const { return dir.read("engine.log"); }
};

const std::string kResources = KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc";

TEST(IetiSycrun, ItalianTextIsTaggedAsTheGoldenFile) {
  ChainRun chain;
  const std::vector<std::string> out = chain.run(read_data("chain_in.txt"), "it1", kResources);
  EXPECT_EQ(chain.status, 0) << chain.log();
  EXPECT_EQ(out, lines_of(read_data("chain_out.txt"))) << chain.log();
  for (const std::string& line : out) {
    if (line.find("{word=") != std::string::npos) {
      EXPECT_NE(line.find(":tag="), std::string::npos) << line;
    }
  }
}

// On a voice that is not Italian every item passes through unchanged.
TEST(IetiSycrun, NonItalianVoicePassesThrough) {
  ChainRun tagged;
  ChainRun plain;
  const std::string text = read_data("chain_in.txt");
  const std::vector<std::string> with_tagger = tagged.run(text, "fr1", kResources);
  EXPECT_EQ(with_tagger, plain.run(text, "fr1", kResources, "ippi")) << tagged.log();
  EXPECT_GT(with_tagger.size(), 1u);
}

TEST(IetiSycrun, WithoutItsLexiconTheChannelDoesNotStart) {
  ChainRun chain;
  chain.run("Ciao.\n", "it1", chain.dir.write("rsrc.dsc", "Syc.Italiano.Etichetta.Lessico: missing.dat\n"));
  EXPECT_NE(chain.log().find("loadfile : impossible de trouver l'userdic missing.dat"), std::string::npos)
      << chain.log();
}

}  // namespace

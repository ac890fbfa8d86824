// End to end with sycrun: Italian text through the front end (predoc, ini),
// the pre-processor ippi and the tagger ieti, which finds the built lexicon
// through its resource file; the items written are compared with a golden
// file in which every word carries a tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"

namespace {

std::string read_data(const std::string& name) {
  return kvx::test::read_file(std::string(KVX_TEST_DATA_DIR) + "/" + name);
}

// One engine run of predoc, ini, ippi and ieti on an Italian voice (it1)
// or a French one (fr1).
struct ChainRun {
  kvx::test::TempDir dir;  // for the files a test adds
  int status = -1;
  std::string engine_log;

  std::vector<std::string> run(const std::string& input, const std::string& voice, const std::string& resources,
                               const std::string& modules = "ippi ieti") {
    const kvx::test::SycrunRun r = kvx::test::run_sycrun(
        KVX_SYCRUN,
        "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
        "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n",
        "PROCES ieti\nIN\nmdl predoc ini\ni/o plain\nvox " + voice + "\nSYN\nmdl " + modules + "\nvox " + voice +
            "\nOUT\nmdl null\ni/o plain\nvox " + voice + "\n",
        input, {"-r", resources});
    status = r.status;
    engine_log = r.log;
    return kvx::test::trimmed_lines(r.output);
  }
  std::string log() const { return engine_log; }
};

const std::string kResources = KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc";

TEST(IetiSycrun, ItalianTextIsTaggedAsTheGoldenFile) {
  ChainRun chain;
  const std::vector<std::string> out = chain.run(read_data("chain_in.txt"), "it1", kResources);
  EXPECT_EQ(chain.status, 0) << chain.log();
  EXPECT_EQ(out, kvx::test::trimmed_lines(read_data("chain_out.txt"))) << chain.log();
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

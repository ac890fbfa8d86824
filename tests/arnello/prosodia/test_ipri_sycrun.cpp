// End to end with sycrun: Italian text through the front end (predoc,
// ini), the pre-processor ippi, the tagger ieti, the transcriber ipho and
// the prosody ipri; the phoneme and silence items are compared with a
// golden file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"

namespace {

// The SYC_PHO and SYC_SIL items of a run.
std::vector<std::string> speech_of(const std::vector<std::string>& lines) {
  std::vector<std::string> speech;
  for (const std::string& line : lines)
    if (line.rfind("SYC_PHO ", 0) == 0 || line.rfind("SYC_SIL ", 0) == 0) speech.push_back(line);
  return speech;
}

struct ChainRun {
  int status = -1;
  std::string engine_log;

  std::vector<std::string> run(const std::string& input, const std::string& voice) {
    const kvx::test::SycrunRun r = kvx::test::run_sycrun(
        KVX_SYCRUN,
        "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
        "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n",
        "PROCES ipri\nIN\nmdl predoc ini\ni/o plain\nvox " + voice + "\nSYN\nmdl ippi ieti ipho ipri\nvox " + voice +
            "\nOUT\nmdl null\ni/o plain\nvox " + voice + "\n",
        input, {"-r", KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc"});
    status = r.status;
    engine_log = r.log;
    return kvx::test::trimmed_lines(r.output);
  }
  std::string log() const { return engine_log; }
};

std::string data(const char* name) { return kvx::test::read_file(std::string(KVX_TEST_DATA_DIR) + "/" + name); }

TEST(IpriSycrun, ItalianTextSpeaksAsTheGoldenFile) {
  ChainRun chain;
  const std::vector<std::string> speech = speech_of(chain.run(data("chain_in.txt"), "it1"));
  EXPECT_EQ(chain.status, 0) << chain.log();
  EXPECT_EQ(speech, kvx::test::trimmed_lines(data("chain_out.txt"))) << chain.log();
  EXPECT_EQ(chain.log().find("failed to transcribe"), std::string::npos) << chain.log();
}

// On a French voice the Italian modules pass everything on: no speech.
TEST(IpriSycrun, OtherVoiceSpeaksNothing) {
  ChainRun chain;
  const std::vector<std::string> out = chain.run(data("chain_in.txt"), "fr1");
  EXPECT_EQ(chain.status, 0) << chain.log();
  EXPECT_TRUE(speech_of(out).empty());
  EXPECT_GT(out.size(), 3u);
}

}  // namespace

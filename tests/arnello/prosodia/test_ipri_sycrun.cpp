// End to end with sycrun: Italian text through the front end (predoc,
// ini), the pre-processor ippi, the tagger ieti, the transcriber ipho and
// the prosody ipri; the phoneme and silence items are compared with a
// golden file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The SYC_PHO and SYC_SIL items of a run.
std::vector<std::string> speech_of(const std::vector<std::string>& lines) {
  std::vector<std::string> speech;
  for (const std::string& line : lines)
    if (line.rfind("SYC_PHO ", 0) == 0 || line.rfind("SYC_SIL ", 0) == 0) speech.push_back(line);
  return speech;
}

struct ChainRun {
  kvx::test::TempDir dir;
  int status = -1;

  std::vector<std::string> run(const std::string& input, const std::string& voice) {
    dir.write("voix.dsc", "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
                          "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
    dir.write("canaux.dsc", "PROCES ipri\nIN\nmdl predoc ini\ni/o plain\nvox " + voice +
                                "\nSYN\nmdl ippi ieti ipho ipri\nvox " + voice + "\nOUT\nmdl null\ni/o plain\nvox " +
                                voice + "\n");
    const kvx::test::ProgramResult r =
        kvx::test::run_program(KVX_SYCRUN, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-i",
                                            dir.write("in.txt", input), "-o", dir.file("out.txt"), "-e",
                                            dir.file("engine.log"), "-r", KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc"});
    status = r.exit_status;
    return lines_of(dir.read("out.txt"));
  }
  std::string log() const { return dir.read("engine.log"); }
};

std::string data(const char* name) { return kvx::test::read_file(std::string(KVX_TEST_DATA_DIR) + "/" + name); }

TEST(IpriSycrun, ItalianTextSpeaksAsTheGoldenFile) {
  ChainRun chain;
  const std::vector<std::string> speech = speech_of(chain.run(data("chain_in.txt"), "it1"));
  EXPECT_EQ(chain.status, 0) << chain.log();
  EXPECT_EQ(speech, lines_of(data("chain_out.txt"))) << chain.log();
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

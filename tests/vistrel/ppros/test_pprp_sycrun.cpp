// End to end: sycrun runs predoc, ini, pppp, pphp and pprp on Polish text
// items with the project's dictionaries: the phonemes of the words in
// order, each sentence ending in its pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kVoices = "pl1 pl - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
const char* const kChannels =
    "PROCES pprp\nIN\nmdl predoc ini\ni/o plain\nvox pl1\nprm -c i\n"
    "SYN\nmdl pppp pphp pprp\nvox pl1\n"
    "OUT\nmdl null\ni/o plain\nvox pl1\n";

// The labels of the phoneme lines ("SYC_PHO a  [...]"), and the
// durations of the pauses.
struct Said {
  std::string labels;
  std::vector<int> pauses;
};

Said run(const std::string& utf8_text) {
  std::string text;
  EXPECT_TRUE(ucs_utf8_to_latin2(utf8_text, &text));
  std::string log;
  int status = -1;
  const std::vector<std::string> lines = kvx::test::sycrun_lines(
      KVX_SYCRUN, kVoices, kChannels, text, &log, &status, {"-r", KVX_BINARY_DIR "/vistrel/pphon/rsrc.dsc"});
  EXPECT_EQ(status, 0) << log;
  Said said;
  for (const std::string& line : lines) {
    if (line.rfind("SYC_PHO ", 0) != 0) continue;
    const std::string label = line.substr(8, 2);
    said.labels += label;
    if (label == "# ") {
      int duration = 0;
      const size_t close = line.find(']');
      if (close != std::string::npos) std::sscanf(line.c_str() + close + 1, "%d", &duration);
      said.pauses.push_back(duration);
    }
  }
  return said;
}

TEST(PprpSycrun, PolishTextBecomesTimedPhonemes) {
  const Said said = run("Ala ma kota.\n");
  EXPECT_EQ(said.labels, "a l a m a k o t a # ");
  EXPECT_EQ(said.pauses, (std::vector<int>{200}));
}

TEST(PprpSycrun, AParagraphWithNumbersAndAQuestion) {
  const Said said = run("Mam 5 kot\u00f3w i 2 psy. Gdzie jest m\u00f3j dom? To bardzo d\u0142ugie zdanie, kt\u00f3re "
                        "m\u00f3wi o wszystkim, co widzia\u0142em w 2003 r. w Krakowie.\n");
  EXPECT_NE(said.labels.find("p j e n'Ts"), std::string::npos) << said.labels;  // "pięć"
  EXPECT_EQ(said.pauses.size() >= 3, true) << said.labels;
}

}  // namespace

// The tagger, the parser and the transcriber on a whole engine of the
// bench: helper records in their item text form, a British start voice and
// an American one switched to between two sentences.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/thamwick3/transcriber/transcriber_fixture.h"

namespace {

const char* const kEnglishVoices =
    "en1 en.GBR - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "en2 en.USA - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

class XscChain : public xsctest::TranscriberData {
 protected:
  void SetUp() override { setenv("KORVEX_DATA_ROOT", root().c_str(), 1); }
  void TearDown() override { unsetenv("KORVEX_DATA_ROOT"); }
};

// The transcriptions of the kind-19 records of a run, in order.
std::vector<std::string> transcriptions(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : kvx::test::Named(lines, "SYC_LNGST")) {
    const size_t at = line.find("xsc=");
    if (at != std::string::npos) out.push_back(line.substr(at + 4, line.find(':', at) - at - 4));
  }
  return out;
}

TEST_F(XscChain, AVoiceItemSwitchesTheDialectOfTheWordsAfterIt) {
  kvx::test::EngineBench bench(999, kEnglishVoices, false);
  const std::vector<std::string> lines = bench.RunLines(
      "etag enlp exsc", {"SYC_LNGST {word=tomato:comment=_WORD_:}", "SYC_LNGST {punct=.:eos=yes:}", "SYC_VOX en2",
                         "SYC_LNGST {word=tomato:comment=_WORD_:}", "SYC_LNGST {punct=.:eos=yes:}", "SYC_FLUSH 0"});
  ASSERT_FALSE(lines.empty()) << bench.Log();
  EXPECT_EQ(transcriptions(lines), (std::vector<std::string>{"t @ . m aa * . t ou", "t @ . m ei * . t ou"}))
      << bench.Log();
  // Every record leaves the transcriber as kind 84, then as kind 19.
  EXPECT_EQ(kvx::test::Named(lines, "SYC_YYY_HLP").size(), kvx::test::Named(lines, "SYC_LNGST").size());
}

}  // namespace

// The prosody ipri in an engine: words become phoneme items, punctuation a
// pause phoneme or a silence, long sentences are spoken in pieces, a voice
// change speaks what is buffered first, words without a transcription are
// reported, and a voice that is not Italian passes everything through.
// kvxhlp turns the scripted "hlp ..." texts into Italian helper items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/arnello/fonetisore/helper_script.h"
#include "tests/bench/engine_bench.h"

namespace {

using kvx::test::Named;

const char* const kItalianFirst =
    "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
const char* const kFrenchFirst =
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

using Output = ipho_test::HelperRun;

Output run(const std::vector<std::string>& helpers, const char* voices = kItalianFirst, const std::string& modules = "ipri") {
  return ipho_test::run_helpers(modules, helpers, voices);
}

// The kinds (and phoneme names) of the items, in order.
std::vector<std::string> shape(const std::vector<std::string>& out) {
  std::vector<std::string> s;
  for (const std::string& line : out) {
    const std::string kind = line.substr(0, line.find(' '));
    s.push_back(kind == "SYC_PHO" ? line.substr(17, 2) : kind);
  }
  return s;
}

TEST(IpriModule, WordsCommaAndFullStop) {
  const Output r = run({"word=casa:tag=CN:xsc=k'aza", "punct=,:tag=,", "word=re:tag=CN:xsc=r'e",
                        "punct=.:tag=.:eos=yes"});
  const std::vector<std::string> want = {"k ", "a ", "z ", "a ", "# ", "r ", "e ", "SYC_SIL", "SYC_FLUSH", "SYC_FIN"};
  EXPECT_EQ(shape(r.out), want) << r.log;
  EXPECT_EQ(r.out[4], "SYC_PHO          #  [  0,0] 200 [  0,0]");
  EXPECT_EQ(r.out[7], "SYC_SIL          1000 ms");
}

TEST(IpriModule, FullStopThatEndsNoSentenceIsSilent) {
  for (const char* eos : {"no", "maybe"}) {
    const Output r = run({"word=re:tag=CN:xsc=r'e", std::string("punct=.:tag=.:eos=") + eos});
    EXPECT_TRUE(Named(r.out, "SYC_SIL").empty()) << eos;
  }
  EXPECT_EQ(Named(run({"word=re:tag=CN:xsc=r'e", "punct=.:tag=."}).out, "SYC_SIL").size(), 1u);
  EXPECT_EQ(Named(run({"word=re:tag=CN:xsc=r'e", "punct=!:tag=!"}).out, "SYC_SIL").size(), 1u);
}

// The pitch starts afresh after punctuation: the m after the comma starts
// at 175, not where kaza left it (190).
TEST(IpriModule, PitchStartsAfreshAfterPunctuation) {
  const Output joined = run({"word=casa:tag=CN:xsc=k'aza", "word=mare:tag=CN:xsc=m'are", "punct=.:tag=."});
  const Output parted =
      run({"word=casa:tag=CN:xsc=k'aza", "punct=,:tag=,", "word=mare:tag=CN:xsc=m'are", "punct=.:tag=."});
  EXPECT_EQ(Named(joined.out, "SYC_PHO")[4].substr(17), "m  [190,0]  65 [190,0]");
  EXPECT_EQ(Named(parted.out, "SYC_PHO")[5].substr(17), "m  [175,0]  65 [175,0]");
}

// More than 165 items are spoken in pieces, without a message.
TEST(IpriModule, LongSentenceIsSpokenInPieces) {
  std::vector<std::string> helpers(200, "word=re:tag=CN:xsc=r'e");
  helpers.push_back("punct=.:tag=.");
  const Output r = run(helpers);
  EXPECT_EQ(Named(r.out, "SYC_PHO").size(), 400u);
  EXPECT_EQ(r.log.find("forcing"), std::string::npos) << r.log;
}

// A voice change speaks the buffered sentence under the old voice; the
// items after it are under the new one (French: passed on as they are).
TEST(IpriModule, VoiceChangeSpeaksFirst) {
  const Output r = run({"word=re:tag=CN:xsc=r'e", "SYC_VOX fr1", "word=re:tag=CN:xsc=r'e"});
  const std::vector<std::string> want = {"r ", "e ", "SYC_VOX", "SYC_ITA_HLP", "SYC_FLUSH", "SYC_FIN"};
  EXPECT_EQ(shape(r.out), want) << r.log;
}

TEST(IpriModule, WordWithoutTranscriptionIsReported) {
  const Output r = run({"word=casa:tag=CN", "word=re:tag=CN:xsc=r'e", "punct=.:tag=."});
  const std::vector<std::string> want = {"r ", "e ", "SYC_SIL", "SYC_FLUSH", "SYC_FIN"};
  EXPECT_EQ(shape(r.out), want);
  EXPECT_NE(r.log.find("arnello/prosodia/syc_pri"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("failed to transcribe \"casa\""), std::string::npos) << r.log;
}

TEST(IpriModule, OtherVoicesPassThrough) {
  const std::vector<std::string> helpers = {"word=re:tag=CN:xsc=r'e", "SYC_SIL 5", "punct=.:tag=."};
  const Output with = run(helpers, kFrenchFirst);
  EXPECT_EQ(with.out, run(helpers, kFrenchFirst, "").out);
  EXPECT_TRUE(Named(with.out, "SYC_PHO").empty());
}

}  // namespace

// End to end: sycrun runs predoc, ini, bppb, bgra, bfon and bpsd on a
// checked-in Brazilian Portuguese paragraph (data/chain_input.txt:
// statements, a question, numbers) with the project's lexicon and prosody
// data: the phonemes and silences equal the golden lines
// (data/chain_golden.txt). Through each of the four models the demo's
// paragraph stays in the voice's range without being flattened, and a
// question ends higher than it starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/cariotta/prosod/psd_test_data.h"

namespace {

const char* const kVoices = "br1 br - M 100 100 100 100 100 100 regr regles.rgl dicophon.dsc\n";
const char* const kChannels =
    "PROCES brz\nIN\nmdl predoc ini\ni/o plain\nvox br1\nprm -c i\n"
    "SYN\nmdl bppb bgra bfon bpsd\nvox br1\n"
    "OUT\nmdl null\ni/o plain\nvox br1\n";

TEST(BpsdSycrun, ABrazilianParagraphGivesTheGoldenPhonemes) {
  std::string input;
  ASSERT_TRUE(ucs_utf8_to_cp1252(kvx::test::read_file(KVX_TEST_DATA_DIR "/chain_input.txt"), &input));
  std::string log;
  int status = -1;
  const std::vector<std::string> lines =
      kvx::test::sycrun_lines(KVX_SYCRUN, kVoices, kChannels, input, &log, &status, {"-r", BRZ_RESOURCES});
  EXPECT_EQ(status, 0) << log;
  std::string got;
  for (const std::string& line : lines) {
    if (line.rfind("SYC_PHO", 0) == 0 || line.rfind("SYC_SIL", 0) == 0) got += line + "\n";
  }
  EXPECT_EQ(got, kvx::test::read_file(KVX_TEST_DATA_DIR "/chain_golden.txt")) << "GOT:\n" << got << log;
}

// The phonemes (pauses left out) of a text through the chain on a voice
// of the given prosody kind and sex.
std::vector<psd_test::Pho> phonemes(const std::string& prosody, const std::string& sex, const std::string& text) {
  const std::string voices = "br1 br - " + sex + " 100 100 100 100 100 100 " + prosody + " regles.rgl dicophon.dsc\n";
  std::string log;
  int status = -1;
  const std::vector<std::string> lines =
      kvx::test::sycrun_lines(KVX_SYCRUN, voices.c_str(), kChannels, text, &log, &status, {"-r", BRZ_RESOURCES});
  EXPECT_EQ(status, 0) << log;
  std::vector<psd_test::Pho> out;
  for (const std::string& line : lines) {
    if (line.rfind("SYC_PHO", 0) != 0) continue;
    psd_test::Pho p = psd_test::parse_pho(line);
    if (p.name != "##") out.push_back(p);
  }
  EXPECT_FALSE(out.empty()) << log;
  return out;
}

TEST(BpsdSycrun, EveryModelKeepsTheDemoParagraphInTheVoicesRange) {
  const std::string paragraph = kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/bptxt16.txt");
  const struct {
    const char* prosody;
    const char* sex;
    int low;
    int high;
  } voices[] = {{"regr", "M", 80, 165}, {"conc", "M", 80, 165}, {"rede", "M", 80, 165},
                {"hibr", "M", 80, 165}, {"regr", "F", 150, 310}, {"hibr", "F", 150, 310}};
  for (const auto& v : voices) {
    const std::vector<psd_test::Pho> said = phonemes(v.prosody, v.sex, paragraph);
    bool flat = true;
    for (const psd_test::Pho& p : said) {
      for (int f0 : p.pitches) {
        EXPECT_GE(f0, v.low) << v.prosody << " " << v.sex << " " << p.name;
        EXPECT_LE(f0, v.high) << v.prosody << " " << v.sex << " " << p.name;
        flat = flat && f0 == 200;
      }
    }
    EXPECT_FALSE(flat) << v.prosody;
    const std::vector<psd_test::Pho> asked = phonemes(v.prosody, v.sex, "Voc\xea vem amanh\xe3?\n");
    ASSERT_FALSE(asked.empty());
    EXPECT_GT(asked.back().pitches.back(), asked.front().pitches.front()) << v.prosody << " " << v.sex;
  }
}

}  // namespace

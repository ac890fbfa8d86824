// The transcriber ipho in an engine: what follows a word decides its
// context, F words run on without the stress pass, a user transcription
// is stressed, a too long word is reported, helper records leave twice,
// and a voice that is not Italian passes everything through. kvxhlp turns
// the scripted "hlp ..." texts into Italian helper items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/arnello/fonetisore/helper_script.h"
#include "tests/bench/engine_bench.h"

namespace {


const char* const kItalianVoice = "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
const char* const kFrenchVoice = "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

using Output = ipho_test::HelperRun;

Output run(const std::vector<std::string>& helpers, const char* voices = kItalianVoice, const std::string& modules = "ipho") {
  return ipho_test::run_helpers(modules, helpers, voices);
}

// The transcription of the first SYC_ITA_HLP record of a word ("" without).
std::string xsc_of(const std::vector<std::string>& out, const std::string& word) {
  for (const std::string& line : out) {
    if (line.rfind("SYC_ITA_HLP", 0) != 0 || line.find("{word=" + word + ":") == std::string::npos) continue;
    const size_t at = line.find(":xsc=");
    if (at == std::string::npos) return "";
    return line.substr(at + 5, line.find(':', at + 5) - at - 5);
  }
  return "?";
}

struct ContextCase {
  const char* what;
  std::vector<std::string> helpers;
  const char* word;
  const char* xsc;
};

// "ma" tagged as a content word is stressed only when punctuation or
// nothing follows it (its context is then open).
TEST(IphoModule, WhatFollowsDecidesTheContext) {
  const ContextCase cases[] = {
      {"before a tagged e: FC", {"word=ma:tag=CN", "word=e:tag=FC", "punct=.:tag=."}, "ma", "ma"},
      {"before an untagged word: empty", {"word=ma:tag=CN", "word=kasa", "punct=.:tag=."}, "ma", "m'a"},
      {"before a bracket: FW", {"word=ma:tag=CN", "bracket=(", "word=kasa:tag=CN"}, "ma", "ma"},
      {"before a comma: empty", {"word=ma:tag=CN", "punct=,:tag=,", "word=kasa:tag=CN"}, "ma", "m'a"},
      {"before a tagged word: its tag", {"word=ma:tag=CN", "word=casa:tag=CN", "punct=.:tag=."}, "ma", "ma"},
  };
  for (const ContextCase& c : cases) {
    const Output r = run(c.helpers);
    EXPECT_EQ(xsc_of(r.out, c.word), c.xsc) << c.what << "\n" << r.log;
  }
}

TEST(IphoModule, FWordsRunOnWithoutTheStressPass) {
  const ContextCase cases[] = {
      {"F word before a word", {"word=casa:tag=FR", "word=bella:tag=CW", "punct=.:tag=."}, "casa", "kasa"},
      {"F word before a full stop", {"word=casa:tag=FR", "punct=.:tag=."}, "casa", "k'asa"},
      {"FW word before a word", {"word=casa:tag=FW", "word=bella:tag=CW", "punct=.:tag=."}, "casa", "k'asa"},
      {"F word last in the buffer", {"word=bella:tag=CW", "word=casa:tag=FR"}, "casa", "k'asa"},
  };
  for (const ContextCase& c : cases) {
    const Output r = run(c.helpers);
    EXPECT_EQ(xsc_of(r.out, c.word), c.xsc) << c.what << "\n" << r.log;
  }
}

// Only the stressed e or o may be open; the stressed ones follow the word
// and its ending.
TEST(IphoModule, MidVowelsFollowTheStress) {
  const ContextCase cases[] = {
      {"F word before a word: closed", {"word=del:tag=FS", "word=treno:tag=CN", "punct=.:tag=."}, "del", "del"},
      {"open e of the word", {"word=del:tag=FS", "word=treno:tag=CN", "punct=.:tag=."}, "treno", "tr'Eno"},
      {"unstressed o closed", {"word=comprato:tag=CW", "punct=.:tag=."}, "comprato", "kompr'ato"},
      {"unstressed e closed", {"word=venerd\xEC:tag=CW", "punct=.:tag=."}, "venerd\xEC", "venerd'i"},
      {"-enti open", {"word=studenti:tag=CN", "punct=.:tag=."}, "studenti", "stud'Enti"},
      {"-menti closed", {"word=momenti:tag=CN", "punct=.:tag=."}, "momenti", "mom'enti"},
      {"stressed uo open", {"word=buono:tag=CN", "punct=.:tag=."}, "buono", "bw'Ono"},
      {"o before a nasal and a consonant closed", {"word=mondo:tag=CN", "punct=.:tag=."}, "mondo", "m'ondo"},
      {"open e under the stress kept", {"word=bella:tag=CW", "punct=.:tag=."}, "bella", "b'Ella"},
      {"s of a first es- before a vowel voiced", {"word=esame:tag=CN", "punct=.:tag=."}, "esame", "ez'ame"},
      {"user transcription kept", {"word=per:tag=FE:xsc=pEr", "word=te:tag=FW", "punct=.:tag=."}, "per", "pEr"},
  };
  for (const ContextCase& c : cases) {
    const Output r = run(c.helpers);
    EXPECT_EQ(xsc_of(r.out, c.word), c.xsc) << c.what << "\n" << r.log;
  }
}

TEST(IphoModule, UserTranscriptionIsStressed) {
  EXPECT_EQ(xsc_of(run({"word=casa:tag=CN:xsc=kaza", "punct=.:tag=."}).out, "casa"), "k'aza");
  // Without the stress pass it stays as the user wrote it.
  EXPECT_EQ(xsc_of(run({"word=casa:tag=FR:xsc=kaza", "word=bella:tag=CW", "punct=.:tag=."}).out, "casa"), "kaza");
}

TEST(IphoModule, KapitanoIsRetagged) {
  const Output r = run({"word=capitano:tag=CW", "punct=.:tag=."});
  EXPECT_NE(std::string(r.out[1]).find("{word=capitano:tag=CV:xsc=k'apitano:}"), std::string::npos) << r.out[1];
}

TEST(IphoModule, TooLongWordIsReported) {
  // Its phonemes (ksa for each xa) run past the 1023 characters.
  const Output r = run({"word=350*xa:tag=CN", "punct=.:tag=."});
  ASSERT_EQ(kvx::test::Named(r.out, "SYC_ITA_HLP").size(), 2u);
  for (const std::string& line : r.out) EXPECT_EQ(line.find("xsc="), std::string::npos) << line.substr(0, 80);
  EXPECT_NE(r.log.find("arnello/fonetisore/syc_pho"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("maximum transciption length exceeded for"), std::string::npos) << r.log;
}

// Every helper record leaves twice, kind 84 then kind 34, next to each
// other; the other items keep their places.
TEST(IphoModule, HelperRecordsLeaveTwice) {
  const Output r = run({"word=casa:tag=CN", "SYC_SIL 500", "punct=.:tag=."});
  ASSERT_EQ(r.out.size(), 7u) << r.log;
  EXPECT_EQ(r.out[0].substr(0, 11), "SYC_YYY_HLP");
  EXPECT_EQ(r.out[1].substr(0, 11), "SYC_ITA_HLP");
  EXPECT_EQ(r.out[0].substr(11), r.out[1].substr(11));
  EXPECT_EQ(r.out[2].substr(0, 7), "SYC_SIL");
  EXPECT_EQ(r.out[3].substr(0, 11), "SYC_YYY_HLP");
  EXPECT_EQ(r.out[4].substr(0, 11), "SYC_ITA_HLP");
}

TEST(IphoModule, OtherVoicesPassThrough) {
  const std::vector<std::string> helpers = {"word=casa:tag=CN", "SYC_SIL 500", "punct=.:tag=."};
  const Output with = run(helpers, kFrenchVoice);
  const Output without = run(helpers, kFrenchVoice, "");
  EXPECT_EQ(with.out, without.out);
  EXPECT_EQ(kvx::test::Named(with.out, "SYC_YYY_HLP").size(), 0u);
}

}  // namespace

// Intonation targets, allophone codes and timing on words set by hand, the
// phoneme payloads, and the output of whole sentences through the module
// on the project's data set: pauses, the pending silence, kept items.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/volgrin/volgrin_lexicon_fixture.h"
#include "volgrin/volgrin_stages.h"

namespace {

using namespace volgrin_test;

class VolgrinProsody : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_channel.ok()) << m_channel.log(); }
  Canal* canal() { return m_channel.canal(); }
  // The tune record's bytes (signed).
  int r(int tune, int n) {
    const auto* table = static_cast<const int8_t*>(volgrin_table(canal(), canal()->Globals->IntonTable));
    return table[tune * VOLGRIN_TUNE_RECORD + n];
  }
  int q(int tune, int n) { return r(tune, 18 + n); }
  void Marks(const std::vector<std::string>& words, int tune) {
    m_channel.SetWords(words);
    canal()->WordTune[canal()->WordCount] = static_cast<uint8_t>(tune);
    volgrin_build_abz(canal());
    volgrin_intonation_marks(canal());
  }
  const VolgrinLetter& Letter(int w, int i) { return canal()->Abz[w].W[i]; }
  // Transcribes, codes and times word 1.
  const VolgrinAllo* Time(const std::string& word, const char* punct = " ") {
    m_channel.SetWords({word});
    std::strcpy(canal()->WordInfo[1].Punct, punct);
    volgrin_build_abz(canal());
    return Timed();
  }
  const VolgrinAllo* Timed() {
    canal()->CurPar = 1;
    canal()->NextLetter = 0;
    volgrin_transcribe_word(canal(), 1);
    volgrin_allophone_codes(canal());
    volgrin_allophone_timing(canal());
    return canal()->Allo;
  }
  std::string Code(int e, int k = 0) {
    const char* c = canal()->Allo[e].Code[k];
    return std::string(c, c[1] != '\0' ? 2 : 1);
  }
  int32_t Table(const char* code) {
    return volgrin_allophone_duration(canal(), code, "2");
  }
  LexiconChannel m_channel;
};

TEST_F(VolgrinProsody, TargetsOfAOneVowelPhrase) {
  const int base = static_cast<int8_t>(static_cast<int>(std::trunc(-canal()->ProsoPar[33] / 2)) + q(1, 0));
  for (const char* word : {"\u0434\u0430<<", "\u0434\u0430>"}) {
    Marks({word}, 1);
    const VolgrinLetter& a = Letter(1, 1);
    EXPECT_EQ(a.Accent, r(1, 6) + r(1, 7)) << word;
    EXPECT_EQ(a.Energy, r(1, 15)) << word;
    EXPECT_EQ(a.Pitch[0], q(1, 9) + base) << word;
    EXPECT_EQ(a.Pitch[1], q(1, 16) + base) << word;
    EXPECT_EQ(a.Pitch[2], q(1, 23) + base) << word;
  }
  EXPECT_EQ(m_channel.Word(1), "\u0434\u0430<<") << "the > promoted";
  Marks({"\u0434\u0430<<<"}, 1);
  EXPECT_EQ(Letter(1, 1).Accent, r(1, 5) + r(1, 7));
  EXPECT_EQ(Letter(1, 1).Energy, r(1, 16));
  Marks({"\u0432"}, 1);
  EXPECT_EQ(Letter(1, 0).Pitch[0], 0) << "no vowel, no target";
}

TEST_F(VolgrinProsody, EnergiesOfTwoAccentedWords) {
  Marks({"\u0441\u0442\u043E<\u043B", "\u0434\u043E<<\u043C"}, 1);
  EXPECT_EQ(Letter(1, 2).Energy, r(1, 14));
  const int last = static_cast<int>(std::trunc((100.0 - (100.0 - r(1, 17))) * (r(1, 15) / 100.0) + 0.5));
  EXPECT_EQ(Letter(2, 1).Energy, last);
  EXPECT_EQ(Letter(1, 0).Pitch[0], 0) << "a consonant takes no target";
}

TEST_F(VolgrinProsody, Codes) {
  Time("\u0442\u0438<\u0445\u043E");
  EXPECT_EQ(Code(0), "t'");
  Time("\u0447\u0430<\u0441");
  EXPECT_EQ(Code(0), "ch");
  Time("\u043C\u044F<\u0441\u043E");
  EXPECT_EQ(Code(1), "A0");
  EXPECT_EQ(Code(3), "a4") << "the final vowel after the stress";
  Time("\u043C\u043E\u043B\u043E\u043A\u043E<");
  EXPECT_EQ(Code(1), "a3");
  EXPECT_EQ(Code(3), "a1");
  EXPECT_EQ(Code(5), "o0");
}

TEST_F(VolgrinProsody, DurationsOfStressedVowels) {
  auto timed = [&](int p0, int p1, int p2, const char* punct) {
    m_channel.SetWords({"\u0434\u0430<"});
    std::strcpy(canal()->WordInfo[1].Punct, punct);
    volgrin_build_abz(canal());
    VolgrinLetter& a = canal()->Abz[1].W[1];
    a.Pitch[0] = p0, a.Pitch[1] = p1, a.Pitch[2] = p2;
    return Timed()[1];
  };
  const VolgrinAllo flat = timed(10, 20, 30, " ");
  const VolgrinAllo contour = timed(0, 30, 10, " ");
  EXPECT_NEAR(contour.Duration[0], flat.Duration[0] / 3.0, 1.0);
  EXPECT_EQ(flat.Pitch[0][1], 0) << "equal steps: one target";
  EXPECT_EQ(flat.Pitch[0][0], static_cast<int32_t>(30 / 100.0 * 83 + 83));
  EXPECT_NE(contour.Pitch[0][2], 0);
  canal()->WordCount = 1;
  const VolgrinAllo exclaimed = timed(10, 20, 30, "!");
  EXPECT_NEAR(exclaimed.Duration[0], flat.Duration[0] * 2.5, 2.5);
}

TEST_F(VolgrinProsody, LongWordsTakeThePlaceFactor) {
  Time("\u0442\u0430<");
  const int32_t alone = canal()->Allo[0].Duration[0];
  EXPECT_EQ(alone, Table("t"));
  Time("\u0442\u0430<\u0440\u0430\u043A\u0430\u043D");
  const int32_t long_word = canal()->Allo[0].Duration[0];
  EXPECT_NE(long_word, alone);
  const double f = canal()->ProsoPar[7] * canal()->ProsoPar[15];
  EXPECT_EQ(long_word, static_cast<int32_t>(std::trunc(Table("t") * f)));
}

TEST(VolgrinPayload, BytesOfAPhoneme) {
  uint8_t out[20];
  const uint8_t durations[3] = {255, 7, 0};
  const int8_t steps[3] = {-3, 0, 0};
  ASSERT_EQ(volgrin_pho_payload(out, "r\0", 90, 0, durations, steps), 8u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), std::string("\0\0r \x5A\0\0\0", 8));
  ASSERT_EQ(volgrin_pho_payload(out, "t'", -5, 2, durations, steps), 16u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 16), std::string("\2\0t'\0\0\0\0\xFF\xFD\0\0\7\0\0\0", 16));
}

// The module's items for a text through a channel on the built data set.
class VolgrinOutput : public ::testing::Test {
 protected:
  std::vector<std::string> Speak(const Script& script) {
    std::string error;
    const std::string resources = BuildSet(m_dir, TestLexicon(), &error);
    EXPECT_FALSE(resources.empty()) << error;
    VolgrinChain chain{ResourceFile{resources}};
    EXPECT_TRUE(chain.InitDriver()) << chain.log();
    m_log = chain.log();
    std::vector<std::string> items = chain.Run(script);
    m_log = chain.log();
    return items;
  }
  kvx::test::TempDir m_dir;
  std::string m_log;
};

std::vector<std::string> Kinds(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : items) {
    if (item.rfind("SYC_PHO", 0) == 0) out.push_back(item.substr(8, 2));
    if (item.rfind("SYC_SIL", 0) == 0) out.push_back(item);
  }
  return out;
}

TEST_F(VolgrinOutput, WordsPausesAndTheSentenceEnd) {
  const std::vector<std::string> items = Speak({text("\u041C\u0430\u043C\u0430, \u0441\u0442\u043E\u043B."), kvx::test::Flush()});
  const std::vector<std::string> kinds = Kinds(items);
  ASSERT_FALSE(kinds.empty()) << m_log;
  const std::vector<std::string> expected = {"m ", "a0", "m ", "a4", "# ", "SYC_SIL 225 ms", "s ", "t ", "o0", "l ",
                                             "# ", "SYC_SIL 450 ms"};
  EXPECT_EQ(kinds, expected) << testing::PrintToString(items);
  for (const std::string& item : items) {
    if (item.rfind("SYC_PHO # ", 0) == 0) {
      EXPECT_NE(item.find(" 50 "), std::string::npos) << item;
    }
  }
}

TEST_F(VolgrinOutput, PendingSilenceComesFirst) {
  const std::vector<std::string> kinds = Kinds(Speak({text("{RVMute=300}\u0441\u0442\u043E\u043B."), kvx::test::Flush()}));
  ASSERT_FALSE(kinds.empty()) << m_log;
  EXPECT_EQ(kinds.front(), "SYC_SIL 300 ms");
}

TEST_F(VolgrinOutput, SeparatorsOnlySendNoPhoneme) {
  const std::vector<std::string> kinds = Kinds(Speak({text(", ; ."), kvx::test::Flush()}));
  EXPECT_TRUE(kinds.empty()) << testing::PrintToString(kinds);
}

}  // namespace

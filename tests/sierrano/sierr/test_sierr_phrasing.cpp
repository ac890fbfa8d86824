// Propositions, prosodic words, phones and stress of Spanish sentences.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sierrano/sierr/sierr_analysis.h"
#include "tests/sierrano/sierr/sierr_chain.h"

namespace {

std::vector<int32_t> list(const int32_t* v, int n) { return std::vector<int32_t>(v, v + n); }

TEST(SierrPhrasing, FinalPunctuationGivesTheTypeOfAShortSentence) {
  const struct {
    const char* text;
    int32_t type;
  } cases[] = {{"Hoy llueve.", 15004}, {"Hoy llueve?", 15002}, {"Hoy llueve!", 15005}, {"Hoy llueve...", 15003},
               {"Hoy llueve", 15004}};
  for (const auto& c : cases) {
    auto a = sierr_test::analyse(c.text);
    EXPECT_EQ(list(a->proposition_types.v, a->proposition_types.n), std::vector<int32_t>{c.type}) << c.text;
    EXPECT_EQ(list(a->proposition_ends.v, a->proposition_ends.n), std::vector<int32_t>{a->phrasing.n}) << c.text;
  }
}

TEST(SierrPhrasing, CommasCloseJuxtaposedPropositions) {
  auto a = sierr_test::analyse("Vino, vio, venci\u00f3.");
  // start, vino, ",", vio, ",", venció, "."; two juxtaposed before the
  // isolated one: the second continues rising.
  EXPECT_EQ(list(a->proposition_ends.v, a->proposition_ends.n), (std::vector<int32_t>{3, 5, 7}));
  EXPECT_EQ(list(a->proposition_types.v, a->proposition_types.n), (std::vector<int32_t>{15005, 15007, 15004}));
}

TEST(SierrPhrasing, ALongSentenceSplitsAfterItsStrongestBreak) {
  // 34 syllables without a comma: the split follows the word with the
  // greatest phrasing code, and takes that code's type.
  const char* text =
      "Los estudiantes trabajadores compraron muchos libros interesantes "
      "y los profesores leyeron novelas.";
  auto a = sierr_test::analyse(text);
  int syllables = 0;
  for (int i = 0; i < a->syllables.n; ++i) syllables += a->syllables[i] - 7000;
  ASSERT_GT(syllables, 30);
  ASSERT_EQ(a->proposition_ends.n, 2);
  const int split = a->proposition_ends[0] - 1;  // the entry that closes the first proposition
  for (int j = 0; j < a->phrasing.n - 1; ++j) {
    if (a->syllables[j + 1] != 7000) {
      EXPECT_LE(a->phrasing[j], a->phrasing[split]) << j;
    }
  }
  EXPECT_EQ(a->proposition_types[0], 15000 + a->phrasing[split] % 10);
  EXPECT_NE(a->syllables[split + 1], 7000);  // never before a punctuation word
}

TEST(SierrPhrasing, ProsodicWordsTakeTheirPositions) {
  auto a = sierr_test::analyse("Mi hermano compra pan fresco, y mi madre lee.");
  std::vector<int32_t> positions = list(a->prosodic_positions.v, a->prosodic_positions.n);
  ASSERT_GE(positions.size(), 4u);
  EXPECT_EQ(positions.front(), 10001);
  // Each proposition ends with a final prosodic word and the next starts
  // with an initial one.
  int finals = 0;
  for (size_t w = 0; w < positions.size(); ++w) {
    if (positions[w] == 10003) {
      ++finals;
      if (w + 1 < positions.size()) {
        EXPECT_EQ(positions[w + 1], 10001) << w;
      }
    }
  }
  EXPECT_EQ(finals, a->proposition_ends.n);
  EXPECT_EQ(positions.back(), 10003);
}

TEST(SierrPhrasing, FunctionWordsLeanOnTheirWord) {
  auto a = sierr_test::analyse("la casa.");
  EXPECT_EQ(list(a->prosodic_positions.v, a->prosodic_positions.n), std::vector<int32_t>{10003});
  EXPECT_EQ(sierr_test::phone_text(a->phones.v), "[ ] [ L A ] [ K A: S A ] [ ] |3");
}

struct PhoneCase {
  const char* text;
  const char* phones;  // of the words after the sentence start, before the full stop
};

std::string sentence_phones(const std::string& text) {
  auto a = sierr_test::analyse(text);
  std::string phones = sierr_test::phone_text(a->phones.v);
  const std::string head = "[ ] ";
  const std::string tail = " [ ] |3";
  if (phones.compare(0, head.size(), head) == 0) phones.erase(0, head.size());
  if (phones.size() >= tail.size() && phones.compare(phones.size() - tail.size(), tail.size(), tail) == 0) {
    phones.erase(phones.size() - tail.size());
  }
  return phones;
}

TEST(SierrPhones, WordsBecomePhonesWithOneStress) {
  const PhoneCase cases[] = {
      {"dijo queso", "[ D I: X O ] |1 [ K E: S O ]"},
      {"dijo guerra", "[ D I: X O ] |1 [ GG E: RR A ]"},
      {"guerra", "[ G E: RR A ]"},     // after the sentence start: the g closes
      {"gente", "[ X E: N T E ]"},     // and ge keeps its reading there
      {"gato", "[ G A: T O ]"},
      {"dijo gato", "[ D I: X O ] |1 [ GG A: T O ]"},
      {"cinco", "[ Z I: NG K O ]"},
      {"rey", "[ RR E: J ]"},
      {"ciudad", "[ Z J U DD A: DD ]"},  // a final d stays the approximant
      {"casa", "[ K A: S A ]"},
      {"papel", "[ P A P E: L ]"},
      {"m\u00fasica", "[ M U: S I K A ]"},
      {"hablan", "[ A: BB L A N ]"},
      {"huevo", "[ W E: BB O ]"},
      {"examen", "[ E G S A: M E N ]"},
      {"Chihuahua", "[ CH I GV A: GV A ]"},
      {"William", "[ W I: L J A M ]"},
      {"lo dijo John", "[ L O ] [ DD I: X O ] |1 [ Y O: N ]"},
  };
  for (const PhoneCase& c : cases) EXPECT_EQ(sentence_phones(c.text), c.phones) << c.text;
}

TEST(SierrPhones, PhoneRulesActAcrossWords) {
  struct RuleCase {
    const char* in;
    const char* out;
  } cases[] = {
      // un beso: the nasal takes the lips, the b closes.
      {"[ U N ] [ BB E S O ]", "[ U M ] [ B E S O ]"},
      // Also across prosodic words (un beso, un gato as two).
      {"[ U N ] |1 [ BB E S O ]", "[ U M ] |1 [ B E S O ]"},
      {"[ U N ] |1 [ GG A T O ]", "[ U N ] |1 [ G A T O ]"},
      {"[ L O S ] [ DD I A S ]", "[ L O SS ] [ DD J A S ]"},
      {"[ L O S ] |1 [ DD I A S ]", "[ L O S ] |1 [ DD J A S ]"},
      {"[ E L ] [ DD I A ]", "[ E L ] [ D J A ]"},
      {"[ A BB S U R DD O ]", "[ A B S U R DD O ]"},
      {"[ ? ] [ DD O S ]", "[ ] [ D O S ]"},
      {"[ A ] |3 [ GG A T O ]", "[ A ] |3 [ G A T O ]"},
  };
  auto parse = [](const std::string& text) {
    // The symbols of phone_text back to codes.
    static const char* const kSymbols[] = {"#", "P", "B", "BB", "T", "D", "DD", "K", "G", "GG", "GV", "F", "Z", "S",
                                           "SS", "X", "CH", "R", "RR", "L", "LL", "Y", "M", "N", "NN", "SH", "A", "E",
                                           "I", "O", "U", "NG", "J", "W", "GH", "A:", "E:", "I:", "O:", "U:"};
    std::vector<int32_t> codes;
    std::istringstream in(text);
    for (std::string s; in >> s;) {
      if (s == "[") {
        codes.push_back(sierr::kWordBegin);
      } else if (s == "]") {
        codes.push_back(sierr::kWordEnd);
      } else if (s == "?") {
        codes.push_back(sierr::kPhonePunctuation);
      } else if (s[0] == '|') {
        codes.push_back(10000 + (s[1] - '0'));
      } else {
        for (int k = 0; k < 40; ++k) {
          if (s == kSymbols[k]) codes.push_back(5000 + k);
        }
      }
    }
    codes.push_back(sierr::kListEnd);
    return codes;
  };
  for (const RuleCase& c : cases) {
    const std::vector<int32_t> in = parse(c.in);
    std::vector<int32_t> out(64);
    sierr::sierr_apply_rules(in.data(), out.data(), 63, sierr_phone_rules);
    EXPECT_EQ(sierr_test::phone_text(out.data()), c.out) << c.in;
  }
}

TEST(SierrPhones, GivenPhonesReplaceTheRulePhones) {
  auto a = std::make_unique<sierr::SierrAnalysis>();
  a->clear();
  sierr::sierr_parse_phonetics(*a, "K/A1/S/A", 4300);
  // "cosa" as a group of one given word (bytes 200 201 ... 202 200).
  const std::string text = std::string("dijo ") + "\xC8\xC9" + "cosa" + "\xCA\xC8" + ".";
  std::vector<char> copy(sierr::kCopyMax, '\0');
  std::copy(text.begin(), text.end(), copy.begin());
  sierr::sierr_analyse_text(*a, copy.data(), static_cast<int>(text.size()), 0);
  EXPECT_EQ(a->classes[2], 4300);
  EXPECT_EQ(sierr_test::phone_text(a->phones.v), "[ ] [ D I: X O ] |1 [ K A: S A ] [ ] |3");
}

TEST(SierrPhones, StressPositionsAndVowelCountsPerProsodicWord) {
  auto a = sierr_test::analyse("La m\u00fasica suena, papel.");
  ASSERT_EQ(a->stress.n, a->prosodic_positions.n);
  // la música | suena , (u before e is a glide) | papel .
  EXPECT_EQ(list(a->stress.v, a->stress.n), (std::vector<int32_t>{10103, 10102, 10101}));
  EXPECT_EQ(list(a->vowel_counts.v, a->vowel_counts.n), (std::vector<int32_t>{4, 2, 2}));
}

}  // namespace

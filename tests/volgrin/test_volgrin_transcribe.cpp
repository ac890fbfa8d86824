// The letter tables of a sentence (classes, signs, stress words, syllable
// distances) and the allophone transcription of words set by hand (no
// dictionary lookup): iotated vowels, reduction, the hard vowel after the
// hushing consonants and ts, affricate merges, cluster simplifications,
// softness, voicing and the word readings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/volgrin/volgrin_lexicon_fixture.h"
#include "volgrin/volgrin_stages.h"

namespace {

using namespace volgrin_test;

// Builds the letter table of one word at a time, with the stress marks written in the word itself,
// and reads the table straight from the channel.
class VolgrinLetters : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so Build does not work on a channel that
  // failed to open.
  void SetUp() override { ASSERT_TRUE(m_channel.ok()) << m_channel.log(); }
  // The reference points to the channel's entry for word 1, which the next Build fills again.
  // Check one word completely before building another.
  const VolgrinWordLetters& Build(const std::string& word) {
    m_channel.SetWords({word});
    volgrin_build_abz(m_channel.canal());
    return m_channel.canal()->Abz[1];
  }
  LexiconChannel m_channel;
};

TEST_F(VolgrinLetters, ClassesSignsAndKinds) {
  const VolgrinWordLetters& mat = Build("\u043C\u0430\u0442\u044C");
  // The soft sign has an entry of its own, so мать counts 4, with W running from 0 to 3.
  ASSERT_EQ(mat.Count, 4);
  EXPECT_EQ(mat.W[2].Flags & (VOLGRIN_L_SOFT | VOLGRIN_L_LAST), VOLGRIN_L_SOFT | VOLGRIN_L_LAST) << "\u0422 before \u044C";
  EXPECT_EQ(mat.W[3].Kind, 2);
  EXPECT_EQ(mat.W[3].Flags & VOLGRIN_L_LAST, 0) << "a final soft sign is not the last letter";
  EXPECT_EQ(mat.W[0].Letter, 0x8C) << "upper-cased";
  const VolgrinWordLetters& yolka = Build("\u0401\u043B\u043A\u0430");
  EXPECT_EQ(yolka.W[0].Kind, 4);
  EXPECT_EQ(yolka.W[0].Flags & VOLGRIN_L_VOWEL, VOLGRIN_L_VOWEL);
  const VolgrinWordLetters& obyom = Build("\u043E\u0431\u044A\u0451\u043C");
  EXPECT_EQ(obyom.W[2].Kind, 8);
  // The capital would be 0x9A in code page 866. A change that upper-cases every letter, as with м
  // above, would break this.
  EXPECT_EQ(obyom.W[2].Letter, 0xEA) << "the hard sign stays as written";
  // Digits and the hyphen between them make no entries, so a word without letters has an empty
  // table.
  EXPECT_EQ(Build("123").Count, 0);
  EXPECT_EQ(Build("1-2").Count, 0);
}

TEST_F(VolgrinLetters, StressWordsAndSyllableDistances) {
  struct Case {
    const char* word;
    // Syllables from the stressed vowel: negative before it, 0 on it, positive after it. Without a
    // mark all are 0, so a 0 alone does not prove that a vowel is stressed.
    std::vector<int> distances;  // of the vowels in order
    // The number of < marks after the vowel gives 1, 2 or 3, and a > mark elsewhere in the word
    // adds 0x10, so молоко with both marks gives 0x11.
    uint32_t stress;
  };
  const Case cases[] = {
      {"\u043C\u043E\u043B\u043E\u043A\u043E<", {-2, -1, 0}, 1},
      {"\u043C\u043E<\u043B\u043E\u043A\u043E", {0, 1, 2}, 1},
      {"\u043A\u043E<<\u0448\u043A\u0430", {0, 1}, 2},
      {"\u043A\u043E<<<\u0448\u043A\u0430", {0, 1}, 3},
      {"\u043C\u043E>\u043B\u043E\u043A\u043E<", {-2, -1, 0}, 0x11},  // counted back from the last mark
      {"\u043C\u043E\u043B\u043E\u043A\u043E", {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    const VolgrinWordLetters& word = Build(c.word);
    std::vector<int> got;
    for (int i = 0; i < word.Count; ++i) {
      // Consonants are skipped, so the expected list has one number for each vowel: three for
      // молоко, two for кошка.
      if ((word.W[i].Flags & VOLGRIN_L_VOWEL) != 0) got.push_back(word.W[i].Distance);
    }
    EXPECT_EQ(got, c.distances) << c.word;
    EXPECT_EQ(word.Stress, c.stress) << c.word;
  }
  // The loop left the table filled with its last word, the one without marks, so the marked word
  // has to be built again.
  const VolgrinWordLetters& two = Build("\u043C\u043E>\u043B\u043E\u043A\u043E<");
  EXPECT_EQ(two.W[5].Secondary & 1, 0) << "a secondary mark stays on its own vowel";
}

// Transcribes whole sentences of hand-marked words. A word without a mark, such as из or перед, is
// read as unstressed.
class VolgrinTranscription : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_channel.ok()) << m_channel.log(); }
  // Returns one string per word, its allophones separated by blanks. The channel keeps the
  // allophones of the last run, which the information word test reads afterwards.
  std::vector<std::string> Run(const std::vector<std::string>& words) {
    m_channel.SetWords(words);
    return m_channel.Transcribe();
  }
  LexiconChannel m_channel;
};

TEST_F(VolgrinTranscription, WordsReadByTheRules) {
  struct Case {
    std::vector<std::string> words;
    // A preposition keeps a string of its own even where the next word changes how it sounds. A
    // code of two letters, such as ЙА, ШШ or СН, is one allophone.
    std::vector<std::string> allophones;
  };
  // Several cases work as pairs. Я is ЙА at the start of яма and after the vowel of моя, but plain
  // А after the consonant of мясо. Б ends дуб as П, while the З of из stays voiced before дома.
  // The cluster of груздь's relative грузд loses its voice as a whole (С Т), and the С of сделал
  // gains one before Д. A capital О in the middle of молоко keeps its О, where the small letter is
  // reduced to А.
  const Case cases[] = {
      {{"\u044F<\u043C\u0430"}, {"\u0419\u0410 \u041C \u0410"}},
      {{"\u043C\u043E\u044F<"}, {"\u041C \u0410 \u0419\u0410"}},
      {{"\u043C\u044F<\u0441\u043E"}, {"\u041C \u0410 \u0421 \u0410"}},
      {{"\u0447\u0442\u043E<"}, {"\u0428 \u0422 \u041E"}},
      {{"\u043A\u043E\u043D\u0435<\u0447\u043D\u043E"}, {"\u041A \u0410 \u041D \u0415 \u0428 \u041D \u0410"}},
      {{"\u0435\u0433\u043E<"}, {"\u0419\u0418 \u0412 \u041E"}},
      {{"\u043C\u043D\u043E<\u0433\u043E"}, {"\u041C \u041D \u041E \u0413 \u0410"}},
      {{"\u0441\u0447\u0430<\u0441\u0442\u044C\u0435"}, {"\u0429 \u0410 \u0421 \u0422 \u0419\u0415"}},
      {{"\u0441\u0448\u0438<\u0442\u044C"}, {"\u0428\u0428 \u042B \u0422"}},
      {{"\u0441\u043E<\u043B\u043D\u0446\u0435"}, {"\u0421 \u041E \u041D \u0426 \u042B"}},
      {{"\u0441\u0435<\u0440\u0434\u0446\u0435"}, {"\u0421 \u0415 \u0420 \u0426 \u042B"}},
      {{"\u0447\u0435<\u0441\u0442\u043D\u044B\u0439"}, {"\u0427 \u0415 \u0421\u041D \u042B \u0419"}},
      {{"\u0434\u0443<\u0431"}, {"\u0414 \u0423 \u041F"}},
      {{"\u0438\u0437", "\u0434\u043E<\u043C\u0430"}, {"\u0418 \u0417", "\u0414 \u041E \u041C \u0410"}},
      {{"\u0443\u0447\u0438<\u0442\u044C\u0441\u044F"}, {"\u0423 \u0427 \u0418 \u0426\u0426 \u0410"}},
      {{"\u043C\u043E\u043B\u043E\u043A\u043E<"}, {"\u041C \u0410 \u041B \u0410 \u041A \u041E"}},
      {{"\u043C\u041E\u043B\u043E\u043A\u043E<"}, {"\u041C \u041E \u041B \u0410 \u041A \u041E"}},
      {{"\u043F\u044F\u0442\u0430<\u043A"}, {"\u041F \u0418 \u0422 \u0410 \u041A"}},
      {{"\u0435\u0434\u0430<"}, {"\u0419\u0418 \u0414 \u0410"}},
      // A word's first unstressed \u0415 or \u0401 keeps its \u0419 after a hard consonant
      // (\u0432\u0437\u044F\u043B \u0435\u0433\u043E, \u043E\u043D \u0435\u0449\u0451, \u043F\u0435\u0440\u0435\u0434 \u0435\u0434\u043E\u0439, \u0432 \u0415\u0432\u0440\u043E\u043F\u0435); \u0418 there becomes \u042B.
      {{"\u0432\u0437\u044F<\u043B", "\u0435\u0433\u043E<"}, {"\u0412 \u0417 \u0410 \u041B", "\u0419\u0418 \u0412 \u041E"}},
      {{"\u043E<\u043D", "\u0435\u0449\u0451<"}, {"\u041E \u041D", "\u0419\u0418 \u0429 \u041E"}},
      {{"\u043F\u0435\u0440\u0435\u0434", "\u0435\u0434\u043E<\u0439"}, {"\u041F \u0418 \u0420 \u0418 \u0414", "\u0419\u0418 \u0414 \u041E \u0419"}},
      {{"\u0432", "\u0415\u0432\u0440\u043E<\u043F\u0435"}, {"\u0412", "\u0419\u0418 \u0412 \u0420 \u041E \u041F \u0415"}},
      {{"\u0432", "\u0438\u043D\u0441\u0442\u0438\u0442\u0443<\u0442"}, {"\u0412", "\u042B \u041D \u0421 \u0422 \u0418 \u0422 \u0423 \u0422"}},
      {{"\u0434\u043B\u044F", "\u0434\u043E<\u043C\u0430"}, {"\u0414 \u041B \u0415", "\u0414 \u041E \u041C \u0410"}},
      {{"\u0433\u0440\u0443<\u0437\u0434"}, {"\u0413 \u0420 \u0423 \u0421 \u0422"}},
      {{"\u0441\u0434\u0435<\u043B\u0430\u043B"}, {"\u0417 \u0414 \u0415 \u041B \u0410 \u041B"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.words), c.allophones) << c.words[0];
}

TEST_F(VolgrinTranscription, InformationWords) {
  Run({"\u043C\u044F<\u0441\u043E"});
  // This pointer stays the same through the test, but what Allo holds changes with each run, so
  // every check belongs to the run just before it.
  const Canal* c = m_channel.canal();
  // мясо gives М А С А, which are Allo[0] to Allo[3].
  EXPECT_NE(c->Allo[0].Info[0] & VOLGRIN_A_SOFT, 0u) << "\u041C before \u042F";
  // The single < mark gives stress 1, in the lowest bits of the information word.
  EXPECT_EQ(c->Allo[1].Info[0] & (VOLGRIN_A_VOWEL | VOLGRIN_A_STRESS), VOLGRIN_A_VOWEL | 1u);
  // Both bits must be set on the closing А, since the masked value is compared with the two
  // together.
  EXPECT_EQ(c->Allo[3].Info[0] & (VOLGRIN_A_FINAL | VOLGRIN_A_LAST), VOLGRIN_A_FINAL | VOLGRIN_A_LAST);
  EXPECT_EQ(c->Allo[3].PauseFlag, 1);
  Run({"\u0434\u043B\u044F", "\u0434\u043E<\u043C\u0430"});
  Run({"\u0434\u043B\u044F", "\u0434\u043E<\u043C\u0430"});
  // Word 1 is transcribed once more by hand, with CurPar set to it, so that Allo[2] below is the
  // vowel of для and not a sound of дома.
  m_channel.canal()->CurPar = 1;
  volgrin_transcribe_word(m_channel.canal(), 1);
  // This number sits in bits 4 to 7, above the stress bits, hence the shift before the mask.
  EXPECT_EQ((c->Allo[2].Info[0] >> 4) & 0xF, 4u) << "the \u042F of \u0434\u043B\u044F counts 4";
  // Seven letters give six allophones: Т and С become one ЦЦ at index 2, and the second Т stays
  // separate after it.
  EXPECT_EQ(Run({"\u0434\u0435<\u0442\u0441\u0442\u0432\u043E"}), (std::vector<std::string>{"\u0414 \u0415 \u0426\u0426 \u0422 \u0412 \u0410"}));
  EXPECT_NE(c->Allo[2].Info[0] & VOLGRIN_A_MERGED, 0u) << "\u0422\u0421 before a consonant merged";
  Run({"\u0441\u0447\u0430<\u0441\u0442\u044C\u0435"});
  // счастье gives Щ А С Т ЙЕ, so index 4 is the ЙЕ, which counts as one allophone and carries the
  // softness of its Й.
  EXPECT_NE(c->Allo[4].Info[0] & VOLGRIN_A_SOFT, 0u) << "the \u0419 of \u0419\u0415";
}

}  // namespace

// The sentence structure, the duration model and the four F0 models on
// hand-made data: thinning of boundary marks, "&", dropped words, edge
// pauses, the rule model's blocks and junctions, questions, long words,
// the concatenation model's fallback, pattern application and flattening,
// the network's outputs and places, and the hybrid model's check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cariotta/prosod/psd_test_data.h"

namespace {

using psd_test::punctuation;
using psd_test::word;
using psd_test::Words;

// The stock word of these tests: two syllables, stressed on the first, which is 1 counted from the
// last syllable as 0.
bra_word* casa() { return word("casa", "kk 'AA - zz aa", 1, 0); }

// Tests change files_ first and then call init, which builds model_ from them; a later change
// needs another model. run goes through the whole module and returns phonemes with their edge
// pauses, while sentence stops before the F0 step, so that a test can call one F0 model directly.
class PsdModel : public ::testing::Test {
 protected:
  // Builds the model (name: the F0 model) from the files.
  void init(const char* name = PSD_RULES) { ASSERT_TRUE(psd_test::make_model(&model_, files_, name)); }
  std::vector<psd_phone> run(Words& words) {
    std::vector<psd_phone> out;
    EXPECT_EQ(psd_model_run(&model_, &words.list, &out), 0);
    return out;
  }
  // The sentence of the words, marked, coded and timed.
  psd_sentence sentence(Words& words) {
    // The order matters: the phrases are cut at the marks, so these must be set before the
    // sentence is built, and the codes and durations are then filled into that sentence.
    psd_mark_boundaries(&words.list);
    psd_sentence s = psd_build_sentence(&model_, &words.list);
    psd_word_codes(&s);
    psd_durations(&s);
    return s;
  }
  psd_test::DataFiles files_;
  psd_model model_;
};

std::vector<std::string> names(const std::vector<psd_phone>& phones) {
  std::vector<std::string> out;
  for (const psd_phone& p : phones) out.push_back(p.name);
  return out;
}

// The points come in speaking order, so the front is where the sentence's pitch starts and the
// back is where it ends.
std::vector<int> all_points(psd_sentence* s) {
  std::vector<int> out;
  for (psd_word* w : sentence_words(s)) {
    for (psd_phone* p : word_phones(w)) out.insert(out.end(), p->contour.f0.begin(), p->contour.f0.end());
  }
  return out;
}

TEST_F(PsdModel, AShortSentenceIsOnePhraseWhateverItsMarks) {
  init();
  Words words{word("come", "kk 'OO - mm ii", 1, PSD_VERB), word("de", "dd ii", 3, PSD_PREPOSITION), casa(),
              punctuation(".")};
  const psd_sentence s = sentence(words);
  ASSERT_EQ(s.phrases.size(), 1u);
  EXPECT_EQ(s.phrases[0].kind, PSD_END);
  // The full stop stands in slot 3 of the list, after the words in slots 0 to 2; it closes the
  // phrase but is not counted among its words.
  EXPECT_EQ(s.phrases[0].position, 3);
  EXPECT_EQ(s.phrases[0].previous_kind, PSD_START);
  EXPECT_EQ(s.modality, PSD_DECLARATIVE);
  EXPECT_EQ(s.phrases[0].words.size(), 3u);
}

TEST_F(PsdModel, AConjunctionAfterAPrepositionJoinsTheNextPhrase) {
  init();
  Words words{casa(), casa(), casa(), word("de", "dd ii", 3, PSD_PREPOSITION), word("que", "kk ii", 3, PSD_CONJUNCTION),
              casa(), casa(), casa(), punctuation(".")};
  psd_mark_boundaries(&words.list);
  std::vector<std::string> marks;
  for (unsigned i = 0; i < words.list.capacity; ++i) marks.push_back(psd_word_mark(static_cast<bra_word*>(words.list.slots[i])));
  // The mark lies on the preposition in slot 3, not on the conjunction in slot 4. A "&" closes the
  // phrase before the word that carries it, so "de" opens the second phrase, whereas a punctuation
  // mark has a slot of its own.
  EXPECT_EQ(marks, (std::vector<std::string>{"", "", "", "&", "", "", "", "", "."}));
  const psd_sentence s = psd_build_sentence(&model_, &words.list);
  ASSERT_EQ(s.phrases.size(), 2u);
  EXPECT_EQ(s.phrases[0].kind, PSD_AMP);
  EXPECT_EQ(s.phrases[1].words.front().text, "de");
  EXPECT_EQ(s.phrases[1].words[1].text, "que");
}

TEST_F(PsdModel, WordsAfterTheLastMarkAreDropped) {
  init();
  Words words{casa(), punctuation("."), casa()};
  EXPECT_EQ(names(run(words)), (std::vector<std::string>{"##", "kk", "AA", "zz", "aa", "##"}));
  // Without a closing mark there is no phrase, and the run still returns 0 but gives nothing, not
  // even the edge pauses.
  Words none{casa()};
  EXPECT_TRUE(run(none).empty());
}

TEST_F(PsdModel, TheFastRateGivesEdgePausesOfD2) {
  files_.parameters.d = {{0, 1.0f}, {1, 100.0f}, {2, 400.0f}};
  init();
  Words words{casa(), punctuation(".")};
  const std::vector<psd_phone> out = run(words);
  // Four phonemes of the word and a pause at either end make 6; with D2 at 400 each of these
  // pauses lasts 200.
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(phone_duration(out.front()), 200);
  EXPECT_EQ(phone_duration(out.back()), 200);
  EXPECT_EQ(out.front().contour.f0, (std::vector<int>{120, 120}));
}

TEST_F(PsdModel, DurationRulesScaleTheirPhonemes) {
  // D43: the stressed vowel; D20: the sentence's last syllable.
  files_.parameters.d = {{43, 1.5f}, {20, 2.0f}};
  init();
  Words words{casa(), punctuation(".")};
  const std::vector<psd_phone> out = run(words);
  // Index 0 is the opening pause, so the word's phonemes start at 1.
  EXPECT_EQ(phone_duration(out[2]), 150);  // AA 100 x 1.5
  EXPECT_EQ(phone_duration(out[3]), 140);  // zz 70 x 2
  // kk keeps its 80: it is in the stressed syllable but is no vowel, and it is not in the last
  // syllable.
  EXPECT_EQ(phone_duration(out[1]), 80);
}

TEST_F(PsdModel, ADeclarativePhraseRunsFromItsStartBlockToItsEndBlock) {
  // G8 is the level a declarative phrase starts from and G15 the one it ends on; G29 is the end
  // level of the "," block, which the question below takes. In these blocks the end level stands 7
  // places after the start level.
  files_.parameters.g = {{8, 110.0f}, {15, 90.0f}, {29, 150.0f}};
  init();
  Words words{word("sol", "ss 'OO uu", 0, PSD_NOUN), punctuation(".")};
  std::vector<psd_phone> out = run(words);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[1].contour.f0.front(), 110);
  EXPECT_EQ(out[3].contour.f0.back(), 90);  // stressed on its last syllable: the end level
  // A question ends on the "," block's level, whatever the voice's model.
  psd_model network;
  // The voice is set to the network model, yet the question must come out with the levels of the
  // rule model: 110 from G8 and 150 from G29.
  ASSERT_TRUE(psd_test::make_model(&network, files_, PSD_NETWORK));
  Words question{word("sol", "ss 'OO uu", 0, PSD_NOUN), punctuation("?")};
  std::vector<psd_phone> asked;
  ASSERT_EQ(psd_model_run(&network, &question.list, &asked), 0);
  EXPECT_EQ(asked[1].contour.f0.front(), 110);
  EXPECT_EQ(asked[3].contour.f0.back(), 150);
}

TEST_F(PsdModel, NoJunctionIsSmoothedFromAColonPhraseOn) {
  files_.parameters.g = {{78, 130.0f}, {22, 120.0f}, {85, 95.0f}, {29, 140.0f}};
  init();
  // Three phrases of two words each, of which only the first mark varies, so a difference in the
  // levels comes from that mark.
  auto frames = [&](const char* first_mark) {
    Words words{casa(), casa(), punctuation(first_mark), casa(), casa(), punctuation(","), casa(), casa(),
                punctuation(".")};
    psd_sentence s = sentence(words);
    regras_sentence(&s);
    return s;
  };
  const psd_sentence colon = frames(":");
  ASSERT_EQ(colon.phrases.size(), 3u);
  EXPECT_FLOAT_EQ(colon.phrases[0].end_f0, 95.0f);
  EXPECT_FLOAT_EQ(colon.phrases[1].start_f0, 130.0f);
  EXPECT_FLOAT_EQ(colon.phrases[1].end_f0, 140.0f);
  // The comma after the colon phrase stays unsmoothed too: its two sides keep 140 (G29) and 120
  // (G22) instead of meeting halfway.
  EXPECT_FLOAT_EQ(colon.phrases[2].start_f0, 120.0f);
  const psd_sentence comma = frames(",");
  EXPECT_FLOAT_EQ(comma.phrases[0].end_f0, comma.phrases[1].start_f0);
  // Without a colon the two sides of a junction take their mean, here 130.
  EXPECT_FLOAT_EQ(comma.phrases[1].end_f0, (140.0f + 120.0f) / 2);
}

TEST_F(PsdModel, AMonosyllableAndAWordOfTwentyFiveSyllables) {
  init();
  std::string long_word;
  // Syllable 23 of 0 to 24 carries the stress, which is 1 from the end, as the word's third
  // argument says.
  for (int i = 0; i < 25; ++i) long_word += std::string(i ? " - " : "") + (i == 23 ? "kk 'AA" : "kk aa");
  Words words{word("a", "'AA", 0, PSD_NOUN), word("longa", long_word, 1, PSD_NOUN), punctuation(".")};
  psd_sentence s = sentence(words);
  // The weights stop at 20 although 25 syllables are asked for, so code that uses them must not
  // index by syllable number beyond 19. The loop below then checks that the word's 50 phonemes
  // still get one point each, within 0 to 100.
  EXPECT_EQ(regras_weights(s, 25, 1).size(), 20u);
  regras_sentence(&s);
  const psd_word& a = s.phrases[0].words[0];
  ASSERT_EQ(a.syllables[0].phones[0].contour.n(), 1);
  EXPECT_EQ(a.syllables[0].phones[0].contour.f0.front(), 100);
  for (psd_phone* p : word_phones(&s.phrases[0].words[1])) {
    ASSERT_EQ(p->contour.n(), 1);
    EXPECT_GE(p->contour.f0.back(), 0);
    EXPECT_LE(p->contour.f0.back(), 100);
  }
}

TEST_F(PsdModel, ConcatenationFallsBackOnARuleContourAndFlattensLowSentences) {
  init(PSD_CONCAT);
  // Two phonemes, four points: not smoothed.
  Words words{word("ca", "kk 'AA", 0, PSD_NOUN), punctuation(".")};
  psd_sentence s = sentence(words);
  concat_sentence(&s);
  const std::vector<int> points = all_points(&s);
  EXPECT_EQ(points.front(), 110);
  EXPECT_EQ(points.back(), 90);
  files_.parameters.g = {{1, 0.1f}};
  psd_model low;
  ASSERT_TRUE(psd_test::make_model(&low, files_, PSD_CONCAT));
  Words again{word("ca", "kk 'AA", 0, PSD_NOUN), punctuation(".")};
  // These steps are written out because sentence() works on model_, not on low. The durations are
  // left out, since just the pitch is checked.
  psd_mark_boundaries(&again.list);
  psd_sentence flat = psd_build_sentence(&low, &again.list);
  psd_word_codes(&flat);
  concat_sentence(&flat);
  // A contour that comes out too low is replaced as a whole by 200, the value the demo paragraph's
  // test looks for to detect a flattened sentence.
  for (int v : all_points(&flat)) EXPECT_EQ(v, 200);
}

TEST_F(PsdModel, APatternGoesOntoWordsOfOtherSyllableCounts) {
  init();
  F0Pattern p;
  const char* three[] = {"kk", "AA", "kk", "AA", "kk", "AA"};
  // Two letters are copied without a closing zero, as a pattern's name field holds just these.
  for (int k = 0; k < 6; ++k) std::memcpy(p.names[k], three[k], 2);
  for (int j = 0; j < 3; ++j) {
    p.per_syllable[j] = 2;
    // Only the vowels get points, and the numbers tell where a point came from: the middle ones
    // are 102, 112 and 122 for pattern syllables 0, 1 and 2.
    for (int t = 0; t < 3; ++t) p.triples[2 * j + 1][t] = static_cast<int16_t>(101 + 10 * j + t);
  }
  auto middles = [&](const std::string& syllables) {
    Words words{word("w", syllables, 1, PSD_NOUN), punctuation(".")};
    psd_sentence s = sentence(words);
    psd_word& w = s.phrases[0].words[0];
    f0_pattern_apply(&w, p);
    std::vector<int> out;
    for (psd_syllable& syl : w.syllables) out.push_back(syl.phones[1].contour.f0[1]);
    return out;
  };
  EXPECT_EQ(middles("kk AA - kk AA"), (std::vector<int>{102, 112}));
  // A word with one syllable more than the pattern repeats the first pattern syllable (0, 0, 1,
  // 2); the shorter word above takes syllables 0 and 1 and leaves out the last.
  EXPECT_EQ(middles("kk AA - kk AA - kk AA - kk AA"), (std::vector<int>{102, 102, 112, 122}));
}

TEST_F(PsdModel, PatternSearchScoresAndFallsBack) {
  init();
  std::vector<F0Pattern> patterns(3);
  patterns[0].code1 = 1;
  patterns[0].category = 2;  // the fallback of category 4
  patterns[1].code1 = 1;
  patterns[1].category = 2;
  patterns[1].klass = 5;
  patterns[2].code1 = 2;
  patterns[2].category = 4;
  const WordContext none = {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}};
  F0Pattern found;
  // Category 4 is asked for, but its one pattern has code1 2 and is no candidate. The search falls
  // back to category 2, where two patterns fit, and the one whose klass is 5 as well wins.
  ASSERT_TRUE(f0_pattern_find(patterns, 1, 0, none, 4, 5, 0, 0, &found));
  EXPECT_EQ(found.klass, 5);
  // No pattern has code1 3, and falling back to another category does not help: code1 must match,
  // and the caller has to handle the failure.
  EXPECT_FALSE(f0_pattern_find(patterns, 3, 0, none, 4, 5, 0, 0, &found));
  EXPECT_EQ(fallback_category(1), -1);
  EXPECT_EQ(stress_category(3, 2, 9), 6);
  EXPECT_EQ(stress_category(2, 2, 9), 9);
}

TEST_F(PsdModel, ANetworkWithoutOutputsGives101Hz) {
  files_.network.activation = 2;  // outputs never written: 0.0, 500^0 + 100
  init(PSD_NETWORK);
  Words words{casa(), casa(), punctuation(".")};
  psd_sentence s = sentence(words);
  EXPECT_EQ(nn_word(s, &s.phrases[0].words[0], 204, {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}}, 3), 101);
  nn_sentence(&s);
  // Points of one value must stay at that value through whatever the model does between words.
  for (int v : all_points(&s)) EXPECT_EQ(v, 101);
}

TEST_F(PsdModel, NetworkInputsOfPlaceAndVowel) {
  EXPECT_EQ(nn_place_offset(13, 8), -7);
  EXPECT_EQ(nn_place_offset(5, 3), -1);
  psd_syllable s;
  auto with = [&](std::initializer_list<const char*> names) {
    // The syllable is shared by the calls, so it is emptied before each one.
    s.phones.clear();
    for (const char* n : names) {
      psd_phone p;
      p.name = n;
      s.phones.push_back(p);
    }
    return nn_vowel_code(s);
  };
  EXPECT_EQ(with({"kk", "AA"}), 1);
  EXPECT_EQ(with({"a~"}), 2);
  EXPECT_EQ(with({"ee", "ii"}), 16);
  EXPECT_EQ(with({"aa", "uu"}), 17);
  // A syllable without a vowel gets 17, the same code as aa followed by uu, so the code alone does
  // not tell these two apart.
  EXPECT_EQ(with({"kk"}), 17);
}

TEST_F(PsdModel, TheHybridModelChecksOnlyMiddleWords) {
  // The network gives 101 Hz; the frame's levels 200 Hz: a middle word
  // strays, the concatenation model redoes the sentence (its fallback runs
  // from 110 Hz); a phrase of two words is never checked.
  files_.network.activation = 2;
  // The index i + 2 runs through 8, 15, 22 and so on to 85, which takes in the start and end
  // levels used in the tests above.
  for (int i = 6; i <= 89; i += 7) files_.parameters.g[i + 2] = 200.0f;
  init(PSD_HYBRID);
  Words three{casa(), casa(), casa(), punctuation(".")};
  psd_sentence s = sentence(three);
  hybrid_sentence(&s);
  EXPECT_EQ(all_points(&s).front(), 110);
  Words two{casa(), casa(), punctuation(".")};
  psd_sentence t = sentence(two);
  hybrid_sentence(&t);
  // The network's 101 stays, although it is as far from 200 as in the sentence of three words:
  // with a first and a last word there is no middle one to check.
  EXPECT_EQ(all_points(&t).front(), 101);
}

}  // namespace

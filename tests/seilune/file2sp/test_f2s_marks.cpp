// The prosodic marking of file2sp on hand-built sentences: words with
// their categories, flags, syllables and breath groups set by the test.
#include "seilune/file2sp/f2s_marks.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/seilune/file2sp/f2s_task.h"

namespace kvx::test {
namespace {

class F2sMarks : public F2sTask {
 protected:
  // Words with the given syllable counts; groups given by their last words.
  void Sentence(std::initializer_list<int> syllables, std::initializer_list<int> groupEnds) {
    context_->wordCount = 0;
    for (int s : syllables) context_->words[context_->wordCount++].syllables = static_cast<uint8_t>(s);
    int first = 0;
    context_->groupLast = -1;
    for (int last : groupEnds) {
      const int g = ++context_->groupLast;
      context_->breathGroups[g] = BreathGroup{static_cast<uint8_t>(first), static_cast<uint8_t>(last), 0};
      context_->groupMarks[g] = GroupMark{'+', 0, 0};
      first = last + 1;
    }
  }
};

TEST_F(F2sMarks, SyllableMeasuresOverWordsAndGroups) {
  // Groups: {0,1} 3 syllables, {2} 4, {3,4} 2, {5} 7.
  Sentence({1, 2, 4, 1, 1, 7}, {1, 2, 4, 5});
  EXPECT_EQ(SyllablesBetween(0, 5, context_), 16);
  EXPECT_EQ(SyllablesBetween(3, 2, context_), 0);
  EXPECT_EQ(SyllablesBetween(-2, 0, context_), 1);  // words outside count none
  EXPECT_EQ(SyllablesBetween(5, 9, context_), 7);

  // Group 1 counts from group 0's first word while group 0 has no sub-mark.
  EXPECT_EQ(GroupSyllables(1, context_), 7);
  context_->groupMarks[0].subMark = 12;
  EXPECT_EQ(GroupSyllables(1, context_), 4);
  EXPECT_EQ(GroupSyllables(0, context_), 3);

  // Mode 0: up to the first group of a code at most 153 (group 1 here).
  context_->groupMarks[1].code = 20;
  context_->groupMarks[2].code = 130;
  EXPECT_EQ(FollowingSyllables(0, 0, context_), 4);
  // Mode 1: up to the first group with a sub-mark; none, so the last group,
  // one less: 4 + 2 + 7 - 1 = 12.
  EXPECT_EQ(FollowingSyllables(0, 1, context_), 12);
  // Above 15 only the next group counts.
  context_->words[4].syllables = 6;
  EXPECT_EQ(FollowingSyllables(0, 1, context_), 4);
  // The last group has none following.
  EXPECT_EQ(FollowingSyllables(3, 0, context_), 0);
}


// A word of a hand-built sentence: its text, phonetic string (phoneme
// bytes), category, syllables and flags.
struct W {
  std::string text;
  std::string lex;
  int category = 0;
  int syllables = 1;
  int flags = 0;
};

// The categories of the fixture table set and the condition sets each
// belongs to (the tests' own scheme, not the French data's).
enum : int { kVerb = 1, kAux = 2, kNoun = 9, kPrep = 11, kAdj = 18, kArticle = 25, kPronoun = 46, kInter = 70,
             kAdverb = 68, kConj = 105, kProper = 109, kParticiple = 103, kExclaim = 77, kAvoir = 3 };

class F2sMarking : public F2sTask {
 protected:
  void SetUp() override {
    F2sTask::SetUp();
    if (HasFatalFailure()) return;
    // Sets: the real phoneme sets 0 (vowels) and 1 (consonants); no mark
    // sets until a test fills them.
    const F2sTables& t = context_->tables;
    sets_.assign(static_cast<size_t>(t.setCount) * 32, 0);
    std::memcpy(sets_.data(), t.sets, 64);
    classes_.assign(930 * 64, 0);
    const std::map<int, std::vector<int>> members = {
        {kVerb, {444, 678, 407, 647}},  {kAux, {444, 678, 562, 620, 669}},
        {kAvoir, {444, 678, 407, 562, 647}},
        {kNoun, {106, 678, 554, 561}},  {kProper, {106, 678, 598}},
        {kArticle, {629}},              {kPronoun, {629, 391, 368, 265, 557}},
        {kPrep, {582, 221, 635}},       {kConj, {475, 273}},
        {kInter, {633}},                {kAdj, {630, 316}},
        {kAdverb, {192, 529}},          {kParticiple, {103, 614}},
    };
    for (const auto& [category, sets] : members) {
      for (int c : sets) classes_[64 * c + category / 8] |= static_cast<uint8_t>(1u << (category % 8));
    }
    context_->tables.sets = sets_.data();
    context_->tables.condSets = classes_.data();
    context_->tables.condSetCount = 930;
  }

  void MarkSet(int set, std::initializer_list<int> marks) {
    for (int m : marks) sets_[32 * set + m / 8] |= static_cast<uint8_t>(1u << (m % 8));
  }

  // The sentence's words and its groups (by their last words and values);
  // the sentence text is the words' texts, a final punctuation word written
  // once per character pair (so "..." needs the text given).
  void Sentence(const std::vector<W>& words, const std::vector<std::pair<int, int>>& groups,
                const std::string& text = "") {
    context_->wordCount = static_cast<int>(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      F2sWord& word = context_->words[i];
      const W& w = words[i];
      word.text[0] = static_cast<PStr>(w.text.size());
      std::memcpy(word.text + 1, w.text.data(), w.text.size());
      PStr lex[64] = {static_cast<PStr>(w.lex.size())};
      std::memcpy(lex + 1, w.lex.data(), w.lex.size());
      word.lex = f2s_lex_new(lex);
      word.category = static_cast<uint16_t>(w.category);
      word.syllables = static_cast<uint8_t>(w.syllables);
      word.flags = static_cast<uint16_t>(w.flags);
      context_->wordMarks[i] = WordMark{0, 0};
    }
    int first = 0;
    context_->groupLast = -1;
    for (auto [last, value] : groups) {
      const int g = ++context_->groupLast;
      context_->breathGroups[g] = BreathGroup{static_cast<uint8_t>(first), static_cast<uint8_t>(last), value};
      first = last + 1;
    }
    std::string sentence = text;
    if (sentence.empty()) {
      for (const W& w : words) {
        if (!sentence.empty()) sentence += ' ';
        sentence += w.category != 0 ? w.text : w.text.substr(0, 1);
      }
    }
    context_->sentence[0] = static_cast<PStr>(sentence.size());
    std::memcpy(context_->sentence + 1, sentence.data(), sentence.size());
  }

  // The marks of the boundaries after words 0 .. n-2, as "mark/sub" (sub
  // left out when 0).
  std::string Marks() const {
    std::string out;
    for (int w = 0; w + 1 < context_->wordCount; ++w) {
      const WordMark& m = context_->wordMarks[w];
      if (!out.empty()) out += ' ';
      out += std::to_string(m.mark);
      if (m.subMark != 0) {
        out += '/';
        out += std::to_string(m.subMark);
      }
    }
    return out;
  }

  std::string Mark(std::vector<W> words, std::vector<std::pair<int, int>> groups, const std::string& text = "") {
    Sentence(words, groups, text);
    ProsodicMarkingA(context_);
    return Marks();
  }

  std::vector<uint8_t> sets_, classes_;
};

const W le{"le", "l\xB0", kArticle};
const W chat{"chat", "Sa", kNoun};
const W chien{"chien", "Sj\xAC", kNoun};
const W dort{"dort", "dOR", kVerb};
const W mange{"mange", "m\xAB" "Z", kVerb, 1};
const W blanc{"blanc", "bl\xAB", kAdj};
const W stop{"..", "", 0, 0};

TEST_F(F2sMarking, TheSentenceEndCarriesTheMarkOfItsType) {
  struct Case {
    W end;
    std::string text;  // the sentence text when its end matters
    std::string marks;
  };
  const Case cases[] = {
      {stop, "", "6 63 90"},                                  // statement: 'Z', a phrase end
      {{";;", "", 0}, "", "6 63 42"},                         // semicolon
      {{"..", "", 0}, "le chat dort ... ", "6 63 54"},        // ellipsis
      {{"!!", "", 0}, "", "6 63 53/1"},                       // four words: a plain bang
      {{"!!", "", 0}, "le chat dort !!! ", "6 63 56"},        // a strong bang
      {{"::", "", 0}, "", "6 64 69/3"},                       // a colon: continuation
      {{",,", "", 0}, "", "6 64 44/4"},                       // a short continuation
      {{"\xA8\xA8", "", 0}, "", "6 63 49/90"},                // mark A
      {{"\xA9\xA9", "", 0}, "", "6 63 50/1"},                 // mark B
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mark({le, chat, dort, c.end}, {{3, 0}}, c.text), c.marks) << c.end.text << " " << c.text;
  }
}

TEST_F(F2sMarking, AQuestionOfTwoLongGroupsWithoutACapitalIsAContinuation) {
  const W question{"??", "", 0, 0};
  const W lent{"chat", "Sa", kNoun, 8};
  const W longVerb{"dort", "dOR", kVerb, 8};
  // 1 + 8 + 8 = 17 syllables in two groups: a continuation, short (44/4).
  // Group 0 pauses (code 0 -> 1, sub-mark 5), and a clitic before its last
  // word makes it 44.
  EXPECT_EQ(Mark({le, lent, longVerb, question}, {{1, 0}, {3, 0}}), "6 44/5 44/4");
  // With a capital it is a question (19/90).
  W capital = le;
  capital.flags = 0x40;
  EXPECT_EQ(Mark({capital, lent, longVerb, question}, {{1, 0}, {3, 0}}), "6 44/5 19/90");
}

TEST_F(F2sMarking, DeBeforeAProperNounThatBeginsWithAVowelKeepsItsFirstPhoneme) {
  const W de{"de", "d\xB0", kArticle};
  Mark({chat, de, {"Anne", "an", kProper}, stop}, {{3, 0}});
  EXPECT_EQ(F2sNotation(context_->words[1].lex.get()), F2sNotation(reinterpret_cast<const PStr*>("\x01" "d")));
  // Before a consonant it stays whole and takes 6.
  const std::string marks = Mark({chat, de, {"Paris", "paRi", kProper}, stop}, {{3, 0}});
  EXPECT_EQ(context_->words[1].lex[0], 2);
  EXPECT_EQ(marks.substr(marks.find(' ') + 1, 1), "6");
}

TEST_F(F2sMarking, PlainWordRules) {
  const W other{"si", "si", 50};
  const W hier{"hier", "jER", kAdverb, 1};
  struct Case {
    std::vector<W> words;
    std::string marks;
  } const cases[] = {
      {{hier, other, dort, stop}, "66 0 90"},           // a sentence adverb opens the sentence: 66
      {{le, other, blanc, stop}, "6 65 90"},            // second word of a weak group before an adjective: 35 + 30
      // Any other word: 5; before the group's last word, 0 when both have
      // one syllable.
      {{other, other, other, other, stop}, "5 5 0 90"},
      {{other, other, {"tirer", "tiRe", 50, 2}, other, stop}, "5 5 5 90"},
      {{{"l'", "l", kArticle}, chat, dort, stop}, "0 63 90"},  // an elided clitic takes no mark of its own
  };
  for (const Case& c : cases) EXPECT_EQ(Mark(c.words, {{static_cast<int>(c.words.size()) - 1, 0}}), c.marks);
}

TEST_F(F2sMarking, ClassWordsEndTheirGroup) {
  const W il{"il", "il", kPronoun};
  const W a{"a", "a", kAvoir};
  const W mange{"mangé", "m\xABZe", kParticiple, 2};
  // The auxiliary binds (55), the participle ends the weak group (3 -> 63).
  EXPECT_EQ(Mark({il, a, mange, stop}, {{3, 0}}), "6 55 90");
  EXPECT_EQ(context_->wordMarks[2].mark, 90);
}

TEST_F(F2sMarking, GroupEndsTakeTheirCode) {
  const W chat3{"chat", "Sa", kNoun, 3};
  // A pause group of two words (code 8) ends with 74; code 7 gives 43.
  EXPECT_EQ(Mark({le, chat3, dort, stop}, {{1, 8}, {3, 0}}), "6 74 90");
  EXPECT_EQ(Mark({le, chat3, dort, stop}, {{1, 7}, {3, 0}}), "6 43 90");
  EXPECT_EQ(context_->groupMarks[0].code, 43);
}

TEST_F(F2sMarking, AnExclamationAfterAPrepositionAndAvoirResumesAtTheFourthWord) {
  const W bang{"!!", "", 0, 0};
  const W oh{"ah", "a", kExclaim};
  const W aAvoir{"a", "a", kAvoir};
  // The words before the fourth take no mark; the verb before a noun of the
  // same strength is lowered to 64.
  Mark({oh, aAvoir, chat, dort, {"chien", "Sj\xAC", kNoun, 2}, bang}, {{5, 0}});
  EXPECT_EQ(Marks(), "0 0 0 64 23/90");
}

TEST_F(F2sMarking, Questions) {
  const W question{"??", "", 0, 0};
  W ou{"où", "u", kInter, 1, 0x40};
  // An interrogative first: its boundary 10, the verb after it 22, the
  // sentence a question with a word to look for (46/1).
  EXPECT_EQ(Mark({ou, dort, le, chat, question}, {{4, 0}}), "10 22 6 46/1");
  // A form of être first and a one-syllable word: yes-no question of the
  // second kind, 20 on that word and 46 at the end.
  const W est{"est", "E", kAux, 1, 0x40};
  EXPECT_EQ(Mark({est, {"il", "il", kPronoun}, question}, {{2, 0}}), "0 46/90");
}

TEST_F(F2sMarking, TableSetNReadsItsOwnConditionSets) {
  // The clitics and class words under their numbers of table set n only.
  auto add = [&](int set, int category) {
    classes_[64 * set + category / 8] |= static_cast<uint8_t>(1u << (category % 8));
  };
  Sentence({{"le", "l\xB0", 200}, {"chat", "Sa", 201}, {"dort", "dOR", 202}, stop}, {{3, 0}});
  add(875, 200);
  add(926, 201);
  add(106, 201);
  add(926, 202);
  add(444, 202);
  ProsodicMarkingN(context_);
  EXPECT_EQ(Marks(), "6 63 90");
  ProsodicMarkingA(context_);
  EXPECT_EQ(Marks(), "5 0 90");
}

TEST_F(F2sMarking, ShortAndMalformedSentencesAreMarkedWithinThemselves) {
  EXPECT_EQ(Mark({stop}, {{0, 0}}), "");
  EXPECT_EQ(Mark({dort, stop}, {{1, 0}}), "90");
  // A group said to end beyond the sentence ends at its last word.
  EXPECT_EQ(Mark({le, chat, dort, stop}, {{40, 0}}), "6 63 90");
}

}  // namespace
}  // namespace kvx::test

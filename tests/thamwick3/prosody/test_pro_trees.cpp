// The seven prediction trees: their telling paths, and answers within the
// trees' ranges for random windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "thamwick3/prosody/pro_trees.h"

namespace {

using WordWin = std::array<int, PRO_WORD_SLOTS_BEFORE + 1 + PRO_WORD_SLOTS_AFTER>;
using SylWin = std::array<int, PRO_SYLLABLE_SLOTS_BEFORE + 1 + PRO_SYLLABLE_SLOTS_AFTER>;

// Gives every slot a value, since a default-initialised std::array of int holds indeterminate
// values. A case then changes just the slots it is about.
WordWin word_window(int value) {
  WordWin w;
  w.fill(value);
  return w;
}

// Every argument of every tree, with the values of a plain mid-phrase
// noun: words follow before the next punctuation.
struct Args {
  // Word windows start uniform: with class 17 in each slot of T, a neighbour differs from the word
  // itself only where a case sets it. No slot starts as PRO_OUTSIDE, so the edges of the text have
  // to be set by hand.
  WordWin T = word_window(17), B = word_window(1), Bn = word_window(300), S = word_window(3),
          Sn = word_window(300), H = word_window(0);
  // Each syllable starts at 0, the value the accent cases call unstressed. A case about a stressed
  // syllable has to set slot 0 itself.
  SylWin L = [] {
    SylWin l;
    l.fill(0);
    return l;
  }();
  // PRO_OUTSIDE in the last_ and previous_ fields means there is nothing earlier to refer to. A
  // case that needs an earlier accent or boundary must set it. Likewise words_to_punctuation
  // starts at 3, so a case at a punctuation mark must bring it down to 0.
  int form = 3, words_since_break = 2, syllables_since_break = 2, syllables_in_word = 1, next_punctuation = 1,
      words_to_punctuation = 3, last_boundary = PRO_OUTSIDE, boundary = 2, total_break = 4, total_syntax = 6,
      previous_punctuation = PRO_OUTSIDE, words_since_punctuation = 2, last_accent = PRO_OUTSIDE,
      syllables_since_accent = 2, percent = 0, parity = 0, accent = 0, break_type = 2;

  // Slot k of a window.
  static int& at(WordWin& w, int k) { return w[k + PRO_WORD_SLOTS_BEFORE]; }
  // The overloads are told apart by array length alone. If the word and syllable windows ever got
  // the same number of slots, WordWin and SylWin would be one type and these pairs would no longer
  // compile. The index is not checked: k must lie between minus the slots before and plus the
  // slots after.
  static int& at(SylWin& w, int k) { return w[k + PRO_SYLLABLE_SLOTS_BEFORE]; }
  // Points at slot 0 inside the array, so a tree can read neighbours with negative and positive
  // offsets. The pointer is good only as long as the Args it came from.
  static const int* mid(const WordWin& w) { return w.data() + PRO_WORD_SLOTS_BEFORE; }
  static const int* mid(const SylWin& w) { return w.data() + PRO_SYLLABLE_SLOTS_BEFORE; }
};

// The ask_ functions give trees with different parameter lists one shape, a call on a const Args,
// so that tables and the random test can use them alike. Most parameters are plain ints passed by
// position: two swapped ones still compile, so check the order against the header when a signature
// changes.
int ask_break(const Args& a) {
  return break_tree(Args::mid(a.T), Args::mid(a.B), Args::mid(a.Bn), Args::mid(a.S), Args::mid(a.Sn),
                    Args::mid(a.H), a.form, a.words_since_break, a.syllables_since_break, a.next_punctuation,
                    a.words_to_punctuation);
}
// Unlike the break call, syllables_in_word stands between words_since_break and
// syllables_since_break here.
int ask_boundary(const Args& a) {
  return boundary_tree(Args::mid(a.T), Args::mid(a.B), Args::mid(a.Bn), Args::mid(a.S), Args::mid(a.Sn),
                       Args::mid(a.H), a.form, a.last_boundary, a.words_since_break, a.syllables_in_word,
                       a.syllables_since_break, a.next_punctuation, a.words_to_punctuation);
}
// The boundary passed here is an input, so a pause case must choose it; it is not taken from
// ask_boundary.
int ask_pause(const Args& a) {
  return pause_tree(Args::mid(a.T), Args::mid(a.Bn), Args::mid(a.S), Args::mid(a.Sn), a.last_boundary,
                    a.next_punctuation, a.words_to_punctuation, a.boundary);
}
int ask_accent(const Args& a) {
  return accent_tree(a.total_break, Args::mid(a.T), Args::mid(a.B), Args::mid(a.Bn), Args::mid(a.Sn),
                     Args::mid(a.H), a.form, a.syllables_in_word, a.previous_punctuation, a.words_since_punctuation,
                     a.next_punctuation, a.words_to_punctuation, Args::mid(a.L), a.last_accent,
                     a.syllables_since_accent, a.syllables_since_break, a.percent);
}
// break_type is likewise given by the case and does not come from ask_break.
int ask_accent_type(const Args& a) {
  return accent_type_tree(Args::mid(a.T), Args::mid(a.B), Args::mid(a.Bn), Args::mid(a.Sn), Args::mid(a.H),
                          a.break_type, a.last_boundary, a.words_since_break, a.next_punctuation,
                          a.words_to_punctuation, Args::mid(a.L), a.last_accent, a.syllables_since_accent,
                          a.syllables_since_break, a.percent);
}
// Returns a real number, so its cases use RealCase and check a sign instead of an exact answer.
double ask_strength(const Args& a) {
  return strength_tree(a.total_break, a.total_syntax, Args::mid(a.T), Args::mid(a.B), Args::mid(a.Bn),
                       Args::mid(a.S), Args::mid(a.Sn), Args::mid(a.H), a.form, a.syllables_in_word,
                       Args::mid(a.L), a.percent, a.parity, a.accent);
}
ProFinalSyllable ask_final(const Args& a) {
  return final_syllable_tree(a.total_break, Args::mid(a.T), Args::mid(a.B), Args::mid(a.Bn), Args::mid(a.S),
                             Args::mid(a.Sn), Args::mid(a.H), a.form, a.next_punctuation, a.words_to_punctuation,
                             Args::mid(a.L), a.parity, a.accent);
}

// One window of a tree and its answer.
struct PathCase {
  const char* name;
  // Holds one of the ask_ functions that return int. A tree returning double would also be
  // accepted here, but its answer would be cut to an int, 0.9 becoming 0.
  std::function<int(const Args&)> tree;
  // Edits a fresh Args before the tree is asked; whatever it leaves alone keeps its default.
  std::function<void(Args&)> window;
  int answer;
};

// GoogleTest needs these names to be unique within one instantiation and made of letters, digits
// and underscores.
std::string path_name(const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; }

// Shared by the five trees that answer with an int. The prefix of each instantiation keeps them
// apart, as in Break/TellingPath.Answers/PlainWordBeforeComma.
class TellingPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(TellingPath, Answers) {
  const PathCase& c = GetParam();
  Args a;
  c.window(a);
  EXPECT_EQ(c.tree(a), c.answer);
}

// Head and next word of a break question: the word before the next
// punctuation (words_to_punctuation 0) unless words is given.
std::function<void(Args&)> breaking(int head, int next_class, int punctuation, int words = 0) {
  // Captures by value, because the returned function runs long after the parameters of this call
  // are gone. The other window builders rely on the same thing.
  return [=](Args& a) {
    Args::at(a.H, 0) = head;
    Args::at(a.T, 1) = next_class;
    a.next_punctuation = punctuation;
    a.words_to_punctuation = words;
  };
}

// An answer of 1 is a break and 2 is none. Each row is the defaults plus the head, the next class
// and the punctuation given.
const PathCase kBreak[] = {
    {"OutsideHeadNeverBreaks", ask_break, breaking(PRO_OUTSIDE, 17, 1), 2},
    {"OtherHeadNeverBreaks", ask_break, breaking(7, 17, 2), 2},
    {"FunctionWordBeforeFullStop", ask_break, breaking(-1, 17, 1), 1},
    {"PlainWordBeforeComma", ask_break, breaking(0, 9, 2), 1},
    {"AdverbHeadBeforeQuote", ask_break, breaking(4, 13, 5), 2},
    {"PlainWordBeforeColon", ask_break, breaking(0, 25, 8), 2},
    {"PlainWordBeforePossessive", ask_break, breaking(0, 29, 19), 2},
    {"PlainWordBeforeBracket", ask_break, breaking(0, 11, 3), 1},
    {"PlainWordInsideClause", ask_break, breaking(0, 17, 1, 2), 2},
    {"NounHeadBeforeComma", ask_break, breaking(1, 12, 2), 1},
    {"VerbHeadInsideShortPhrase", ask_break, breaking(2, 21, 1, 3), 2},
    {"NounHeadBeforeFunctionWordAfterEightSyllables",
     ask_break,
     [](Args& a) {
       // The builder runs first and the extra field is set after it, so that a builder cannot
       // overwrite what the case adds. Three words remain before the punctuation, which leaves the
       // length of eight syllables to bring about the break.
       breaking(1, 21, 1, 3)(a);
       a.syllables_since_break = 8;
     },
     1},
    {"NounHeadBeforeContentWordAfterEightSyllables",
     ask_break,
     [](Args& a) {
       // Differs from the case above only in the next word's class, 9 instead of 21, and that
       // alone turns the answer from 1 to 2.
       breaking(1, 9, 1, 3)(a);
       a.syllables_since_break = 8;
     },
     2},
};
INSTANTIATE_TEST_SUITE_P(Break, TellingPath, ::testing::ValuesIn(kBreak), path_name);

// Leaves classes and heads at their defaults, so the boundary rows for full stop, comma and quote
// differ in the punctuation code alone.
std::function<void(Args&)> before(int punctuation, int words = 0) {
  return [=](Args& a) {
    a.next_punctuation = punctuation;
    a.words_to_punctuation = words;
  };
}

const PathCase kBoundary[] = {
    {"FullStopFalls", ask_boundary, before(1), 4},
    {"CommaRises", ask_boundary, before(2), 6},
    {"QuoteLow", ask_boundary, before(5), 2},
    {"LongPhraseInsideClauseLow",
     ask_boundary,
     [](Args& a) {
       // Two words before the punctuation puts the boundary inside the clause; six syllables
       // replace the default of two.
       before(1, 2)(a);
       a.syllables_since_break = 6;
     },
     2},
    {"ShortSubjectAfterDeterminerHigh",
     ask_boundary,
     [](Args& a) {
       before(1, 2)(a);
       a.syllables_since_break = 2;
       // This is the telling slot: the two syllables and class 17 in slot 0 equal the defaults and
       // are spelled out to show what the path depends on.
       Args::at(a.T, -1) = 13;
       Args::at(a.T, 0) = 17;
     },
     1},
    {"ShortPhraseAfterLowBoundary",
     ask_boundary,
     [](Args& a) {
       before(1, 2)(a);
       a.syllables_since_break = 2;
       // The previous word keeps class 17 here, and an earlier boundary of type 2 takes the place
       // of PRO_OUTSIDE. The answer becomes 2 where the case above gets 1.
       a.last_boundary = 2;
     },
     2},
};
INSTANTIATE_TEST_SUITE_P(Boundary, TellingPath, ::testing::ValuesIn(kBoundary), path_name);

// The third value is the boundary type already chosen at this word, which the pause tree reads as
// input. The answers are pause lengths, with 0 for no pause.
std::function<void(Args&)> pausing(int punctuation, int words, int boundary) {
  return [=](Args& a) {
    before(punctuation, words)(a);
    a.boundary = boundary;
  };
}

const PathCase kPause[] = {
    {"InnerFullStop", ask_pause, pausing(1, 0, 4), 430},
    {"FinalFullStopLeftToTheWalk",
     ask_pause,
     [](Args& a) {
       pausing(1, 0, 4)(a);
       // With no word after the full stop the answer is 0. The same window with a word in slot 1
       // is InnerFullStop, which gives 430.
       Args::at(a.T, 1) = PRO_OUTSIDE;
     },
     0},
    {"Comma", ask_pause, pausing(2, 0, 6), 289},
    {"Colon", ask_pause, pausing(8, 0, 2), 0},
    {"PhraseAccentInsideClause", ask_pause, pausing(1, 3, 2), 0},
    {"FullBoundaryBeforeConjunctionLateInSentence",
     ask_pause,
     [](Args& a) {
       pausing(1, 3, 4)(a);
       Args::at(a.T, 1) = 12;
       // Together with the next case this pins the limit: Sn of 196 gives 289 and Sn of 195 gives
       // 0, all else being equal. Moving the limit in the tree by one fails one of the two.
       Args::at(a.Sn, 0) = 196;
     },
     289},
    {"FullBoundaryBeforeConjunctionEarlyInSentence",
     ask_pause,
     [](Args& a) {
       pausing(1, 3, 4)(a);
       Args::at(a.T, 1) = 12;
       Args::at(a.Sn, 0) = 195;
     },
     0},
    {"FullBoundaryAfterFullBoundary",
     ask_pause,
     [](Args& a) {
       pausing(1, 3, 6)(a);
       Args::at(a.T, 1) = 28;
       Args::at(a.Sn, 0) = 500;
       a.last_boundary = 4;
     },
     0},
    {"FullBoundaryNearTheEnd",
     ask_pause,
     [](Args& a) {
       pausing(1, 3, 3)(a);
       Args::at(a.T, 1) = 29;
       Args::at(a.Sn, 0) = 500;
       // Slot 5 marks the text as ending within five words. It needs a window with at least five
       // slots after the word.
       Args::at(a.T, 5) = PRO_OUTSIDE;
     },
     0},
};
INSTANTIATE_TEST_SUITE_P(Pause, TellingPath, ::testing::ValuesIn(kPause), path_name);

// Sets last_accent to 1 as well, because a distance since the last accent makes sense only if
// there was one.
std::function<void(Args&)> syllable(int stress, int word_class, int since_accent) {
  return [=](Args& a) {
    Args::at(a.L, 0) = stress;
    Args::at(a.T, 0) = word_class;
    a.syllables_since_accent = since_accent;
    a.last_accent = 1;
  };
}

// An answer of 1 is an accent and 2 is none. The two secondary stress rows pin a limit: three
// syllables since the last accent give 2, four give 1.
const PathCase kAccent[] = {
    {"UnstressedNever", ask_accent, syllable(0, 17, 20), 2},
    {"WeakStressNever", ask_accent, syllable(1, 17, 20), 2},
    {"OutsideNever", ask_accent, syllable(PRO_OUTSIDE, 17, 20), 2},
    {"StressedNounFarFromAccent", ask_accent, syllable(3, 17, 11), 1},
    {"StressedAdjective", ask_accent, syllable(3, 9, 3), 1},
    {"StressedVerbRightAfterAccent", ask_accent, syllable(3, 25, 1), 2},
    {"StressedNounRightAfterAccentBeforePunctuation",
     ask_accent,
     [](Args& a) {
       syllable(3, 17, 1)(a);
       // The same syllable(3, 17, 1) without this line is the row below and answers 2; standing
       // right before punctuation makes it 1.
       a.words_to_punctuation = 0;
     },
     1},
    {"StressedNounRightAfterAccentInsidePhrase", ask_accent, syllable(3, 17, 1), 2},
    {"FirstStressedSyllable",
     ask_accent,
     [](Args& a) {
       syllable(3, 25, 1)(a);
       // Has to follow the builder, which sets last_accent to 1. StressedVerbRightAfterAccent is
       // the same window with that accent kept, and answers 2.
       a.last_accent = PRO_OUTSIDE;
     },
     1},
    {"SecondaryStressNearAccent", ask_accent, syllable(2, 17, 3), 2},
    {"SecondaryStressFarFromAccent", ask_accent, syllable(2, 17, 4), 1},
    {"StressedFunctionWord", ask_accent, syllable(3, 13, 11), 2},
    {"StressedInterjection", ask_accent, syllable(3, 15, 11), 1},
    {"OneWordUtterance",
     ask_accent,
     [](Args& a) {
       syllable(3, 17, 1)(a);
       // With the default total_break of 4 this window answers 2; a total of 1 turns it to 1.
       a.total_break = 1;
     },
     1},
};
INSTANTIATE_TEST_SUITE_P(Accent, TellingPath, ::testing::ValuesIn(kAccent), path_name);

// Places the accented word in a phrase whose last accent lies two syllables back. Cases about a
// first or a distant accent change that afterwards.
std::function<void(Args&)> accented(int since_break, int before_class, int word_class) {
  return [=](Args& a) {
    a.syllables_since_break = since_break;
    Args::at(a.T, -1) = before_class;
    Args::at(a.T, 0) = word_class;
    a.last_accent = 1;
    a.syllables_since_accent = 2;
  };
}

const PathCase kAccentType[] = {
    {"FirstAccentAfterDeterminerRises", ask_accent_type, accented(2, 13, 17), 3},
    {"WhWordOpeningPhrase", ask_accent_type, accented(1, 12, 28), 1},
    {"QuestionStartAfterAuxiliary",
     ask_accent_type,
     [](Args& a) {
       accented(2, 17, 25)(a);
       // Class 26 two words back is the only change from EarlyInPhraseOtherwise, and it turns the
       // answer from 3 to 2.
       Args::at(a.T, -2) = 26;
     },
     2},
    {"QuestionStartBeforeMoreWords",
     ask_accent_type,
     [](Args& a) {
       accented(2, 17, 25)(a);
       Args::at(a.T, -2) = 26;
       Args::at(a.T, 2) = PRO_OUTSIDE;
     },
     1},
    {"EarlyInPhraseOtherwise", ask_accent_type, accented(2, 17, 25), 3},
    {"LaterAccentIsHigh", ask_accent_type, accented(6, 13, 17), 1},
    {"FirstAccentOfUtterance",
     ask_accent_type,
     [](Args& a) {
       accented(6, 13, 17)(a);
       // LaterAccentIsHigh is the same window with an earlier accent and answers 1; without one
       // the answer is 3.
       a.last_accent = PRO_OUTSIDE;
     },
     3},
    {"LaterFirstAccentOfPhrase",
     ask_accent_type,
     [](Args& a) {
       accented(6, 13, 17)(a);
       // An earlier accent exists here, but 13 syllables back instead of 2, and the answer is
       // again 3.
       a.syllables_since_accent = 13;
     },
     3},
};
INSTANTIATE_TEST_SUITE_P(AccentType, TellingPath, ::testing::ValuesIn(kAccentType), path_name);

// The real-valued trees: the sign of the strength, the size of the
// lengthening.
struct RealCase {
  const char* name;
  std::function<void(Args&)> window;
  // The tests count a strength of exactly 0 as negative, since they compare with s > 0.
  int strength_sign;  // -1 negative, 1 positive
  // The strength rows fill this with false and their test does not read it.
  bool lengthened;    // lengthening above 0.5 (final syllable only)
};

std::string real_name(const ::testing::TestParamInfo<RealCase>& info) { return info.param.name; }

class StrengthPath : public ::testing::TestWithParam<RealCase> {};

TEST_P(StrengthPath, SignOfStrength) {
  Args a;
  GetParam().window(a);
  const double s = ask_strength(a);
  EXPECT_EQ(s > 0 ? 1 : -1, GetParam().strength_sign) << s;
}

// Sets three syllables in the word instead of the default one, so that percent can place the
// syllable at the start or further in.
std::function<void(Args&)> stressed(int stress, int accent, int percent = 0) {
  return [=](Args& a) {
    Args::at(a.L, 0) = stress;
    a.accent = accent;
    a.percent = percent;
    a.syllables_in_word = 3;
  };
}

const RealCase kStrength[] = {
    {"UnstressedFirstSyllable", stressed(0, 0), -1, false},
    {"UnstressedInnerSyllable", stressed(0, 0, 50), -1, false},
    {"UnstressedBeforePrimaryStress",
     [](Args& a) {
       stressed(0, 0, 33)(a);
       Args::at(a.L, 2) = 3;
     },
     -1, false},
    {"UnstressedBeforeNounHead",
     [](Args& a) {
       stressed(0, 0, 33)(a);
       Args::at(a.T, 1) = 17;
       // The class set in slot 1 equals the default, so what sets this row apart is the head three
       // words on.
       Args::at(a.H, 3) = 1;
     },
     -1, false},
    {"AccentedSecondaryStress", stressed(2, 1), 1, false},
    {"AccentedPrimaryStress", stressed(3, 3), 1, false},
    {"AccentedPrimaryStressInside", stressed(3, 1, 50), 1, false},
    {"LowAccentedPrimaryStress", stressed(3, 2), 1, false},
    {"PrimaryStressUnaccented", stressed(3, 0), 1, false},
    {"WeakStressUnaccented", stressed(1, 0), -1, false},
};
INSTANTIATE_TEST_SUITE_P(Strength, StrengthPath, ::testing::ValuesIn(kStrength), real_name);

// A fixture of its own, although it shares RealCase, because its test also checks the lengthening
// and StrengthPath must not run on its rows.
class FinalSyllablePath : public ::testing::TestWithParam<RealCase> {};

TEST_P(FinalSyllablePath, StrengthAndLengthening) {
  Args a;
  GetParam().window(a);
  const ProFinalSyllable f = ask_final(a);
  EXPECT_EQ(f.strength > 0 ? 1 : -1, GetParam().strength_sign) << f.strength;
  // Compares which side of 0.5 the value falls on, so small changes to the tree's numbers pass;
  // exactly 0.5 counts as not lengthened.
  EXPECT_EQ(f.lengthen > 0.5, GetParam().lengthened) << f.lengthen;
}

std::function<void(Args&)> last_syllable(int words_to_punctuation, int word_class, int stress, int accent) {
  return [=](Args& a) {
    a.words_to_punctuation = words_to_punctuation;
    Args::at(a.T, 0) = word_class;
    Args::at(a.L, 0) = stress;
    a.accent = accent;
  };
}

const RealCase kFinal[] = {
    {"AccentedNounBeforePunctuation", last_syllable(0, 17, 3, 1), 1, true},
    {"UnaccentedNounBeforePunctuation", last_syllable(0, 17, 3, 0), 1, true},
    {"UnstressedEndingBeforePunctuation", last_syllable(0, 17, 0, 0), -1, true},
    {"FunctionWordBeforePunctuation", last_syllable(0, 20, 3, 0), -1, true},
    {"AccentedNounInsidePhrase", last_syllable(2, 17, 3, 1), 1, false},
    {"UnstressedEndingInsidePhrase", last_syllable(2, 25, 0, 0), -1, false},
    {"FunctionWordInsidePhrase", last_syllable(2, 13, 0, 0), -1, false},
    {"EndWithoutPunctuation",
     [](Args& a) {
       // INT_MAX words means no punctuation lies ahead, and slot 1 outside means the text ends
       // here. The syllable must still be lengthened, whereas the same accented noun two words
       // before punctuation must not be.
       last_syllable(INT_MAX, 17, 3, 1)(a);
       Args::at(a.T, 1) = PRO_OUTSIDE;
     },
     1, true},
};
INSTANTIATE_TEST_SUITE_P(FinalSyllable, FinalSyllablePath, ::testing::ValuesIn(kFinal), real_name);

// Random windows: word classes, heads, stresses, counts and types drawn
// over their whole ranges (and outside values).
Args random_args(std::mt19937& rng) {
  // The list must not be empty: v.size() - 1 would wrap round to a huge index.
  auto pick = [&](std::initializer_list<int> values) {
    std::vector<int> v(values);
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
  };
  auto in = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  // Replaces about one value in ten. The value is drawn before this is called, so a replaced one
  // still uses up its random numbers.
  auto maybe_outside = [&](int value) { return in(0, 9) == 0 ? PRO_OUTSIDE : value; };
  Args a;
  for (auto& v : a.T) v = maybe_outside(in(1, 29));
  for (auto& v : a.H) v = maybe_outside(in(-1, 4));
  for (auto* w : {&a.B, &a.S}) {
    for (auto& v : *w) v = maybe_outside(in(0, 40));
  }
  for (auto* w : {&a.Bn, &a.Sn}) {
    for (auto& v : *w) v = maybe_outside(in(0, 1000));
  }
  for (auto& v : a.L) v = maybe_outside(in(0, 3));
  a.form = in(0, 6);
  a.words_since_break = in(0, 30);
  a.syllables_since_break = in(0, 60);
  a.syllables_in_word = in(1, 8);
  a.next_punctuation = maybe_outside(in(1, 8));
  // Uses a chosen list because an even draw over so wide a range would hardly ever hit the small
  // distances or INT_MAX.
  a.words_to_punctuation = pick({0, 1, 2, 5, 20, INT_MAX});
  a.last_boundary = maybe_outside(in(0, 6));
  a.boundary = in(0, 6);
  a.total_break = in(1, 40);
  a.total_syntax = in(1, 40);
  a.previous_punctuation = maybe_outside(in(1, 8));
  a.words_since_punctuation = in(1, 30);
  a.last_accent = maybe_outside(in(1, 6));
  a.syllables_since_accent = in(0, 40);
  a.percent = in(0, 99);
  a.parity = in(0, 1);
  a.accent = in(0, 6);
  a.break_type = in(0, 2);
  return a;
}

TEST(PredictionTrees, RandomWindowsAnswerWithinRange) {
  // The fixed seed makes a failure repeat on the same standard library. The engine's numbers are
  // set by the standard but the distributions are not, so another library may draw other windows.
  std::mt19937 rng(42);
  // These are exact sets, not ranges: a boundary answer of 3 fails although it lies between 0 and
  // 6. A tree that gains a new answer needs it added here.
  const std::set<int> yes_no{1, 2}, tones{0, 1, 2, 4, 6}, pauses{0, 119, 289, 430}, accents{1, 2, 3};
  for (int i = 0; i < 20000; ++i) {
    const Args a = random_args(rng);
    // ASSERT ends the test at the first bad answer, so one fault does not print thousands of
    // failures.
    ASSERT_TRUE(yes_no.count(ask_break(a)));
    ASSERT_TRUE(tones.count(ask_boundary(a)));
    ASSERT_TRUE(pauses.count(ask_pause(a)));
    ASSERT_TRUE(yes_no.count(ask_accent(a)));
    ASSERT_TRUE(accents.count(ask_accent_type(a)));
    const double s = ask_strength(a);
    // A NaN fails both comparisons, so it is caught here too.
    ASSERT_TRUE(s >= -1.13 && s <= 1.216) << s;
    const ProFinalSyllable f = ask_final(a);
    ASSERT_TRUE(f.strength >= -1.164 && f.strength <= 1.593) << f.strength;
    ASSERT_TRUE(f.lengthen >= -0.6362 && f.lengthen <= 1.259) << f.lengthen;
  }
}

}  // namespace

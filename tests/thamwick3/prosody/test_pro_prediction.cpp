// Accent and boundary prediction on utterances built by hand (words with
// their keys, syllables and phones, no syntactic tree): the pauses at the
// edges and at breaks, the question rise, compounds, the accent
// adjustment, pause insertion and word strengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/libtarch/xlink.h"
#include "tests/thamwick3/prosody/prosody_structure.h"
#include "thamwick3/prosody/pro_accent_adjust.h"
#include "thamwick3/prosody/pro_phrasing.h"
#include "thamwick3/prosody/pro_prediction.h"
#include "thamwick3/prosody/pro_word_strength.h"

namespace {

// An utterance of words, punctuation marks, syllables and phones made
// directly on the streams. Every syllable has the phones "t" and "a".
class Hand {
 public:
  Hand() : m_pool(200) {
    for (stream*& s : m_all) s = stream_new(nullptr);
  }
  ~Hand() {
    for (stream* s : m_all) stream_free(s);
  }
  Hand(const Hand&) = delete;
  Hand& operator=(const Hand&) = delete;

  stream* items() { return m_all[0]; }
  stream* syntax() { return m_all[1]; }
  stream* punctuation() { return m_all[2]; }
  stream* words() { return m_all[3]; }
  stream* syllables() { return m_all[4]; }
  stream* phonemes() { return m_all[5]; }
  ProsodyCellPool* pool() { return &m_pool; }

  // A word of the tag class with one syllable per stress; a head of 0
  // leaves the key out.
  node* word(const char* text, int tag, std::vector<int> stresses, int head = 0, int break_index = 1) {
    node* w = pro_new_node(&m_pool, words(), words()->root);
    cell* c = pro_cell(w);
    cell_pset(pro_key::text, text, c);
    cell_iset(pro_key::tag, tag, c);
    cell_iset(pro_key::break_index, break_index, c);
    cell_iset(pro_key::syntax_index, 1, c);
    if (head != 0) cell_iset(pro_key::head, head, c);
    for (int stress : stresses) {
      node* s = pro_new_node(&m_pool, syllables(), syllables()->root);
      cell_iset(pro_key::lex_stress, stress, pro_cell(s));
      pro_link(w, s);
      for (const char* label : {"t", "a"}) pro_link(s, phone(label));
    }
    return w;
  }

  void mark(const char* text, int tag, bool hyphen = false) {
    node* p = pro_new_node(&m_pool, punctuation(), punctuation()->root);
    cell_pset(pro_key::text, text, pro_cell(p));
    cell_iset(pro_key::tag, tag, pro_cell(p));
    if (hyphen) cell_pset(Lng_HLP_comment, "_HYPHEN_", pro_cell(p));
    pro_link(words()->root, p);
  }

  node* phone(const char* label) {
    node* p = pro_new_node(&m_pool, phonemes(), phonemes()->root);
    cell_pset(pro_key::label, label, pro_cell(p));
    return p;
  }

  // A kept item's place among the phones.
  void kept() {
    node* k = pro_new_node(&m_pool, items(), items()->root);
    cell_iset(pro_key::unknown, 0, pro_cell(k));
    pro_link(phonemes()->root, k);
  }

  void predict() {
    predict_prosody(nullptr, syntax(), punctuation(), words(), syllables(), phonemes(), pool());
  }

  // The phonemes root's links: labels, a pause with its duration
  // ("#50"), a kept item as "*".
  std::string phones() {
    std::string out;
    const node* root = phonemes()->root;
    for (const xlink* l = root->links->next; l != root->links; l = l->next) {
      cell* c = pro_cell(l->target);
      std::string one = "*";
      if (l->target->owner_stream == phonemes()) {
        one = cell_pget(pro_key::label, c);
        if (cell_get_value_type(pro_key::duration, c) != 0) one += std::to_string(int(cell_fget(pro_key::duration, c)));
      }
      out += (out.empty() ? "" : " ") + one;
    }
    return out;
  }

  std::vector<node*> syllables_of(node* w) { return pro_links(w, syllables()); }

 private:
  ProsodyCellPool m_pool;
  stream* m_all[6]{};
};

int key(const char* k, node* n) { return cell_iget(k, pro_cell(n)); }
bool has(const char* k, node* n) { return cell_get_value_type(k, pro_cell(n)) != 0; }

TEST(Prediction, OneWordUtterance) {
  Hand h;
  node* yes = h.word("yes", 15, {3});
  h.mark(".", 1);
  h.predict();
  // 50 ms before; after the word the full stop's fall with the pause
  // tree's 0 ms plus 500; nothing more at the end.
  EXPECT_EQ(h.phones(), "#50 t a #500");
  node* s = h.syllables_of(yes)[0];
  EXPECT_EQ(key(pro_key::boundary, s), 4);
  EXPECT_TRUE(has(pro_key::lengthen, s));
  EXPECT_TRUE(has(pro_key::accent, s));
}

TEST(Prediction, YesNoQuestionRisesWithLowAccent) {
  Hand h;
  node* is = h.word("is", 26, {3});
  h.word("it", 20, {3});
  node* raining = h.word("raining", 25, {3, 0});
  h.mark("?", 1);
  h.predict();
  const auto last = h.syllables_of(raining);
  EXPECT_EQ(key(pro_key::boundary, last[1]), 5);
  // The strongest word's best syllable carries the low accent.
  EXPECT_EQ(key(pro_key::accent, last[0]), 2);
  EXPECT_FALSE(has(pro_key::boundary, h.syllables_of(is)[0]));
  EXPECT_EQ(h.phones(), "#50 t a t a t a t a ^500");
}

TEST(Prediction, WhQuestionIsAskedOfTheBoundaryTree) {
  Hand h;
  h.word("where", 29, {3});
  node* now = h.word("now", 10, {3});
  h.mark("?", 1);
  h.predict();
  EXPECT_EQ(key(pro_key::boundary, h.syllables_of(now)[0]), 4);
}

TEST(Prediction, NoBreakInsideACompound) {
  Hand h;
  // A noun head right before punctuation would break (break tree), but
  // not before the hyphen of a compound.
  node* well = h.word("well", 9, {3}, 1);
  h.mark("-", 8, true);
  node* known = h.word("known", 9, {3}, 3);
  h.mark(".", 1);
  h.predict();
  EXPECT_FALSE(has(pro_key::boundary, h.syllables_of(well)[0]));
  EXPECT_EQ(key(pro_key::boundary, h.syllables_of(known)[0]), 4);
  EXPECT_EQ(h.phones(), "#50 t a t a #500");
}

TEST(Prediction, CommaBreaksWithRiseAndPause) {
  Hand h;
  node* first = h.word("yes", 15, {3}, 1);
  h.mark(",", 2);
  h.word("please", 15, {3}, 1);
  h.mark(".", 1);
  h.predict();
  EXPECT_EQ(key(pro_key::boundary, h.syllables_of(first)[0]), 6);
  EXPECT_EQ(h.phones(), "#50 t a ^289 t a #500");
}

TEST(Prediction, ExistingPausesAreKeptAtTheEdges) {
  Hand h;
  h.phone("#");
  h.word("yes", 15, {3});
  h.kept();
  h.mark(".", 1);
  h.predict();
  // The leading pause keeps its own length; the word's pause goes right
  // after its last phone, before the kept item.
  EXPECT_EQ(h.phones(), "# t a #500 *");
}

TEST(Prediction, EmptyUtteranceGetsOnePause) {
  Hand h;
  h.predict();
  EXPECT_EQ(h.phones(), "#50");
}

// The three stages in a row on a sentence from helper records.
TEST(PredictionFromRecords, StatementFallsAtItsEnd) {
  protest::Utterance u;
  u.records({"bracket=(S", "bracket=(NP", "word=the:tag=DT:xsc=dh @", "word=dog:tag=NN:xsc=d o g *", "bracket=)",
             "bracket=(VP", "word=barks:tag=VBZ:xsc=b aa k s *", "bracket=)", "bracket=)", "punct=.:tag=.:eos=yes"});
  u.build();
  const ProsodyStreams& s = u.streams;
  phrase(u.engine(), s.syntax, s.punctuation, s.words, s.syllables, u.pool());
  predict_prosody(u.engine(), s.syntax, s.punctuation, s.words, s.syllables, s.phonemes, u.pool());
  EXPECT_EQ(u.phone_sequence(), "# dh @ d o g b aa k s #");
  const auto syllables = u.syllables();
  ASSERT_EQ(syllables.size(), 3u);
  EXPECT_EQ(key(pro_key::boundary, syllables[2]), 4);
  EXPECT_FALSE(has(pro_key::boundary, syllables[1]));
  EXPECT_FALSE(has(pro_key::accent, syllables[0]));  // "the" is unstressed
  EXPECT_EQ(key(pro_key::accent, syllables[1]), 3);   // the first accent rises
  for (node* syllable : syllables) EXPECT_TRUE(has(pro_key::strength, syllable));
  EXPECT_EQ(u.te.messages(), "");
}

// The accent adjustment on phrases with accents set by hand.
struct AdjustCase {
  const char* name;
  std::vector<int> strengths;  // per word, one syllable each unless stresses say otherwise
  std::vector<std::vector<int>> stresses;
  std::vector<int> accents;    // per syllable in order, 0 none
  std::vector<int> boundaries;  // per syllable in order, 0 none
  std::vector<int> expected;    // accents afterwards
};

class AccentAdjustment : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(AccentAdjustment, Accents) {
  const AdjustCase& c = GetParam();
  Hand h;
  std::vector<node*> all;
  for (size_t w = 0; w < c.strengths.size(); ++w) {
    node* n = h.word("w", 17, c.stresses[w]);
    cell_iset(pro_key::strength, c.strengths[w], pro_cell(n));
    for (node* s : h.syllables_of(n)) all.push_back(s);
  }
  for (size_t i = 0; i < all.size(); ++i) {
    if (c.accents[i] != 0) cell_iset(pro_key::accent, c.accents[i], pro_cell(all[i]));
    if (c.boundaries[i] != 0) cell_iset(pro_key::boundary, c.boundaries[i], pro_cell(all[i]));
  }
  adjust_accents(pro_word_sequence(h.words(), h.syntax(), h.syllables()), h.syllables());
  std::vector<int> got;
  for (node* s : all) got.push_back(key(pro_key::accent, s));
  EXPECT_EQ(got, c.expected);
}

const AdjustCase kAdjust[] = {
    {"LaterBitonalKept", {19, 12, 19}, {{3}, {0}, {3}}, {3, 0, 3}, {0, 0, 2}, {1, 0, 3}},
    {"LowBitonalBecomesLow", {19, 19}, {{3}, {3}}, {4, 3}, {0, 2}, {2, 3}},
    {"BitonalNotKeptOnFullBoundary", {19, 19}, {{3}, {3}}, {3, 3}, {0, 4}, {3, 1}},
    {"OnePerPhrase", {19, 19}, {{3}, {3}}, {3, 3}, {2, 4}, {3, 1}},
    {"QuestionRiseTurnsBitonalsAndAddsLow", {19, 23}, {{3}, {3}}, {3, 1}, {0, 5}, {1, 2}},
    {"PhraseWithoutAccentGetsHigh", {12, 19}, {{0}, {3}}, {0, 0}, {0, 2}, {0, 1}},
    // The best syllable (rank 2 of the weak word) is not a syllable of the
    // strongest word: its last syllable of highest stress takes the accent.
    {"RankOutsideStrongestWord", {20, 12}, {{3, 0}, {0, 0, 3}}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 2},
     {1, 0, 0, 0, 0}},
};

std::string adjust_name(const ::testing::TestParamInfo<AdjustCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Phrases, AccentAdjustment, ::testing::ValuesIn(kAdjust), adjust_name);

TEST(AccentAdjustmentStrength, AddedAccentSetsStrength) {
  Hand h;
  node* w = h.word("cat", 17, {3});
  cell_iset(pro_key::strength, 20, pro_cell(w));
  node* s = h.syllables_of(w)[0];
  cell_iset(pro_key::boundary, 2, pro_cell(s));
  adjust_accents(pro_word_sequence(h.words(), h.syntax(), h.syllables()), h.syllables());
  EXPECT_EQ(key(pro_key::accent, s), 1);
  EXPECT_DOUBLE_EQ(cell_fget(pro_key::strength, pro_cell(s)), 0.4);
}

// insert_pause from a cursor on the phonemes root.
struct PauseCase {
  const char* name;
  std::vector<const char*> phones;  // "*" a kept item
  int cursor;                        // link from 1; 0 the root's head
  int direction;
  bool keep;
  const char* expected;
};

class InsertPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(InsertPause, Places) {
  const PauseCase& c = GetParam();
  Hand h;
  for (const char* p : c.phones) {
    if (std::string(p) == "*") {
      h.kept();
    } else {
      h.phone(p);
    }
  }
  node* root = h.phonemes()->root;
  root->current_link = c.cursor == 0 ? root->links : xlink_nth(root, c.cursor);
  EXPECT_EQ(insert_pause(h.phonemes(), h.pool(), "^", 120, c.direction, c.keep), 1);
  EXPECT_EQ(h.phones(), c.expected);
}

const PauseCase kPauses[] = {
    {"StartInsertsBeforeFirstPhone", {"*", "t", "a"}, 0, PRO_FORWARD, true, "* ^120 t a"},
    {"StartKeepsExistingPause", {"#", "t"}, 0, PRO_FORWARD, true, "# t"},
    {"StartSetsExistingPause", {"#", "t"}, 0, PRO_FORWARD, false, "#120 t"},
    {"AfterCursorPhone", {"t", "*", "a"}, 1, PRO_FORWARD, false, "t ^120 * a"},
    {"AfterCursorSetsFollowingPause", {"t", "*", "#"}, 1, PRO_FORWARD, false, "t * #120"},
    {"EndAfterLastPhone", {"t", "a", "*"}, 0, PRO_BACKWARD, true, "t a ^120 *"},
    {"EndKeepsExistingPause", {"t", "^"}, 0, PRO_BACKWARD, true, "t ^"},
    {"NoPhoneAtAll", {"*"}, 0, PRO_FORWARD, true, "* ^120"},
};

std::string pause_name(const ::testing::TestParamInfo<PauseCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Phonemes, InsertPause, ::testing::ValuesIn(kPauses), pause_name);

// Word strengths over utterances built from helper records and phrased.
struct StrengthCase {
  const char* name;
  std::vector<std::string> records;
  const char* strengths;
};

class WordStrength : public ::testing::TestWithParam<StrengthCase> {};

TEST_P(WordStrength, FromClassAndPlace) {
  protest::Utterance u;
  u.records(GetParam().records);
  u.build();
  phrase(u.engine(), u.streams.syntax, u.streams.punctuation, u.streams.words, u.streams.syllables, u.pool());
  set_word_strengths(pro_word_sequence(u.streams.words, u.streams.syntax, u.streams.syllables), u.streams.words,
                     u.streams.syllables);
  std::string got;
  for (node* w : u.words()) got += (got.empty() ? "" : " ") + std::to_string(key(pro_key::strength, w));
  EXPECT_EQ(got, GetParam().strengths);
}

const StrengthCase kStrengths[] = {
    // "the" 12; an adjective inside a noun phrase keeps 17; the noun head
    // last in its phrase (rank and size of one parity) 23.
    {"NounPhrase",
     {"bracket=(NP", "word=the:tag=DT:xsc=dh @", "word=old:tag=JJ:xsc=ou l d *", "word=man:tag=NN:xsc=m a n *",
      "bracket=)"},
     "12 17 23"},
    // The first noun of a noun phrase that is not the utterance's end: 23;
    // a noun of the other parity than the phrase's size keeps 19.
    {"NounsOfPhrase",
     {"bracket=(NP", "word=cats:tag=NNS:xsc=k a t s *", "word=dogs:tag=NNS:xsc=d o g z *",
      "word=mice:tag=NNS:xsc=m ai s *", "bracket=)"},
     "23 19 23"},
    // "of" 12, another one-syllable preposition 13, a longer one 14;
    // "some" 18 whatever its class.
    {"FunctionWords",
     {"bracket=(PP", "word=of:tag=IN:xsc=o v", "word=in:tag=IN:xsc=i n", "word=about:tag=IN:xsc=@ . b au t *",
      "word=some:tag=DT:xsc=s uh m *", "bracket=)"},
     "12 13 14 18"},
    // Outside phrases: a run of verbs from the end; the last of them (run
    // 1, a head) takes 23, the auxiliary before it (run 2) keeps 18.
    {"VerbRun", {"word=had:tag=VBD:xsc=h a d *", "word=gone:tag=VBN:xsc=g o n *"}, "18 23"},
};

std::string strength_name(const ::testing::TestParamInfo<StrengthCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Words, WordStrength, ::testing::ValuesIn(kStrengths), strength_name);

}  // namespace

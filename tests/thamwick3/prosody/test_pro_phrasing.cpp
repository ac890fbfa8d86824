// Prosodic phrasing over utterances built from helper records: heads,
// syntax indexes and the breaks after each word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/thamwick3/prosody/prosody_structure.h"
#include "thamwick3/prosody/pro_phrasing.h"

namespace {

using protest::Utterance;

// Each word as "text:head:break_type:break_index", blank separated.
std::string breaks(const Utterance& u) {
  std::string out;
  for (node* w : u.words()) {
    out += (out.empty() ? "" : " ") + Utterance::text_of(w) + ":" + std::to_string(Utterance::int_of(pro_key::head, w)) +
           ":" + std::to_string(Utterance::int_of(pro_key::break_type, w)) + ":" +
           std::to_string(Utterance::int_of(pro_key::break_index, w));
  }
  return out;
}

std::string syntax_indexes(const Utterance& u) {
  std::string out;
  for (node* w : u.words()) {
    out += (out.empty() ? "" : " ") + std::to_string(Utterance::int_of(pro_key::syntax_index, w));
  }
  return out;
}

void run_phrasing(Utterance& u) {
  u.build();
  phrase(u.engine(), u.streams.syntax, u.streams.punctuation, u.streams.words, u.streams.syllables, u.pool());
}

struct PhrasingCase {
  const char* name;
  std::vector<std::string> records;
  const char* breaks;
};

class Phrasing : public ::testing::TestWithParam<PhrasingCase> {};

TEST_P(Phrasing, HeadsAndBreaks) {
  Utterance u;
  u.records(GetParam().records);
  run_phrasing(u);
  EXPECT_EQ(breaks(u), GetParam().breaks);
}

const PhrasingCase kPhrasing[] = {
    // [the [old man]]: the break inside the nested basic group is weakest.
    {"DeterminerAdjectiveNounNest",
     {"bracket=(NP", "word=the:tag=DT:xsc=dh @", "word=old:tag=JJ:xsc=ou l d *", "word=man:tag=NN:xsc=m a n *",
      "bracket=)"},
     "the:0:2:0 old:0:2:0 man:1:0:1"},
    {"OneWordSentence", {"bracket=(S", "word=hello:tag=UH:xsc=h @ . l ou *", "bracket=)", "punct=.:tag=."},
     "hello:0:0:1"},
    // A subject group and the verb join into one constituent.
    {"SubjectAndVerb",
     {"bracket=(S", "bracket=(NP", "word=the:tag=DT:xsc=dh @", "word=dog:tag=NN:xsc=d o g *", "bracket=)",
      "bracket=(VP", "word=barks:tag=VBZ:xsc=b aa k s *", "bracket=)", "bracket=)"},
     "the:0:2:0 dog:1:0:3 barks:2:0:3"},
    // An adjective before a noun groups with it, but not across a comma.
    {"AdjectiveNounJoin",
     {"bracket=(NP", "word=red:tag=JJ:xsc=r e d *", "word=apples:tag=NNS:xsc=a * . p l= z", "bracket=)"},
     "red:0:2:0 apples:1:0:1"},
    {"CommaKeepsAdjectiveApart",
     {"bracket=(NP", "word=red:tag=JJ:xsc=r e d *", "punct=,:tag=,", "word=apples:tag=NNS:xsc=a * . p l= z",
      "bracket=)"},
     "red:0:1:1 apples:1:0:1"},
    // "after", second in its phrase, joins the word before it; "in", first,
    // joins the word after it. Both groups lack a content head and attach
    // to the group after them.
    {"PrepositionNotFirstJoinsBackwards",
     {"bracket=(PP", "word=right:tag=RB:xsc=r ai t *", "word=after:tag=IN:xsc=aa f * . t @", "bracket=(NP",
      "word=lunch:tag=NN:xsc=l uh n ch *", "bracket=)", "bracket=)"},
     "right:0:2:0 after:0:1:1 lunch:1:0:1"},
    {"PrepositionFirstJoinsForwards",
     {"bracket=(PP", "word=in:tag=IN:xsc=i n", "bracket=(NP", "word=Paris:tag=NNP:xsc=p a * . r i s", "bracket=)",
      "bracket=)"},
     "in:-1:2:0 Paris:1:0:1"},
    // The parts of a compound share a basic group: [well [known names]].
    {"CompoundSharesGroup",
     {"bracket=(NP", "word=well-known:tag=JJ:xsc=w e l * | n ou n *", "word=names:tag=NNS:xsc=n ei m z *",
      "bracket=)"},
     "well:0:2:0 known:0:2:0 names:1:0:1"},
    // A verb group joins the lighter side first: here its object, then the
    // subject ...
    {"VerbJoinsObjectFirst",
     {"bracket=(S", "bracket=(NP", "word=John:tag=NNP:xsc=jh o n *", "bracket=)", "bracket=(VP",
      "word=saw:tag=VBD:xsc=s oo *", "bracket=(NP", "word=Mary:tag=NNP:xsc=m e@ * . r i", "bracket=)", "bracket=)",
      "bracket=)"},
     "John:1:0:5 saw:2:0:3 Mary:1:0:5"},
    // ... and here, before a heavier object, the subject first.
    {"VerbJoinsSubjectFirst",
     {"bracket=(S", "bracket=(NP", "word=Tom:tag=NNP:xsc=t o m *", "bracket=)", "bracket=(VP",
      "word=saw:tag=VBD:xsc=s oo *", "bracket=(NP", "word=the:tag=DT:xsc=dh @", "word=big:tag=JJ:xsc=b i g *",
      "word=black:tag=JJ:xsc=b l a k *", "word=dog:tag=NN:xsc=d o g *", "bracket=)", "bracket=)", "bracket=)"},
     "Tom:1:0:3 saw:2:0:5 the:0:2:0 big:0:1:1 black:0:2:0 dog:1:0:5"},
    // Groups whose heads hang from one constituent join from the end:
    // [cats [dogs mice]] rather than the chain's [[cats dogs] mice].
    {"SisterPhrasesJoinFromTheEnd",
     {"bracket=(S", "bracket=(NP", "word=cats:tag=NNS:xsc=k a t s *", "bracket=)", "bracket=(NP",
      "word=dogs:tag=NNS:xsc=d o g z *", "bracket=)", "bracket=(NP", "word=mice:tag=NNS:xsc=m ai s *", "bracket=)",
      "bracket=)"},
     "cats:1:0:5 dogs:1:0:3 mice:1:0:5"},
    // A word outside every bracket gets a constituent of its own.
    {"WordOutsideTree", {"word=yes:tag=UH:xsc=y e s *"}, "yes:0:0:1"},
};

std::string case_name(const ::testing::TestParamInfo<PhrasingCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Words, Phrasing, ::testing::ValuesIn(kPhrasing), case_name);

TEST(PhrasingSyntaxIndex, SizeOfTheFirstConstituentWithTwoLinksToFollow) {
  Utterance u;
  u.records({"bracket=(S", "bracket=(NP", "word=the:tag=DT", "word=big:tag=JJ", "word=dog:tag=NN", "bracket=)",
             "bracket=(VP", "word=barks:tag=VBZ", "bracket=)", "bracket=)"});
  run_phrasing(u);
  // "the" has two words after it in its noun phrase (1 node); "big" and
  // "dog" reach the clause, whose subtree holds three constituents.
  EXPECT_EQ(syntax_indexes(u), "1 3 3 3");
}

TEST(PhrasingEmpty, NoWordsNoKeys) {
  Utterance u;
  u.records({"punct=.:tag=."});
  run_phrasing(u);
  EXPECT_EQ(u.sequence(), ".");
  EXPECT_EQ(u.te.messages(), "");
}

}  // namespace

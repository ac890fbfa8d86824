// The input stage: the syntax tree, the word and punctuation sequence, the
// syllables and phones of each transcription, kept items among the phones
// and the recency of content words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/syc/sycitem.h"
#include "tests/thamwick3/prosody/prosody_structure.h"

namespace {

using protest::Utterance;

struct StructureCase {
  const char* name;
  std::vector<std::string> records;
  // The tree in brackets, each constituent opening with its form number: 2 for S, 3 for NP, 5 for
  // VP, and 6 for a compound or a word without a constituent.
  const char* syntax;
  const char* sequence;
  // A flag and not a count: two brackets left open still give 1, and only the message tells how
  // many.
  int unclosed;
  const char* message;  // a piece of the messages, "" for none at all
};

class InputStructure : public ::testing::TestWithParam<StructureCase> {};

TEST_P(InputStructure, BuildsTreeAndSequence) {
  const StructureCase& c = GetParam();
  Utterance u;
  u.records(c.records);
  // Builds the streams that syntax() and sequence() read below, so it has to come first.
  EXPECT_EQ(u.build(), c.unclosed);
  EXPECT_EQ(u.syntax(), c.syntax);
  EXPECT_EQ(u.sequence(), c.sequence);
  const std::string log = u.te.messages();
  if (*c.message == '\0') {
    EXPECT_EQ(log, "");
  } else {
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    // The text stops before the line number, so a message may move within its source without
    // breaking the test.
    EXPECT_NE(log.find("thamwick3/prosody/get_strm (line "), std::string::npos) << log;
  }
}

// In a compound, "|" in the transcription makes the parts and the hyphens of the text name them.
// "well-known" gives two words under one constituent of form 6, with "-" between them in the
// sequence. "blackbird" has no hyphen to cut at, so both parts carry the whole text. Records
// marked _GARBAGE_ or without a tag are dropped without a message, while a stray closing bracket
// is dropped with one.
const StructureCase kStructures[] = {
    {"ClauseOfTwoPhrases",
     {"bracket=(S", "bracket=(NP", "word=the:tag=DT", "word=dog:tag=NN", "bracket=)", "bracket=(VP",
      "word=barks:tag=VBZ", "bracket=)", "bracket=)"},
     "(2 (3 the dog) (5 barks))", "the dog barks", 0, ""},
    {"CompoundSplitsAtItsHyphen",
     {"bracket=(NP", "word=well-known:tag=JJ:xsc=w e l * | n ou n *", "bracket=)"},
     "(3 (6 well known))", "well - known", 0, ""},
    {"ThreePartCompound",
     {"bracket=(NP", "word=sister-in-law:tag=NN:xsc=s i * . s t @ | i n * | l oo *", "bracket=)"},
     "(3 (6 sister in law))", "sister - in - law", 0, ""},
    {"CompoundWithoutHyphenInItsText",
     {"bracket=(NP", "word=blackbird:tag=NN:xsc=b l a k * | b @@ d", "bracket=)"},
     "(3 (6 blackbird blackbird))", "blackbird - blackbird", 0, ""},
    {"PunctuationJoinsTheWordSequence",
     {"bracket=(S", "word=yes:tag=UH", "bracket=)", "punct=,:tag=,", "bracket=(S", "word=no:tag=UH", "bracket=)",
      "punct=.:tag=.:eos=yes"},
     "(2 yes) (2 no)", "yes , no .", 0, ""},
    {"WordOutsideTheTreeGetsItsOwnConstituent",
     {"word=hello:tag=UH", "bracket=(S", "word=there:tag=RB", "bracket=)"},
     "(6 hello) (2 there)", "hello there", 0, "): word \"hello\" outside syntactic tree\n"},
    {"ClosingBracketWithoutOpening",
     {"bracket=)", "bracket=(S", "word=hi:tag=UH", "bracket=)"}, "(2 hi)", "hi", 0,
     "): ) found with no corresponding (\n"},
    {"BracketThatIsNeither",
     {"bracket=(S", "bracket=]", "word=hi:tag=UH", "bracket=)"}, "(2 hi)", "hi", 0,
     "): cannot interpret \"bracket=]\"\n"},
    {"UnclosedBracketsAreReported",
     {"bracket=(S", "bracket=(NP", "word=hi:tag=UH"}, "(2 (3 hi))", "hi", 1, "): 2 ( found with no corresponding )\n"},
    {"GarbageAndUntaggedRecordsAddNothing",
     {"bracket=(S", "word=um:tag=UH:comment=_GARBAGE_", "word=notag", "word=ok:tag=UH", "bracket=)"}, "(2 ok)", "ok",
     0, ""},
    {"BracketRecordCarryingAWord",
     {"bracket=(NP:word=cats:tag=NNS", "bracket=)"}, "(3 cats)", "cats", 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Records, InputStructure, ::testing::ValuesIn(kStructures),
                         [](const auto& info) { return std::string(info.param.name); });

struct SyllableCase {
  const char* xsc;
  // Each syllable prints as its stress in brackets, then its phones with their position: 1 onset,
  // 2 nucleus, 3 coda. Stress 0 is none, 2 comes from "~" and 3 is primary.
  const char* syllables;  // of the first word
};

class InputSyllables : public ::testing::TestWithParam<SyllableCase> {};

TEST_P(InputSyllables, CutsSyllablesAndPlacesPhones) {
  Utterance u;
  u.records({"bracket=(NP", std::string("word=w:tag=NN:xsc=") + GetParam().xsc, "bracket=)"}).build();
  // Guards the index in the next line; without words the test must stop here.
  ASSERT_FALSE(u.words().empty());
  EXPECT_EQ(u.syllables_of(u.words()[0]), GetParam().syllables);
}

// "m n= l . b i" shows both choices at once. In the first syllable n= outranks the plain l and
// becomes the nucleus, with m as onset and l as coda. No syllable is marked, so the stress goes to
// the second one, which has the only full vowel.
const SyllableCase kSyllables[] = {
    {"dh @ . k a t *", "[0] dh/1 @/2 . [3] k/1 a/2 t/3"},
    {"p r i z m", "[3] p/1 r/1 i/2 z/3 m/3"},                   // no mark: the full vowel takes the stress
    {"k ~ a . t ~ o", "[2] k/1 a/2 . [3] t/1 o/2"},             // the last "~" becomes primary
    {"k - a . t @", "[3] k/1 a/2 . [0] t/1 @/2"},               // so does the last "-"
    {"b o t l=", "[3] b/1 o/2 t/3 l=/3"},                        // a full vowel outranks a syllabic l
    {"b @ . t l=", "[0] b/1 @/2 . [0] t/1 l=/2"},                // only "@": no stress given
    {"k a t *+s", "[3] k/1 a/2 t/3 + . [0] s/1"},                // "+" ends a morpheme; no nucleus: onset
    {"r i*d . . i ng", "[3] r/1 i/2 d/3 . [0] i/2 ng/3"},        // marks split tokens; empty syllables skipped
    {"m n= l . b i", "[0] m/1 n=/2 l/3 . [3] b/1 i/2"},
    // The nucleus ranks below a full vowel: "@", then l=, m= and n=, l, m and n.
    {"l m= n . l= @ m=", "[0] l/1 m=/2 n/3 . [0] l=/1 @/2 m=/3"},
    {"n= l= . n l", "[0] n=/1 l=/2 . [0] n/1 l/2"},
};

// Without a name generator the cases are numbered, since transcriptions hold characters that test
// names do not allow.
INSTANTIATE_TEST_SUITE_P(Transcriptions, InputSyllables, ::testing::ValuesIn(kSyllables));

TEST(InputWords, TagsAuxiliariesAndRecency) {
  Utterance u;
  u.records({"bracket=(S", "word=dog:tag=NN", "word=Is:tag=VBZ", "word=dog:tag=NN", "word=cat:tag=NN",
             "word=dog:tag=NN", "word=big:tag=JJ", "word=run:tag=VB", "word=the:tag=DT", "word=dogs:tag=NN|POS",
             "bracket=)"})
      .build();
  std::vector<int> tags, ranks;
  for (node* w : u.words()) {
    tags.push_back(Utterance::int_of(pro_key::tag, w));
    ranks.push_back(Utterance::int_of(pro_key::stack_pos, w));
  }
  // A double tag packs the second code five bits above the first: NN|POS is 17 + 19 * 32 = 625.
  EXPECT_EQ(tags, (std::vector<int>{17, 26, 17, 17, 17, 9, 25, 13, 17 + (19 << 5)}));
  // 0 is a word not met before, n means the n-th most recent entry, and -1 is a word that is not
  // ranked. The second "dog" finds itself on top and gets 1. "cat" then goes above it, so the
  // third "dog" gets 2.
  EXPECT_EQ(ranks, (std::vector<int>{0, -1, 1, 0, 2, 0, 0, -1, -1}));

  // The table outlives the utterance: "dog" is the third most recent content word.
  u.clear();
  u.records({"bracket=(NP", "word=dog:tag=NN", "bracket=)"}).build();
  // "run" and "big" were entered after the last "dog"; "the" and "dogs" were not ranked and so did
  // not push it further down.
  EXPECT_EQ(Utterance::int_of(pro_key::stack_pos, u.words()[0]), 3);
}

TEST(InputWords, KeptItemsKeepTheirPlaceAmongThePhones) {
  Utterance u;
  u.record("bracket=(S").record("word=a:tag=DT:xsc=@");
  // The comma between the two kept items adds no phone, so their placeholders stand side by side,
  // after the phone of "a" and before those of "be".
  u.kept(SYC_SIL, 0).record("punct=,:tag=,").kept(SYC_SGM, 1);
  u.record("word=be:tag=VB:xsc=b ii *").record("bracket=)");
  EXPECT_EQ(u.build(), 0);
  EXPECT_EQ(u.phone_sequence(), "@ #43 #100 b ii");
  // The placeholders stay in "items"; every handled record left it.
  EXPECT_EQ(pro_children(u.streams.items->root).size(), 2u);
}

TEST(InputWords, WordsLinkToTheirConstituentAndSyllablesToTheirWord) {
  Utterance u;
  u.records({"bracket=(NP", "word=cat:tag=NN:xsc=k a t *", "bracket=)"}).build();
  // Follows the links one level at a time: word to constituent, syllable to word, phone to
  // syllable. The at() calls throw on an empty list instead of reading past it.
  node* word = u.words().at(0);
  node* np = pro_link_to(word, u.streams.syntax);
  ASSERT_NE(np, nullptr);
  EXPECT_EQ(Utterance::int_of(pro_key::form, np), 3);
  node* syllable = u.syllables().at(0);
  EXPECT_EQ(pro_link_to(syllable, u.streams.words), word);
  for (node* p : u.phonemes()) EXPECT_EQ(pro_link_to(p, u.streams.syllables), syllable);
}

TEST(InputWords, PoolExhaustedNodesOwnTheirCells) {
  Utterance u;
  std::vector<std::string> records{"bracket=(NP"};
  for (int i = 0; i < 60; ++i) records.push_back("word=w:tag=DT:xsc=s t r e ng k th s *");  // 9 nodes a word
  records.push_back("bracket=)");
  u.records(records).build();
  // The count stops at the capacity although more nodes were made. The 480 phones below show that
  // none was dropped when the pool ran out.
  EXPECT_EQ(u.pool()->used(), u.pool()->capacity());
  EXPECT_EQ(u.phonemes().size(), 60u * 8u);
}

}  // namespace

// Connected speech and the dialect labels: weak forms, the British r,
// breaks before a silent h, American flaps, syllabic consonants, and the
// marked labels of both dialects, each over a small utterance built from
// record text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/thamwick3/prosody/prosody_structure.h"
#include "thamwick3/prosody/pro_connected.h"
#include "thamwick3/prosody/pro_dialect.h"
#include "thamwick3/prosody/pro_labels.h"
#include "thamwick3/prosody/pro_phone_walk.h"

namespace {

using protest::Utterance;

constexpr int BRITISH = 826;
constexpr int AMERICAN = PRO_COUNTRY_AMERICAN;
// A voice kind other than PRO_KIND_MRPA, which leaves flaps and syllabic consonants switched on.
constexpr int PLAIN_KIND = 2;

// One word per entry: "text/transcription" (tag NN unless "text/xsc/tag").
void build_words(Utterance& u, const std::vector<std::string>& words) {
  // All words go into a single clause, so that none lies outside the syntax tree.
  u.record("bracket=(S");
  for (const std::string& w : words) {
    const size_t slash = w.find('/');
    const size_t tag = w.find('/', slash + 1);
    // The transcription lies between the two slashes, or runs to the end when there is no tag. In
    // "the/dh ii/DT" the slashes are at 3 and 9, so 9 - 3 - 1 = 5 characters from 4 on give "dh
    // ii".
    const std::string xsc = w.substr(slash + 1, tag == std::string::npos ? std::string::npos : tag - slash - 1);
    u.record("word=" + w.substr(0, slash) + ":tag=" + (tag == std::string::npos ? "NN" : w.substr(tag + 1)) +
             ":xsc=" + xsc);
  }
  u.record("bracket=)");
  // Zero means that every bracket was closed. The ASSERT macros return from the enclosing
  // function, which is why this helper is void.
  ASSERT_EQ(u.build(), 0);
}

// The syllable of the n-th word's first syllable.
node* first_syllable_of(Utterance& u, int word) {
  return pro_link_to(u.words()[word], u.streams.syllables);
}

struct ConnectedCase {
  const char* name;
  int country;
  int kind;
  std::vector<std::string> words;
  const char* phones;  // the phone sequence after the pass
  // Runs after the utterance is built and before the pass, to set accents, boundaries or positions
  // that the record text cannot give; {} means nothing to prepare.
  std::function<void(Utterance&)> prepare;
};

class ConnectedSpeech : public ::testing::TestWithParam<ConnectedCase> {};

TEST_P(ConnectedSpeech, RewritesThePhones) {
  const ConnectedCase& c = GetParam();
  Utterance u;
  build_words(u, c.words);
  // An empty std::function tests false, and calling it would throw.
  if (c.prepare) c.prepare(u);
  connected_speech(u.engine(), u.streams.words, u.streams.syllables, u.streams.phonemes, c.country, u.pool(), c.kind);
  EXPECT_EQ(u.phone_sequence(), c.phones);
}

// Most rules come with a counterpart that differs in one condition. "to go" gives "t @ g ou", but
// a boundary of 4 on the first syllable keeps "t uu". British "far gone" loses its r, "far away"
// keeps it before the vowel, and "idea of" gains one that its transcription never had. In "fur
// coat" the dropped r also turns "@" into "@@". Stress marks and syllable dots do not appear in
// the expected phones; "=" marks a syllabic consonant.
const ConnectedCase kConnected[] = {
    {"TheBeforeAVowelKeepsItsVowel", BRITISH, PLAIN_KIND, {"the/dh ii/DT", "apple/a * . p l"}, "dh ii a p l=", {}},
    {"TheBeforeAConsonantIsReduced", BRITISH, PLAIN_KIND, {"The/dh ii/DT", "cat/k a t"}, "dh @ k a t", {}},
    {"ToBeforeAConsonantIsReduced", BRITISH, PLAIN_KIND, {"to/t uu/TO", "go/g ou"}, "t @ g ou", {}},
    {"ToAtAFullBoundaryIsNot", BRITISH, PLAIN_KIND, {"to/t uu/TO", "go/g ou"}, "t uu g ou",
     [](Utterance& u) { cell_iset(pro_key::boundary, 4, pro_cell(first_syllable_of(u, 0))); }},
    {"UnaccentedFunctionWordWeakens", BRITISH, PLAIN_KIND, {"and/a n d/CC", "cats/k a t s"}, "@ n d k a t s", {}},
    {"AccentedFunctionWordKeepsItsVowel", BRITISH, PLAIN_KIND, {"and/a n d/CC", "cats/k a t s"}, "a n d k a t s",
     [](Utterance& u) { cell_iset(pro_key::accent, 1, pro_cell(first_syllable_of(u, 0))); }},
    {"ListItemLetterKeepsItsVowel", BRITISH, PLAIN_KIND, {"a/ei/LS", "cats/k a t s"}, "ei k a t s", {}},
    {"FarAwayKeepsItsR", BRITISH, PLAIN_KIND, {"far/f aa r", "away/@ . w ei *"}, "f aa r @ w ei", {}},
    {"FarGoneDropsItsR", BRITISH, PLAIN_KIND, {"far/f aa r", "gone/g o n"}, "f aa g o n", {}},
    {"IdeaOfLinksWithAnR", BRITISH, PLAIN_KIND, {"idea/ai . d i@ *", "of/@ v/IN"}, "ai d i@ r @ v", {}},
    {"NeverAgainRelinksItsR", BRITISH, PLAIN_KIND, {"never/n e * . v @ r", "again/@ . g e n *"}, "n e v @ r @ g e n",
     {}},
    {"FatherCameLengthensTheSchwa", BRITISH, PLAIN_KIND, {"fur/f @ r", "coat/k ou t"}, "f @@ k ou t", {}},
    {"AmericanKeepsEveryR", AMERICAN, PLAIN_KIND, {"far/f aa r", "gone/g o n"}, "f aa r g o n", {}},
    {"AnHourBreaksBeforeTheVowel", BRITISH, PLAIN_KIND, {"an/a n/DT", "hour/au @"}, "@ n # au @", {}},
    {"HouseHasASoundingH", BRITISH, PLAIN_KIND, {"an/a n/DT", "house/h au s"}, "@ n h au s", {}},
    {"GetItFlaps", AMERICAN, PLAIN_KIND, {"get/g e t", "it/i t/PRP"}, "g e d^ i t", {}},
    {"GettingFlapsBeforeAnUnstressedVowel", AMERICAN, PLAIN_KIND, {"getting/g e * . t i ng"}, "g e d^ i ng", {}},
    {"AttackKeepsItsT", AMERICAN, PLAIN_KIND, {"attack/@ . t a * k"}, "@ t a k", {}},
    {"BritishDoesNotFlap", BRITISH, PLAIN_KIND, {"get/g e t", "it/i t/PRP"}, "g e t i t", {}},
    {"MrpaVoiceDoesNotFlap", AMERICAN, PRO_KIND_MRPA, {"get/g e t", "it/i t/PRP"}, "g e t i t", {}},
    {"TableHasASyllabicL", BRITISH, PLAIN_KIND, {"table/t ei * . b l"}, "t ei b l=", {}},
    {"BottleHasASyllabicCodaL", AMERICAN, PLAIN_KIND, {"bottle/b o * t l"}, "b o t l=", {}},
    {"PrismKeepsItsM", BRITISH, PLAIN_KIND, {"prism/p r i z m"}, "p r i z m", {}},
    {"MrpaVoiceKeepsSyllabicsPlain", BRITISH, PRO_KIND_MRPA, {"table/t ei * . b l"}, "t ei b l", {}},
    {"HBeforeAConsonantGetsASchwa", BRITISH, PLAIN_KIND, {"hmm/h m"}, "h @ m=", {}},
    {"NgNucleusGetsASchwa", BRITISH, PLAIN_KIND, {"sing/s ng"}, "s @ ng",
     [](Utterance& u) { cell_iset(pro_key::position, 2, pro_cell(u.phonemes()[1])); }},
};

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ConnectedSpeech, ::testing::ValuesIn(kConnected),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectedSpeechInserts, NewPhonesTakeTheirPlaceInTheSyllable) {
  Utterance u;
  build_words(u, {"idea/ai . d i@ *", "of/@ v/IN", "an/a n/DT", "hour/au @"});
  connected_speech(u.engine(), u.streams.words, u.streams.syllables, u.streams.phonemes, BRITISH, u.pool(), PLAIN_KIND);
  // The linking r closes the syllable of "i@"; the break belongs to none.
  EXPECT_EQ(u.syllables_of(u.words()[0]), "[0] ai/2 . [3] d/1 i@/2 r/3");
  // "idea of an hour" has nine phones of its own. The linking r comes in at index 3 and the break
  // at index 8, between "n" and "au", which makes eleven.
  std::vector<node*> phones = u.phonemes();
  ASSERT_EQ(phones.size(), 11u);
  EXPECT_STREQ(phone_label(phones[8]), "#");
  EXPECT_EQ(pro_link_to(phones[8], u.streams.syllables), nullptr);
  EXPECT_EQ(cell_fget(pro_key::duration, pro_cell(phones[8])), 10.0);
}

struct DialectCase {
  const char* name;
  int country;
  std::vector<std::string> words;
  const char* labels;  // the labels after the dialect pass
};

class DialectLabels : public ::testing::TestWithParam<DialectCase> {};

void dialect_pass(Utterance& u, int country, int kind) {
  // Every country except AMERICAN takes the British pass.
  auto pass = country == AMERICAN ? dialect_labels_american : dialect_labels_british;
  pass(u.engine(), u.streams.words, u.streams.syllables, u.streams.phonemes, kind);
}

TEST_P(DialectLabels, MarksThePhonesAndKeepsTheirLabels) {
  const DialectCase& c = GetParam();
  Utterance u;
  build_words(u, c.words);
  // Taken before the pass, because the pass replaces the labels that phone_sequence reads.
  const std::string before = u.phone_sequence();
  dialect_pass(u, c.country, PLAIN_KIND);
  EXPECT_EQ(u.phone_sequence(), c.labels);
  std::string kept;
  for (node* p : u.phonemes()) {
    const char* label = phone_label(p);
    // A marked label is of use only if the engine knows an output label for it, so each one is
    // looked up.
    EXPECT_NE(phone_output_label(u.engine(), label), nullptr) << label;
    // Joins the labels stored under pro_key::phoneme with blanks, in the form of phone_sequence,
    // so that they compare directly with the sequence from before. For "happy" the visible label
    // of the last phone becomes "ii" while the stored one stays "i".
    kept += (kept.empty() ? "" : " ") + std::string(cell_pget(pro_key::phoneme, pro_cell(p)));
  }
  EXPECT_EQ(kept, before);
  EXPECT_EQ(u.te.messages(), "");
}

// American labels carry "|" at word edges, but a lone "@" gets none: "a lot" gives "@ |l o t|".
// After "the" the same l becomes "ll". British labels join a cluster with "_" on both sides of
// each seam, so "spring" starts "s_ _p_ _r", and put "$" on a stop next to a vowel of the
// neighbouring word: "$k" after "a", "t$" before "up". The British l is "ll" in "feel" but stays
// "l" before the y of "value".
const DialectCase kDialects[] = {
    {"AmericanCat", AMERICAN, {"cat/k a t"}, "|k a t|"},
    {"AmericanFillHasADarkL", AMERICAN, {"fill/f i l"}, "|f i ll|"},
    {"AmericanCarHasAColouredR", AMERICAN, {"car/k aa r"}, "|k aa rr|"},
    {"AmericanTheLot", AMERICAN, {"the/dh @/DT", "lot/l o t"}, "|dh @ |ll o t|"},
    {"AmericanALot", AMERICAN, {"a/@/DT", "lot/l o t"}, "@ |l o t|"},
    {"AmericanFlapAndSyllabics", AMERICAN, {"little/l i * . d^ l="}, "|l i d^ l=|"},
    {"BritishPlayJoinsItsCluster", BRITISH, {"play/p l ei"}, "p_ _l ei"},
    {"BritishSpringJoinsThreePhones", BRITISH, {"spring/s p r i ng"}, "s_ _p_ _r i ng"},
    {"BritishACatReleasesIntoTheStop", BRITISH, {"a/@/DT", "cat/k a t"}, "@ $k a t"},
    {"BritishGetUpReleasesIntoTheVowel", BRITISH, {"get/g e t", "up/uh p/RP"}, "g e t$ uh p"},
    {"BritishFinalShortVowels", BRITISH, {"happy/h a * . p i", "sofa/s ou * . f uh"}, "h a p ii s ou f @"},
    {"BritishFeelHasADarkL", BRITISH, {"feel/f ii l"}, "f ii ll"},
    {"BritishValueHasAClearL", BRITISH, {"value/v a * l . y uu"}, "v a l y uu"},
    {"BritishFinalRIsVocalised", BRITISH, {"far/f aa r", "gone/g o n"}, "f aa @ g o n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DialectLabels, ::testing::ValuesIn(kDialects),
                         [](const auto& info) { return std::string(info.param.name); });

// For an MRPA voice both passes leave the labels unmarked, yet still fill pro_key::phoneme, so
// code that reads this key finds it for either kind of voice.
TEST(DialectLabelsMrpa, KeepLabelsAndRecordThem) {
  for (int country : {BRITISH, AMERICAN}) {
    // A fresh utterance for each dialect, so that the second pass cannot read what the first one
    // stored.
    Utterance u;
    build_words(u, {"spring/s p r i ng", "cat/k a t"});
    dialect_pass(u, country, PRO_KIND_MRPA);
    EXPECT_EQ(u.phone_sequence(), "s p r i ng k a t");
    for (node* p : u.phonemes()) EXPECT_STREQ(cell_pget(pro_key::phoneme, pro_cell(p)), phone_label(p));
  }
}

}  // namespace

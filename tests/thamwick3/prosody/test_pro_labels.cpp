// The fixed tables: tag classes, constituent forms, phones and the output
// label map.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/bench/test_engine.h"
#include "thamwick3/prosody/pro_labels.h"

namespace {

// Checks the fixed lookups that turn part-of-speech tags, constituent labels and phone labels into
// codes, classes and output labels. Most tests walk a table of inputs and expected results and
// then look at the messages on the engine, because an unknown name and a plain "other" result can
// share one return value. Phone lookups go through an index: the label gives the index, and the
// class, voicing and vowel queries take that index, including the not-found value PRO_PHONE_COUNT.
struct TagCase {
  const char* text;
  uint32_t code;
  // True only where no tag in the text is known. "XYZ|DT" stays silent because DT is found, and so
  // does the empty text, while a lone "|" is reported.
  bool reported;
};

// Each class takes five bits, with the first known tag lowest. "NN|VBZ" gives 17 + 25 * 32 = 817,
// and "WP$|PRP$|." gives 28 + 640 + 1024 = 1692.
TEST(ProLabels, TagCodesPackOneClassPerTagFound) {
  const TagCase cases[] = {
      {"NN|VBZ", 17u + (25u << 5), false},
      {"XYZ", 0, true},
      {"", 0, false},
      {"XYZ|DT", 13, false},     // unknown tags are skipped, not counted
      {"``", 6, false},
      {"$", 22, false},
      {"WP$|PRP$|.", 28u + (20u << 5) + (1u << 10), false},
      {"|", 0, true},
  };
  for (const TagCase& c : cases) {
    // A new engine for each case keeps an earlier case's message from satisfying this one.
    kvx::test::TestEngine engine;
    EXPECT_EQ(tag_code(engine.get(), c.text), c.code) << c.text;
    // Comparing with the flag tests both directions: a message that is missing and one that is not
    // wanted both fail.
    EXPECT_EQ(engine.said("tag \"" + std::string(c.text) + "\" not recognised"), c.reported) << c.text;
  }
  kvx::test::TestEngine engine;
  EXPECT_EQ(tag_code(engine.get(), nullptr), 0u);
  EXPECT_EQ(engine.messages(), "");
}

TEST(ProLabels, FormsOfLabels) {
  const std::pair<const char*, int> cases[] = {
      {"QP", PRO_FORM_ADJECTIVAL}, {"WHADVP", PRO_FORM_ADVERBIAL}, {"SBARQ", PRO_FORM_CLAUSE},
      {"NX", PRO_FORM_NOUN},       {"WHPP", PRO_FORM_PREPOSITIONAL}, {"VP", PRO_FORM_VERB},
      {"PRT", PRO_FORM_OTHER},     {"", PRO_FORM_OTHER},
  };
  for (const auto& [label, form] : cases) {
    kvx::test::TestEngine engine;
    EXPECT_EQ(form_code(engine.get(), label), form) << label;
    EXPECT_EQ(engine.messages(), "") << label;
  }
  kvx::test::TestEngine engine;
  EXPECT_EQ(form_code(engine.get(), nullptr), PRO_FORM_OTHER);
  EXPECT_EQ(engine.messages(), "");
  // "NPX" gets the same code as the known label "PRT", so only the message tells them apart.
  EXPECT_EQ(form_code(engine.get(), "NPX"), PRO_FORM_OTHER);
  EXPECT_TRUE(engine.said("form \"NPX\" not recognised"));
}

TEST(ProLabels, PhonesAndTheirClasses) {
  struct PhoneCase {
    const char* label;
    int phone_class;
    int voiced;
    bool vowel;
    bool consonant;
  };
  const PhoneCase cases[] = {
      {"#", PRO_CLASS_PAUSE, 0, false, false},  {"@", PRO_CLASS_VOWEL, 1, true, false},
      {"ai", PRO_CLASS_DIPHTHONG, 1, true, false}, {"d^", PRO_CLASS_FLAP, 0, false, true},
      {"l=", PRO_CLASS_LIQUID, 1, false, true}, {"ng", PRO_CLASS_NASAL, 1, false, true},
      {"sh", PRO_CLASS_FRICATIVE, 0, false, true}, {"y", PRO_CLASS_GLIDE, 1, false, true},
      {"zh", PRO_CLASS_FRICATIVE, 1, false, true}, {"p", PRO_CLASS_STOP, 0, false, true},
  };
  kvx::test::TestEngine engine;
  for (const PhoneCase& c : cases) {
    const int index = mrpa_phone_index(engine.get(), c.label);
    // A label that is not found yields PRO_PHONE_COUNT, so this stops the test before the queries
    // below run on a useless index.
    ASSERT_LT(index, PRO_PHONE_COUNT) << c.label;
    EXPECT_STREQ(mrpa_phone_label(index), c.label);
    EXPECT_EQ(phone_class(index), c.phone_class) << c.label;
    EXPECT_EQ(phone_voiced(index), c.voiced) << c.label;
    EXPECT_EQ(phone_is_vowel(index), c.vowel) << c.label;
    EXPECT_EQ(phone_is_consonant(index), c.consonant) << c.label;
  }
  EXPECT_EQ(engine.messages(), "");
  EXPECT_EQ(mrpa_phone_index(engine.get(), nullptr), PRO_PHONE_COUNT);
  EXPECT_EQ(engine.messages(), "");
  const int unknown = mrpa_phone_index(engine.get(), "x");
  EXPECT_EQ(unknown, PRO_PHONE_COUNT);
  EXPECT_TRUE(engine.said("MRPA label \"x\" not recognised"));
  // The not-found index is a valid argument here: it has an unknown class, is unvoiced, and is
  // neither vowel nor consonant.
  EXPECT_EQ(phone_class(unknown), PRO_CLASS_UNKNOWN);
  EXPECT_EQ(phone_voiced(unknown), 0);
  EXPECT_FALSE(phone_is_vowel(unknown) || phone_is_consonant(unknown));
  EXPECT_EQ(mrpa_phone_label(-1), nullptr);
}

TEST(ProLabels, EveryPhoneIsFoundAtItsOwnIndex) {
  kvx::test::TestEngine engine;
  for (int i = 0; i < PRO_PHONE_COUNT; ++i) {
    EXPECT_EQ(mrpa_phone_index(engine.get(), mrpa_phone_label(i)), i) << mrpa_phone_label(i);
    if (i > 0) {
      // Strictly ascending strcmp order also rules out duplicate labels, so a phone added to the
      // table has to go in its sorted place.
      EXPECT_LT(std::strcmp(mrpa_phone_label(i - 1), mrpa_phone_label(i)), 0);
    }
    // Every phone has an output label of its own.
    EXPECT_NE(phone_output_label(engine.get(), mrpa_phone_label(i)), nullptr) << mrpa_phone_label(i);
  }
  EXPECT_EQ(engine.messages(), "");
}

TEST(ProLabels, OutputLabelsOfMarkedVariants) {
  const std::pair<const char*, const char*> cases[] = {
      {"#", "#"},    {"$b_", "bC"}, {"_k_", ":k"}, {"@", "a"},    {"a", "aa"},   {"d^|", "d^"},
      {"|d^", "d^"}, {"l=", "L"},   {"ll|", "lL"}, {"|zh", "Zh"}, {"z|", "z|"},  {"uh", "u"},
  };
  kvx::test::TestEngine engine;
  for (const auto& [label, output] : cases) {
    const char* got = phone_output_label(engine.get(), label);
    ASSERT_NE(got, nullptr) << label;
    EXPECT_STREQ(got, output) << label;
  }
  EXPECT_EQ(engine.messages(), "");
  EXPECT_EQ(phone_output_label(engine.get(), nullptr), nullptr);
  EXPECT_EQ(engine.messages(), "");
  // "ai" alone is a phone with an output label, but a bar is accepted only on certain phones, so
  // "|ai" returns null and is reported.
  EXPECT_EQ(phone_output_label(engine.get(), "|ai"), nullptr);
  EXPECT_TRUE(engine.said("MRPA label \"|ai\" not recognised"));
}

}  // namespace

// Segment durations: the location of a phone in its syllable, the names the
// model is asked with, the weights by position, and the bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/thamwick3/prosody/model_engine.h"
#include "tests/thamwick3/prosody/prosody_structure.h"
#include "thamwick3/prosody/pro_durations.h"
#include "thamwick3/prosody/pro_phone_walk.h"

namespace {

using protest::ModelEngine;
using protest::Utterance;

// Non-final strength weights name their location (location index / 10);
// final lengthening weights are 1.
const std::string WEIGHTS =
    ":start duration_weights\n2\nfinal\nCso cSo csO No nO Cl cL Clo cLo clO Cs cS N\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
    "non-final\nCso cSo csO No nO Cl cL Clo cLo clO Cs cS N\n"
    "0 0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1 1.2\n1 0 0 0 0 0 0 0 0 0 0 0 0 0\n:end\n";

// Kind, label, index text, position: long nuclei by their coda count, the
// onset t by its rank and by the syllable's position.
const std::string STATS =
    ":start duration_phone\nparameter{0}1\n(null) 80 30\n[\nparameter{0}3\n"
    "long 120 40\n[\nparameter{2}1\n2 200 20\n]\n"
    "onset 60 10\n[\nparameter{1}1\nt 70 10\n[\nparameter{2}1\n2/3 50 5\n[\nparameter{3}2\nfinal 52 5\nnon-final 54 5\n]\n]\n]\n"
    "short 90 30\n]\n:end\n";

TEST(PhoneLocation, FollowsTheSyllableShape) {
  const struct {
    int position;
    int onsets;
    int codas;
    bool long_coda;
    int location;
  } cases[] = {
      {1, 1, 0, false, PRO_LOC_ONSET_OPEN},         {1, 2, 1, false, PRO_LOC_ONSET_SHORT},
      {1, 1, 1, true, PRO_LOC_ONSET_LONG},          {2, 0, 0, false, PRO_LOC_NUCLEUS},
      {2, 1, 0, false, PRO_LOC_NUCLEUS_ONSET},      {2, 0, 1, false, PRO_LOC_NUCLEUS_SHORT},
      {2, 0, 2, true, PRO_LOC_NUCLEUS_LONG},        {2, 1, 1, false, PRO_LOC_NUCLEUS_SHORT_ONSET},
      {2, 3, 2, true, PRO_LOC_NUCLEUS_LONG_ONSET},  {3, 0, 1, false, PRO_LOC_CODA_SHORT},
      {3, 0, 1, true, PRO_LOC_CODA_LONG},           {3, 1, 2, false, PRO_LOC_CODA_SHORT_ONSET},
      {3, 2, 1, true, PRO_LOC_CODA_LONG_ONSET},     {0, 1, 1, false, PRO_LOC_CODA_SHORT_ONSET},
  };
  for (const auto& c : cases) {
    SyllableShape shape;
    shape.onsets = c.onsets;
    shape.nucleus = true;
    shape.codas = c.codas;
    shape.long_coda = c.long_coda;
    EXPECT_EQ(phone_location(shape, c.position), c.location)
        << c.position << " " << c.onsets << " " << c.codas << " " << c.long_coda;
  }
}

struct DurationCase {
  const char* name;
  bool lengthened;
  double strength;
  double lengthen;
  std::vector<double> durations;  // s t r e ng th
};

class StrengthDurations : public ::testing::TestWithParam<DurationCase> {};

TEST_P(StrengthDurations, ComeFromTheModel) {
  const DurationCase& c = GetParam();
  ModelEngine model;
  ASSERT_TRUE(model.load_text(WEIGHTS + STATS)) << model.messages();
  Utterance u;
  u.records({"bracket=(S", "word=strength:tag=NN:xsc=s t r e * ng th", "bracket=)"});
  ASSERT_EQ(u.build(), 0);
  cell* syllable = pro_cell(u.syllables()[0]);
  if (c.strength != 0) cell_fset(pro_key::strength, c.strength, syllable);
  if (c.lengthened) cell_fset(pro_key::lengthen, c.lengthen, syllable);
  assign_durations(model.engine(), u.streams.syllables, u.streams.phonemes, model.view(), model.model());
  std::vector<double> got;
  for (node* p : u.phonemes()) got.push_back(cell_fget(pro_key::duration, pro_cell(p)));
  ASSERT_EQ(got.size(), c.durations.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.durations[i]) << i;
  EXPECT_FALSE(model.said("parameter names")) << model.messages();
}

const DurationCase kDurations[] = {
    // The vowel: kind "long", index "2"; "t": onset "2/3"; "s" and "r" back
    // off to the onset model, the coda phones to the root.
    {"MeansOfTheModelsFound", false, 0, 0, {60, 54, 60, 200, 80, 80}},
    // Strength by location: clO 0.9 for the onset, cLo 0.8 for the vowel,
    // Clo 0.7 for the coda.
    {"StrengthShiftsByLocation", false, 1, 0, {69, 58.5, 69, 216, 101, 101}},
    // Far below the mean: two deviations below it, never under 30 ms.
    {"WeakSyllableIsBounded", false, -10, 0, {40, 44, 40, 160, 30, 30}},
    // A final syllable reads the "final" models; lengthening beyond 2.5
    // deviations gives 2 deviations above the mean.
    {"LongFinalSyllableIsBounded", true, 0, 100, {80, 62, 80, 240, 140, 140}},
    {"FinalSyllableWithoutLengthening", true, 0, 0, {60, 52, 60, 200, 80, 80}},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrengthDurations, ::testing::ValuesIn(kDurations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Durations, FailedLookupGivesAHundredAndPausesAreLeftAlone) {
  ModelEngine model;
  // Its second level asks for a fifth name.
  ASSERT_TRUE(model.load_text(WEIGHTS +
                              ":start duration_phone\nparameter{0}1\n(null) 80 30\n[\nparameter{4}1\nx 1 1\n]\n:end\n"))
      << model.messages();
  Utterance u;
  u.records({"bracket=(S", "word=cat:tag=NN:xsc=k a * t", "bracket=)"});
  ASSERT_EQ(u.build(), 0);
  node* pause = insert_phone(u.pool(), u.streams.phonemes, u.phonemes().back(), true, nullptr, "#");
  ASSERT_NE(pause, nullptr);
  cell_fset(pro_key::duration, 500.0, pro_cell(pause));
  assign_durations(model.engine(), u.streams.syllables, u.streams.phonemes, model.view(), model.model());
  for (node* p : u.phonemes()) {
    if (p == pause) {
      EXPECT_EQ(cell_fget(pro_key::duration, pro_cell(p)), 500.0);
    } else {
      EXPECT_EQ(cell_fget(pro_key::duration, pro_cell(p)), 100.0);
    }
  }
  EXPECT_TRUE(model.said("too few parameter names passed"));
}

}  // namespace

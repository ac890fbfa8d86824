// pro2pro through the engine: scripted items in (data/<case>.txt), the
// item text out compared with data/<case>.golden (KVX_UPDATE_GOLDEN=1
// rewrites the golden files).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tessara/support/us_bench.h"

namespace {

using us_test::Options;
using us_test::Result;
using us_test::Voice;

// Takes the voice by value, so the shared constants below keep their own rules. The lambda holds
// its own copy of the text because it runs later, when the argument string is gone; it replaces
// the description's rules whole rather than adding to them.
Voice with_rules(Voice v, const std::string& rules) {
  v.edit = [rules](kvx::usvoice::Description& d) { d.rules = rules; };
  return v;
}

const Voice kDiphone{"di", "us_diphone.txt"};
const Voice kPolyphone{"po", "us_polyphone.txt"};

struct GoldenCase {
  // Names the data files and also ends the gtest name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  std::vector<Voice> voices;
  const char* modules;
  // Never null: the test reads its first character.
  const char* must_say;  // a message of the run, or ""
};

// In rules_keep_fails the body e + _ keeps a second phoneme where the focus a matches just one, so
// the pass fails and the message is required.
std::vector<GoldenCase> cases() {
  return {
      {"flat_chunk", {kDiphone}, "pro2pro", ""},
      {"layers", {kPolyphone}, "pro2pro", ""},
      {"pauses_only", {kDiphone}, "pro2pro", ""},
      {"command_group", {kPolyphone}, "pro2pro", ""},
      {"pause_cut", {kDiphone}, "pro2pro", ""},
      {"word_split", {kPolyphone}, "pro2pro", ""},
      {"rules_one_to_three", {with_rules(kDiphone, "PHONEMES\na := a + e + i ;\nUNITES\n")}, "pro2pro", ""},
      {"rules_keep_fails",
       {with_rules(kDiphone, "PHONEMES\na := e + _ ;\nUNITES\n")},
       "pro2pro",
       "pb pour pretraiter le buffer!\n"},
      {"external",
       {with_rules(kDiphone, "EXTERNE_PHONEMES A1, B1\nPHONEMES\nA1 := a + e ;\nUNITES\n")},
       "pro2pro",
       " Le phoneme externe suivant 29 n'a pas ete transforme par des reglesen phoneme appartenant au dico "},
      {"chain_diphone", {kDiphone}, "pro2pro selection", ""},
      {"chain_polyphone", {kPolyphone}, "pro2pro selection", ""},
  };
}

class P2pGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(P2pGolden, MatchesItsGoldenFile) {
  const GoldenCase& c = GetParam();
  Options o;
  o.modules = c.modules;
  Result r;
  // An empty string means success; a mismatch doesn't stop the test, so the message below is still
  // checked.
  EXPECT_EQ(us_test::golden_run(KVX_TEST_DATA_DIR, c.name, c.voices, o, &r), "") << r.log;
  if (c.must_say[0] != 0) {
    EXPECT_NE(r.log.find(c.must_say), std::string::npos) << r.log;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, P2pGolden, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

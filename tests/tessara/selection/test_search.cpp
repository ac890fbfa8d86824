// The unit search through the selection module on voices written by
// usvoice: diphone chains, missing diphones and their stand-by, crypto
// units, equal-cost paths, the Viterbi pass with and without pre-selection,
// and the unit rewrite rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "tests/tessara/support/us_bench.h"

namespace {

using us_test::Options;
using us_test::Result;
using us_test::Voice;
using us_test::joined;
using us_test::run;
using us_test::starting;

// The unit number the writer gives the diphone a-b of a DIPHONE or CRYPTO
// voice: diphones in (first, second) order, from 1.
int diphone_unit(const kvx::usvoice::Description& d, const char* a, const char* b) {
  std::vector<kvx::usvoice::Diphone> all = d.diphones;
  std::sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return std::tie(x.a, x.b) < std::tie(y.a, y.b); });
  const int pa = d.phone(a), pb = d.phone(b);
  for (size_t k = 0; k < all.size(); ++k)
    if (all[k].a == pa && all[k].b == pb) return static_cast<int>(k) + 1;
  return -1;
}

// A SYC_UAC_ID line of consecutive 12-byte records from a unit number.
std::string uac(int unit, int phonemes = 2, int part = 0) {
  std::string s = "SYC_UAC_ID #";
  char field[16];
  for (int k = 0; k < phonemes; ++k) {
    std::snprintf(field, sizeof field, "%5d ", (unit - 1) * 12 + 12 * k);
    s += field;
  }
  return s + "/ " + std::to_string(part);
}

std::string uac(const kvx::usvoice::Description& d, const char* a, const char* b) {
  return uac(diphone_unit(d, a, b));
}

// Flat phonemes of two points each.
std::string phonemes(const std::vector<const char*>& names) {
  std::string s;
  for (const char* n : names) s += std::string("PHO ") + n + " 100 : 40 0 0 : 40 0 0\n";
  return s;
}

// The items between the voice announcement and the end.
std::vector<std::string> body(const Result& r) {
  std::vector<std::string> out;
  for (const std::string& line : r.items)
    if (line.rfind("SYC_VOX", 0) != 0 && line.rfind("SYC_C_UAC", 0) != 0 && line.rfind("SYC_FIN", 0) != 0)
      out.push_back(line);
  return out;
}

std::string pho(const char* name) { return std::string("SYC_PHO ") + name + (name[1] ? " " : "  ") + "[100,0]  40 [100,0]  40 [100,0]"; }

TEST(Search, DiphoneChain) {
  const auto d = us_test::description("us_diphone.txt");
  const Result r = run({Voice{"v1", "us_diphone.txt"}}, phonemes({"sl", "b", "a", "Z", "u", "r", "sl"}) + "SIL 100\n");
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_EQ(joined(body(r)), joined({pho("sl"), uac(d, "sl", "b"), pho("b"), uac(d, "b", "a"), pho("a"), uac(d, "a", "Z"),
                                     pho("Z"), uac(d, "Z", "u"), pho("u"), uac(d, "u", "r"), pho("r"), uac(d, "r", "sl"),
                                     pho("sl"), "SYC_SIL 100 ms"}))
      << r.log;
  EXPECT_EQ(r.items.front(), "SYC_VOX v1");
  EXPECT_EQ(r.items[1], "SYC_C_UAC UAC diphones ou crypto-polyphones");
}

TEST(Search, MissingMiddleDiphoneTakesTheStandBy) {
  // "o n" is not recorded: a missing unit there, replaced by the first
  // diphone of the matrix by second phone (sl-sl, unit 1).
  const auto d = us_test::description("us_diphone.txt");
  const Result r = run({Voice{"v1", "us_diphone.txt"}}, phonemes({"b", "o", "n", "Z"}) + "SIL 100\n");
  EXPECT_EQ(joined(body(r)),
            joined({pho("b"), uac(d, "b", "o"), pho("o"), uac(1), pho("n"), uac(d, "n", "Z"), pho("Z"), "SYC_SIL 100 ms"}))
      << r.log;
}

TEST(Search, CryptoUnitChosenWhenCheaper) {
  const auto d = us_test::description("us_crypto.txt");
  // The crypto-polyphones come after every diphone in the segmentation:
  // "b o n Z u" is the fourth.
  const int diphones = static_cast<int>(d.diphones.size());
  const int bonzu = diphones + 2 + 2 + 2 + 1;
  const Result r = run({Voice{"v1", "us_crypto.txt"}}, phonemes({"sl", "b", "o", "n", "Z", "u", "r"}) + "SIL 100\n");
  EXPECT_EQ(joined(body(r)), joined({pho("sl"), uac(d, "sl", "b"), pho("b"), uac(bonzu, 5), pho("o"), pho("n"), pho("Z"),
                                     pho("u"), uac(d, "u", "r"), pho("r"), "SYC_SIL 100 ms"}))
      << r.log;
}

TEST(Search, OfTwoPathsOfEqualCostTheFirstGoalIsKept) {
  // a e i o: [a e i] + [i o] and [a e] + [e i o] both cost two vowel
  // endings; the path through the longer first unit reaches the goal first.
  Voice v{"v1", "us_crypto.txt"};
  v.edit = [](kvx::usvoice::Description& d) {
    d.cryptos.clear();
    d.cryptos.push_back({{d.phone("a"), d.phone("e"), d.phone("i")}, 0});
    d.cryptos.push_back({{d.phone("e"), d.phone("i"), d.phone("o")}, 0});
  };
  auto d = us_test::description("us_crypto.txt");
  v.edit(d);
  const int aei = static_cast<int>(d.diphones.size()) + 1;
  const Result r = run({v}, phonemes({"a", "e", "i", "o"}) + "SIL 10\n");
  EXPECT_EQ(joined(body(r)), joined({pho("a"), uac(aei, 3), pho("e"), pho("i"), uac(d, "i", "o"), pho("o"), "SYC_SIL 10 ms"}))
      << r.log;
}

TEST(Search, ASinglePhonemeGetsNoUnit) {
  const Result r = run({Voice{"v1", "us_diphone.txt"}}, "SIL 10\n" + phonemes({"a"}) + "SIL 20\n");
  EXPECT_EQ(joined(body(r)), joined({"SYC_SIL 10 ms", pho("a"), "SYC_SIL 20 ms"})) << r.log;
}

// POLYPHONE: without pre-selection every unit is a diphone of a recording;
// with a threshold the A* search first picks longer units.
TEST(Search, PolyphoneDiphonesOnlyWithoutPreselection) {
  const Result r = run({Voice{"v1", "us_polyphone.txt"}}, phonemes({"sl", "b", "o", "n", "Z", "u", "r", "sl"}) + "SIL 10\n");
  const std::vector<std::string> units = starting(r, "SYC_UAC_ID2");
  ASSERT_EQ(units.size(), 7u) << joined(r.items) << r.log;
  for (const std::string& u : units) {
    int first = 0, last = 0;
    ASSERT_EQ(std::sscanf(u.c_str() + u.rfind('/') + 1, "%d - %d", &first, &last), 2) << u;
    EXPECT_EQ(last - first, 1) << u;
  }
  EXPECT_EQ(r.items[1], "SYC_C_UAC UAC polyphones");
}

TEST(Search, PolyphonePreselectionTakesLongerUnits) {
  // "b o n" and "n Z u" are recorded as units of bonjour (offset 0); the
  // first diphone is the one of bonne nuit (offset 188), whose "b" lies
  // closer to its word's end, as the targets (no word) want.
  const Result r = run({Voice{"v1", "us_polyphone.txt"}},
                       "PRESEL 1\n" + phonemes({"sl", "b", "o", "n", "Z", "u", "r", "sl"}) + "SIL 10\n");
  EXPECT_EQ(joined(starting(r, "SYC_UAC_ID2")),
            joined({"SYC_UAC_ID2 #   188 / 0 / 0 - 1", "SYC_UAC_ID2 #     0 / 0 / 1 - 3", "SYC_UAC_ID2 #     0 / 0 / 3 - 5",
                    "SYC_UAC_ID2 #     0 / 0 / 5 - 6", "SYC_UAC_ID2 #     0 / 0 / 6 - 7"}))
      << joined(r.items) << r.log;
  // The pre-selection items never reach the output.
  EXPECT_TRUE(starting(r, "SYC_PRE").empty());
}

TEST(Search, ViterbiUnitsComeFromTheRecordingsThatHoldThem) {
  const Result r = run({Voice{"v1", "us_polyphone.txt"}}, phonemes({"sl", "b", "o", "n", "y", "i", "sl"}) + "SIL 10\n");
  const std::vector<std::string> units = starting(r, "SYC_UAC_ID2");
  ASSERT_EQ(units.size(), 6u) << joined(r.items) << r.log;
  // n y i sl only exist in "bonne nuit" (offset 188).
  for (size_t k = 3; k < units.size(); ++k) EXPECT_NE(units[k].find("#   188 /"), std::string::npos) << units[k];
}

// The unit rewrite rules of the voice's rule file.
TEST(Search, UnitRulesRewriteDiphones) {
  struct Case {
    const char* name;
    const char* rules;
    std::vector<const char*> phonemes;
    std::vector<std::string> expected_units;  // the first unit's request
  };
  const auto d = us_test::description("us_diphone.txt");
  const Case cases[] = {
      {"NoRules", "UNITES\n", {"b", "o"}, {uac(d, "b", "o")}},
      {"RewriteToAnotherPair", "UNITES\nb + o := $1 + u ;\n", {"b", "o"}, {uac(d, "b", "u")}},
      {"RewriteToAMissingPairTakesTheStandBy", "UNITES\nb + Z := o + n ;\n", {"b", "Z"}, {uac(1)}},
      {"DollarOneTwiceChangesNothing", "UNITES\nb + o := $1 + $1 ;\n", {"b", "o"}, {uac(d, "b", "o")}},
      {"MissingPairRewrittenToARecordedOne", "UNITES\no + n := $1 + m ;\n", {"o", "n"}, {uac(d, "o", "m")}},
      {"LaterRulesSeeTheRewrite", "UNITES\nb + o := $1 + u ;\nb + u := a + $2 ;\n", {"b", "o"}, {uac(d, "a", "u")}},
  };
  for (const Case& c : cases) {
    Voice v{"v1", "us_diphone.txt"};
    const std::string rules = c.rules;
    v.edit = [rules](kvx::usvoice::Description& desc) { desc.rules = rules; };
    std::vector<const char*> names = c.phonemes;
    const Result r = run({v}, phonemes(names) + "SIL 10\n");
    EXPECT_EQ(joined(starting(r, "SYC_UAC_ID")), joined(c.expected_units)) << c.name << "\n" << r.log;
  }
}

TEST(Search, CryptoUnitsAreNeverRewritten) {
  const auto d = us_test::description("us_crypto.txt");
  Voice v{"v1", "us_crypto.txt"};
  v.edit = [](kvx::usvoice::Description& desc) { desc.rules = "UNITES\nb + o := $1 + u ;\n"; };
  const Result r = run({v}, phonemes({"b", "o", "n"}) + "SIL 10\n");
  const int bon = static_cast<int>(d.diphones.size()) + 1;
  EXPECT_EQ(joined(starting(r, "SYC_UAC_ID")), joined({uac(bon, 3)})) << r.log;
}

}  // namespace

// rudur on small label files, a label table and rule file of the test's
// own: the medians, a code through its rule's stand-in, the stressed
// vowel's accent lengthening taken off, codes kept as authored (no phone,
// too few measurements), malformed labels and tables refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/rudur/durations.h"
#include "tools/rudur/rule_stand_ins.h"

namespace {

const char kLabels[] =
    "festvox,label,type,class,voicing\n"
    "pau,sl,AU,LO,0\n"
    "aa,a0,VO,OR,1\n"
    "a,a1,VO,OR,1\n"
    "tt,t',CO,PS,0\n"
    "z,z,CO,FV,1\n"
    "m,m,CO,NA,1\n";

const char kRules[] =
    "// stand-ins\n"
    "EXTERNE_PHONEMES\n"
    "A0, C, x\n"
    "PHONEMES\n"
    "A0 := a0 ;\n"
    "C := z ;\n"
    "x := h ;\n"
    "CH := zh sh ;\n";

// The authored table: four heading lines, the codes, a closing line.
const char kAuthored[] =
    "# a comment\n"
    "durations\n"
    "code \u2502 sound \u2502 ms\n"
    "\u2500\u2500\u2500\u2500\u2500\n"
    "(notes)\n"
    "a0   \u2502 vowel \u2502 130\n"
    "A0   \u2502 vowel after soft \u2502 131\n"
    "a1   \u2502 vowel \u2502 91\n"
    "t'   \u2502 soft t \u2502 80\n"
    "C    \u2502 voiced c \u2502 95\n"
    "m    \u2502 m \u2502 65\n"
    "x    \u2502 x \u2502 90\n"
    "CH   \u2502 voiced ch \u2502 100\n"
    "\u2500\u2500\u2500\u2500\u2500 end\n";

kvx::festvox::LabelTable label_table() {
  std::istringstream in(kLabels);
  kvx::festvox::LabelTable t;
  std::string error;
  EXPECT_TRUE(t.read(in, &error)) << error;
  return t;
}

TEST(Rudur, StandInsAreThePhonemeRulesOfOnePhone) {
  std::istringstream rules(kRules);
  const std::map<std::string, std::string> s = rudur::rule_stand_ins(rules);
  EXPECT_EQ(s, (std::map<std::string, std::string>{{"A0", "a0"}, {"C", "z"}, {"x", "h"}}));
}

TEST(Rudur, MediansOntoTheCodes) {
  rudur::PhoneDurations durations;
  std::string error;
  // aa 200 240 260 (median 240), a 50 70 90 (70), tt 81 83 (too few),
  // z 40 60 100 (60), m 64.6 (too few), pau not in the table's codes.
  ASSERT_TRUE(rudur::add_labels("#\n0.2 125 aa\n0.25 125 a\n0.331 125 tt\n0.371 125 z\n0.6 125 pau\n", &durations,
                                &error))
      << error;
  ASSERT_TRUE(rudur::add_labels("#\n0.24 125 aa\n0.31 125 a\n0.393 125 tt\n0.453 125 z\n0.5176 125 m\n", &durations,
                                &error))
      << error;
  ASSERT_TRUE(rudur::add_labels("#\n0.26 125 aa\n0.35 125 a\n0.45 125 z\n", &durations, &error)) << error;
  const kvx::festvox::LabelTable labels = label_table();
  std::istringstream rules(kRules);
  const std::map<std::string, std::string> stand_ins = rudur::rule_stand_ins(rules);
  std::istringstream authored(kAuthored);
  rudur::Conversion c;
  ASSERT_TRUE(rudur::convert(authored, {&labels, &stand_ins, &durations, 20.0}, "corpus", &c, &error)) << error;
  std::vector<std::string> table;
  for (const std::string& line : c.lines) {
    if (line[0] != '#') table.push_back(line);
  }
  const std::vector<std::string> want = {
      "durations",
      "code \u2502 sound \u2502 ms",
      "\u2500\u2500\u2500\u2500\u2500",
      "(notes)",
      "a0   \u2502 vowel \u2502 200",             // 240 / 1.2
      "A0   \u2502 vowel after soft \u2502 200",  // a0's phone, stressed
      "a1   \u2502 vowel \u2502 70",
      "t'   \u2502 soft t \u2502 80",             // 2 measurements: authored
      "C    \u2502 voiced c \u2502 60",           // z's phone
      "m    \u2502 m \u2502 65",                  // 1 measurement: authored
      "x    \u2502 x \u2502 90",                  // stand-in h is no phone
      "CH   \u2502 voiced ch \u2502 100",         // no stand-in of one phone
      "\u2500\u2500\u2500\u2500\u2500 end"};
  EXPECT_EQ(table, want);
  EXPECT_EQ(c.measured, 2u);
  EXPECT_EQ(c.by_stand_in, 2u);
  ASSERT_EQ(c.reports.size(), 4u);
  EXPECT_EQ(c.reports[0], "t': kept as authored (phone tt measured 2 times)");
  EXPECT_EQ(c.reports[2], "x: kept as authored (its stand-in h is no phone)");
  EXPECT_EQ(c.reports[3], "CH: kept as authored (no phone and no stand-in)");
}

TEST(Rudur, MalformedInputIsRefused) {
  rudur::PhoneDurations durations;
  std::string error;
  EXPECT_FALSE(rudur::add_labels("0.2 125 aa\n", &durations, &error));
  EXPECT_FALSE(rudur::add_labels("#\n0.2 125 aa\n0.1 125 a\n", &durations, &error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  const kvx::festvox::LabelTable labels = label_table();
  const std::map<std::string, std::string> none;
  for (const char* text : {"a\nb\nc\nd\ne\n", "a\nb\nc\nd\na0 130\nend\n"}) {
    std::istringstream authored(text);
    rudur::Conversion c;
    EXPECT_FALSE(rudur::convert(authored, {&labels, &none, &durations, 0}, "corpus", &c, &error)) << text;
  }
}

}  // namespace

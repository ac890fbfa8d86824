// rudict on a small dictionary in festvox-ru's format written by the
// developers (data/sample_dict.txt): the lines read, fix_yo, the forms the
// default stress gets right left out, the authored lexicon's forms left
// out with a different stress reported, the priority order, the kinds.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/rudict/rudict.h"

namespace {

TEST(Rudict, Lines) {
  rudict::Reading r;
  bool fix_yo = false;
  ASSERT_TRUE(rudict::parse_line("(\"\u0430\u0431\u0430\u0436\u0443\u0440\" n (3))", &r, &fix_yo));
  EXPECT_EQ(r.form, "\u0430\u0431\u0430\u0436\u0443\u0440");
  EXPECT_EQ(r.tag, "n");
  EXPECT_EQ(r.stress, 3);
  EXPECT_FALSE(fix_yo);
  ASSERT_TRUE(rudict::parse_line("(\"\u0430\u043A\u0441\u0435\u043D\" name (2) fix_yo)", &r, &fix_yo));
  EXPECT_TRUE(fix_yo);
  EXPECT_FALSE(rudict::parse_line("MNCL", &r, &fix_yo));
  EXPECT_FALSE(rudict::parse_line("(\"\u0430\" cc)", &r, &fix_yo));
  EXPECT_FALSE(rudict::parse_line("(\"\u0430\" cc (x))", &r, &fix_yo));
  EXPECT_EQ(rudict::default_stress("\u043C\u043E\u043B\u043E\u043A\u043E"), 2);
  EXPECT_EQ(rudict::default_stress("\u0432\u043E\u0434\u0430"), 1);
  EXPECT_EQ(rudict::default_stress("\u0432"), 0);
  EXPECT_EQ(rudict::source_line({"\u0431\u044B\u0441\u0442\u0440\u043E", "adv", 1}), "\u0431\u044B<\u0441\u0442\u0440\u043E adv");
  EXPECT_EQ(rudict::source_line({"\u0447\u0438\u0442\u0430\u044F", "adv-v", 2}), "\u0447\u0438\u0442\u0430<\u044F form 73");
  EXPECT_EQ(rudict::source_line({"\u0438", "cc", 0}), "\u0438 inv");
}

TEST(Rudict, TheFormsTheDefaultMissesInPriorityOrder) {
  std::ifstream dictionary(KVX_TEST_DATA_DIR "/sample_dict.txt");
  std::istringstream authored("\u043C\u043E<\u043B\u043E\u043A\u043E none\n\u0441\u0442\u043E<\u043B noun 3 100 2 1\n\u0445\u043E\u0440\u043E\u0448\u043E< adv\n");
  const rudict::Conversion c = rudict::convert(dictionary, rudict::authored_forms(authored));
  // Stress 0, then \u0451 (fix_yo puts it only on a stressed \u0435), then the
  // closed classes, the open ones and the names; shorter forms first. The
  // forms the middle vowel stresses right are left out (\u043C\u043D\u043E\u044E, \u0441\u043E\u0440\u043E\u043A, \u043D\u0435\u0442,
  // \u0434\u0435\u0440\u0435\u0432\u044C\u044F, \u0441\u0435\u0441\u0442\u0440\u044B, \u0447\u0438\u0442\u0430\u044F, \u043A\u0440\u0430\u0441\u0438\u0432\u043E, \u043F\u0435\u0442\u0440\u043E\u0432\u0438\u0447), so are the authored
  // lexicon's (\u043C\u043E\u043B\u043E\u043A\u043E, \u0445\u043E\u0440\u043E\u0448\u043E); both readings of \u0433\u043E\u043B\u043E\u0432\u044B go in.
  const std::vector<std::string> expected = {
      "\u0438 inv",      "\u0431\u044B inv",      "\u0451<\u0436 inv",     "\u0451<\u043B\u043A\u0430 inv",     "\u0438\u0434\u0451<\u0442 inv",     "\u043F\u043E\u0448\u0451<\u043B inv",
      "\u043A\u043E\u043C\u0443< inv",  "\u0435\u0436\u0438< inv",    "\u0432\u043E\u0434\u0430< inv",   "\u0432\u043E\u0434\u043E<\u0439 inv",    "\u0434\u043E\u043C\u043E<\u0439 adv",    "\u0441\u0442\u043E\u043B\u044B< inv",    "\u0433\u043E\u043B\u043E\u0432\u0430< inv",
      "\u0433\u043E<\u043B\u043E\u0432\u044B inv", "\u0433\u043E\u043B\u043E\u0432\u044B< inv", "\u0434\u0435<\u0440\u0435\u0432\u043E inv", "\u0441\u0435\u0441\u0442\u0440\u0430< inv",   "\u0438\u0432\u0430\u043D\u043E<\u0432 inv"};
  EXPECT_EQ(c.lines, expected);
  EXPECT_EQ(c.read, 30u);
  EXPECT_EQ(c.kept, 18u);
  EXPECT_EQ(c.default_right, 10u);
  EXPECT_EQ(c.authored, 2u) << "\u043C\u043E\u043B\u043E\u043A\u043E, \u0445\u043E\u0440\u043E\u0448\u043E";
  const std::vector<std::string> reports = {"line 16: fix_yo on a stressed vowel that is no \u0435: \u0434\u043E\u043C\u043E\u0439",
                                            "line 28: not read: (\"ABC\" n (1))",
                                            "line 29: not read: (\"\u043C\u0430\u043C\u0430\" n (9))",
                                            "the authored lexicon stresses \u043C\u043E\u043B\u043E\u043A\u043E on vowel 1, the dictionary on 3"};
  EXPECT_EQ(c.reports, reports);
}

TEST(Rudict, TheFormsOfTheAuthoredParadigmsAreLeftOut) {
  std::ifstream dictionary(KVX_TEST_DATA_DIR "/sample_dict.txt");
  std::istringstream authored("\u0441\u0442\u043E<\u043B noun 3 100 2 1\n");
  // The paradigm of стол gives столы; its reading is left to the authored
  // stem (whatever the dictionary stresses), and so is a form with ё.
  const rudict::Conversion c = rudict::convert(dictionary, rudict::authored_forms(authored),
                                               {"\u0441\u0442\u043E\u043B\u044B", "\u0435\u043B\u043A\u0430"});
  for (const std::string& line : c.lines) {
    EXPECT_NE(line, "\u0441\u0442\u043E\u043B\u044B< inv");
    EXPECT_NE(line, "\u0451<\u043B\u043A\u0430 inv");
  }
  EXPECT_EQ(c.kept, 18u) << "молоко and хорошо go in now, столы and ёлка not";
  EXPECT_EQ(c.authored, 2u);
  EXPECT_TRUE(c.reports.size() == 3u) << "no stress report for a paradigm's form";
}

}  // namespace

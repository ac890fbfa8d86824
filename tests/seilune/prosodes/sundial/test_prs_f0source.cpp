// The F0 target sources of prosodial: the project's tables pass the
// checks, and the builder refuses what would break the module's tables.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "seilune/prosodes/sundial/f0build/prs_f0source.h"

namespace {

// A file that cannot be opened gives an empty string here, so the failure shows up later, in the
// Parse of the caller.
std::string source(const char* sex) {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/seilune/prosodes/sundial/f0/" + sex + ".csv");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text with the line that starts with prefix replaced (or dropped).
std::string with_line(const std::string& text, const std::string& prefix, const std::string& line) {
  // The newline before the prefix ties the match to a line start, so the prefix must stand on a
  // line after the first. When nothing is found, npos + 1 wraps to 0 and the first line is taken.
  const size_t at = text.find("\n" + prefix) + 1;
  const size_t end = text.find('\n', at);
  // The line may hold a newline of its own, which is how a case adds a row. An empty one removes
  // the row together with its newline.
  return text.substr(0, at) + (line.empty() ? "" : line + "\n") + text.substr(end + 1);
}

TEST(PrsF0Source, TheProjectsTablesPass) {
  prs_f0::Table female, male;
  std::string error;
  ASSERT_TRUE(prs_f0::Parse(source("female"), prs_f0::Sex::female, &female, &error)) << error;
  ASSERT_TRUE(prs_f0::Parse(source("male"), prs_f0::Sex::male, &male, &error)) << error;
  EXPECT_EQ(female[0][0][0].start, 153);
  EXPECT_EQ(male[1][4][4].end, 133);
  // Row r holds r + 1 pairs, so [77][4][4] is the last pair of that row: the table is filled to
  // its end.
  EXPECT_EQ(female[77][4][4].start != 0, true);
}

TEST(PrsF0Source, TheBuilderRefusesBrokenTables) {
  struct Case {
    const char* name;
    prs_f0::Sex sex;
    const char* prefix;
    const char* line;
    const char* why;
  };
  // Each case spoils one line of a table that otherwise passes. "6,2" followed by four numbers is
  // two pairs where row 2 needs three.
  const Case cases[] = {
      {"female below range", prs_f0::Sex::female, "5,0,", "5,0,118,130", "out of range"},
      {"male above range", prs_f0::Sex::male, "5,0,", "5,0,100,161", "out of range"},
      {"reference row changed", prs_f0::Sex::female, "0,1,", "0,1,183,156,144,133", "reference row 1 of marker 0"},
      {"missing row", prs_f0::Sex::male, "77,3,", "", "marker 77 row 3 missing"},
      {"row twice", prs_f0::Sex::male, "6,0,", "6,0,100,100\n6,0,100,100", "twice"},
      {"too few pairs", prs_f0::Sex::male, "6,2,", "6,2,100,100,100,100", "needs 3 pairs"},
      {"no such marker", prs_f0::Sex::male, "6,0,", "6,0,100,100\n78,0,100,100", "no such marker"},
      {"not numbers", prs_f0::Sex::male, "6,0,", "6,0,100,x", "not a list of numbers"},
  };
  for (const Case& c : cases) {
    const std::string base = source(c.sex == prs_f0::Sex::female ? "female" : "male");
    prs_f0::Table table;
    std::string error;
    EXPECT_FALSE(prs_f0::Parse(with_line(base, c.prefix, c.line), c.sex, &table, &error)) << c.name;
    // The message is checked too, since a refusal for another reason would also return false.
    EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace

// The build step of the tagger's rule lists: the checked-in lists pass, a
// list of another length or numbering, or with a line that does not parse,
// is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "thamwick3/tagger/generators/tagrulegen.h"

namespace {

// A file that cannot be opened gives an empty text, which then fails the test that uses it.
std::string list_text(const char* name) {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/thamwick3/tagger/data/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text with the first occurrence of from replaced by to.
std::string changed(std::string text, const std::string& from, const std::string& to) {
  // Only the first occurrence is changed. The check makes a case fail visibly when its pattern is
  // no longer in the list, for otherwise the unchanged list would be tried.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

using Reader = bool (*)(const std::string&, std::string*, std::string*);

// The three list readers share one signature, so a single table can hold the cases of all of them.
struct Case {
  const char* name;
  Reader reader;
  std::string text;
  const char* error;  // a piece of the message
};

TEST(TagRuleGen, TheCheckedInListsPass) {
  // The rows are not looked at here; only the result counts, and the error text is printed when a
  // list is refused.
  std::string rows, error;
  EXPECT_TRUE(tagrulegen::lexical_rows(list_text("lexical_rules.txt"), &rows, &error)) << error;
  EXPECT_TRUE(tagrulegen::suffix_rows(list_text("suffix_guesses.txt"), &rows, &error)) << error;
  EXPECT_TRUE(tagrulegen::context_rows(list_text("context_rules.txt"), &rows, &error)) << error;
}

TEST(TagRuleGen, BadListsAreRefused) {
  const std::string lexical = list_text("lexical_rules.txt");
  const std::string suffixes = list_text("suffix_guesses.txt");
  const std::string context = list_text("context_rules.txt");
  // Each case spoils one place of a list that passes, so the refusal can be traced to that change.
  // Taking out rule 86 leaves 85 rules and adding guess 273 makes one too many. The range 96-101
  // has room for 6 rules while PERFECT stands for 7.
  const Case cases[] = {
      {"a lexical rule missing", tagrulegen::lexical_rows, changed(lexical, "86\tnext\tthan\tRBR\tNN\n", ""),
       "holds 85 rules"},
      {"a lexical rule numbered twice", tagrulegen::lexical_rows, changed(lexical, "3\tword\ti'd", "2\tword\ti'd"),
       "out of its place"},
      {"an unknown kind", tagrulegen::lexical_rows, changed(lexical, "1\tsuffix", "1\tsufix"), "unknown kind"},
      {"an empty required list", tagrulegen::lexical_rows, changed(lexical, "\tRBR\tNN\n", "\tRBR\t\n"),
       "empty required tag list"},
      {"an extra suffix guess", tagrulegen::suffix_rows, suffixes + "273\tzz\tNN\n", "holds 273 rules"},
      {"a suffix guess without its list", tagrulegen::suffix_rows, changed(suffixes, "\tRB\n", "\n"), "3 fields"},
      {"a family of the wrong width", tagrulegen::context_rows, changed(context, "96-102\tPERFECT", "96-101\tPERFECT"),
       "stands for 7 rules"},
      {"an unknown family", tagrulegen::context_rows, changed(context, "\tPAST\t", "\tPASTE\t"), "unknown family"},
      {"an offset beyond three", tagrulegen::context_rows, changed(context, "t-1:PRP & w0~'s", "t-4:PRP & w0~'s"),
       "bad rule"},
      {"an unknown filler", tagrulegen::context_rows, changed(context, "f-1:STAART", "f-1:START"), "bad rule"},
      {"a bad state", tagrulegen::context_rows, changed(context, "1\tn\tSYM/$", "1\tx\tSYM/$"), "neither y nor n"},
      {"a contextual rule missing", tagrulegen::context_rows,
       changed(context, "202\tn\tNNP|VBZ/NNP|POS\tNNP|POS\tt+1:NN/NNS\n", ""), "holds 201 rules"},
  };
  for (const Case& c : cases) {
    // Fresh strings for each case, so that a message from the case before cannot satisfy the
    // check.
    std::string rows, error;
    EXPECT_FALSE(c.reader(c.text, &rows, &error)) << c.name;
    // Being refused is not enough: the message must name the expected fault, or a list refused for
    // another reason would pass unnoticed.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace

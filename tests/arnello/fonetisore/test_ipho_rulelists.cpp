// The rule lists of the transcriber and their build step: the checked-in
// lists are whole, and a bad list is refused with its line and reason.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "arnello/fonetisore/rulegen/ipho_rulegen.h"

namespace {

std::string read_list(const char* name) {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/arnello/fonetisore/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The list with one line (found by its start) replaced; "" drops it.
std::string with_line(const std::string& list, const std::string& start, const std::string& line) {
  const size_t at = list.find("\n" + start);
  EXPECT_NE(at, std::string::npos) << start;
  const size_t end = list.find('\n', at + 1);
  return list.substr(0, at + 1) + (line.empty() ? "" : line + "\n") + list.substr(end + 1);
}

TEST(IphoRulelists, CheckedInListsAreWhole) {
  const RulegenResult gp = gp_rulegen(read_list("gp_rules.txt"));
  EXPECT_TRUE(gp.ok) << gp.error;
  const RulegenResult st = st_rulegen(read_list("st_rules.txt"));
  EXPECT_TRUE(st.ok) << st.error;
  // Every rule is in its scanner, in order.
  EXPECT_LT(gp.scanner.find("/* 1 */"), gp.scanner.find("/* 618 */"));
  EXPECT_LT(st.scanner.find("/* 1 */"), st.scanner.find("/* 684 */"));
}

struct BadList {
  const char* what;
  bool gp;  // which list
  const char* start;
  const char* line;
  const char* reason;
};

constexpr BadList kBad[] = {
    {"gp rule missing", true, "29 ;", "", "rule 29 missing"},
    {"gp rule twice", true, "30 ;", "29 ;  ; n ; [b p] ; \"m\" ; letter", "listed twice"},
    {"gp output outside the alphabet", true, "29 ;", "29 ;  ; n ; [b p] ; \"mx\" ; letter", "phoneme alphabet"},
    {"gp key without output", true, "29 ;", "29 ;  ; n ; [b p] ;  ; letter", "without an output"},
    {"gp unknown builder", true, "29 ;", "29 ;  ; n ; [b p] ; @nope ; letter", "unknown output"},
    {"gp both lengths vary", true, "29 ;", "29 ;  ; n+ ; [b p]+ ; \"m\" ; letter", "fixed length"},
    {"gp unknown origin", true, "29 ;", "29 ;  ; n ; [b p] ; \"m\" ; elsewhere", "origin"},
    {"gp addition not the project's own", true, "619 ;", "619 ;  ; n ; [b p] ; \"m\" ; letter",
     "addition of the project's own"},
    {"gp addition after a gap", true, "619 ;", "", "rule 619 missing"},
    {"gp choice outside brackets", true, "29 ;", "29 ;  ; n | m ; [b p] ; \"m\" ; letter", "outside brackets"},
    {"gp bad escape", true, "29 ;", "29 ;  ; \\xZZ ;  ; \"m\" ; letter", "bad escape"},
    {"st rule missing", false, "6 ;", "", "rule 6 missing"},
    {"st mark rule without a mark", false, "6 ;", "6 ; alber[io]/_ ; mark", "without its mark"},
    {"st unknown action", false, "6 ;", "6 ; 'alber[io]/_ ; jump", "unknown action"},
    {"st action and mark disagree", false, "6 ;", "6 ; 'alber[io]/_ ; context_ma", "does not fit"},
    {"st both lengths vary", false, "6 ;", "6 ; 'alber[io]+/_+ ; mark", "fixed length"},
    {"st unknown name", false, "6 ;", "6 ; 'alber{X}/_ ; mark", "unknown name"},
};

TEST(IphoRulelists, BadListsAreRefused) {
  const std::string gp = read_list("gp_rules.txt");
  const std::string st = read_list("st_rules.txt");
  for (const BadList& b : kBad) {
    const RulegenResult r =
        b.gp ? gp_rulegen(with_line(gp, b.start, b.line)) : st_rulegen(with_line(st, b.start, b.line));
    EXPECT_FALSE(r.ok) << b.what;
    EXPECT_NE(r.error.find(b.reason), std::string::npos) << b.what << ": " << r.error;
    EXPECT_EQ(r.error.rfind("line ", 0), 0u) << b.what << ": " << r.error;
    EXPECT_TRUE(r.scanner.empty()) << b.what;
  }
}

}  // namespace

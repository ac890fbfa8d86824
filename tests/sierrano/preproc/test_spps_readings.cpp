// What the real spps (template, hooks, scanners, readers) sends for Spanish
// texts: the cases of data/readings.txt, each run on an engine instance.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sierrano/preproc/spps_run.h"

namespace {

using namespace spps_test;

struct Case {
  std::string name;
  std::string input;
  std::vector<std::string> items;
};

// "> w1 w2 _C_" is one word record per word; a line with "=" or starting
// with "SYC_" stands for itself.
void add_expected(const std::string& line, Case* c) {
  if (line.rfind("SYC_", 0) == 0) {
    c->items.push_back(line);
    return;
  }
  if (line.find('=') != std::string::npos) {
    c->items.push_back("SYC_SPA_HLP {" + line + "}");
    return;
  }
  std::istringstream in(line);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    c->items.push_back("SYC_SPA_HLP {word=" + tokens[i] + ":comment=" + tokens.back() + ":}");
  }
}

std::vector<Case> read_cases(const std::string& path) {
  std::vector<Case> cases;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 2 || line[1] != ' ') continue;
    const std::string rest = line.substr(2);
    if (line[0] == '=') cases.push_back(Case{rest, "", {}});
    if (cases.empty()) continue;
    if (line[0] == '<') cases.back().input = rest;
    if (line[0] == '>') add_expected(rest, &cases.back());
  }
  return cases;
}

// The items written without the separator records.
std::vector<std::string> without_separators(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : items) {
    if (item.find("comment=_SEPR_") == std::string::npos) out.push_back(item);
  }
  return out;
}

TEST(SppsReadings, EveryCaseOfTheTable) {
  const std::vector<Case> cases = read_cases(KVX_TEST_DATA_DIR "/readings.txt");
  ASSERT_GE(cases.size(), 30u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.input);
    const Result result = read(c.input);
    ASSERT_TRUE(result.started) << result.log;
    EXPECT_EQ(without_separators(written(result)), c.items);
  }
}

}  // namespace

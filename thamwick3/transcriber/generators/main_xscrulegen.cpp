// Writes the English letter-to-sound rule file from its readable source:
//   xscrulegen [--sizes] SOURCE OUTPUT
// --sizes lists how many rules each source rule became, largest first.
#include <algorithm>
#include <fstream>
#include <iostream>

#include "thamwick3/transcriber/generators/rulegen.h"

int main(int argc, char** argv) {
  const bool sizes = argc == 4 && std::string(argv[1]) == "--sizes";
  if (sizes) {
    --argc;
    ++argv;
  }
  if (argc != 3) {
    std::cerr << "usage: xscrulegen [--sizes] SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::vector<xscgen::SourceRule> rules;
  std::string error;
  std::string text;
  xscgen::RuleFileFigures figures;
  if (!xscgen::read_source(in, &rules, &error) || !xscgen::write_rule_file(rules, &text, &figures, &error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::trunc);
  out << text;
  if (!out) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  if (sizes) {
    std::vector<std::pair<int, size_t>> order;
    for (size_t i = 0; i < rules.size(); ++i) order.emplace_back(figures.expansions[i], i);
    std::sort(order.rbegin(), order.rend());
    for (const auto& [count, i] : order) {
      std::cout << count << "\tline " << rules[i].line << "\t" << rules[i].left << "[" << rules[i].grapheme << "]"
                << rules[i].right << "\n";
    }
  }
  std::cout << "xscrulegen: " << rules.size() << " source rules, " << figures.correspondences
            << " correspondences, " << figures.rules << " rules in " << argv[2] << "\n";
  return 0;
}

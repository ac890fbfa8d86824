// Writes the English letter-to-sound rule file from its readable source:
//   xscrulegen SOURCE OUTPUT
#include <fstream>
#include <iostream>

#include "thamwick3/transcriber/generators/rulegen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: xscrulegen SOURCE OUTPUT\n";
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
  std::cout << "xscrulegen: " << rules.size() << " source rules, " << figures.correspondences
            << " correspondences, " << figures.rules << " rules in " << argv[2] << "\n";
  return 0;
}

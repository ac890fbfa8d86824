// Writes the English letter-to-sound rule file from its readable source:
//   xscrulegen [--sizes] [--learned ADDITION] SOURCE OUTPUT
// --learned adds the rules the set-up learned from the converted lexicon
// (xsclearn) when that file is there; without it the written rules stay
// alone. The output is only rewritten when its content changes.
// --sizes lists how many rules each source rule became, largest first.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "thamwick3/transcriber/generators/rulegen.h"

namespace {

// Reads a rule source into rules (learned ones marked); false with a message.
bool read_rules(const std::string& path, bool learned, std::vector<xscgen::SourceRule>* rules) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << path << ": cannot read\n";
    return false;
  }
  std::vector<xscgen::SourceRule> read;
  std::string error;
  if (!xscgen::read_source(in, &read, &error)) {
    std::cerr << path << ": " << error << "\n";
    return false;
  }
  for (auto& rule : read) {
    rule.learned = learned;
    rules->push_back(std::move(rule));
  }
  return true;
}

bool same_content(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream old;
  old << in.rdbuf();
  return old.str() == text;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool sizes = false;
  std::string learned;
  while (!args.empty() && args[0].rfind("--", 0) == 0) {
    if (args[0] == "--sizes") {
      sizes = true;
      args.erase(args.begin());
    } else if (args[0] == "--learned" && args.size() > 1) {
      learned = args[1];
      args.erase(args.begin(), args.begin() + 2);
    } else {
      break;
    }
  }
  if (args.size() != 2) {
    std::cerr << "usage: xscrulegen [--sizes] [--learned ADDITION] SOURCE OUTPUT\n";
    return 2;
  }
  std::vector<xscgen::SourceRule> rules;
  if (!read_rules(args[0], false, &rules)) return 1;
  const size_t written = rules.size();
  if (!learned.empty() && std::ifstream(learned) && !read_rules(learned, true, &rules)) return 1;
  std::string error;
  std::string text;
  xscgen::RuleFileFigures figures;
  if (!xscgen::write_rule_file(rules, &text, &figures, &error)) {
    std::cerr << args[0] << (learned.empty() ? "" : " with " + learned) << ": " << error << "\n";
    return 1;
  }
  if (!same_content(args[1], text)) {
    std::ofstream out(args[1], std::ios::trunc | std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << args[1] << ": cannot write\n";
      return 1;
    }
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
  std::cout << "xscrulegen: " << written << " source rules, " << rules.size() - written << " learned, "
            << figures.correspondences << " correspondences, " << figures.rules << " rules in " << args[1] << "\n";
  return 0;
}

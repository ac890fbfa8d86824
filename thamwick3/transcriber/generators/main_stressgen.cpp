// Derives stress-pattern rows from the converted lexicon's word source
// (set-up, scripts/transcriber.sh):
//   xsc_stressgen LEXICON_SOURCE OUTPUT
// For every tagged pronunciation the syllable weights are computed by the
// transcriber's own code and the stresses read from its marks; per tag and
// weight pattern, the most frequent stress pattern becomes a row when at
// least kMinimumCount words show it.
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "thamwick3/transcriber/phoneme.h"
#include "thamwick3/transcriber/xscrules.h"

namespace {

constexpr int kMinimumCount = 3;

// stress counts by tag and weight pattern
using Counts = std::map<std::string, std::map<std::string, std::map<std::string, int>>>;

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string piece; std::getline(in, piece, separator);) {
    if (!piece.empty()) out.push_back(piece);
  }
  return out;
}

// One pronunciation of the source ("r e * . k @ d"): its weights and
// stresses, false when a syllable has no sound.
bool pattern_of(const XscRuleContext* context, const std::vector<std::string>& tokens, std::string* weights,
                std::string* stresses) {
  std::string plain;
  char stress = '.';
  bool sound = false;
  stresses->clear();
  for (size_t i = 0; i <= tokens.size(); ++i) {
    if (i == tokens.size() || tokens[i] == ".") {
      if (!sound) return false;
      *stresses += stress;
      stress = '.';
      sound = false;
      if (i < tokens.size()) plain += ". ";
    } else if (tokens[i] == "*" || tokens[i] == "~") {
      if (stress != '*') stress = tokens[i][0];
    } else {
      plain += tokens[i] + " ";
      sound = true;
    }
  }
  *weights = phoneme_weight_pattern(context, plain);
  return weights->size() == stresses->size();
}

// Counts the first pronunciation of every tagged homograph of a value text
// ("/NN/JJ r e * . k @ d // VB r @ . k oo r d *").
void count_value(const XscRuleContext* context, const std::string& value, Counts* counts) {
  std::vector<std::string> tokens = split(value, ' ');
  size_t i = 0;
  while (i < tokens.size()) {
    std::vector<std::string> tags;
    if (tokens[i][0] == '/') tags = split(tokens[i++], '/');
    std::vector<std::string> pronunciation;
    while (i < tokens.size() && tokens[i] != "/" && tokens[i] != "//") pronunciation.push_back(tokens[i++]);
    while (i < tokens.size() && tokens[i] != "//") ++i;  // other pronunciations of the homograph
    if (i < tokens.size()) ++i;
    std::string weights;
    std::string stresses;
    if (tags.empty() || pronunciation.empty() || !pattern_of(context, pronunciation, &weights, &stresses)) continue;
    for (const std::string& tag : tags) ++(*counts)[tag][weights][stresses];
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: xsc_stressgen LEXICON_SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  XscRuleContext context{};
  if (xsc_rule_context_tries(&context) == 0) return 1;
  Counts counts;
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    count_value(&context, line.substr(tab + 1), &counts);
  }
  xsc_rule_context_close(&context);

  std::ofstream out(argv[2], std::ios::trunc);
  out << "# Stress patterns derived from the converted lexicon (" << argv[1] << ") by\n"
         "# korvex's xsc_stressgen: per tag and weight pattern the most frequent stress\n"
         "# pattern of at least "
      << kMinimumCount << " words.\ntag,syllables,weights,stresses,source\n";
  int rows = 0;
  for (const auto& [tag, patterns] : counts) {
    for (const auto& [weights, stresses] : patterns) {
      const std::pair<const std::string, int>* best = nullptr;
      for (const auto& entry : stresses) {
        if (best == nullptr || entry.second > best->second) best = &entry;
      }
      if (best->second < kMinimumCount) continue;
      out << tag << ',' << weights.size() << ',' << weights << ',' << best->first << ",derived\n";
      ++rows;
    }
  }
  if (!out) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  std::cout << "xsc_stressgen: " << rows << " rows in " << argv[2] << "\n";
  return 0;
}

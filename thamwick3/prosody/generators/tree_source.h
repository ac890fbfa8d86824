// The lines of a readable tree source: each line's words, blank-separated,
// with what follows a '#' left out as a comment; empty lines are dropped
// and every line keeps its number for messages.
#pragma once

#include <istream>
#include <sstream>
#include <string>
#include <vector>

namespace treesource {

struct Line {
  int number;
  std::vector<std::string> words;
};

inline std::vector<Line> read_lines(std::istream& in) {
  std::vector<Line> lines;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    const size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    Line line{number, {}};
    for (std::string word; words >> word;) line.words.push_back(word);
    if (!line.words.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace treesource

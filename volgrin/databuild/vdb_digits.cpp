// digits.txt -> digit1.ini .. digit4.ini: the words for numbers. The four
// files share one layout of 373 lines; the source names each word by its
// layout line, and every line the module reads must be given.
#include <array>

#include "volgrin/databuild/vdb_build.h"

namespace vdb {

namespace {

constexpr int kLayoutLines = 373;
constexpr size_t kMaxWord = 20;

// The lines of the layout that the loader reads.
std::array<bool, kLayoutLines> read_lines() {
  std::array<bool, kLayoutLines> used{};
  auto range = [&](int from, int to) {
    for (int n = from; n <= to; ++n) used[static_cast<size_t>(n)] = true;
  };
  range(0, 0);
  for (int f = 0; f < 5; ++f) range(2 + 10 * f, 10 + 10 * f);
  for (int g = 0; g < 3; ++g) range(52 + 10 * g, 60 + 10 * g);
  range(82, 82);
  range(84, 84);
  range(86, 94);
  range(96, 96);
  range(98, 102);
  range(104, 104);
  range(106, 110);
  range(112, 112);
  range(114, 118);
  for (int j = 0; j < 5; ++j) {
    range(120 + 7 * j, 120 + 7 * j);
    range(122 + 7 * j, 125 + 7 * j);
  }
  range(155, 162);
  for (int start : {164, 173, 182, 191, 200, 209}) range(start, start + 7);
  range(218, 226);
  for (int start : {228, 238, 248, 258, 268, 278, 288}) range(start, start + 8);
  range(298, 315);
  for (int start : {317, 336, 355}) range(start, start + 17);
  return used;
}

bool is_word(const std::string& word) {
  for (char c : word) {
    if (!is_letter(static_cast<unsigned char>(c)) && c != '<' && c != '>') return false;
  }
  return !word.empty();
}

}  // namespace

void build_digits(const std::string& dir, Output* out) {
  const Source source(dir, "digits.txt");
  const std::array<bool, kLayoutLines> used = read_lines();
  std::array<std::string, kLayoutLines> layout{};
  std::array<bool, kLayoutLines> given{};
  for (const SourceLine& line : source.content()) {
    const std::vector<std::string> w = words(line.text);
    long n = 0;
    if (w.size() != 2 || !parse_int(w[0], 0, kLayoutLines - 1, &n)) {
      source.refuse(line.number, "expected a layout line (0 to 372) and one word");
    }
    const auto at = static_cast<size_t>(n);
    if (!used[at]) source.refuse(line.number, "layout line " + w[0] + " is not read by the module");
    if (given[at]) source.refuse(line.number, "layout line " + w[0] + " is given twice");
    if (chars(w[1]) > kMaxWord) source.refuse(line.number, "a word of more than 20 characters");
    if (!is_word(w[1])) source.refuse(line.number, "a word of letters and stress marks expected");
    layout[at] = w[1];
    given[at] = true;
  }
  for (int n = 0; n < kLayoutLines; ++n) {
    if (used[static_cast<size_t>(n)] && !given[static_cast<size_t>(n)]) {
      source.refuse(0, "layout line " + std::to_string(n) + " is missing");
    }
  }
  std::string text;
  for (const std::string& word : layout) text += word + "\n";
  for (int k = 1; k <= 4; ++k) out->add("digit" + std::to_string(k) + ".ini", text);
}

}  // namespace vdb

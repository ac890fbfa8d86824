/*
 * Turns two readable rule sources into the text of C++ table rows, giving up at the first line it
 * refuses. rebracket_rows converts tab-separated lines one to one. label_tables expands classes,
 * writes pair and given rows as it meets them, and keeps fill rows until the whole source is read,
 * since only then is it known which pairs are still free. Label names and the rebracketing rule
 * count are checked against the parser's own constants, so the sources and those constants must
 * change together.
 */
#include "thamwick3/parser/generators/nlprulegen.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "thamwick3/parser/parse_tables.h"

namespace nlprulegen {
namespace {

// Allowed distance of a row's sum from 1. Ordinary rows pass from 0.99 to 1.01, given rows from
// 0.98 to 1.01.
constexpr double kSumSlack = 0.01;
// A given row leaves out its smallest entries: it may fall short by more.
constexpr double kGivenShortfall = 0.02;

struct Line {
  int number;
  std::string text;
};

// Numbers count the skipped lines too, so a message names the line as an editor shows it. Only a #
// in the first column makes a comment.
std::vector<Line> source_lines(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // With CRLF line ends the carriage return would otherwise stick to the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.push_back({number, line});
  }
  return lines;
}

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Returns false so that callers can report and leave in one statement.
bool fail(std::string* error, int line, const std::string& why) {
  *error = "line " + std::to_string(line) + ": " + why;
  return false;
}

std::string literal(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The index found here is written into the rules as the label's number, so reordering LABEL_NAMES
// calls for generating the tables again.
int label_index(const std::string& name) {
  for (int i = 0; i < LABEL_COUNT; ++i) {
    if (name == LABEL_NAMES[i]) return i;
  }
  return -1;
}

struct Rule {
  int label;
  double probability;
};

// "label p, label p ..." into rules.
bool read_rules(const std::string& text, bool given, std::vector<Rule>* rules, std::string* why) {
  std::istringstream in(text);
  // A comma at the very end adds no item, but a doubled comma gives an empty one, which is refused
  // below.
  for (std::string item; std::getline(in, item, ',');) {
    const std::vector<std::string> words = words_of(item);
    if (words.size() != 2) {
      *why = "a rule is a label and a probability";
      return false;
    }
    const int label = label_index(words[0]);
    if (label < 0) {
      *why = "unknown label " + words[0];
      return false;
    }
    char* end = nullptr;
    const double p = std::strtod(words[1].c_str(), &end);
    // The test on end refuses trailing characters, as in 0.5x. The negated range test also refuses
    // NaN, for which both comparisons are false.
    if (end == nullptr || *end != '\0' || !(p > 0.0 && p <= 1.0)) {
      *why = "bad probability " + words[1];
      return false;
    }
    rules->push_back({label, p});
  }
  double sum = 0;
  for (const Rule& r : *rules) sum += r.probability;
  const double low = 1.0 - (given ? kGivenShortfall : kSumSlack);
  if (rules->empty() || sum < low || sum > 1.0 + kSumSlack) {
    char text_sum[32];
    std::snprintf(text_sum, sizeof text_sum, "%.4f", sum);
    *why = std::string("probabilities sum to ") + text_sum;
    return false;
  }
  return true;
}

}  // namespace

// Rows are appended while reading, so after a false result *rows may already hold the lines before
// the refused one.
bool rebracket_rows(const std::string& text, std::string* rows, std::string* error) {
  int count = 0;
  for (const Line& line : source_lines(text)) {
    std::vector<std::string> f;
    std::istringstream in(line.text);
    for (std::string field; std::getline(in, field, '\t');) f.push_back(field);
    if (f.size() != 5) return fail(error, line.number, "a rule has 5 fields");
    // Compared as text, so 07 is refused where 7 is due. The number itself is not written: a
    // rule's place in the array stands for it.
    if (f[0] != std::to_string(count)) return fail(error, line.number, "rule " + f[0] + " out of its place");
    if ((f[1] != "+" && f[1] != "-") || (f[2] != "(" && f[2] != ")")) {
      return fail(error, line.number, "bad operation or bracket");
    }
    // The word any becomes an empty literal below, so a field left empty by mistake would
    // otherwise pass for it.
    if (f[3].empty() || f[4].empty()) return fail(error, line.number, "empty pattern");
    const std::string left = f[3] == "any" ? "" : f[3];
    const std::string right = f[4] == "any" ? "" : f[4];
    *rows += "{'" + f[1] + "', '" + f[2] + "', " + literal(left) + ", " + literal(right) + "},\n";
    ++count;
  }
  // This concerns the whole list, so the message carries no line number.
  if (count != REBRACKET_RULE_COUNT) {
    *error = "the list holds " + std::to_string(count) + " rules, the parser needs " +
             std::to_string(REBRACKET_RULE_COUNT);
    return false;
  }
  return true;
}

bool label_tables(const std::string& text, std::string* definitions, std::string* error) {
  std::map<std::string, std::vector<std::string>> classes;
  // Every pair written so far, as "LEFT RIGHT". It catches duplicates among pair and given rows,
  // and later tells the fill rows what is taken.
  std::set<std::string> seen;
  std::string pairs, rules;
  int pair_count = 0, rule_count = 0;
  // The members of a side: a class's members, or the text itself.
  auto members = [&](const std::string& side) {
    // A name that is no class stands for itself, so pair and given rows see only the classes
    // defined above them.
    const auto it = classes.find(side);
    return it != classes.end() ? it->second : std::vector<std::string>{side};
  };
  // A pair stores the half-open range of its rules: with 10 rules written, a row of 3 gives 10 and
  // 13. rule_count must therefore move on only after the range is formed. Each pair gets its own
  // copy of the row, even when one source line defines many.
  auto add_pair = [&](const std::string& pair, const std::vector<Rule>& row) {
    pairs += "{" + literal(pair) + ", " + std::to_string(rule_count) + ", " +
             std::to_string(rule_count + static_cast<int>(row.size())) + "},\n";
    for (const Rule& r : row) {
      char p[32];
      std::snprintf(p, sizeof p, "%.6g", r.probability);
      rules += "{" + std::to_string(r.label) + ", " + p + "},\n";
    }
    rule_count += static_cast<int>(row.size());
    ++pair_count;
  };
  struct Fill {
    std::string left, right;
    std::vector<Rule> row;
  };
  // Sides are kept unexpanded, so a fill row also sees classes defined after it.
  std::vector<Fill> fills;
  for (const Line& line : source_lines(text)) {
    const size_t equal = line.text.find('=');
    if (equal == std::string::npos) return fail(error, line.number, "no \"=\"");
    const std::vector<std::string> head = words_of(line.text.substr(0, equal));
    const std::string body = line.text.substr(equal + 1);
    if (head.size() == 2 && head[0] == "class") {
      std::vector<std::string> expanded;
      for (const std::string& member : words_of(body)) {
        // Earlier classes are expanded now, so stored member lists are flat and one lookup is
        // enough later.
        const std::vector<std::string> more = members(member);
        expanded.insert(expanded.end(), more.begin(), more.end());
      }
      // A class cannot be redefined, as rows already written used its first members.
      if (expanded.empty() || classes.count(head[1]) != 0) return fail(error, line.number, "bad class " + head[1]);
      classes[head[1]] = expanded;
      continue;
    }
    if (head.size() != 3 || (head[0] != "pair" && head[0] != "given" && head[0] != "fill")) {
      return fail(error, line.number, "a line is a class, a pair, a given row or a fill");
    }
    std::vector<Rule> row;
    std::string why;
    if (!read_rules(body, head[0] == "given", &row, &why)) return fail(error, line.number, why);
    if (head[0] == "fill") {
      fills.push_back({head[1], head[2], row});
      continue;
    }
    for (const std::string& left : members(head[1])) {
      for (const std::string& right : members(head[2])) {
        const std::string pair = left + " " + right;
        // A member listed twice in a class also ends up here, because it forms the same pair
        // again.
        if (!seen.insert(pair).second) return fail(error, line.number, "pair \"" + pair + "\" defined twice");
        add_pair(pair, row);
      }
    }
  }
  // Fill rows give their labels to the pairs no other row defined, the
  // first fill row first.
  for (const Fill& fill : fills) {
    for (const std::string& left : members(fill.left)) {
      for (const std::string& right : members(fill.right)) {
        const std::string pair = left + " " + right;
        // Taken pairs are skipped without an error. If "a b" is defined, a fill of a class holding
        // a and c with b adds only "c b". Inserting the pair here also makes an earlier fill row
        // win over a later one.
        if (seen.insert(pair).second) add_pair(pair, fill.row);
      }
    }
  }
  if (pair_count == 0) {
    *error = "no pair";
    return false;
  }
  *definitions = "const LabelPair LABEL_PAIRS[] = {\n" + pairs + "};\nconst int LABEL_PAIR_COUNT = " +
                 std::to_string(pair_count) + ";\nconst LabelRule LABEL_RULES[] = {\n" + rules +
                 "};\nconst int LABEL_RULE_COUNT = " + std::to_string(rule_count) + ";\n";
  // *definitions is assigned only on this path, so a refused source leaves it as it was.
  return true;
}

}  // namespace nlprulegen

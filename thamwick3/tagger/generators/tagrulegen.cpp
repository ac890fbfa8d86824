/*
 * Turns three tab-separated lists into the text of C++ initializer rows. list_lines cuts a list
 * into numbered lines of fields, and the lexical, suffix and context functions then check them in
 * order, quote the strings with literal and append one row per rule. Context rules go further,
 * through context_row and read_condition, with family supplying the conditions when one line
 * stands for several rules. Rows are appended while checking goes on, so after a false return rows
 * is incomplete and error holds the reason.
 */
#include "thamwick3/tagger/generators/tagrulegen.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <vector>

#include "thamwick3/tagger/tag_rules.h"

namespace tagrulegen {
namespace {

struct Line {
  int number;  // line number in the list
  std::vector<std::string> fields;
};

// The non-comment, non-blank lines, split at tabs.
std::vector<Line> list_lines(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string line;
  // The number also counts skipped lines, so messages match what an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Line l{number, {}};
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      l.fields.push_back(line.substr(start, tab - start));
    }
    // Adds what follows the last tab, even if empty: a line ending in a tab gets an empty last
    // field, and a kept line has at least one field.
    l.fields.push_back(line.substr(start));
    lines.push_back(std::move(l));
  }
  return lines;
}

bool fail(std::string* error, int line, const std::string& why) {
  *error = "line " + std::to_string(line) + ": " + why;
  return false;
}

// A C++ string literal (printable ASCII kept, every other byte escaped).
std::string literal(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char esc[8];
      // The two quotes end the literal and open another. Without them a hex escape would swallow
      // the hex digits after it: byte E9 and then "a" would be read as E9A.
      std::snprintf(esc, sizeof esc, "\\x%02X\"\"", c);
      out += esc;
    }
  }
  return out + "\"";
}

// Reads "N" or "N-M" into first and last.
bool read_numbers(const std::string& field, int* first, int* last) {
  int consumed = 0;
  // %n gives how many characters were read, so trailing text is noticed. "12-15" reads 12 from 2
  // characters and 15 from 3 more, which is all 5; "12x" and "15-12" are refused.
  if (std::sscanf(field.c_str(), "%d%n", first, &consumed) != 1) return false;
  *last = *first;
  if (static_cast<size_t>(consumed) == field.size()) return true;
  int more = 0;
  return std::sscanf(field.c_str() + consumed, "-%d%n", last, &more) == 1 &&
         static_cast<size_t>(consumed + more) == field.size() && *last >= *first;
}

// The table and the tagger must agree on the size, so a missing rule is refused as much as an
// extra one.
bool check_count(int count, int expected, std::string* error) {
  if (count == expected) return true;
  *error = "the list holds " + std::to_string(count) + " rules, the tagger needs " + std::to_string(expected);
  return false;
}

// One condition "tK:set", "wK~text", "wK=text" or "fK:name".
bool read_condition(const std::string& text, std::string* row) {
  // Four characters are the shortest form, as in "t0:X", and cover the indexes read below, even
  // with a sign.
  if (text.size() < 4) return false;
  const char what = text[0];
  size_t at = 1;
  int sign = 1;
  if (text[at] == '-' || text[at] == '+') sign = text[at++] == '-' ? -1 : 1;
  if (text[at] < '0' || text[at] > '3') return false;
  // "w-1~have" gives offset -1, operator ~ and argument "have".
  const int offset = sign * (text[at++] - '0');
  const char op = text[at++];
  const std::string argument = text.substr(at);
  char test = 0;
  if (what == 't' && op == ':') test = CTX_TAG;
  if (what == 'w' && op == '~') test = CTX_WORD_NOCASE;
  if (what == 'w' && op == '=') test = CTX_WORD_EXACT;
  if (what == 'f' && op == ':' && (argument == TAG_FILLER_START || argument == TAG_FILLER_END)) test = CTX_FILLER;
  // test stays 0 when letter and operator do not go together, as in "t0=NN", or when a filler name
  // is not one of the two accepted.
  if (test == 0 || argument.empty()) return false;
  *row = "{" + std::to_string(offset) + ", '" + std::string(1, test) + "', " + literal(argument) + "}";
  return true;
}

// Splits text at every occurrence of separator.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size()) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The rows of a rule from its conditions text ("a | b & c").
bool context_row(char state, const std::string& list, const std::string& tag, const std::string& conditions,
                 std::string* row) {
  // Groups are split first: "a | b & c" becomes {a, b} and {c}.
  const std::vector<std::string> groups = split(conditions, " & ");
  if (groups.size() > static_cast<size_t>(CONTEXT_GROUPS)) return false;
  std::string body;
  for (const std::string& group : groups) {
    // The separator includes its spaces, so the bare bar inside a tag set such as "PRP|VBZ" does
    // not split it.
    const std::vector<std::string> alternatives = split(group, " | ");
    if (alternatives.size() > static_cast<size_t>(CONTEXT_ALTERNATIVES)) return false;
    std::string cells;
    for (const std::string& alternative : alternatives) {
      std::string cell;
      if (!read_condition(alternative, &cell)) return false;
      cells += cell + ", ";
    }
    body += "{" + cells + "}, ";
  }
  *row = "{'" + std::string(1, state) + "', " + literal(list) + ", " + literal(tag) + ", {" + body + "}},\n";
  return true;
}

// The conditions of the expanded families.
std::vector<std::pair<std::string, std::string>> family(const std::string& name) {
  // PERFECT gives 3 + 1 + 2 + 1 = 7 rules and PAST gives 4; an unknown name gives none, which
  // context_rows refuses.
  std::vector<std::pair<std::string, std::string>> rules;  // {new tag, conditions}
  if (name == "PERFECT") {
    for (const char* word : {"have", "has", "had"}) {
      const std::string w = word;
      // One rule per word, with three alternatives: "w-1~have | w-2~have | w-3~have".
      rules.push_back({"VBN", "w-1~" + w + " | w-2~" + w + " | w-3~" + w});
    }
    const std::string set = "PRP|VBZ/PRP|VBP/WP|VBZ";
    rules.push_back({"VBN", "t-1:" + set + " | t-2:" + set + " | t-3:" + set});
    for (const char* word : {"was", "were"}) {
      const std::string w = word;
      rules.push_back({"VBN", "w-1~" + w + " | w-2~" + w + " | w-3~" + w});
    }
    rules.push_back({"VBN", "t-2:MD & t-1:VB"});
  } else if (name == "PAST") {
    for (const char* word : {"she", "he", "who", "it"}) rules.push_back({"VBD", std::string("w-1~") + word});
  }
  return rules;
}

}  // namespace

bool lexical_rows(const std::string& text, std::string* rows, std::string* error) {
  // A name's position here is the kind number written to the table, so reordering the names
  // changes what the rows mean.
  static constexpr std::array<const char*, 10> kKinds = {"has-char",  "word",       "prefix",     "suffix",
                                                         "previous",  "next",       "add-prefix", "add-suffix",
                                                         "delete-prefix", "delete-suffix"};
  int count = 0;
  for (const Line& line : list_lines(text)) {
    const auto& f = line.fields;
    if (f.size() < 4 || f.size() > 5) return fail(error, line.number, "a rule has 4 or 5 fields");
    int first = 0, last = 0;
    // Numbers must run 1, 2, 3 without gaps, so a rule that is lost, doubled or moved is caught at
    // its line.
    if (!read_numbers(f[0], &first, &last) || first != last || first != count + 1) {
      return fail(error, line.number, "rule " + f[0] + " out of its place");
    }
    int kind = -1;
    for (size_t k = 0; k < kKinds.size(); ++k) {
      if (f[1] == kKinds[k]) kind = static_cast<int>(k);
    }
    if (kind < 0) return fail(error, line.number, "unknown kind " + f[1]);
    if (f[2].empty() || f[3].empty()) return fail(error, line.number, "empty argument or tag");
    // An empty required list stands for no requirement in the table.
    if (f.size() == 5 && f[4].empty()) return fail(error, line.number, "empty required tag list");
    const std::string required = f.size() == 5 ? literal(f[4]) : "{}";
    *rows += "{" + required + ", " + literal(f[3]) + ", " + literal(f[2]) + ", " + std::to_string(kind) + "},\n";
    ++count;
  }
  return check_count(count, LEXICAL_RULE_COUNT, error);
}

// Keeps the same numbering rule as lexical_rows, with three fields to a line: number, suffix and
// tag list.
bool suffix_rows(const std::string& text, std::string* rows, std::string* error) {
  int count = 0;
  for (const Line& line : list_lines(text)) {
    const auto& f = line.fields;
    if (f.size() != 3) return fail(error, line.number, "a guess has 3 fields");
    int first = 0, last = 0;
    if (!read_numbers(f[0], &first, &last) || first != last || first != count + 1) {
      return fail(error, line.number, "guess " + f[0] + " out of its place");
    }
    if (f[1].empty() || f[2].empty()) return fail(error, line.number, "empty suffix or tag list");
    *rows += "{" + literal(f[1]) + ", " + literal(f[2]) + "},\n";
    ++count;
  }
  return check_count(count, SUFFIX_GUESS_COUNT, error);
}

bool context_rows(const std::string& text, std::string* rows, std::string* error) {
  int count = 0;
  for (const Line& line : list_lines(text)) {
    const auto& f = line.fields;
    int first = 0, last = 0;
    if (f.empty() || !read_numbers(f[0], &first, &last) || first != count + 1) {
      return fail(error, line.number, "rule " + (f.empty() ? std::string() : f[0]) + " out of its place");
    }
    // Three fields mean a family line, whose number range must cover the rules it expands to:
    // PERFECT after rule 9 is "10-16", and the next line starts at 17.
    if (f.size() == 3) {
      const auto rules = family(f[1]);
      if (rules.empty()) return fail(error, line.number, "unknown family " + f[1]);
      if (last - first + 1 != static_cast<int>(rules.size())) {
        return fail(error, line.number, f[1] + " stands for " + std::to_string(rules.size()) + " rules");
      }
      for (const auto& [tag, conditions] : rules) {
        std::string row;
        // Rules of a family all get state n and share the list in f[2].
        context_row('n', f[2], tag, conditions, &row);
        *rows += row;
      }
      count += static_cast<int>(rules.size());
      continue;
    }
    // Outside a family a range is an error, as one line is then one rule.
    if (f.size() != 5 || first != last) return fail(error, line.number, "a rule has 5 fields");
    if (f[1] != "y" && f[1] != "n") return fail(error, line.number, "state " + f[1] + " is neither y nor n");
    std::string row;
    // An empty condition field is refused too, since read_condition needs four characters.
    if (f[2].empty() || f[3].empty() || !context_row(f[1][0], f[2], f[3], f[4], &row)) {
      return fail(error, line.number, "bad rule");
    }
    *rows += row;
    ++count;
  }
  return check_count(count, CONTEXT_RULE_COUNT, error);
}

}  // namespace tagrulegen
